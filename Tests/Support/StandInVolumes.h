#pragma once

#include "Platform/FileName.h"
#include "Platform/Volume.h"
#include "Support/WritesInThisProcess.h"

#include <QString>

#include <functional>
#include <utility>

namespace vorla::test {

// Stands in for the disks under a folder while it lives: every path in `folder` (the folder itself included) lies on
// the volume that `volume` gives, with its mount point `folder` unless it names another; other paths are on the
// volumes they are on. The disk a test needs (a stick of another file system, read-only, unplugged) is then a
// change of answer. Saves are checked and written in this process meanwhile, where the stand-in reaches them.
class StandInVolumes {
public:
    StandInVolumes(const QString &folder, std::function<Volume()> volume)
        : m_previous(Volume::replaceProbe([folder = FileName::absolute(folder), volume = std::move(volume),
                                           system = Volume::probe()](const QString &path) -> std::optional<Volume> {
              const QString absolute = FileName::absolute(path);
              if (absolute != folder && !absolute.startsWith(folder + u'/'))
                  return system(path);
              Volume given = volume();
              if (given.mountPoint.isEmpty())
                  given.mountPoint = folder;
              return given;
          })) {}
    ~StandInVolumes() { Volume::replaceProbe(std::move(m_previous)); }
    StandInVolumes(const StandInVolumes &) = delete;
    StandInVolumes &operator=(const StandInVolumes &) = delete;

    // A volume of the file system `type`, mounted at the folder.
    static std::function<Volume()> ofType(const QByteArray &type, bool readOnly = false) {
        return [type, readOnly] { return Volume{QString(), type, readOnly, {}}; };
    }

private:
    WritesInThisProcess m_writes;
    Volume::Probe m_previous;
};

} // namespace vorla::test
