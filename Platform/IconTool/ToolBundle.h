#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace vorla {

// The parts of an icon bundle the tool reads: "icon.json" and files named directly inside "Assets". The bundle
// comes from a document the user opened, so nothing in it is trusted: symbolic links are not followed, only
// regular files are read (a FIFO would block), sizes are capped and artwork names must be plain file names.
class ToolBundle {
public:
    // Throws IconToolError (bundle) when the folder or its "icon.json" cannot be read.
    static ToolBundle open(const QString &path);

    const QByteArray &documentJson() const { return documentJson_; }

    // The bytes of the artwork of that name, or none when the name is not a plain file name or no readable
    // regular file of that name lies directly in "Assets".
    std::optional<QByteArray> asset(const QString &name) const;

    // Not empty, at most 255 bytes of UTF-8, no leading ".", and no NUL, "/", ":" or line break.
    static bool isPlainFileName(const QString &name);

private:
    struct Folder;

    QByteArray documentJson_;
    std::shared_ptr<const Folder> assets_;
    mutable QHash<QString, std::optional<QByteArray>> read_;
};

} // namespace vorla
