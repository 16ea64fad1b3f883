#pragma once

#include <QtGlobal>

#include <optional>

namespace vorla {

// The size of the pictures a coded stream sets its decoder up for, read from its sequence-level header: what the
// decoder allocates and decodes, whatever size the file holding the stream states.
class CodedPictureSize {
public:
    quint64 width = 0;
    quint64 height = 0;
    bool operator==(const CodedPictureSize &) const = default;

    // The luma samples an HEVC sequence parameter set (a NAL unit, its 2-byte header first) codes, before its
    // conformance window's crop; nothing when the unit is something else or is cut short.
    static std::optional<CodedPictureSize> fromHevcParameterSet(const uchar *unit, qsizetype size);
    // The largest frame an AV1 sequence header (an OBU's payload) allows; nothing when it is cut short.
    static std::optional<CodedPictureSize> fromAv1SequenceHeader(const uchar *payload, qsizetype size);

    static constexpr int hevcSequenceParameterSet = 33; // its NAL unit type
    static constexpr int av1SequenceHeader = 1;         // its OBU type
};

} // namespace vorla
