#pragma once

#include <QList>
#include <QString>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <variant>

namespace vorla {

// Any JSON value, held so that what the model does not read can be written back. Numbers are doubles only
// (3 and 3.0 are one value, 0 equals -0). Object members are kept sorted by key; their order in the text
// they came from is not kept. Arrays and objects are shared between copies, so copying a value is cheap.
class JSONValue {
public:
    enum class Kind { null, boolean, number, string, array, object };

    using Array = QList<JSONValue>;
    using Object = std::map<QString, JSONValue>;

    JSONValue() = default;
    explicit JSONValue(std::nullptr_t) {}
    explicit JSONValue(bool value) : m_storage(value) {}
    explicit JSONValue(double value) : m_storage(value) {}
    explicit JSONValue(int value) : m_storage(double(value)) {}
    explicit JSONValue(const QString &value) : m_storage(value) {}
    explicit JSONValue(const char *utf8) : m_storage(QString::fromUtf8(utf8)) {}
    explicit JSONValue(Array value);
    explicit JSONValue(Object value);

    Kind kind() const { return Kind(m_storage.index()); }
    bool isNull() const { return kind() == Kind::null; }

    // Each gives the payload when the value is of that kind, else nothing.
    std::optional<bool> boolValue() const;
    std::optional<double> numberValue() const;
    const QString *stringValue() const;
    const Array *arrayValue() const;
    const Object *objectValue() const;

    // "a number", "an object", ...: for error texts.
    static QString describe(Kind kind);

    friend bool operator==(const JSONValue &a, const JSONValue &b);

private:
    std::variant<std::monostate, bool, double, QString, std::shared_ptr<const Array>, std::shared_ptr<const Object>>
        m_storage;
};

size_t qHash(const JSONValue &value, size_t seed = 0) noexcept;
size_t qHash(const JSONValue::Object &object, size_t seed = 0) noexcept;

} // namespace vorla
