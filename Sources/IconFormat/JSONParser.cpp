/*
 * Turns a byte array of JSON text into a JSONValue by recursive descent in a single forward pass.
 * A cursor shared by all the parsing methods moves through the bytes: parseValue picks a method by
 * the first byte, and arrays and objects call back into it for their contents. Strings are
 * validated as UTF-8 byte by byte and decoded in runs between escapes. An error found at any depth
 * throws from one place, which reports the cursor's position, so no partial value is ever
 * returned.
 */
#include "IconFormat/JSONParser.h"

#include "IconFormat/DecodingError.h"
#include "Platform/NumberText.h"

#include <QStringBuilder>
#include <QStringDecoder>

#include <cmath>
#include <cstring>
#include <limits>

namespace vorla {

namespace {

// Length of the valid UTF-8 sequence starting at p (1 to 4), or 0 when the bytes there are not UTF-8
// (overlong forms, encoded surrogates and code points above U+10FFFF included).
int utf8SequenceLength(const unsigned char *p, const unsigned char *end) {
    // Reads p[0] unchecked, so p must be before end. Later bytes are bounds-checked by the helper
    // below, and a sequence cut off by the end of the data gives 0.
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    auto continuation = [&](int offset, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return p + offset < end && p[offset] >= low && p[offset] <= high;
    };
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    // The narrowed ranges for the second byte reject what the lead byte alone cannot. After E0 it
    // must be at least A0, since E0 80 80 would be an overlong form. After ED it may be at most
    // 9F, since ED A0 80 would be the surrogate U+D800. After F0 it must be at least 90, and after
    // F4 at most 8F, since F4 90 80 80 would be U+110000.
    if (lead == 0xE0)
        return continuation(1, 0xA0) && continuation(2) ? 3 : 0;
    if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
        return continuation(1) && continuation(2) ? 3 : 0;
    if (lead == 0xED)
        return continuation(1, 0x80, 0x9F) && continuation(2) ? 3 : 0;
    if (lead == 0xF0)
        return continuation(1, 0x90) && continuation(2) && continuation(3) ? 4 : 0;
    if (lead >= 0xF1 && lead <= 0xF3)
        return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
    if (lead == 0xF4)
        return continuation(1, 0x80, 0x8F) && continuation(2) && continuation(3) ? 4 : 0;
    // Reached by stray continuation bytes (80 to BF), by C0 and C1, which could only start
    // overlong forms, and by F5 to FF.
    return 0;
}

// Holds raw pointers into the caller's byte array, which must outlive the parser. Each parse
// method for a value expects m_pos on the first byte of its construct and leaves it just past the
// last one; whitespace around values is skipped by the callers.
class Parser {
public:
    explicit Parser(const QByteArray &text)
        : m_begin(reinterpret_cast<const unsigned char *>(text.constData())), m_pos(m_begin),
          m_end(m_begin + text.size()) {}

    JSONValue parseDocument() {
        // m_begin stays put when the mark is skipped, so reported offsets still count its three
        // bytes.
        if (m_end - m_pos >= 3 && std::memcmp(m_pos, "\xEF\xBB\xBF", 3) == 0)
            m_pos += 3;
        skipWhitespace();
        JSONValue value = parseValue(0);
        skipWhitespace();
        // One document holds one value: for "1 2" the cursor stops at the 2, which is an error.
        // Empty text has already failed in parseValue.
        if (m_pos != m_end)
            fail(QStringLiteral("unexpected text after the JSON value"));
        return value;
    }

private:
    // The offset is taken from m_pos, so callers leave the cursor at the spot to be reported
    // before calling this.
    [[noreturn]] void fail(const QString &what) const {
        throw DecodingError::dataCorrupted(QStringLiteral("The given data was not valid JSON: ") % what %
                                           QStringLiteral(" at byte offset ") % QString::number(m_pos - m_begin) %
                                           QLatin1Char('.'));
    }

    void skipWhitespace() {
        while (m_pos < m_end && (*m_pos == ' ' || *m_pos == '\t' || *m_pos == '\n' || *m_pos == '\r'))
            ++m_pos;
    }

    // depth is the number of arrays and objects around this value. Only brackets add a level: in
    // [[1]] the outer array gets 1, the inner one 2, and the number adds none.
    JSONValue parseValue(int depth) {
        if (m_pos == m_end)
            fail(QStringLiteral("unexpected end of data"));
        switch (*m_pos) {
        case '{':
            return parseObject(depth + 1);
        case '[':
            return parseArray(depth + 1);
        case '"':
            return JSONValue(parseString());
        case 't':
            expectLiteral("true");
            return JSONValue(true);
        case 'f':
            expectLiteral("false");
            return JSONValue(false);
        case 'n':
            expectLiteral("null");
            return JSONValue();
        default:
            if (*m_pos == '-' || (*m_pos >= '0' && *m_pos <= '9'))
                return JSONValue(parseNumber());
            fail(QStringLiteral("unexpected character"));
        }
    }

    // Does not look at what follows the literal. In "truex" this accepts true, and the caller then
    // fails on the x.
    void expectLiteral(const char *literal) {
        const size_t length = std::strlen(literal);
        if (size_t(m_end - m_pos) < length || std::memcmp(m_pos, literal, length) != 0)
            fail(QStringLiteral("invalid literal"));
        m_pos += length;
    }

    void checkDepth(int depth) const {
        // The check runs before any recursion into the contents, which bounds the stack use. With
        // a limit of 512, 512 nested arrays are read and the opening bracket of the 513th fails.
        if (depth > JSONParser::maxDepth)
            fail(QStringLiteral("nesting deeper than %1 levels").arg(JSONParser::maxDepth));
    }

    JSONValue parseArray(int depth) {
        checkDepth(depth);
        ++m_pos;
        JSONValue::Array elements;
        skipWhitespace();
        // An empty array is handled only here, before the loop. After a comma the loop demands a
        // value, so "[1,]" fails on the closing bracket.
        if (m_pos < m_end && *m_pos == ']') {
            ++m_pos;
            return JSONValue(std::move(elements));
        }
        while (true) {
            skipWhitespace();
            elements.append(parseValue(depth));
            skipWhitespace();
            if (m_pos == m_end)
                fail(QStringLiteral("unterminated array"));
            if (*m_pos == ']') {
                ++m_pos;
                return JSONValue(std::move(elements));
            }
            if (*m_pos != ',')
                fail(QStringLiteral("expected ',' or ']' in array"));
            ++m_pos;
        }
    }

    JSONValue parseObject(int depth) {
        checkDepth(depth);
        ++m_pos;
        JSONValue::Object members;
        skipWhitespace();
        if (m_pos < m_end && *m_pos == '}') {
            ++m_pos;
            return JSONValue(std::move(members));
        }
        while (true) {
            skipWhitespace();
            // Also rejects a trailing comma: in {"a":1,} the closing brace stands where a key is
            // required.
            if (m_pos == m_end || *m_pos != '"')
                fail(QStringLiteral("expected a string key in object"));
            QString key = parseString();
            skipWhitespace();
            if (m_pos == m_end || *m_pos != ':')
                fail(QStringLiteral("expected ':' after object key"));
            ++m_pos;
            skipWhitespace();
            // Replaces the value of a key already present, so {"a":1,"a":2} gives a single member
            // with 2.
            members.insert_or_assign(std::move(key), parseValue(depth));
            skipWhitespace();
            if (m_pos == m_end)
                fail(QStringLiteral("unterminated object"));
            if (*m_pos == '}') {
                ++m_pos;
                return JSONValue(std::move(members));
            }
            if (*m_pos != ',')
                fail(QStringLiteral("expected ',' or '}' in object"));
            ++m_pos;
        }
    }

    // Four hex digits of a \u escape.
    char16_t parseHexQuad() {
        // The cursor moves only once all four digits are accepted, so an error reports the first
        // digit of the group. For 00e9 the value runs 0, 0, 14, 14 * 16 + 9 = 233.
        if (m_end - m_pos < 4)
            fail(QStringLiteral("truncated \\u escape"));
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = m_pos[i];
            unsigned digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                fail(QStringLiteral("invalid \\u escape"));
            value = value * 16 + digit;
        }
        m_pos += 4;
        return char16_t(value);
    }

    void appendEscape(QString &out) {
        ++m_pos; // the backslash
        if (m_pos == m_end)
            fail(QStringLiteral("unterminated string"));
        const unsigned char c = *m_pos++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out.append(QLatin1Char(char(c)));
            return;
        case 'b':
            out.append(QLatin1Char('\b'));
            return;
        case 'f':
            out.append(QLatin1Char('\f'));
            return;
        case 'n':
            out.append(QLatin1Char('\n'));
            return;
        case 'r':
            out.append(QLatin1Char('\r'));
            return;
        case 't':
            out.append(QLatin1Char('\t'));
            return;
        case 'u': {
            const char16_t unit = parseHexQuad();
            // A low surrogate is valid only as the second half of a pair, which is consumed below,
            // so one met here has no partner.
            if (QChar::isLowSurrogate(unit))
                fail(QStringLiteral("unpaired low surrogate escape"));
            if (!QChar::isHighSurrogate(unit)) {
                out.append(QChar(unit));
                return;
            }
            if (m_end - m_pos < 2 || m_pos[0] != '\\' || m_pos[1] != 'u')
                fail(QStringLiteral("unpaired high surrogate escape"));
            m_pos += 2;
            const char16_t low = parseHexQuad();
            if (!QChar::isLowSurrogate(low))
                fail(QStringLiteral("unpaired high surrogate escape"));
            out.append(QChar(unit));
            out.append(QChar(low));
            return;
        }
        default:
            // Steps back onto the character after the backslash so that the error names its
            // offset.
            --m_pos;
            fail(QStringLiteral("invalid escape"));
        }
    }

    QString parseString() {
        ++m_pos; // the opening quote
        QString out;
        // Start of the bytes not yet copied to out. Plain characters only advance m_pos, and a
        // whole run is decoded at once when a quote or backslash ends it.
        const unsigned char *runStart = m_pos;
        auto flushRun = [&] {
            if (m_pos > runStart)
                out.append(m_utf8.decode(QByteArrayView(runStart, m_pos - runStart)));
        };
        while (true) {
            if (m_pos == m_end)
                fail(QStringLiteral("unterminated string"));
            const unsigned char c = *m_pos;
            if (c == '"') {
                // Must come before the cursor passes the quote, or the quote would become part of
                // the text.
                flushRun();
                ++m_pos;
                return out;
            }
            if (c == '\\') {
                flushRun();
                appendEscape(out);
                // The next run starts after the escape, whose result appendEscape has already
                // added.
                runStart = m_pos;
            } else if (c < 0x20) {
                // Raw tabs and line breaks are refused here too; inside a string they have to be
                // written as escapes.
                fail(QStringLiteral("unescaped control character in string"));
            } else if (c < 0x80) {
                ++m_pos;
            } else {
                const int length = utf8SequenceLength(m_pos, m_end);
                if (length == 0)
                    fail(QStringLiteral("invalid UTF-8"));
                // Steps over the whole sequence, so a run never ends inside a character and can be
                // decoded without state from the one before.
                m_pos += length;
            }
        }
    }

    // Checks the JSON number grammar itself before converting, so forms such as "+1", ".5" or "1."
    // do not depend on what the conversion accepts.
    double parseNumber() {
        const unsigned char *start = m_pos;
        auto digits = [&] {
            const unsigned char *first = m_pos;
            while (m_pos < m_end && *m_pos >= '0' && *m_pos <= '9')
                ++m_pos;
            return m_pos - first;
        };
        if (*m_pos == '-')
            ++m_pos;
        // A leading zero stands alone. For "01" the value 0 is returned and the caller fails on
        // the 1.
        if (m_pos < m_end && *m_pos == '0') {
            ++m_pos;
        } else if (digits() == 0) {
            fail(QStringLiteral("invalid number"));
        }
        if (m_pos < m_end && *m_pos == '.') {
            ++m_pos;
            if (digits() == 0)
                fail(QStringLiteral("invalid number"));
        }
        if (m_pos < m_end && (*m_pos == 'e' || *m_pos == 'E')) {
            ++m_pos;
            if (m_pos < m_end && (*m_pos == '+' || *m_pos == '-'))
                ++m_pos;
            if (digits() == 0)
                fail(QStringLiteral("invalid number"));
        }
        const std::string_view literal(reinterpret_cast<const char *>(start), m_pos - start);
        const std::optional<double> value = NumberText::parseDouble(literal);
        if (!value)
            fail(QStringLiteral("invalid number"));
        // Beyond the double range: the largest double of that sign, so that one key never makes the whole
        // text unreadable. Too small for the range already gives a zero.
        if (std::isinf(*value))
            return std::copysign(std::numeric_limits<double>::max(), *value);
        return *value;
    }

    // m_begin and m_end stay fixed; m_pos moves between them and is compared with m_end before a
    // byte is read.
    const unsigned char *m_begin;
    const unsigned char *m_pos;
    const unsigned char *m_end;
    // Each run of a string is decoded on its own; QString::fromUtf8 would drop a U+FEFF that starts a run as if
    // it were a byte order mark, losing a character of the text.
    QStringDecoder m_utf8{QStringConverter::Utf8,
                          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
};

} // namespace

JSONValue JSONParser::parse(const QByteArray &text) {
    return Parser(text).parseDocument();
}

} // namespace vorla
