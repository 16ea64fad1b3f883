#include "Platform/CodedPictureSize.h"

#include <vector>

namespace vorla {
namespace {

// The bits of a header, read from its first byte's highest bit; reading past the end marks them failed.
class HeaderBits {
public:
    // HEVC puts an emulation prevention byte after every two zero bytes that a byte of 3 or less follows: they are
    // no part of the header.
    enum class Prevention { hevc, none };

    HeaderBits(const uchar *bytes, qsizetype size, Prevention prevention) {
        int zeros = 0;
        for (qsizetype i = 0; i < size; ++i) {
            if (prevention == Prevention::hevc && zeros >= 2 && bytes[i] == 3) {
                zeros = 0;
                continue;
            }
            zeros = bytes[i] == 0 ? zeros + 1 : 0;
            m_bytes.push_back(bytes[i]);
        }
    }

    quint64 bits(int count) {
        quint64 value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_position >= m_bytes.size() * 8) {
                m_failed = true;
                return 0;
            }
            value = value << 1 | ((m_bytes[m_position / 8] >> (7 - m_position % 8)) & 1);
            ++m_position;
        }
        return value;
    }
    bool flag() { return bits(1) != 0; }
    // HEVC's unsigned Exp-Golomb number: as many zeros as bits in the number that follows a one.
    quint64 exponentialGolomb() {
        int zeros = 0;
        while (!m_failed && bits(1) == 0)
            if (++zeros > 32)
                m_failed = true;
        return m_failed ? 0 : (quint64(1) << zeros) - 1 + bits(zeros);
    }
    // AV1's variable-length number, the same but for 32 zeros or more, which stand for 2^32 - 1 with no bits after.
    quint64 variableLength() {
        int zeros = 0;
        while (!m_failed && bits(1) == 0)
            ++zeros;
        return zeros >= 32 ? 0xFFFFFFFF : (quint64(1) << zeros) - 1 + bits(zeros);
    }
    bool failed() const { return m_failed; }

private:
    std::vector<uchar> m_bytes;
    size_t m_position = 0;
    bool m_failed = false;
};

} // namespace

std::optional<CodedPictureSize> CodedPictureSize::fromHevcParameterSet(const uchar *unit, qsizetype size) {
    HeaderBits bits(unit, size, HeaderBits::Prevention::hevc);
    bits.bits(1); // forbidden zero
    if (int(bits.bits(6)) != hevcSequenceParameterSet)
        return std::nullopt;
    bits.bits(9); // layer and temporal id
    bits.bits(4); // video parameter set id
    const int subLayers = int(bits.bits(3));
    bits.bits(1); // temporal id nesting
    constexpr int profileBits = 88, levelBits = 8;
    bits.bits(profileBits + levelBits);
    bool profilePresent[8] = {}, levelPresent[8] = {};
    for (int i = 0; i < subLayers; ++i) {
        profilePresent[i] = bits.flag();
        levelPresent[i] = bits.flag();
    }
    if (subLayers > 0)
        bits.bits(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i)
        bits.bits((profilePresent[i] ? profileBits : 0) + (levelPresent[i] ? levelBits : 0));
    bits.exponentialGolomb();          // its own id
    if (bits.exponentialGolomb() == 3) // chroma format 4:4:4
        bits.bits(1);                  // separate colour planes
    const quint64 width = bits.exponentialGolomb();
    const quint64 height = bits.exponentialGolomb();
    if (bits.failed())
        return std::nullopt;
    return CodedPictureSize{width, height};
}

std::optional<CodedPictureSize> CodedPictureSize::fromAv1SequenceHeader(const uchar *payload, qsizetype size) {
    HeaderBits bits(payload, size, HeaderBits::Prevention::none);
    bits.bits(3);      // profile
    bits.bits(1);      // still picture
    if (bits.flag()) { // reduced still picture header
        bits.bits(5);  // level
    } else {
        bool decoderModel = false;
        int bufferDelayBits = 0;
        if (bits.flag()) { // timing info
            bits.bits(64); // display tick and time scale
            if (bits.flag())
                bits.variableLength(); // ticks per picture
            decoderModel = bits.flag();
            if (decoderModel) {
                bufferDelayBits = int(bits.bits(5)) + 1;
                bits.bits(32 + 5 + 5); // decoding tick, removal and presentation time lengths
            }
        }
        const bool initialDisplayDelay = bits.flag();
        const int operatingPoints = int(bits.bits(5)) + 1;
        for (int i = 0; i < operatingPoints && !bits.failed(); ++i) {
            bits.bits(12); // which layers
            if (bits.bits(5) > 7)
                bits.bits(1); // tier
            if (decoderModel && bits.flag())
                bits.bits(2 * bufferDelayBits + 1); // decoder and encoder buffer delays, low delay mode
            if (initialDisplayDelay && bits.flag())
                bits.bits(4);
        }
    }
    const int widthBits = int(bits.bits(4)) + 1;
    const int heightBits = int(bits.bits(4)) + 1;
    const quint64 width = bits.bits(widthBits) + 1;
    const quint64 height = bits.bits(heightBits) + 1;
    if (bits.failed())
        return std::nullopt;
    return CodedPictureSize{width, height};
}

} // namespace vorla
