#include "Platform/BundleHandle.h"
#include "Platform/FileWrapper.h"
#include "Platform/SaveChecks.h"
#include "Platform/TreeWriter.h"
#include "Support/StandInVolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

// A stick unplugged between the choice of a place and the write leaves its mount point an empty folder of the disk it
// was mounted on: a bundle written there would be hidden under the stick once it is back. No save writes there,
// whatever its place: Save, Save As… onto the document's own bundle, Save As… elsewhere on the stick. With the stick
// in, each writes.
TEST(SaveChecks, NoSaveIsWrittenUnderTheMountPointOfADiskGone) {
    QTemporaryDir root;
    const QString place = root.filePath("Stick");
    const QString bundlePath = place + "/Emblem.icon";
    ASSERT_TRUE(QDir().mkpath(place));
    QString mountPoint = place;
    const StandInVolumes stick(
        place, [&] { return Volume{mountPoint, "fuseblk", false, "UUID=AAAA-AAAA", Volume::Identity::known, 1}; });
    const Volume was{place, "fuseblk", false, "UUID=AAAA-AAAA", Volume::Identity::known, 1};
    const FileWrapper tree = FileWrapper::directory({{"icon.json", FileWrapper::regularFile("{}")}});
    using Place = SaveChecks::Place;
    const struct {
        const char *what;
        Place place;
    } places[] = {{"Save", Place::inPlace}, {"Save As… its own bundle", Place::ownBundle}, {"Save As…", Place::chosen}};
    for (const auto &row : places) {
        for (const bool unplugged : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (unplugged ? ", its stick unplugged" : ", its stick in"));
            mountPoint = place;
            ASSERT_TRUE(QDir(bundlePath).removeRecursively());
            // As the document read or last wrote it, for the places that know it.
            std::optional<FileTreeFingerprint> known;
            if (row.place != Place::chosen) {
                known = TreeWriter::write(tree, bundlePath, "icon.json");
                // Unplugged, its stick takes the bundle along.
                if (unplugged) {
                    ASSERT_TRUE(QDir(bundlePath).removeRecursively());
                }
            }
            if (unplugged)
                mountPoint = root.path();
            const SaveChecks::Rules rules{row.place, was, known, std::nullopt};
            const TreeWriter::Checked checked =
                TreeWriter::writeChecked(tree, bundlePath, "icon.json", FileWrapper::Previous::remove, rules);
            if (unplugged) {
                EXPECT_EQ(checked.findings.whereabouts, SaveChecks::Whereabouts::missing);
                EXPECT_TRUE(SaveChecks::needsTheUser(checked.findings, row.place));
                EXPECT_FALSE(checked.written);
                EXPECT_FALSE(QFileInfo::exists(bundlePath)) << "written into the empty mount point";
            } else {
                EXPECT_EQ(checked.findings.whereabouts, SaveChecks::Whereabouts::here);
                EXPECT_TRUE(checked.written);
                EXPECT_TRUE(QFileInfo(bundlePath + "/icon.json").isFile());
            }
        }
    }
}

} // namespace
} // namespace vorla::test
