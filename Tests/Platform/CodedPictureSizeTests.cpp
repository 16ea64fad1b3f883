#include "Platform/CodedPictureSize.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace vorla {

void PrintTo(const CodedPictureSize &size, std::ostream *out) {
    *out << size.width << " x " << size.height;
}

namespace {

// A header written bit by bit, as encoders write them.
class HeaderWriter {
public:
    HeaderWriter &bits(quint64 value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used_ % 8 == 0)
                bytes_.append('\0');
            if ((value >> i) & 1)
                bytes_[bytes_.size() - 1] = char(uchar(bytes_.back()) | 0x80 >> (used_ % 8));
            ++used_;
        }
        return *this;
    }
    HeaderWriter &zeros(int count) {
        for (int i = 0; i < count; ++i)
            bits(0, 1);
        return *this;
    }
    // HEVC's unsigned Exp-Golomb number.
    HeaderWriter &golomb(quint64 value) {
        int length = 0;
        while ((value + 1) >> (length + 1))
            ++length;
        return zeros(length).bits(value + 1, length + 1);
    }
    QByteArray bytes() const { return bytes_; }
    // The bytes with HEVC's emulation prevention: a 3 after two zero bytes that a byte of 3 or less follows.
    QByteArray hevcBytes() const {
        QByteArray escaped;
        int zeros = 0;
        for (const char byte : bytes_) {
            if (zeros >= 2 && uchar(byte) <= 3) {
                escaped.append('\3');
                zeros = 0;
            }
            escaped.append(byte);
            zeros = byte == 0 ? zeros + 1 : 0;
        }
        return escaped;
    }

private:
    QByteArray bytes_;
    int used_ = 0;
};

// A sequence parameter set with `subLayers` sub-layers, each with its profile and level, whose profile fields are
// zero: long runs of zero bytes that emulation prevention breaks up.
HeaderWriter hevcParameterSet(int subLayers, quint64 chroma, quint64 width, quint64 height, int type = 33) {
    HeaderWriter header;
    header.bits(0, 1).bits(quint64(type), 6).bits(0, 6).bits(1, 3); // NAL unit header
    header.bits(0, 4).bits(quint64(subLayers), 3).bits(1, 1);
    header.zeros(88).bits(120, 8); // general profile and level
    for (int i = 0; i < subLayers; ++i)
        header.bits(1, 1).bits(1, 1);
    if (subLayers > 0)
        header.zeros(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i)
        header.zeros(88).bits(90, 8);
    header.golomb(0).golomb(chroma);
    if (chroma == 3)
        header.bits(0, 1);
    return header.golomb(width).golomb(height).golomb(8);
}

std::optional<CodedPictureSize> fromHevc(const QByteArray &unit) {
    return CodedPictureSize::fromHevcParameterSet(reinterpret_cast<const uchar *>(unit.constData()), unit.size());
}

std::optional<CodedPictureSize> fromAv1(const QByteArray &payload) {
    return CodedPictureSize::fromAv1SequenceHeader(reinterpret_cast<const uchar *>(payload.constData()),
                                                   payload.size());
}

TEST(CodedPictureSize, ReadsAnHevcParameterSetPastItsSubLayersAndEmulationPrevention) {
    const QByteArray threeSubLayers = hevcParameterSet(2, 1, 1920, 1080).hevcBytes();
    ASSERT_TRUE(threeSubLayers.contains(QByteArray("\0\0\3", 3))) << "no emulation prevention to read past";
    const struct {
        const char *name;
        QByteArray unit;
        std::optional<CodedPictureSize> size;
    } cases[] = {
        {"no sub-layers", hevcParameterSet(0, 1, 512, 512).hevcBytes(), CodedPictureSize{512, 512}},
        {"three sub-layers", threeSubLayers, CodedPictureSize{1920, 1080}},
        {"seven sub-layers, 4:4:4", hevcParameterSet(6, 3, 8192, 4320).hevcBytes(), CodedPictureSize{8192, 4320}},
        {"a 2^32 - 2 pixel side", hevcParameterSet(0, 1, 0xFFFFFFFE, 16).hevcBytes(), CodedPictureSize{0xFFFFFFFE, 16}},
        {"cut before its height", threeSubLayers.left(threeSubLayers.size() - 4), std::nullopt},
        {"a picture parameter set", hevcParameterSet(0, 1, 512, 512, 34).hevcBytes(), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
        {"zeros", QByteArray(40, '\0'), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromHevc(c.unit), c.size);
    }
}

TEST(CodedPictureSize, ReadsAnAv1SequenceHeaderPastItsTimingAndOperatingPoints) {
    HeaderWriter reduced;
    reduced.bits(0, 3).bits(1, 1).bits(1, 1).bits(8, 5).bits(10, 4).bits(10, 4).bits(1919, 11).bits(1079, 11);
    const auto full = [](int pictureIntervalZeros) {
        HeaderWriter header;
        header.bits(0, 3).bits(0, 1).bits(0, 1);               // neither still nor reduced
        header.bits(1, 1).bits(1, 32).bits(60, 32).bits(1, 1); // timing, each picture one interval
        header.zeros(pictureIntervalZeros).bits(1, 1);         // ticks per picture, a number of as many bits as zeros
        if (pictureIntervalZeros < 32)
            header.zeros(pictureIntervalZeros);
        header.bits(1, 1).bits(9, 5).bits(1, 32).bits(4, 5).bits(4, 5); // decoder model, 10-bit buffer delays
        header.bits(1, 1).bits(1, 5);                                   // display delays; two operating points
        header.bits(0x101, 12).bits(8, 5).bits(1, 1);                   // a level above 7, and its tier
        header.bits(1, 1).bits(100, 10).bits(200, 10).bits(0, 1);       // its decoder model
        header.bits(1, 1).bits(3, 4);                                   // its display delay
        header.bits(0x103, 12).bits(2, 5).bits(0, 1).bits(0, 1);        // a low level, no model, no delay
        return header.bits(14, 4).bits(12, 4).bits(8191, 15).bits(4319, 13);
    };
    const QByteArray fullHeader = full(3).bytes();
    const struct {
        const char *name;
        QByteArray payload;
        std::optional<CodedPictureSize> size;
    } cases[] = {
        {"a still picture's reduced header", reduced.bytes(), CodedPictureSize{1920, 1080}},
        {"timing, decoder model and two operating points", fullHeader, CodedPictureSize{8192, 4320}},
        {"a picture interval of 33 zeros, standing for 2^32 - 1", full(33).bytes(), CodedPictureSize{8192, 4320}},
        {"cut before its height", fullHeader.left(fullHeader.size() - 2), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromAv1(c.payload), c.size);
    }
}

} // namespace
} // namespace vorla
