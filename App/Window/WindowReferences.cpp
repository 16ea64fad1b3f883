#include "App/Window/WindowReferences.h"

#include "App/Canvas/CanvasSignposter.h"
#include "App/Canvas/ReferenceRaster.h"
#include "App/Shell/AppServices.h"
#include "App/Shell/ClipboardOffer.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/OversizedPicture.h"
#include "App/Shell/Settings.h"
#include "App/Window/WindowState.h"
#include "Editor/Operations/References.h"

#include "Platform/DiskWork.h"
#include "Platform/FileContents.h"
#include "Platform/Raster.h"
#include "Platform/TreeLimits.h"
#include "Platform/WorkPool.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QtConcurrent>

namespace vorla {

namespace {

// A chosen file refused for its size is told by the picture's limit.
static_assert(TreeLimits::largestFile == Raster::maximumByteCount);

QString unreadableFile() {
    return WindowReferences::tr("This file can't be read.");
}

} // namespace

WindowReferences::Workers WindowReferences::pool() {
    return {
        [](const QString &path) {
            return DiskWork::run(path, [path] { return readFile(path); }).then([](DiskWork::Outcome<Read> read) {
                return read.failure ? Read(unreadableFile()) : std::move(*read.value);
            });
        },
        [](const ReferenceImport &import) {
            return QtConcurrent::run(&WorkPool::computing(), [import]() -> Prepared {
                // Checked from the picture's header before a TIFF is decoded to be stored as a PNG.
                if (const std::optional<OversizedPicture> oversized = OversizedPicture::of(import.data))
                    return oversized->refusal();
                if (auto stored = import.stored(&ReferenceRaster::naturalSize))
                    return std::move(*stored);
                return tr("This image can't be read.");
            });
        },
    };
}

WindowReferences::WindowReferences(WindowState &state, std::unique_ptr<ReferenceChooser> chooser, Workers workers)
    : m_state(state), m_chooser(std::move(chooser)), m_workers(std::move(workers)),
      m_readDisk(std::make_unique<DiskWatch>([this](bool silent) { showReadWaiting(silent); })) {}

WindowReferences::Read WindowReferences::readFile(const QString &path) {
    // The picture becomes one file of the bundle, which must stay within a bundle's limits to open again.
    const FileContents file = FileContents::read(path, TreeLimits::largestFile);
    if (file.bytes())
        return *file.bytes();
    if (file.status() == FileContents::Status::tooLarge)
        if (const std::optional<OversizedPicture> oversized = OversizedPicture::ofFile(file.size()))
            return oversized->refusal();
    return unreadableFile();
}

void WindowReferences::chooseReference() {
    m_chooser->choose([this, context = QPointer<QObject>(m_context.get())](const QString &path) {
        if (!context)
            return;
        const quint64 read = ++m_reads;
        m_readNotice = tr("Reading “%1”… its disk is not answering.").arg(QFileInfo(path).fileName());
        m_readDisk->start(path);
        m_workers.readFile(path).then(m_context.get(), [this, path, read](const Read &contents) {
            if (read == m_reads) {
                m_readDisk->stop();
                showReadWaiting(false);
            }
            if (const auto *refusal = std::get_if<QString>(&contents)) {
                m_state.postLasting(*refusal);
                return;
            }
            const QByteArray &bytes = std::get<QByteArray>(contents);
            const QFileInfo file(path);
            m_lastFolder = file.absolutePath();
            if (AppServices *services = m_state.services())
                services->settings()->setLastReferenceFolder(m_lastFolder);
            addReference({bytes, file.suffix().toLower(), file.completeBaseName()});
        });
    });
}

void WindowReferences::showReadWaiting(bool waiting) {
    if (waiting)
        m_state.post(m_readNotice);
    else if (m_state.message() && m_state.message()->text == m_readNotice)
        m_state.clearMessage(*m_state.message());
}

QString WindowReferences::startFolder() const {
    if (!m_lastFolder.isEmpty())
        return m_lastFolder;
    // Paths only: nothing here asks a disk, which may be one that no longer answers.
    if (const IconFileDocument *document = m_state.document(); document && document->path())
        return QFileInfo(*document->path()).absolutePath();
    if (const AppServices *services = m_state.services();
        services && !services->settings()->lastReferenceFolder().isEmpty())
        return services->settings()->lastReferenceFolder();
    const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures.first();
}

void WindowReferences::pasteReference() {
    std::optional<ReferenceImport> import;
    try {
        ClipboardOffer offer(QGuiApplication::clipboard()->mimeData());
        import = ReferenceImport::read(offer);
    } catch (const std::exception &) {
        // What another application copied is more than can be read (too large for memory): no image to paste.
    }
    if (!import) {
        m_state.post(tr("The clipboard has no image to paste as a reference."));
        return;
    }
    addReference(*import);
}

void WindowReferences::addReference(const ReferenceImport &import) {
    if (!m_state.editor().canEditReferences()) {
        m_state.post(tr("This file's references were saved by a newer version of the app, so they can't be "
                        "changed here."));
        return;
    }
    // Shared so that it travels with the work and ends on whichever path the addition takes.
    auto interval = std::make_shared<Signposter::Interval>(
        CanvasSignposter::shared().beginInterval(QStringLiteral("Add reference")));
    m_workers.prepare(import).then(m_context.get(), [this, interval, name = import.name](const Prepared &prepared) {
        if (const auto *refusal = std::get_if<QString>(&prepared)) {
            m_state.postLasting(*refusal);
            return;
        }
        const auto &[stored, size] = std::get<std::pair<ReferenceImport, QSizeF>>(prepared);
        // Built on the document as it is now, which may no longer take references: then silently nothing.
        const std::optional<NewReference> added =
            addReferenceCommand(m_state.editor(), name, stored.data, stored.fileExtension, size);
        if (!added)
            return;
        if (!m_state.editing().perform(added->command, tr("Add Reference")))
            return;
        // A refusal of an earlier picture no longer holds.
        m_state.clearLastingMessage();
        m_state.setSelection(Selection(ElementID::reference(added->reference)));
    });
}

} // namespace vorla
