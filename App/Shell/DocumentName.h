#pragma once

#include <QString>

#include <optional>

namespace vorla {

// The names a document's bundle may be given, the same whether typed in the window's title or in Save As.
class DocumentName {
public:
    DocumentName() = delete;

    // The typed name trimmed at both ends, without a trailing "." + `extension` in any letter case.
    static QString typedName(const QString &typed, const QString &extension);
    // Why `name` (without its extension) can't name a bundle, in words: it is blank; it holds a line break, a tab or
    // another control character, which no one types into a name on purpose; it holds "/" or ":", or starts with a dot,
    // which would hide it. None when it may.
    static std::optional<QString> refusal(const QString &name);
};

} // namespace vorla
