#pragma once

#include "Platform/FileName.h"
#include "Platform/Volume.h"
#include "Support/OpenFolderPath.h"
#include "Support/WritesInThisProcess.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vorla::test {

// Stands in for the disks under a folder while it lives: every path in `folder` (the folder itself included) lies on
// the volume that `volume` gives, with its mount point `folder` unless it names another; other paths are on the
// volumes they are on. The disk a test needs (a stick of another file system, read-only, unplugged) is then a
// change of answer. Saves are checked and written in this process meanwhile, where the stand-in reaches them.
class StandInVolumes {
public:
    StandInVolumes(const QString &folder, std::function<Volume()> volume)
        : m_rule(std::make_shared<Rule>(Rule{FileName::absolute(folder), std::move(volume)})),
          m_previous(Volume::replaceProbe([rule = m_rule, system = Volume::probe()](const QString &path) {
              return rule->covers(path) ? rule->volume() : system(path);
          })),
          m_previousFolders(Volume::replaceFolderProbe([rule = m_rule, system = Volume::folderProbe()](int folder) {
              // A folder open is on the stand-in while the path it is at now lies in the stand-in's folder.
              return rule->covers(openFolderPath(folder)) ? rule->volume() : system(folder);
          })) {}
    ~StandInVolumes() {
        Volume::replaceFolderProbe(std::move(m_previousFolders));
        Volume::replaceProbe(std::move(m_previous));
    }
    StandInVolumes(const StandInVolumes &) = delete;
    StandInVolumes &operator=(const StandInVolumes &) = delete;

    // A volume of the file system `type`, mounted at the folder.
    static std::function<Volume()> ofType(const QByteArray &type, bool readOnly = false) {
        return [type, readOnly] { return Volume{QString(), type, readOnly, {}}; };
    }

private:
    struct Rule {
        QString folder;
        std::function<Volume()> given;

        bool covers(const QString &path) const { return FileName::isWithin(FileName::absolute(path), folder); }
        std::optional<Volume> volume() const {
            Volume volume = given();
            if (volume.mountPoint.isEmpty())
                volume.mountPoint = folder;
            return volume;
        }
    };

    WritesInThisProcess m_writes;
    std::shared_ptr<Rule> m_rule;
    Volume::Probe m_previous;
    Volume::FolderProbe m_previousFolders;
};

} // namespace vorla::test
