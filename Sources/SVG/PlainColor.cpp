#include "SVG/PlainColor.h"

#include "Platform/NumberText.h"
#include "SVG/SVGNumber.h"

#include <QHash>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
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

// Whether no byte has its high bit set. Words are or-ed together 64 bytes at a time and tested once at the end:
// artwork is almost always ASCII, and a single test per block keeps the pass as fast as reading the bytes.
bool isAscii(QByteArrayView bytes) {
    using Block = quint64 __attribute__((vector_size(16)));
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    Block any = {0, 0};
    qsizetype position = 0;
    const auto block = [data](qsizetype at) {
        Block words;
        std::memcpy(&words, data + at, sizeof words);
        return words;
    };
    for (; position + 64 <= size; position += 64)
        any |= (block(position) | block(position + 16)) | (block(position + 32) | block(position + 48));
    quint64 rest = any[0] | any[1];
    for (; position < size; ++position)
        rest |= static_cast<unsigned char>(data[position]);
    return (rest & 0x8080808080808080u) == 0;
}

// Whether the bytes are UTF-8 as Qt's decoder takes them. From the first byte that is not ASCII on, pieces cut
// before a lead byte are decoded into a small buffer, so that the decoder's rules (for overlong forms, surrogates
// and truncated sequences) decide without a text of the whole file.
bool isUtf8(QByteArrayView bytes) {
    if (isAscii(bytes))
        return true;
    qsizetype position = 0;
    while (static_cast<unsigned char>(bytes[position]) < 0x80)
        ++position;
    constexpr qsizetype pieceSize = 16 * 1024;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    std::vector<QChar> decoded(std::size_t(decoder.requiredSpace(pieceSize)));
    for (qsizetype end = 0; position < bytes.size(); position = end) {
        end = std::min(bytes.size(), position + pieceSize);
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
    }
    return true;
}

// White space as the paint pattern knows it: ASCII only.
bool isBlank(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

bool isHexDigit(char byte) {
    const char lower = char(byte | 0x20);
    return (byte >= '0' && byte <= '9') || (lower >= 'a' && lower <= 'f');
}

// Whether the bytes before `end` are the literal's.
template <std::size_t size> bool endsAt(QByteArrayView bytes, qsizetype end, const char (&literal)[size]) {
    constexpr qsizetype length = qsizetype(size - 1);
    return end >= length && std::memcmp(bytes.data() + end - length, literal, size - 1) == 0;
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
    // The next "#" or "rgb" at or after the search position, or -1. An "rgb" not followed by "(" or "a(" starts
    // no colour, so the functions are found by their parenthesis, which is much rarer than an "r".
    qsizetype nextColourStart() {
        m_hash.moveTo(m_searchFrom, [this](qsizetype from) { return find('#', from); });
        m_rgb.moveTo(m_searchFrom, [this](qsizetype from) {
            for (qsizetype open = find('(', from + 3); open >= 0; open = find('(', open + 1)) {
                if (const qsizetype start = functionStart(open); start >= from)
                    return start;
            }
            return qsizetype(-1);
        });
        if (m_hash.position < 0)
            return m_rgb.position;
        if (m_rgb.position < 0)
            return m_hash.position;
        return std::min(m_hash.position, m_rgb.position);
    }

    qsizetype find(char byte, qsizetype from) const {
        if (from >= m_bytes.size())
            return -1;
        const void *found = std::memchr(m_bytes.data() + from, byte, std::size_t(m_bytes.size() - from));
        return found ? static_cast<const char *>(found) - m_bytes.data() : -1;
    }

    // Where "rgb(" or "rgba(" starts when it ends at this parenthesis, or -1.
    qsizetype functionStart(qsizetype open) const {
        qsizetype start = open - 3;
        if (m_bytes[open - 1] == 'a')
            --start;
        return endsAt(m_bytes, start + 3, "rgb") ? start : -1;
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
        const qsizetype nameEnd = skipBlanksBackwards(position - 1);
        // The shortest name ending here starts last; longer ones ending in "color" start earlier.
        if (endsAt(m_bytes, nameEnd, "fill"))
            return nameEnd - 4;
        if (endsAt(m_bytes, nameEnd, "stroke"))
            return nameEnd - 6;
        if (endsAt(m_bytes, nameEnd, "color"))
            return nameEnd - 5;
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

// The room a replacement is written into: "color(display-p3 " and three components of at most six characters
// ("0.0039"), each followed by a space or ")", fit with room to spare for the padding of the last component.
constexpr qsizetype replacementRoom = 64;

// The Display P3 texts of colours. Hex colours and rgb() of whole numbers up to 255 have components n / 255, whose
// texts come from a table; other colours are read once per distinct text.
class Replacements {
public:
    // Writes the replacement of a colour text into `replacementRoom` bytes at `to` (and may fill them when it
    // writes nothing); its length, 0 when the colour stays as written.
    qsizetype write(QByteArrayView colour, char *to) {
        std::array<int, 3> components;
        if (colour.front() == '#')
            return hexComponents(colour.sliced(1), components) ? write(components, to) : 0;
        if (const std::optional<bool> opaque = byteComponents(colour, components))
            return *opaque ? write(components, to) : 0;
        auto known = m_replacementOf.find(colour);
        if (known == m_replacementOf.end()) {
            const auto plain = PlainColor::fromText(QString::fromUtf8(colour));
            known = m_replacementOf.insert(colour, plain ? plain->displayP3().toLatin1() : QByteArray());
        }
        Q_ASSERT(known->size() <= replacementRoom);
        const qsizetype length = std::min(known->size(), replacementRoom);
        std::memcpy(to, known->constData(), std::size_t(length));
        return length;
    }

private:
    // A component's text, padded so that it is copied as one word whatever its length.
    struct ComponentText {
        std::array<char, 8> characters;
        qsizetype length;
    };

    static const std::array<ComponentText, 256> &componentTexts() {
        static const std::array<ComponentText, 256> texts = [] {
            std::array<ComponentText, 256> result;
            for (std::size_t byte = 0; byte < 256; ++byte) {
                const QByteArray text = svgNumber(double(byte) / 255.0, 4).toLatin1();
                Q_ASSERT(text.size() <= 8);
                result[byte].characters.fill(' ');
                std::memcpy(result[byte].characters.data(), text.constData(), std::size_t(text.size()));
                result[byte].length = text.size();
            }
            return result;
        }();
        return texts;
    }

    // The same text as PlainColor::displayP3() of these byte components, written with copies of fixed sizes,
    // which the compiler turns into a few moves instead of calls.
    static qsizetype write(const std::array<int, 3> &components, char *to) {
        static constexpr char prefix[] = "color(display-p3 ";
        constexpr std::size_t prefixLength = sizeof prefix - 1;
        const std::array<ComponentText, 256> &texts = componentTexts();
        std::memcpy(to, prefix, prefixLength);
        char *end = to + prefixLength;
        for (std::size_t index = 0; index < 3; ++index) {
            const ComponentText &text = texts[std::size_t(components[index])];
            std::memcpy(end, text.characters.data(), text.characters.size());
            end += text.length;
            *end++ = index < 2 ? ' ' : ')';
        }
        return end - to;
    }

    static int hexValue(char digit) {
        if (digit >= '0' && digit <= '9')
            return digit - '0';
        return (digit | 0x20) - 'a' + 10;
    }

    // The scanner only hands over hex digits.
    static bool hexComponents(QByteArrayView digits, std::array<int, 3> &components) {
        if (digits.size() == 3) {
            for (int index = 0; index < 3; ++index)
                components[std::size_t(index)] = hexValue(digits[index]) * 17;
            return true;
        }
        if (digits.size() == 6) {
            for (int index = 0; index < 3; ++index)
                components[std::size_t(index)] = hexValue(digits[2 * index]) * 16 + hexValue(digits[2 * index + 1]);
            return true;
        }
        return false;
    }

    static bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

    // Separators of function arguments as the general reading splits them, as far as ASCII goes.
    static bool isSeparator(char byte) {
        return byte == ',' || byte == '/' || byte == ' ' || (byte >= '\t' && byte <= '\r');
    }

    // A function of three whole numbers up to 255 (opaque), or of those and an alpha "0.d..." of at most 15
    // decimals, which is below 1 however it is rounded (translucent); nothing for every other text, which the
    // general reading decides.
    static std::optional<bool> byteComponents(QByteArrayView colour, std::array<int, 3> &components) {
        const QByteArrayView inside = colour.sliced(colour.indexOf('(') + 1).chopped(1);
        std::size_t count = 0;
        for (qsizetype position = 0; position < inside.size();) {
            if (isSeparator(inside[position])) {
                ++position;
                continue;
            }
            const qsizetype begin = position;
            int value = 0;
            while (position < inside.size() && isDigit(inside[position]) && value <= 255)
                value = value * 10 + (inside[position++] - '0');
            if (count < 3) {
                if (position == begin || value > 255)
                    return std::nullopt;
                components[count] = value;
            } else if (count == 3 && position - begin <= 1 && value == 0 && position < inside.size() &&
                       inside[position] == '.') {
                const qsizetype decimals = ++position;
                while (position < inside.size() && isDigit(inside[position]))
                    ++position;
                if (position == decimals || position - decimals > 15)
                    return std::nullopt;
            } else {
                return std::nullopt;
            }
            ++count;
            if (position < inside.size() && !isSeparator(inside[position]))
                return std::nullopt;
        }
        if (count == 3 || count == 4)
            return count == 3;
        return std::nullopt;
    }

    // Artwork repeats a handful of colours many times over.
    QHash<QByteArrayView, QByteArray> m_replacementOf;
};

// Bytes written into a buffer grown ahead of need and cut to length once at the end.
class Output {
public:
    explicit Output(qsizetype expected) : m_bytes(expected, Qt::Uninitialized) {}

    // Room for `size` more bytes at the end, valid until the next call; what is written there counts once kept.
    char *space(qsizetype size) {
        if (m_size + size > m_bytes.size())
            m_bytes.resize(std::max(m_size + size, 2 * m_bytes.size()));
        return m_bytes.data() + m_size;
    }

    void keep(qsizetype size) { m_size += size; }

    void append(QByteArrayView piece) {
        std::memcpy(space(piece.size()), piece.data(), std::size_t(piece.size()));
        keep(piece.size());
    }

    QByteArray finished() && {
        m_bytes.truncate(m_size);
        return std::move(m_bytes);
    }

private:

    QByteArray m_bytes;
    qsizetype m_size = 0;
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
    std::optional<Output> result;
    Replacements replacements;
    qsizetype copiedUpTo = 0;
    while (const std::optional<PaintColour> found = scanner.next()) {
        if (!result)
            result.emplace(data.size() + data.size() / 8 + 64);
        // The replacement goes straight to its place after the text kept before it, which is copied only when
        // there is a replacement.
        const qsizetype kept = found->colourBegin - copiedUpTo;
        char *const to = result->space(kept + replacementRoom);
        const qsizetype written =
            replacements.write(bytes.sliced(found->colourBegin, found->colourEnd - found->colourBegin), to + kept);
        if (written == 0)
            continue;
        std::memcpy(to, bytes.data() + copiedUpTo, std::size_t(kept));
        result->keep(kept + written);
        copiedUpTo = found->colourEnd;
    }
    // Checked last: most files hold a colour to rewrite and are ASCII, for which the check is one quick pass.
    if (copiedUpTo == 0 || !isUtf8(bytes))
        return data;
    result->append(bytes.sliced(copiedUpTo));
    return std::move(*result).finished();
}

} // namespace vorla
