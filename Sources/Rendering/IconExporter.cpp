#include "Rendering/IconExporter.h"

#include "IconFormat/IconBundle.h"
#include "Platform/FileName.h"
#include "Rendering/CancellationError.h"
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

void makePath(const QString &path) {
    const QString clean = QDir::cleanPath(path);
    qsizetype slash = 0;
    while (slash >= 0) {
        slash = clean.indexOf(QLatin1Char('/'), slash + 1);
        const QByteArray native = QFile::encodeName(slash < 0 ? clean : clean.left(slash));
        if (native.isEmpty() || ::mkdir(native.constData(), 0777) == 0 || errno == EEXIST)
            continue;
        throwEntryFailure(slash < 0 ? clean : clean.left(slash), errno);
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

// Puts the source in the target's place in one step, whatever the target is; the old item ends up at the
// source's path and goes with the staging folder.
void replaceItem(const QString &target, const QString &source) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return;
    // File systems without the exchange can still replace anything but a folder.
    if ((errno != EINVAL && errno != ENOSYS) || ::rename(from.constData(), to.constData()) != 0)
        throwEntryFailure(target, errno);
}

void moveItem(const QString &source, const QString &target) {
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        throwEntryFailure(target, errno);
}

bool sameFileSystem(const QString &a, const QString &b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev;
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

ScratchDirectory IconExporter::stagingRoot(const QString &destination) {
    const QString nearest = nearestExisting(destination);
    const QString temporary = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (sameFileSystem(temporary, nearest))
        return ScratchDirectory(temporary);
    // Hidden, since it sits in a folder of the user's until the export ends. An export killed outright leaves its
    // staging folder behind: the next export into the same place clears it. The folder is opened once, so that the
    // staging folder is removed from the disk it was made on, wherever that disk is by then.
    Descriptor folder(::open(QFile::encodeName(nearest).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        throwFileSystem(errno);
    ScratchDirectory::removeAbandoned(folder.get(), QStringLiteral(".Vorla-"));
    return ScratchDirectory(std::move(folder), nearest, QStringLiteral(".Vorla-"));
}

QStringList IconExporter::exportIcon(const IconBundle &bundle, const ExportPlan &plan, const Tint &tint,
                                     const ExportBackdrop &backdrop, const QString &destination,
                                     const ProgressHandler &progress, std::stop_token stop) const {
    const ScratchDirectory staging = stagingRoot(destination);
    return withScratchDirectory(staging.path(), [&](const QString &scratch) {
        const std::map<AssetName, ScaledPictures::Need> pictures = ScaledPictures::needs(bundle, plan.renders());
        Progress reported{0, plan.stepCount() + qint64(pictures.size())};
        progress(reported);
        const auto advance = [&] {
            ++reported.completed;
            progress(reported);
        };
        // Every render would decode each picture whole: it is decoded, cut and shrunk here once, one at a time, so
        // that the renders read small copies and memory holds one decoded picture at most. A picture with no copy
        // is drawn from the original.
        ScaledPictures::Copied scaled{bundle, {}};
        for (const auto &[name, need] : pictures) {
            throwIfStopped(stop);
            if (QByteArray copy = ScaledPictures::copy(bundle.assets.at(name), need); !copy.isEmpty()) {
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
        return place(plan.fileNames(), files, destination);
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

QStringList IconExporter::place(const QStringList &names, const QString &source, const QString &destination) {
    if (somethingAt(destination)) {
        for (const QString &name : names) {
            const QString from = QDir(source).filePath(name);
            const QString target = QDir(destination).filePath(name);
            if (somethingAt(target))
                replaceItem(target, from);
            else
                moveItem(from, target);
        }
    } else {
        makePath(QFileInfo(destination).absolutePath());
        moveItem(source, destination);
    }
    QStringList placed;
    for (const QString &name : names)
        placed.append(QDir(destination).filePath(name));
    return placed;
}

} // namespace vorla
