#pragma once

#include <utility>

namespace vorla {

// An open file descriptor, owned: closed when it goes, so that no path out of a function (an exception, an early
// return) leaves one open. Closing it on the way out keeps errno, so that a caller still reads the failing call's.
class Descriptor {
public:
    // Takes over `descriptor`; a negative one is none.
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    Descriptor(Descriptor &&other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept;
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor();

    bool valid() const { return m_descriptor >= 0; }
    int get() const { return m_descriptor; }
    // Closes now, for the callers that must know whether the data reached the file: 0, else -1 with errno set.
    int close();
    // Hands the descriptor over to the caller, who closes it.
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

} // namespace vorla
