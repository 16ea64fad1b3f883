#include "Platform/DiskWork.h"

#include <mutex>

namespace vorla {

namespace {

std::mutex &holdLock() {
    static std::mutex lock;
    return lock;
}

DiskWork::Hold &currentHold() {
    static DiskWork::Hold hold;
    return hold;
}

} // namespace

DiskWork::Hold DiskWork::replaceHold(Hold hold) {
    const std::lock_guard guard(holdLock());
    return std::exchange(currentHold(), std::move(hold));
}

void DiskWork::hold(const QString &path) {
    Hold current;
    {
        const std::lock_guard guard(holdLock());
        current = currentHold();
    }
    if (current)
        current(path);
}

} // namespace vorla
