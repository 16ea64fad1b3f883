#include "SVG/PlainColor.h"

#include "Platform/NumberText.h"
#include "SVG/SVGNumber.h"

#include <QHash>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace vorla {

namespace {

std::optional<PlainColor> hexColor(QStringView digits) {
    if (digits.size() != 3 && digits.size() != 6)
        return std::nullopt;
    const auto isHexDigit = [](QChar character) {
        return character.unicode() < 0x80 && std::isxdigit(character.unicode());
    };
    if (!std::all_of(digits.begin(), digits.end(), isHexDigit))
        return std::nullopt;
    QByteArray hex = digits.toLatin1();
    if (hex.size() == 3)
        hex = QByteArray(2, hex[0]) + QByteArray(2, hex[1]) + QByteArray(2, hex[2]);
    const QByteArray bytes = QByteArray::fromHex(hex);
    return PlainColor{quint8(bytes[0]) / 255.0, quint8(bytes[1]) / 255.0, quint8(bytes[2]) / 255.0};
}

// A percentage is of 100; anything else is of `scale`.
std::optional<double> componentNumber(QStringView piece, double scale) {
    if (piece.endsWith(u'%')) {
        const auto percent = NumberText::parseDouble(piece.chopped(1));
        return percent ? std::optional(*percent / 100) : std::nullopt;
    }
    const auto number = NumberText::parseDouble(piece);
    return number ? std::optional(*number / scale) : std::nullopt;
}

double clampedComponent(double value) {
    if (std::isnan(value) || value < 0)
        return 0;
    return std::min(value, 1.0);
}

QList<QStringView> functionArguments(QStringView inside) {
    QList<QStringView> pieces;
    qsizetype begin = 0;
    for (qsizetype position = 0; position <= inside.size(); ++position) {
        if (position < inside.size() && inside[position] != u',' && inside[position] != u'/' &&
            !inside[position].isSpace())
            continue;
        if (position > begin)
            pieces.append(inside.sliced(begin, position - begin));
        begin = position + 1;
    }
    return pieces;
}

std::optional<PlainColor> functionalColor(QStringView text) {
    const qsizetype open = text.indexOf(u'(');
    if (open < 0 || !text.endsWith(u')'))
        return std::nullopt;
    const QList<QStringView> pieces = functionArguments(text.sliced(open + 1, text.size() - open - 2));
    if (pieces.size() != 3 && pieces.size() != 4)
        return std::nullopt;
    double components[3];
    for (int index = 0; index < 3; ++index) {
        const auto number = componentNumber(pieces[index], 255);
        if (!number)
            return std::nullopt;
        components[index] = clampedComponent(*number);
    }
    // The replacement carries no alpha, so a translucent colour must stay as written.
    if (pieces.size() == 4) {
        const auto alpha = componentNumber(pieces[3], 1);
        if (!alpha || std::isnan(*alpha) || *alpha < 1)
            return std::nullopt;
    }
    return PlainColor{components[0], components[1], components[2]};
}

// Whether the bytes are UTF-8 as Qt's decoder takes them. Plain ASCII is found by a fast pass; from the first
// other byte on, pieces cut before a lead byte are decoded into a small buffer, so that the decoder's rules (for
// overlong forms, surrogates and truncated sequences) decide without a text of the whole file.
bool isUtf8(QByteArrayView bytes) {
    qsizetype position = 0;
    while (position < bytes.size() && static_cast<unsigned char>(bytes[position]) < 0x80)
        ++position;
    constexpr qsizetype pieceSize = 16 * 1024;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    std::vector<QChar> decoded(std::size_t(decoder.requiredSpace(pieceSize)));
    while (position < bytes.size()) {
        qsizetype end = std::min(bytes.size(), position + pieceSize);
        // Back to a byte that starts a character, unless the piece holds nothing but continuation bytes.
        for (qsizetype cut = end; end < bytes.size() && cut > position + 1; --cut) {
            if ((static_cast<unsigned char>(bytes[cut]) & 0xC0) != 0x80) {
                end = cut;
                break;
            }
        }
        decoder.appendToBuffer(decoded.data(), bytes.sliced(position, end - position));
        if (decoder.hasError())
            return false;
        position = end;
    }
    return true;
}

// White space as the paint pattern knows it: ASCII only.
bool isBlank(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

bool isHexDigit(char byte) {
    return std::isxdigit(static_cast<unsigned char>(byte)) != 0;
}

// A colour of one paint property: the text [colourBegin, colourEnd), after the property name starting at `begin`.
struct PaintColour {
    qsizetype begin;
    qsizetype colourBegin;
    qsizetype colourEnd;
};

// Finds in UTF-8 bytes, left to right without overlaps, exactly what this pattern would find in their text:
//   (fill|stroke|stop-color|flood-color|lighting-color|color)\s*(=\s*["']|:)\s*(#[0-9a-fA-F]{3,8}(?![0-9a-fA-F])|rgba?\([^)]*\))
// with \s the six ASCII blanks. Every character the pattern names is ASCII, and UTF-8 never uses ASCII bytes
// inside other characters, so bytes and characters agree. A colour can only start with "#" or "rgb", neither of
// which a property name or separator holds, so matches come in the order of their colours: each colour is read
// forwards, then its property and separator backwards, and counts when its property starts after the last match.
class PaintColourScanner {
public:
    explicit PaintColourScanner(QByteArrayView bytes) : m_bytes(bytes) {}

    std::optional<PaintColour> next() {
        while (true) {
            const qsizetype start = nextColourStart();
            if (start < 0)
                return std::nullopt;
            m_searchFrom = start + 1;
            const qsizetype end = colourEnd(start);
            if (end < 0)
                continue;
            const qsizetype begin = propertyBegin(start);
            if (begin < m_matchedUpTo)
                continue;
            m_matchedUpTo = end;
            m_searchFrom = end;
            return PaintColour{begin, start, end};
        }
    }

private:
    // The next "#" or "rgb" at or after the search position, or -1.
    qsizetype nextColourStart() {
        m_hash.moveTo(m_searchFrom, [this](qsizetype from) { return m_bytes.indexOf('#', from); });
        m_rgb.moveTo(m_searchFrom, [this](qsizetype from) { return m_bytes.indexOf(QByteArrayView("rgb"), from); });
        if (m_hash.position < 0)
            return m_rgb.position;
        if (m_rgb.position < 0)
            return m_hash.position;
        return std::min(m_hash.position, m_rgb.position);
    }

    // The end of a colour starting here, or -1.
    qsizetype colourEnd(qsizetype start) const {
        if (m_bytes[start] == '#') {
            qsizetype end = start + 1;
            while (end < m_bytes.size() && isHexDigit(m_bytes[end]))
                ++end;
            const qsizetype digits = end - start - 1;
            return digits >= 3 && digits <= 8 ? end : -1;
        }
        qsizetype open = start + 3;
        if (open < m_bytes.size() && m_bytes[open] == 'a')
            ++open;
        if (open >= m_bytes.size() || m_bytes[open] != '(')
            return -1;
        const qsizetype close = m_bytes.indexOf(')', open + 1);
        return close < 0 ? -1 : close + 1;
    }

    // Where the property name before a colour starting here begins, or -1.
    qsizetype propertyBegin(qsizetype colour) const {
        qsizetype position = skipBlanksBackwards(colour);
        if (position == 0)
            return -1;
        const char separator = m_bytes[position - 1];
        if (separator == '"' || separator == '\'') {
            position = skipBlanksBackwards(position - 1);
            if (position == 0 || m_bytes[position - 1] != '=')
                return -1;
        } else if (separator != ':') {
            return -1;
        }
        const QByteArrayView before = m_bytes.first(skipBlanksBackwards(position - 1));
        // The shortest name ending here starts last; longer ones ending in "color" start earlier.
        for (const QByteArrayView name : {QByteArrayView("fill"), QByteArrayView("stroke"), QByteArrayView("color")}) {
            if (before.endsWith(name))
                return before.size() - name.size();
        }
        return -1;
    }

    qsizetype skipBlanksBackwards(qsizetype position) const {
        while (position > 0 && isBlank(m_bytes[position - 1]))
            --position;
        return position;
    }

    // The next place of one kind of colour start; searched again only once the scan has passed it.
    struct Occurrence {
        qsizetype position = 0;
        bool searched = false;

        template <class Search> void moveTo(qsizetype from, Search search) {
            if (position >= 0 && (!searched || position < from)) {
                position = search(from);
                searched = true;
            }
        }
    };

    QByteArrayView m_bytes;
    qsizetype m_searchFrom = 0;
    qsizetype m_matchedUpTo = 0;
    Occurrence m_hash;
    Occurrence m_rgb;
};

} // namespace

std::optional<PlainColor> PlainColor::fromText(QStringView text) {
    if (text.startsWith(u'#'))
        return hexColor(text.sliced(1));
    return functionalColor(text);
}

QString PlainColor::displayP3() const {
    return QStringLiteral("color(display-p3 ") + svgNumber(red, 4) + u' ' + svgNumber(green, 4) + u' ' +
           svgNumber(blue, 4) + u')';
}

QByteArray svgReadingPlainColorsAsDisplayP3(const QByteArray &data) {
    const QByteArrayView bytes(data);
    PaintColourScanner scanner(bytes);
    std::optional<PaintColour> found = scanner.next();
    if (!found || !isUtf8(bytes))
        return data;

    QByteArray result;
    // Artwork repeats a handful of colours many times over; each distinct text is read once.
    QHash<QByteArrayView, QByteArray> replacementOf;
    qsizetype copiedUpTo = 0;
    for (; found; found = scanner.next()) {
        const QByteArrayView colourText = bytes.sliced(found->colourBegin, found->colourEnd - found->colourBegin);
        auto known = replacementOf.find(colourText);
        if (known == replacementOf.end()) {
            const auto colour = PlainColor::fromText(QString::fromUtf8(colourText));
            known = replacementOf.insert(colourText, colour ? colour->displayP3().toLatin1() : QByteArray());
        }
        if (known->isEmpty())
            continue;
        if (result.isNull())
            result.reserve(data.size() + data.size() / 8);
        result += bytes.sliced(copiedUpTo, found->colourBegin - copiedUpTo);
        result += *known;
        copiedUpTo = found->colourEnd;
    }
    if (result.isNull())
        return data;
    result += bytes.sliced(copiedUpTo);
    return result;
}

} // namespace vorla
