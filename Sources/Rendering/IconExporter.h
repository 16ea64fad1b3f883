#pragma once

#include "Platform/Descriptor.h"
#include "Platform/Volume.h"
#include "Rendering/ExportBackdrop.h"
#include "Rendering/ExportPlan.h"
#include "Rendering/ProcessRunner.h"
#include "Rendering/ScratchDirectory.h"
#include "Rendering/Tint.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vorla {

class IconBundle;

// Carries out an export plan: renders every distinct image once on a scratch copy of the bundle (its pictures
// cut to what the renders show of them and shrunk to the most any render draws of that), makes the
// planned files (copies, or wallpaper composites) in a private staging folder on the destination's file system,
// and only when all are ready moves them into the destination. Nothing is left behind but the placed files; a failure
// or cancellation before placing leaves the destination as it was.
class IconExporter {
public:
    struct Progress {
        qint64 completed;
        // The plan's step count and one step per picture shrunk before the renders, the same in every report of
        // one export.
        qint64 total;

        friend bool operator==(const Progress &, const Progress &) = default;
    };
    using ProgressHandler = std::function<void(const Progress &)>;

    // Renders this large and larger run one at a time, after all smaller ones: a 10240-pixel render alone
    // takes about 400 MiB.
    static constexpr qint64 largeRenderPixels = 4096;
    static constexpr int smallRendersAtOnce = 3;

    IconExporter(const QString &ictool, std::shared_ptr<ProcessRunner> runner);

    const QString &ictool() const { return m_ictool; }

    // Exports the plan into `destination` (made with its missing parents when it does not exist) and returns
    // the placed files, one per planned name in the plan's order. `progress` is called on the calling thread:
    // once with 0 completed, then after every picture shrunk for the renders, every render and every wallpaper file.
    // `tint` applies to the tinted renditions only. Throws RenderingError (toolFailed also for output that is not a
    // whole PNG), CancellationError, or the runner's ProcessLaunchError.
    //
    // The nearest of the destination's folders that exists is opened once, before anything is made, and everything
    // is made through it: the folders missing under it, the staging folder where the temporary folder is on another
    // disk, and the files placed. Given `chosenOn`, the disk the user chose the destination on, that folder must lie
    // on it, where it was: another disk mounted at its path since, or none (a mount point left empty), throws
    // DestinationMovedError before anything is made.
    QStringList exportIcon(const IconBundle &bundle, const ExportPlan &plan, const Tint &tint,
                           const ExportBackdrop &backdrop, const QString &destination, const ProgressHandler &progress,
                           std::stop_token stop = {}, const std::optional<Volume> &chosenOn = std::nullopt) const;

    // The planned names that something (a file, a folder or a link) already has in the folder, in plan order.
    static QStringList existingFiles(const ExportPlan &plan, const QString &folder);
    // The plan with the first copy number from 2 up for which none of its names exists in the folder.
    static ExportPlan keepingBoth(const ExportPlan &plan, const QString &folder);
    // The path itself or its closest ancestor that exists.
    static QString nearestExisting(const QString &path);

private:
    // The destination as an export acts on it: the nearest of its folders that exists, opened once, and the names of
    // the folders under that one still to be made, outermost first.
    struct Destination {
        // As given.
        QString path;
        // Absolute and clean.
        QString nearest;
        Descriptor folder;
        QStringList missing;
    };
    // Opens the destination's nearest existing folder, on the disk `chosenOn` where given (DestinationMovedError).
    static Destination openDestination(const QString &destination, const std::optional<Volume> &chosenOn);
    // The folder the files of an export are made in: in the temporary folder when that is on the file system of
    // the destination's nearest existing folder, else hidden in that folder, so that finished files are moved
    // into place rather than copied.
    static ScratchDirectory stagingRoot(const Destination &destination);

    // What every render reads: the scratch bundle, and the environment telling the tool where its copies lie.
    struct Input {
        QString bundle;
        QStringList environment;
    };

    void render(const QList<ExportRender> &renders, int atOnce, const Input &input, const Tint &tint,
                const QString &scratch, const std::function<void()> &done, std::stop_token stop) const;
    void renderOne(const ExportRender &render, const Input &input, const Tint &tint, const QString &output,
                   std::stop_token stop) const;
    // Moves the files named from the folder `source` into the destination, making its missing folders first, all
    // through the folder opened.
    static QStringList place(const QStringList &names, const QString &source, const Destination &destination);

    QString m_ictool;
    std::shared_ptr<ProcessRunner> m_runner;
};

inline size_t qHash(const IconExporter::Progress &progress, size_t seed = 0) noexcept {
    return qHashMulti(seed, progress.completed, progress.total);
}

} // namespace vorla
