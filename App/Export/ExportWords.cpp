/*
 * Builds the English sentences and labels of an export from plans, sizes, volumes and counts. The
 * functions are pure: they keep no state, can be called in any order and return a fresh string.
 * Wording that depends on a count branches on it first, and numbers go through one helper so they
 * look the same in titles, questions and banners. For sizes, fixed wording is picked by case and
 * the rest is derived from the size's first image.
 */
#include "App/Export/ExportWords.h"

#include "App/Shell/DiskName.h"
#include "Platform/FileName.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <charconv>

namespace vorla::ExportWords {
namespace {

// Writes plain digits without group separators, so 10240 stays "10240" whatever the locale. The
// longest qint64, with its sign, takes 20 characters, so 24 are enough and the conversion can't
// run out of room. std::to_chars adds no terminating null, which is why the length is passed
// along.
QString decimal(qint64 value) {
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    return QString::fromLatin1(digits, int(end - digits));
}

// The one image of a scaled size, in pixels.
QString pixels(ExportSize size) {
    // Takes the first image, so the size must have at least one; for a size of several images this
    // would name just one of them.
    return decimal(size.images().constFirst().pixels()) + QStringLiteral(" px");
}

} // namespace

QString summary(const ExportPlan &plan) {
    // Counts the planned file names; none gives "0 images", the plural form.
    const qsizetype count = plan.fileNames().size();
    const QString images = count == 1 ? QStringLiteral("1 image") : decimal(count) + QStringLiteral(" images");
    return QStringLiteral("Export ") + images + QStringLiteral(" of \u201C") + plan.iconName() +
           QStringLiteral("\u201D");
}

QString alreadyThere(const QStringList &existing, const QString &folder) {
    // cleanPath drops a trailing slash, without which fileName() would be empty: "/tmp/Icons/"
    // gives "Icons". The full stop is part of this piece, so both sentences below end with it.
    const QString name =
        QStringLiteral("\u201C") + QFileInfo(QDir::cleanPath(folder)).fileName() + QStringLiteral("\u201D.");
    if (existing.size() == 1)
        return QStringLiteral("\u201C") + existing.constFirst() + QStringLiteral("\u201D is already in ") + name;
    return decimal(existing.size()) + QStringLiteral(" of these files are already in ") + name;
}

// Picks among three sentences: no known chosen disk, another disk mounted at the chosen one's
// mount point, or the chosen disk simply gone. A disk in `there` with a different mount point is
// left out of the message.
QString notWhereChosen(const QString &folder, const std::optional<Volume> &chosen, const std::optional<Volume> &there) {
    const QString shown = FileName::displayed(folder);
    if (!chosen)
        return QStringLiteral("Nothing was exported into “%1”: it is no longer on the disk you chose.").arg(shown);
    // Passing the texts to one arg() call fills the places in a single pass, so a folder whose
    // name contains "%2" is shown as it is instead of being filled with a disk's name.
    if (there && there->mountPoint == chosen->mountPoint)
        return QStringLiteral("Nothing was exported into “%1”: the disk you chose, %2, is no longer there; the disk %3 "
                              "is in its place.")
            .arg(shown, DiskName::of(*chosen), DiskName::of(*there));
    return QStringLiteral("Nothing was exported into “%1”: the disk you chose, %2, is no longer there.")
        .arg(shown, DiskName::of(*chosen));
}

QString replaceOrKeepBoth() {
    return QStringLiteral("Replace them, or keep both: the new ones get a number, as file managers number their "
                          "copies. Other files in the folder stay as they are.");
}

QString exportTitle(const ExportPlan &plan) {
    const qsizetype count = plan.fileNames().size();
    if (count == 0)
        return QStringLiteral("Export");
    if (count == 1)
        return QStringLiteral("Export 1 File\u2026");
    return QStringLiteral("Export ") + decimal(count) + QStringLiteral(" Files\u2026");
}

QString title(ExportSize size) {
    // Scaled sizes are settled here, so the switch below sees just the sizes without a scale; its
    // default stands for the wide wallpaper.
    if (const std::optional<qint64> scale = size.scale())
        return decimal(*scale) + QStringLiteral("\u00D7");
    switch (size.value()) {
    case ExportSize::homeScreen:
        return QStringLiteral("iOS Sizes");
    case ExportSize::wallpaperSquare:
        return QStringLiteral("On Wallpaper");
    default:
        return QStringLiteral("On Wallpaper 16:9");
    }
}

QString detail(ExportSize size) {
    // The home screen size needs its own case because it covers a range of pixels, which the
    // default, reading one image, can't express.
    switch (size.value()) {
    case ExportSize::x1:
        return QStringLiteral("App Store, 1024 px");
    case ExportSize::homeScreen:
        return QStringLiteral("40\u2013180 px");
    case ExportSize::wallpaperSquare:
        return QStringLiteral("2048 px");
    case ExportSize::wallpaperWide:
        return QStringLiteral("3840 px");
    default:
        return pixels(size);
    }
}

QString help(ExportSize size) {
    switch (size.value()) {
    case ExportSize::x1:
        return QStringLiteral("1024 px, the size the App Store asks for");
    case ExportSize::x10:
        return QStringLiteral("10240 px, for presentations: about 30 seconds and 200 MB each");
    case ExportSize::homeScreen:
        return QStringLiteral("The ten sizes iPhone and iPad show the icon at: home screen, Spotlight, Settings, "
                              "notifications. For mockups; Xcode doesn't need them, it takes the .icon file");
    case ExportSize::wallpaperSquare:
        return QStringLiteral("The icon on the canvas's wallpaper (or its plain color), 2048 px square: for posts "
                              "and promo tiles");
    case ExportSize::wallpaperWide:
        return QStringLiteral("The icon on the canvas's wallpaper (or its plain color), 3840 \u00D7 2160: for "
                              "slides and video");
    default:
        return pixels(size) + QStringLiteral(", for presentations");
    }
}

QString progress(qint64 completed, qint64 total) {
    // The step under way is one past the completed ones: 0 of 5 done reads "1 of 5", and 5 of 5
    // done stays "5 of 5" through the minimum.
    const qint64 step = std::min(completed + 1, total);
    return QStringLiteral("Exporting ") + decimal(step) + QStringLiteral(" of ") + decimal(total);
}

QString progressWaitingForDisk(qint64 completed, qint64 total) {
    // Extends the ordinary progress text, so the count stays in place when the disk stops
    // answering.
    return progress(completed, total) + QStringLiteral("\u2026 the disk is not answering.");
}

QString exported(qint64 files) {
    if (files == 1)
        return QStringLiteral("Exported 1 file");
    return QStringLiteral("Exported ") + decimal(files) + QStringLiteral(" files");
}

} // namespace vorla::ExportWords
