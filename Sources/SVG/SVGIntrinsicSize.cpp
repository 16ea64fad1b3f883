#include "SVG/SVGIntrinsicSize.h"

#include "Platform/NumberText.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// The parser is fed a piece at a time, so that finding the first element costs the same however long the file.
constexpr qsizetype feedSize = 16 * 1024;

// Each reference to a declared entity may expand to this many characters, and the reader expands parameter
// entities of the document type too, so a few thousand short references could grow into gigabytes; a document
// with more references than this before its first element is not read.
constexpr int entityExpansionLimit = 4096;
constexpr qsizetype maximumEntityReferences = 1024;

bool startsName(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_' || byte == ':' ||
           static_cast<unsigned char>(byte) >= 0x80;
}

// "&name;" other than the five predefined entities (character references and those expand to one character),
// and "%name;".
bool isDeclaredEntityReference(QByteArrayView bytes, qsizetype position) {
    static const QByteArrayView predefined[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
    const QByteArrayView after = bytes.sliced(position + 1);
    if (after.isEmpty() || !startsName(after.front()))
        return false;
    return bytes[position] == '%' || std::none_of(std::begin(predefined), std::end(predefined),
                                                  [&after](QByteArrayView name) { return after.startsWith(name); });
}

// Those starting in [begin, end); a name cut by `end` is read on from the bytes after it.
qsizetype declaredEntityReferences(QByteArrayView bytes, qsizetype begin, qsizetype end) {
    const QByteArrayView searched = bytes.first(end);
    qsizetype count = 0;
    for (const char marker : {'&', '%'}) {
        for (qsizetype position = searched.indexOf(marker, begin); position >= 0;
             position = searched.indexOf(marker, position + 1))
            count += isDeclaredEntityReference(bytes, position) ? 1 : 0;
    }
    return count;
}

// XML starts with "<" or white space, either in UTF-8, after its byte order mark, or in a UTF-16 or UTF-32 form (a
// byte order mark, or a first byte 0 or "<"): anything else, every PNG and JPEG among it, cannot hold an svg and
// is not handed to the parser, which would decode its first piece before failing.
bool mayBeXml(QByteArrayView data) {
    if (data.isEmpty())
        return false;
    switch (static_cast<unsigned char>(data.front())) {
    case '<':
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case 0x00:
        return true;
    case 0xEF:
        return data.startsWith("\xEF\xBB\xBF");
    case 0xFE:
        return data.startsWith("\xFE\xFF");
    case 0xFF:
        return data.startsWith("\xFF\xFE");
    default:
        return false;
    }
}

bool isSvgElementName(QStringView name) {
    return name == u"svg" || name.endsWith(u":svg");
}

bool isPositiveFinite(double value) {
    return std::isfinite(value) && value > 0;
}

QHash<QString, QString> attributesOf(const QXmlStreamReader &reader) {
    QHash<QString, QString> attributes;
    for (const QXmlStreamAttribute &attribute : reader.attributes())
        attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
    return attributes;
}

std::optional<double> lengthAttribute(const QHash<QString, QString> &attributes, const QString &name) {
    const auto found = attributes.find(name);
    return found == attributes.end() ? std::nullopt : userUnits(*found);
}

} // namespace

std::optional<QHash<QString, QString>> svgRootAttributes(const QByteArray &data) {
    if (!mayBeXml(data))
        return std::nullopt;
    QXmlStreamReader reader;
    // Element names come as written; an undeclared prefix must not be an error before the root is seen.
    reader.setNamespaceProcessing(false);
    reader.setEntityExpansionLimit(entityExpansionLimit);
    qsizetype fed = 0;
    qsizetype entityReferences = 0;
    while (true) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (!isSvgElementName(reader.qualifiedName()))
                return std::nullopt;
            return attributesOf(reader);
        }
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && fed < data.size()) {
            const qsizetype size = std::min(feedSize, data.size() - fed);
            entityReferences += declaredEntityReferences(data, fed, fed + size);
            if (entityReferences > maximumEntityReferences)
                return std::nullopt;
            reader.addData(data.sliced(fed, size));
            fed += size;
            continue;
        }
        if (reader.hasError() || reader.atEnd())
            return std::nullopt;
    }
}

std::optional<double> userUnits(QStringView text) {
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    if (text.endsWith(u"px"))
        text.chop(2);
    return NumberText::parseDouble(text);
}

QList<double> svgViewBoxNumbers(QStringView text) {
    QList<double> numbers;
    qsizetype begin = 0;
    for (qsizetype position = 0; position <= text.size(); ++position) {
        if (position < text.size() && text[position] != u',' && !text[position].isSpace())
            continue;
        if (position > begin) {
            if (const auto number = NumberText::parseDouble(text.sliced(begin, position - begin)))
                numbers.append(*number);
        }
        begin = position + 1;
    }
    return numbers;
}

std::optional<QSizeF> svgIntrinsicSize(const QByteArray &data) {
    const auto attributes = svgRootAttributes(data);
    if (!attributes)
        return std::nullopt;
    const auto width = lengthAttribute(*attributes, QStringLiteral("width"));
    const auto height = lengthAttribute(*attributes, QStringLiteral("height"));
    if (width && height && isPositiveFinite(*width) && isPositiveFinite(*height))
        return QSizeF(*width, *height);
    const QList<double> box = svgViewBoxNumbers(attributes->value(QStringLiteral("viewBox")));
    if (box.size() == 4 && isPositiveFinite(box[2]) && isPositiveFinite(box[3]))
        return QSizeF(box[2], box[3]);
    return std::nullopt;
}

} // namespace vorla
