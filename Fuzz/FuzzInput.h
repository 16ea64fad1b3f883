#pragma once

#include "Platform/FileWrapper.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace vorla::fuzz {

// The fuzzer's bytes, not copied.
inline QByteArray bytesOf(const uint8_t *data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A folder tree written as entries of "relative/path\nbyte count\nbytes" (what scripts/fuzz.sh makes of a real
// bundle). Whatever does not parse ends the tree; names are taken as they come, so the reader sees odd ones too.
inline FileWrapper treeOf(const QByteArray &bytes) {
    FileWrapper::Children root;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype pathEnd = bytes.indexOf('\n', at);
        const qsizetype countEnd = pathEnd < 0 ? -1 : bytes.indexOf('\n', pathEnd + 1);
        if (countEnd < 0)
            break;
        bool ok = false;
        const qsizetype count = bytes.mid(pathEnd + 1, countEnd - pathEnd - 1).toLongLong(&ok);
        if (!ok || count < 0)
            break;
        const QByteArray contents = bytes.mid(countEnd + 1, count);
        const QStringList components = QString::fromUtf8(bytes.mid(at, pathEnd - at)).split(u'/');
        at = countEnd + 1 + contents.size();
        // Rebuilds the folders along the path, since FileWrapper trees are values.
        const auto insert = [&](auto &self, FileWrapper::Children &children, qsizetype depth) -> void {
            const QString &name = components[depth];
            if (depth + 1 == components.size()) {
                children[name] = FileWrapper::regularFile(contents);
                return;
            }
            FileWrapper::Children inner;
            if (const auto found = children.find(name); found != children.end() && found->second.isDirectory())
                inner = found->second.fileWrappers();
            self(self, inner, depth + 1);
            children[name] = FileWrapper::directory(std::move(inner));
        };
        insert(insert, root, 0);
    }
    return FileWrapper::directory(std::move(root));
}

} // namespace vorla::fuzz
