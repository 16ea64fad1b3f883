/*
 * Turns the bytes of an XML property list into three lists of message texts: errors, warnings and
 * notices. Parsing is one forward pass in which the reading methods call each other for nested
 * values, and the position of the single XML stream is the state they share, so each must leave it
 * where its caller expects. A parse failure at any depth comes back as nullopt and discards the
 * whole tree. Picking the messages out of a finished tree is lenient instead: a missing or oddly
 * shaped list becomes an empty one.
 */
#include "Rendering/ValidationReport.h"

#include <QXmlStreamReader>

#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace vorla {

namespace {

// The part of a property list the report reads: texts, arrays and dictionaries; anything else is kept only
// as "something".
struct PlistValue {
    using Array = std::vector<PlistValue>;
    using Dictionary = std::map<QString, PlistValue>;
    // The containers sit behind pointers because this type is still incomplete here, and a variant
    // needs the full size of what it holds. Copying a value therefore shares its array or
    // dictionary.
    std::variant<std::monostate, QString, std::shared_ptr<Array>, std::shared_ptr<Dictionary>> value;

    // Null when the value is of another kind; an empty text still gives a pointer. The pointer is
    // into this value and lasts no longer than it does.
    const QString *text() const {
        const auto *held = std::get_if<QString>(&value);
        return held;
    }
    const Array *array() const {
        const auto *held = std::get_if<std::shared_ptr<Array>>(&value);
        return held ? held->get() : nullptr;
    }
    const Dictionary *dictionary() const {
        const auto *held = std::get_if<std::shared_ptr<Dictionary>>(&value);
        return held ? held->get() : nullptr;
    }
};

// Deeper nesting than any compiler report has is refused rather than followed down the stack.
constexpr int maximumDepth = 256;

class PlistReader {
public:
    explicit PlistReader(const QByteArray &bytes) : m_xml(bytes) {}

    // Works once per reader, since the stream cannot go back. An empty plist element is refused,
    // as is a second value beside the root.
    std::optional<PlistValue> read() {
        if (!nextStart() || m_xml.name() != QLatin1String("plist") || !nextStart())
            return std::nullopt;
        std::optional<PlistValue> root = value(0);
        if (!root || !closes(QStringLiteral("plist")))
            return std::nullopt;
        // Reading on to the end brings out errors behind the closing tag, such as a second root
        // element.
        while (!m_xml.atEnd())
            m_xml.readNext();
        if (m_xml.hasError())
            return std::nullopt;
        return root;
    }

private:
    // The next start or end element, past white space, comments and the document type; Invalid at text that
    // is not white space or on an error.
    QXmlStreamReader::TokenType nextElement() {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement)
                return token;
            if (token == QXmlStreamReader::Invalid || (token == QXmlStreamReader::Characters && !m_xml.isWhitespace()))
                return QXmlStreamReader::Invalid;
        }
        return QXmlStreamReader::Invalid;
    }

    bool nextStart() { return nextElement() == QXmlStreamReader::StartElement; }

    bool closes(const QString &name) { return nextElement() == QXmlStreamReader::EndElement && m_xml.name() == name; }

    // The value whose start element the reader is at; afterwards the reader is at its end element.
    std::optional<PlistValue> value(int depth) {
        // The root is at depth 0, so a value at depth 256 is still read and one at 257 fails the
        // whole parse.
        if (depth > maximumDepth)
            return std::nullopt;
        const QString name = m_xml.name().toString();
        if (name == QLatin1String("dict"))
            return dictionary(depth);
        if (name == QLatin1String("array"))
            return array(depth);
        if (name == QLatin1String("string") || name == QLatin1String("key")) {
            // A child element inside the text is an error to readElementText, which the check
            // below turns into a refusal.
            const QString text = m_xml.readElementText();
            if (m_xml.hasError())
                return std::nullopt;
            return PlistValue{text};
        }
        // Numbers, dates, data and truth values: present, but nothing the report reads.
        m_xml.skipCurrentElement();
        if (m_xml.hasError())
            return std::nullopt;
        return PlistValue{};
    }

    std::optional<PlistValue> array(int depth) {
        auto items = std::make_shared<PlistValue::Array>();
        while (nextStart()) {
            std::optional<PlistValue> item = value(depth + 1);
            if (!item)
                return std::nullopt;
            items->push_back(std::move(*item));
        }
        // The loop also stops at stray text or an XML error, so this tells a proper end from a
        // broken one.
        if (!endsElement(QStringLiteral("array")))
            return std::nullopt;
        return PlistValue{items};
    }

    std::optional<PlistValue> dictionary(int depth) {
        auto entries = std::make_shared<PlistValue::Dictionary>();
        while (nextStart()) {
            if (m_xml.name() != QLatin1String("key"))
                return std::nullopt;
            const QString key = m_xml.readElementText();
            // A key directly followed by the closing tag has no value and fails here.
            if (m_xml.hasError() || !nextStart())
                return std::nullopt;
            std::optional<PlistValue> entry = value(depth + 1);
            if (!entry)
                return std::nullopt;
            // When a key is repeated, the last value wins.
            entries->insert_or_assign(key, std::move(*entry));
        }
        if (!endsElement(QStringLiteral("dict")))
            return std::nullopt;
        return PlistValue{entries};
    }

    // Looks at the current token without moving on, unlike closes(): the nextStart() that ended
    // the loop has already consumed the end tag.
    bool endsElement(const QString &name) const {
        return !m_xml.hasError() && m_xml.isEndElement() && m_xml.name() == name;
    }

    QXmlStreamReader m_xml;
};

QStringList messages(const PlistValue::Dictionary &top, const char *kind) {
    const auto found = top.find(QStringLiteral("com.apple.actool.") + QLatin1String(kind));
    if (found == top.end() || !found->second.array())
        return {};
    const PlistValue::Array &entries = *found->second.array();
    QStringList result;
    // One entry that is not a dictionary empties the whole list. Checking all of them first lets
    // the next loop use dictionary() without a null test.
    for (const PlistValue &entry : entries) {
        if (!entry.dictionary())
            return {};
    }
    for (const PlistValue &entry : entries) {
        QStringList parts;
        for (const char *key : {"description", "failure-reason"}) {
            const auto part = entry.dictionary()->find(QLatin1String(key));
            if (part != entry.dictionary()->end() && part->second.text())
                parts.append(*part->second.text());
        }
        // A description "A" with a failure reason "B" gives "A B". An entry with neither adds an
        // empty text, so the count still matches the entries.
        result.append(parts.join(QLatin1Char(' ')));
    }
    return result;
}

} // namespace

// Returns nullopt for output that cannot be parsed or whose root is not a dictionary, which
// callers can tell from a report with three empty lists.
std::optional<ValidationReport> ValidationReport::fromActoolOutput(const QByteArray &output) {
    const std::optional<PlistValue> root = PlistReader(output).read();
    if (!root || !root->dictionary())
        return std::nullopt;
    const PlistValue::Dictionary &top = *root->dictionary();
    return ValidationReport{messages(top, "errors"), messages(top, "warnings"), messages(top, "notices")};
}

} // namespace vorla
