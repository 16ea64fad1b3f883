#pragma once

#include "Platform/Volume.h"
#include "Rendering/ExportPlan.h"
#include "Rendering/ExportSize.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vorla::ExportWords {

// The texts of exporting. Counts are written with std::to_chars, never in the process locale.

// The folder panel's message: "Export 1 image of “Name”", else "Export N images of “Name”" (also for none).
QString summary(const ExportPlan &plan);
// The Export button: "Export" for no file, "Export 1 File…", else "Export N Files…".
QString exportTitle(const ExportPlan &plan);

// "1×" to "10×" for the scaled sizes, the name of the others.
QString title(ExportSize size);
// The pixels the size writes, as shown beside its menu: "App Store, 1024 px", "40–180 px", "3840 px".
QString detail(ExportSize size);
// What the size is for, as its row's tooltip.
QString help(ExportSize size);

// The question before replacing: "“NAME” is already in “FOLDER”." for one of the planned files, else "N of
// these files are already in “FOLDER”.", the folder named by its last path component.
QString alreadyThere(const QStringList &existing, const QString &folder);
// The words under that question, the same for one file and for several.
QString replaceOrKeepBoth();

// Why nothing was exported into `folder`: the disk the user chose it on, `chosen`, is no longer there, and `there`,
// where it is mounted at the same place, stands in its place. Both disks named as DiskName names them.
QString notWhereChosen(const QString &folder, const std::optional<Volume> &chosen, const std::optional<Volume> &there);

// The running banner: "Exporting k of t", k the step under way, never past t.
QString progress(qint64 completed, qint64 total);
// The running banner while the destination's disk does not answer: "Exporting k of t… the disk is not answering."
QString progressWaitingForDisk(qint64 completed, qint64 total);
// The finished banner: "Exported 1 file", else "Exported N files" (also for none).
QString exported(qint64 files);

} // namespace vorla::ExportWords
