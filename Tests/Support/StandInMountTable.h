#pragma once

#include "Platform/FileName.h"
#include "Platform/Volume.h"

#include <QByteArray>
#include <QString>

#include <utility>

namespace vorla::test {

// Adds a mount to the mount table that Volume::holding and Volume::mounted read while it lives: the file system
// `type` from `source`, mounted at `mountPoint` (without spaces, tabs or backslashes) with the mount's `options`, over
// what the table lists.
class StandInMountTable {
public:
    StandInMountTable(const QString &mountPoint, const QByteArray &type, const QByteArray &source = "/dev/sdz1",
                      const QByteArray &options = "rw")
        : m_previous(Volume::replaceMountTable([line = "4000 1 0:4000 / " +
                                                       FileName::encode(mountPoint).value_or(QByteArray()) + ' ' +
                                                       options + ",relatime - " + type + ' ' + source + " rw\n",
                                                system = Volume::mountTable()] { return system() + line; })) {}
    ~StandInMountTable() { Volume::replaceMountTable(std::move(m_previous)); }
    StandInMountTable(const StandInMountTable &) = delete;
    StandInMountTable &operator=(const StandInMountTable &) = delete;

private:
    Volume::MountTable m_previous;
};

} // namespace vorla::test
