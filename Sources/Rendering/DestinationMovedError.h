#pragma once

#include "Platform/Error.h"
#include "Platform/Volume.h"

#include <optional>
#include <utility>

namespace vorla {

// Thrown when the folder an export was to write into is no longer on the disk the user chose it on: another disk is
// mounted at its path since, or none (its mount point left an empty folder of the disk beneath). Nothing was written.
// Kept apart from RenderingError so that the words can name both disks.
class DestinationMovedError : public Error {
public:
    // `there` is the disk found at the folder's path instead; none where it could not be told.
    explicit DestinationMovedError(std::optional<Volume> there)
        : Error(QStringLiteral("The folder is no longer on the disk it was chosen on."), "destination moved"),
          m_there(std::move(there)) {}

    const std::optional<Volume> &there() const { return m_there; }

private:
    std::optional<Volume> m_there;
};

} // namespace vorla
