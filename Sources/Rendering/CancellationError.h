#pragma once

#include "Platform/Error.h"

namespace vorla {

// Thrown when the background work that asked for a result was cancelled; kept apart from RenderingError so
// that callers can drop it silently.
class CancellationError : public Error {
public:
    CancellationError() : Error(QStringLiteral("The work was cancelled."), "cancelled") {}
};

} // namespace vorla
