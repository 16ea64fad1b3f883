#pragma once

#include "Platform/Volume.h"

#include <QString>

namespace vorla {

// How a question names a disk to the user: its label, and what tells it apart from another disk of that label (two
// sticks of one make share it), its size, the device it is in and its file system's UUID, as far as they are known:
// "“STICK” (8 GB, /dev/sdb1, UUID 1A2B-3C4D)". A disk without a label is named by the folder it is mounted at.
class DiskName {
public:
    DiskName() = delete;

    static QString of(const Volume &volume);
};

} // namespace vorla
