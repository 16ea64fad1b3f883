/*
 * Serializes a JSONValue to UTF-8 bytes by walking it recursively and appending to a single
 * buffer. The value's kind selects the method, and arrays and objects call back with a depth one
 * higher, which only the pretty layout uses, for indentation. Object keys go through the same
 * escaping as string values. If a number cannot be encoded, the exception leaves the walk and the
 * partly filled buffer is discarded with the writer.
 */
#include "IconFormat/JSONWriter.h"

#include "IconFormat/DecodingError.h"
#include "Platform/NumberText.h"

#include <cmath>

namespace vorla {

namespace {

class Writer {
public:
    explicit Writer(const JSONWriter::Options &options) : m_options(options) {}

    // Moves the buffer out, so it is called once, after the whole value has been written.
    QByteArray take() { return std::move(m_out); }

    void writeValue(const JSONValue &value, int depth) {
        switch (value.kind()) {
        case JSONValue::Kind::null:
            m_out.append("null");
            return;
        case JSONValue::Kind::boolean:
            m_out.append(*value.boolValue() ? "true" : "false");
            return;
        case JSONValue::Kind::number:
            writeNumber(*value.numberValue());
            return;
        case JSONValue::Kind::string:
            writeString(*value.stringValue());
            return;
        case JSONValue::Kind::array:
            writeArray(*value.arrayValue(), depth);
            return;
        case JSONValue::Kind::object:
            writeObject(*value.objectValue(), depth);
            return;
        }
    }

private:
    bool pretty() const { return m_options.layout == JSONWriter::Layout::pretty; }

    // Starts a new line indented by two spaces per level: depth 2 gives a line break and four
    // spaces.
    void newline(int depth) {
        m_out.append('\n');
        m_out.append(QByteArray(depth * 2, ' '));
    }

    void writeNumber(double number) {
        if (std::isfinite(number)) {
            m_out.append(NumberText::shortest(number).toLatin1());
            return;
        }
        const QString text = NumberText::shortest(number); // "inf", "-inf" or "nan"
        if (m_options.nonFinite == JSONWriter::NonFinite::fail)
            throw EncodingError(QStringLiteral("Unable to encode %1 directly in JSON.").arg(text));
        // Going through writeString adds the quotes, so such a number reads back as a string, not
        // as a number.
        writeString(text);
    }

    // Scans the UTF-8 bytes and copies unescaped stretches whole. The bytes of a multi-byte
    // character are all 0x80 or above, so none is mistaken for a quote, a backslash or a control
    // character.
    void writeString(const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        m_out.append('"');
        qsizetype runStart = 0;
        static constexpr char hex[] = "0123456789abcdef";
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            // Held as unsigned: where char is signed, bytes from 0x80 up would be negative and
            // fail the comparison with 0x20.
            const unsigned char c = utf8[i];
            const bool plain = c >= 0x20 && c != '"' && c != '\\' && !(c == '/' && m_options.escapesSlashes);
            if (plain)
                continue;
            // Copies the stretch before the escaped byte, then restarts after it. For a"b the a is
            // copied at i = 1, runStart becomes 2, and the b is copied after the loop.
            m_out.append(utf8.constData() + runStart, i - runStart);
            runStart = i + 1;
            switch (c) {
            case '"':
                m_out.append("\\\"");
                break;
            case '\\':
                m_out.append("\\\\");
                break;
            // Reached only with escapesSlashes set; otherwise a slash counts as plain.
            case '/':
                m_out.append("\\/");
                break;
            case '\b':
                m_out.append("\\b");
                break;
            case '\f':
                m_out.append("\\f");
                break;
            case '\n':
                m_out.append("\\n");
                break;
            case '\r':
                m_out.append("\\r");
                break;
            case '\t':
                m_out.append("\\t");
                break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                m_out.append(escape, sizeof escape);
            }
            }
        }
        m_out.append(utf8.constData() + runStart, utf8.size() - runStart);
        m_out.append('"');
    }

    void writeArray(const JSONValue::Array &array, int depth) {
        m_out.append('[');
        if (array.isEmpty()) {
            if (pretty()) {
                // One break ends the bracket's line and newline() adds the second, leaving a blank
                // line between. At depth 1 the closing bracket then follows two spaces.
                m_out.append('\n');
                newline(depth);
            }
            m_out.append(']');
            return;
        }
        bool first = true;
        for (const JSONValue &element : array) {
            if (!first)
                m_out.append(',');
            first = false;
            if (pretty())
                newline(depth + 1);
            // Elements sit one level deeper than the brackets, while the closing bracket returns
            // to the array's own depth. A pretty [1] at depth 0 is the bracket, a line with two
            // spaces and 1, then the closing bracket unindented.
            writeValue(element, depth + 1);
        }
        if (pretty())
            newline(depth);
        m_out.append(']');
    }

    void writeObject(const JSONValue::Object &object, int depth) {
        m_out.append('{');
        if (object.empty()) {
            if (pretty()) {
                m_out.append('\n');
                newline(depth);
            }
            m_out.append('}');
            return;
        }
        bool first = true;
        // The map yields keys in ascending order, so equal objects produce the same text under the
        // same options.
        for (const auto &[key, member] : object) {
            if (!first)
                m_out.append(',');
            first = false;
            if (pretty())
                newline(depth + 1);
            writeString(key);
            m_out.append(pretty() ? " : " : ":");
            writeValue(member, depth + 1);
        }
        if (pretty())
            newline(depth);
        m_out.append('}');
    }

    JSONWriter::Options m_options;
    QByteArray m_out;
};

} // namespace

QByteArray JSONWriter::write(const JSONValue &value, const Options &options) {
    Writer writer(options);
    // Depth 0 puts the outermost brackets at the left margin.
    writer.writeValue(value, 0);
    return writer.take();
}

} // namespace vorla
