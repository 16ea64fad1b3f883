#include "Rendering/IconExporter.h"

#include "IconFormat/IconBundle.h"
#include "Platform/FileName.h"
#include "Platform/PictureDecoder.h"
#include "Rendering/CancellationError.h"
#include "Rendering/DestinationMovedError.h"
#include "Rendering/PictureCopies.h"
#include "Rendering/PngStructure.h"
#include "Rendering/RenderRequest.h"
#include "Rendering/RenderingError.h"
#include "Rendering/ScaledPictures.h"
#include "Rendering/ScratchDirectory.h"
#include "Rendering/WallpaperComposite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vorla {

namespace {

bool somethingAt(const QString &path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

QString outputPath(const QString &scratch, const ExportRender &render) {
    return QDir(scratch).filePath(render.rendition.rawValue() + QLatin1Char('-') + QString::number(render.pixels) +
                                  QStringLiteral(".png"));
}

[[noreturn]] void throwFileSystem(int errorNumber) {
    throw RenderingError::fileSystem(qt_error_string(errorNumber));
}

// A failure to make an entry at the path: where the disk refused its name (one of the characters exFAT refuses, one
// too long), that is what is said, not the system's "No such file or directory".
[[noreturn]] void throwEntryFailure(const QString &path, int errorNumber) {
    const QString name = QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1).toString();
    throw RenderingError::fileSystem(FileName::refusalText(name, errorNumber).value_or(qt_error_string(errorNumber)));
}

// Opens a file that must not exist yet for writing, with the default permissions of the user's files.
void openNew(QFile &file) {
    const int descriptor =
        ::open(QFile::encodeName(file.fileName()).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        throwEntryFailure(file.fileName(), errno);
    if (!file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw RenderingError::fileSystem(file.errorString());
    }
}

// A new file with the default permissions of the user's files (a copy would keep the tool's).
void copyFile(const QString &source, const QString &target) {
    QFile input(source);
    QFile output(target);
    if (!input.open(QIODevice::ReadOnly))
        throw RenderingError::fileSystem(input.errorString());
    openNew(output);
    QByteArray chunk;
    while (!(chunk = input.read(1 << 20)).isEmpty()) {
        if (output.write(chunk) != chunk.size())
            throw RenderingError::fileSystem(output.errorString());
    }
    if (input.error() != QFileDevice::NoError)
        throw RenderingError::fileSystem(input.errorString());
    if (!output.flush())
        throw RenderingError::fileSystem(output.errorString());
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    openNew(file);
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw RenderingError::fileSystem(file.errorString());
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RenderingError::fileSystem(file.errorString());
    return file.readAll();
}

// Puts the source in the place of the entry `name` of the open folder `folder` (at `target`) in one step, whatever
// the entry is; the old item ends up at the source's path and goes with the staging folder.
void replaceItem(int folder, const QString &name, const QString &target, const QString &source) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(name);
    if (::renameat2(AT_FDCWD, from.constData(), folder, to.constData(), RENAME_EXCHANGE) == 0)
        return;
    // File systems without the exchange can still replace anything but a folder.
    if ((errno != EINVAL && errno != ENOSYS) || ::renameat(AT_FDCWD, from.constData(), folder, to.constData()) != 0)
        throwEntryFailure(target, errno);
}

void moveItem(const QString &source, int folder, const QString &name, const QString &target) {
    if (::renameat(AT_FDCWD, QFile::encodeName(source).constData(), folder, QFile::encodeName(name).constData()) != 0)
        throwEntryFailure(target, errno);
}

bool somethingIn(int folder, const QString &name) {
    struct stat status {};
    return ::fstatat(folder, QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

QString folderAbove(const QString &path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

void throwIfStopped(const std::stop_token &stop) {
    if (stop.stop_requested())
        throw CancellationError();
}

} // namespace

IconExporter::IconExporter(const QString &ictool, std::shared_ptr<ProcessRunner> runner)
    : m_ictool(ictool), m_runner(std::move(runner)) {}

QStringList IconExporter::existingFiles(const ExportPlan &plan, const QString &folder) {
    QStringList existing;
    for (const QString &name : plan.fileNames()) {
        if (somethingAt(QDir(folder).filePath(name)))
            existing.append(name);
    }
    return existing;
}

ExportPlan IconExporter::keepingBoth(const ExportPlan &plan, const QString &folder) {
    ExportPlan numbered = plan;
    for (qint64 copy = 2;; ++copy) {
        numbered.setCopyNumber(copy);
        if (existingFiles(numbered, folder).isEmpty())
            return numbered;
    }
}

QString IconExporter::nearestExisting(const QString &path) {
    QString candidate = QDir::cleanPath(path);
    while (!somethingAt(candidate) && candidate != QStringLiteral("/") && candidate.contains(QLatin1Char('/'))) {
        const qsizetype slash = candidate.lastIndexOf(QLatin1Char('/'));
        candidate = slash == 0 ? QStringLiteral("/") : candidate.left(slash);
    }
    return candidate;
}

IconExporter::Destination IconExporter::openDestination(const QString &destination,
                                                        const std::optional<Volume> &chosenOn) {
    Destination opened{destination, QDir::cleanPath(QFileInfo(destination).absoluteFilePath()), Descriptor(), {}};
    for (;;) {
        opened.folder =
            Descriptor(::open(QFile::encodeName(opened.nearest).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (opened.folder.valid())
            break;
        if (errno != ENOENT || opened.nearest == QStringLiteral("/"))
            throwEntryFailure(opened.nearest, errno);
        opened.missing.prepend(opened.nearest.mid(opened.nearest.lastIndexOf(QLatin1Char('/')) + 1));
        opened.nearest = folderAbove(opened.nearest);
    }
    // Opened by its path: another disk mounted there since the user chose it, or the empty folder a disk's mount point
    // leaves, is not where they chose to export. The folders missing are made on neither.
    if (chosenOn) {
        std::optional<Volume> there = Volume::ofFolder(opened.folder.get());
        if (!there || !there->isSameDiskInPlace(*chosenOn))
            throw DestinationMovedError(std::move(there));
    }
    return opened;
}

ScratchDirectory IconExporter::stagingRoot(const Destination &destination) {
    const QString temporary = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    struct stat here {};
    struct stat there {};
    if (::fstat(destination.folder.get(), &there) == 0 &&
        ::stat(QFile::encodeName(temporary).constData(), &here) == 0 && here.st_dev == there.st_dev)
        return ScratchDirectory(temporary);
    // Hidden, since it sits in a folder of the user's until the export ends. An export killed outright leaves its
    // staging folder behind: the next export into the same place clears it. It is made in, and removed through, the
    // folder opened, on the disk that folder is on, wherever that disk is by then.
    Descriptor folder(::fcntl(destination.folder.get(), F_DUPFD_CLOEXEC, 0));
    if (!folder.valid())
        throwFileSystem(errno);
    ScratchDirectory::removeAbandoned(folder.get(), QStringLiteral(".Vorla-"));
    return ScratchDirectory(std::move(folder), destination.nearest, QStringLiteral(".Vorla-"));
}

QStringList IconExporter::exportIcon(const IconBundle &bundle, const ExportPlan &plan, const Tint &tint,
                                     const ExportBackdrop &backdrop, const QString &destination,
                                     const ProgressHandler &progress, std::stop_token stop,
                                     const std::optional<Volume> &chosenOn) const {
    const Destination target = openDestination(destination, chosenOn);
    const ScratchDirectory staging = stagingRoot(target);
    return withScratchDirectory(staging.path(), [&](const QString &scratch) {
        const std::map<AssetName, ScaledPictures::Need> pictures = ScaledPictures::needs(bundle, plan.renders());
        Progress reported{0, plan.stepCount() + qint64(pictures.size())};
        progress(reported);
        const auto advance = [&] {
            ++reported.completed;
            progress(reported);
        };
        // Every render would decode each picture whole: it is decoded, cut and shrunk here once, one at a time and
        // through the editor's one decoder, so that the renders read small copies and memory holds one decoded picture
        // at most; a cancel abandons the copy under way. A picture with no copy is drawn from the original.
        ScaledPictures::Copied scaled{bundle, {}};
        for (const auto &[name, need] : pictures) {
            throwIfStopped(stop);
            if (QByteArray copy =
                    PictureCopies::made(bundle.assets.at(name), need, PictureDecoder::application(), stop);
                !copy.isEmpty()) {
                scaled.bundle.assets[name] = std::move(copy);
                scaled.needs.emplace(name, need);
            }
            advance();
        }
        throwIfStopped(stop);
        const QString input = writeForTool(scaled.bundle, QStringLiteral("Icon"), scratch);
        const QStringList environment = ScaledPictures::toolEnvironment(scaled.needs, scratch);

        QList<ExportRender> small;
        QList<ExportRender> large;
        for (const ExportRender &render : plan.renders())
            (render.pixels < largeRenderPixels ? small : large).append(render);
        render(small, smallRendersAtOnce, {input, environment}, tint, scratch, advance, stop);
        render(large, 1, {input, environment}, tint, scratch, advance, stop);

        const QString files = QDir(scratch).filePath(QStringLiteral("Files"));
        if (::mkdir(QFile::encodeName(files).constData(), 0777) != 0)
            throwFileSystem(errno);
        for (const ExportFile &file : plan.files()) {
            throwIfStopped(stop);
            const QString rendered = outputPath(scratch, ExportRender{file.rendition, file.size.pixels()});
            const QString target = QDir(files).filePath(file.name);
            if (!file.frame) {
                copyFile(rendered, target);
                continue;
            }
            writeFile(target, WallpaperComposite::png(readFile(rendered), file.rendition, *file.frame, backdrop));
            advance();
        }
        throwIfStopped(stop);
        return place(plan.fileNames(), files, target);
    });
}

void IconExporter::render(const QList<ExportRender> &renders, int atOnce, const Input &input, const Tint &tint,
                          const QString &scratch, const std::function<void()> &done, std::stop_token stop) const {
    // Renders end in any order; each reports here and this thread, the export's own, counts the progress.
    std::stop_source group;
    const std::stop_callback forward(stop, [&group] { group.request_stop(); });
    std::mutex mutex;
    std::condition_variable ended;
    std::deque<std::exception_ptr> outcomes;
    // After what the children report into, so that they are joined before it goes away.
    std::vector<std::jthread> children;
    // Destroyed first: however this step is left, the children still running are stopped, then joined.
    const std::unique_ptr<std::stop_source, void (*)(std::stop_source *)> stopOnExit(
        &group, [](std::stop_source *source) { source->request_stop(); });

    qsizetype next = 0;
    int running = 0;
    const auto startNext = [&] {
        const ExportRender render = renders.at(next++);
        ++running;
        children.emplace_back([&, render] {
            std::exception_ptr outcome;
            try {
                renderOne(render, input, tint, outputPath(scratch, render), group.get_token());
            } catch (...) {
                outcome = std::current_exception();
            }
            const std::lock_guard lock(mutex);
            outcomes.push_back(outcome);
            ended.notify_one();
        });
    };
    while (next < renders.size() && running < atOnce)
        startNext();
    while (running > 0) {
        std::exception_ptr outcome;
        {
            std::unique_lock lock(mutex);
            ended.wait(lock, [&] { return !outcomes.empty(); });
            outcome = outcomes.front();
            outcomes.pop_front();
        }
        --running;
        if (outcome)
            std::rethrow_exception(outcome);
        done();
        if (next < renders.size())
            startNext();
    }
}

void IconExporter::renderOne(const ExportRender &render, const Input &input, const Tint &tint, const QString &output,
                             std::stop_token stop) const {
    const RenderRequest request(render.rendition, render.pixels, 1, tint);
    const ProcessResult result =
        m_runner->runWithEnvironment(m_ictool, request.toolArguments(input.bundle, output), input.environment, stop);
    if (result.status != 0 || !PngStructure::isCompleteFile(output))
        throw RenderingError::toolFailed(RenderingError::Tool::ictool, result.status, result.combinedText());
}

QStringList IconExporter::place(const QStringList &names, const QString &source, const Destination &destination) {
    if (destination.missing.isEmpty()) {
        const int folder = destination.folder.get();
        for (const QString &name : names) {
            const QString from = QDir(source).filePath(name);
            const QString target = QDir(destination.path).filePath(name);
            if (somethingIn(folder, name))
                replaceItem(folder, name, target, from);
            else
                moveItem(from, folder, name, target);
        }
    } else {
        // Each missing folder is made in the one before it, opened in turn, and the finished files go in as the last.
        Descriptor made;
        int folder = destination.folder.get();
        QString path = destination.nearest;
        for (const QString &name : destination.missing.first(destination.missing.size() - 1)) {
            path = QDir(path).filePath(name);
            const QByteArray native = QFile::encodeName(name);
            if (::mkdirat(folder, native.constData(), 0777) != 0 && errno != EEXIST)
                throwEntryFailure(path, errno);
            Descriptor next(::openat(folder, native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next.valid())
                throwEntryFailure(path, errno);
            made = std::move(next);
            folder = made.get();
        }
        moveItem(source, folder, destination.missing.last(), destination.path);
    }
    QStringList placed;
    for (const QString &name : names)
        placed.append(QDir(destination.path).filePath(name));
    return placed;
}

} // namespace vorla
