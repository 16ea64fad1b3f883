/*
 * Reads the opening tag of an SVG's root element directly from the bytes, without parsing the rest
 * of the document. A forward cursor skips the prolog, then the tag is walked attribute by
 * attribute, noting byte ranges for later edits and decoding the few values of interest. Ranges
 * are half open and count from the start of the given bytes, so they only make sense against those
 * same bytes. Anything the walk does not expect gives no tag at all rather than a partial one.
 * Decoded values have their entities resolved, whereas the ranges still cover the text as written.
 */
#include "SVG/RootTag.h"

#include <QStringDecoder>
#include <QStringView>

namespace vorla {

namespace {

bool isWhiteSpace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

bool endsName(char byte) {
    return isWhiteSpace(byte) || byte == '/' || byte == '=' || byte == '>';
}

// A cursor over the bytes that only moves forward; every look past the end answers "no".
class Scanner {
public:
    explicit Scanner(QByteArrayView bytes) : bytes(bytes) {}

    // A view that owns nothing, so the bytes must outlive the scanner. The position may equal the
    // size but must not pass it, because slicing from beyond the end is not allowed; callers that
    // advance it by hand first check what they step over.
    QByteArrayView bytes;
    qsizetype position = 0;

    bool atEnd() const { return position >= bytes.size(); }
    bool startsWith(QByteArrayView text) const { return bytes.sliced(position).startsWith(text); }

    // Moves just past the next occurrence of `text`; false when there is none.
    bool skipPast(QByteArrayView text) {
        // The position stays where it was when the text is not found.
        const qsizetype found = bytes.indexOf(text, position);
        if (found < 0)
            return false;
        position = found + text.size();
        return true;
    }

    // Moves past a document type or other declaration: to just after the first ">" outside square brackets.
    bool skipDeclaration() {
        // The depth lets an internal subset pass: in <!DOCTYPE svg [<!ENTITY a "b">]> the first
        // ">" is met at depth 1 and skipped, and the one after "]" ends the declaration.
        int depth = 0;
        for (; !atEnd(); ++position) {
            const char byte = bytes[position];
            if (byte == '[')
                ++depth;
            else if (byte == ']')
                --depth;
            else if (byte == '>' && depth == 0) {
                ++position;
                return true;
            }
        }
        return false;
    }

    void skipWhiteSpace() {
        while (!atEnd() && isWhiteSpace(bytes[position]))
            ++position;
    }

    // The range is empty when the cursor already stands on a byte that ends a name, and callers
    // rely on that to detect a missing name.
    RootTag::Range name() {
        const qsizetype begin = position;
        while (!atEnd() && !endsName(bytes[position]))
            ++position;
        return {begin, position};
    }

    QByteArrayView text(RootTag::Range range) const { return bytes.sliced(range.begin, range.end - range.begin); }

    // Moves to the root element's "<"; false when the bytes end or hold anything else first.
    bool skipProlog() {
        if (startsWith("\xEF\xBB\xBF"))
            position += 3;
        // Comments are tested before other declarations because "<!--" also starts with "<!", and
        // a ">" inside a comment would otherwise end it early. Each opener is stepped over before
        // its end is sought, so that the dashes of "<!-->" cannot serve as both opener and end.
        while (!atEnd()) {
            if (isWhiteSpace(bytes[position]))
                ++position;
            else if (startsWith("<?")) {
                position += 2;
                if (!skipPast("?>"))
                    return false;
            } else if (startsWith("<!--")) {
                position += 4;
                if (!skipPast("-->"))
                    return false;
            } else if (startsWith("<!")) {
                position += 2;
                if (!skipDeclaration())
                    return false;
            } else
                return bytes[position] == '<';
        }
        return false;
    }
};

bool isSvgName(QByteArrayView name) {
    // Without a colon the index is -1 and the whole name is compared; with "svg:svg" only the part
    // after the prefix is. The comparison is case-sensitive.
    const qsizetype colon = name.lastIndexOf(':');
    return name.sliced(colon + 1) == "svg";
}

int digitValue(char16_t character) {
    if (character >= u'0' && character <= u'9')
        return character - u'0';
    if (character >= u'a' && character <= u'f')
        return character - u'a' + 10;
    if (character >= u'A' && character <= u'F')
        return character - u'A' + 10;
    // No base used here exceeds 16, so the caller's single test against the base rejects
    // non-digits as well as digits too large for it.
    return 16;
}

// Digits in the base, with an optional leading "+", read without overflow; nothing for anything else.
std::optional<quint32> unsignedNumber(QStringView digits, int base) {
    if (digits.startsWith(u'+'))
        digits = digits.sliced(1);
    if (digits.isEmpty())
        return std::nullopt;
    // The value is at most 32 bits wide before each step, so multiplying by 16 and adding a digit
    // cannot overflow 64 bits.
    quint64 value = 0;
    for (const QChar character : digits) {
        const int digit = digitValue(character.unicode());
        if (digit >= base)
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return quint32(value);
}

std::optional<char32_t> characterReference(QStringView name) {
    if (!name.startsWith(u'#'))
        return std::nullopt;
    // Both "#x41" and "#65" give U+0041. A bare "#x" or a capital "X" is read as decimal and fails
    // on the letter.
    const bool hexadecimal = name.size() >= 3 && name[1] == u'x';
    const auto code = hexadecimal ? unsignedNumber(name.sliced(2), 16) : unsignedNumber(name.sliced(1), 10);
    // Surrogates and values above U+10FFFF are not characters, so such a reference counts as
    // unresolved.
    if (!code || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF))
        return std::nullopt;
    return char32_t(*code);
}

std::optional<QString> namedEntity(QStringView name) {
    if (name == u"amp")
        return QStringLiteral("&");
    if (name == u"lt")
        return QStringLiteral("<");
    if (name == u"gt")
        return QStringLiteral(">");
    if (name == u"quot")
        return QStringLiteral("\"");
    if (name == u"apos")
        return QStringLiteral("'");
    return std::nullopt;
}

// QString::fromUtf8 would take a U+FEFF that starts the value for a byte order mark and drop it.
QString attributeValue(QByteArrayView bytes) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return RootTag::resolvingEntities(utf8.decode(bytes));
}

} // namespace

std::optional<RootTag> RootTag::fromBytes(QByteArrayView bytes) {
    Scanner scanner(bytes);
    if (!scanner.skipProlog())
        return std::nullopt;

    RootTag tag;
    // The tag's range runs from its "<" to just past its ">".
    tag.range.begin = scanner.position;
    ++scanner.position;
    tag.name = scanner.name();
    if (!isSvgName(scanner.text(tag.name)))
        return std::nullopt;

    // Each turn either ends the tag or consumes one whole attribute, so the loop always moves
    // forward.
    while (true) {
        scanner.skipWhiteSpace();
        if (scanner.atEnd())
            return std::nullopt;
        if (scanner.startsWith("/>")) {
            tag.isEmpty = true;
            scanner.position += 2;
            break;
        }
        if (scanner.startsWith(">")) {
            scanner.position += 1;
            break;
        }

        const Range name = scanner.name();
        // This also stops a "/" that is not followed by ">", since no name can start there.
        if (name.begin == name.end)
            return std::nullopt;
        scanner.skipWhiteSpace();
        if (!scanner.startsWith("="))
            return std::nullopt;
        ++scanner.position;
        scanner.skipWhiteSpace();
        if (scanner.atEnd() || (bytes[scanner.position] != '"' && bytes[scanner.position] != '\''))
            return std::nullopt;
        const char quote = bytes[scanner.position];
        const qsizetype valueBegin = scanner.position + 1;
        // Searching for the same quote that opened the value lets it hold the other kind of quote,
        // or a ">", without ending the tag.
        const qsizetype closingQuote = bytes.indexOf(quote, valueBegin);
        if (closingQuote < 0)
            return std::nullopt;
        scanner.position = closingQuote + 1;

        const QByteArrayView attributeName = scanner.text(name);
        const bool isReplaced =
            attributeName == "width" || attributeName == "height" || attributeName == "preserveAspectRatio";
        // The range spans the name through the closing quote: width="10" starting at byte 5 gives
        // 5 to 15. The viewBox is read below but not marked as replaced.
        tag.attributes.append({{name.begin, scanner.position}, isReplaced});

        std::optional<QString> *taken = nullptr;
        if (attributeName == "width")
            taken = &tag.width;
        else if (attributeName == "height")
            taken = &tag.height;
        else if (attributeName == "viewBox")
            taken = &tag.viewBox;
        else if (attributeName == "preserveAspectRatio")
            taken = &tag.preserveAspectRatio;
        // The first of several attributes with the same name supplies the value; later ones are
        // still listed with their ranges.
        if (taken && !taken->has_value())
            *taken = attributeValue(scanner.text({valueBegin, closingQuote}));
    }
    tag.range.end = scanner.position;
    return tag;
}

QString RootTag::resolvingEntities(const QString &text) {
    if (!text.contains(u'&'))
        return text;
    const QStringView view(text);
    QString result;
    // A resolved reference is shorter than its source, so the result never outgrows this
    // reservation.
    result.reserve(text.size());
    qsizetype position = 0;
    while (true) {
        const qsizetype ampersand = view.indexOf(u'&', position);
        if (ampersand < 0) {
            result += view.sliced(position);
            break;
        }
        result += view.sliced(position, ampersand - position);
        const qsizetype semicolon = view.indexOf(u';', ampersand);
        if (semicolon < 0) {
            result += view.sliced(ampersand);
            break;
        }
        const QStringView name = view.sliced(ampersand + 1, semicolon - ampersand - 1);
        // A reference that is neither a known name nor a valid number stays as written, with its
        // ampersand and semicolon.
        if (const auto entity = namedEntity(name))
            result += *entity;
        else if (const auto character = characterReference(name))
            result += QStringView(QChar::fromUcs4(*character));
        else
            result += view.sliced(ampersand, semicolon + 1 - ampersand);
        // Scanning resumes after the semicolon, so replaced text is not resolved again: "&amp;lt;"
        // becomes "&lt;" and not "<".
        position = semicolon + 1;
    }
    return result;
}

} // namespace vorla
