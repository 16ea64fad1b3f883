#pragma once

#include <exception>

namespace vorla {

// Thrown when the background work that asked for a result was cancelled; kept apart from RenderingError so
// that callers can drop it silently.
class CancellationError : public std::exception {
public:
    const char *what() const noexcept override { return "cancelled"; }
};

} // namespace vorla
