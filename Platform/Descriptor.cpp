/*
 * Closes the owned descriptor on move assignment, on destruction or on request.
 */
#include "Platform/Descriptor.h"

#include <cerrno>

#include <unistd.h>

namespace vorla {

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept {
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

Descriptor::~Descriptor() {
    if (m_descriptor >= 0) {
        const int error = errno;
        ::close(m_descriptor);
        errno = error;
    }
}

int Descriptor::close() {
    // The member becomes -1 before the call, so the destructor won't close the same number again,
    // even after a failure.
    return ::close(std::exchange(m_descriptor, -1));
}

} // namespace vorla
