#pragma once

#include "IconFormat/AssetName.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <optional>

namespace vorla {

// The asset names of a bundle as the free-name rule sees them: without regard to case, since the bundle may be
// saved on a file system that ignores case. Builders that add several assets keep one index and insert each
// name they add, so that a clip of many assets is named in linear time.
class AssetNameIndex {
public:
    // A file name split at its last ".": "logo.svg" is ("logo", "svg"); "logo" is ("logo", "").
    struct SplitName {
        QString base;
        QString extension;
    };

    static constexpr qsizetype maximumNameBytes = 255;

    explicit AssetNameIndex(const std::map<AssetName, QByteArray> &assets);

    static SplitName split(const QString &name);

    // The first asset, in name order, whose name equals the given one without regard to case.
    std::optional<AssetName> find(const QString &name) const;
    void insert(const AssetName &name);

    // "<base>.<extension>", else "<base> 2.<extension>", "<base> 3.<extension>", ...: the first that no asset
    // takes. The base is shortened at a character boundary where needed, and the extension only when even a
    // one-character base would not fit, so that the name never exceeds maximumNameBytes bytes of UTF-8.
    AssetName unique(const QString &base, const QString &extension);

private:
    QHash<QString, AssetName> m_byLowerCase;
    // The first number worth trying per lower-cased base and extension: names are only ever added, so a number
    // found taken stays taken.
    QHash<QString, qsizetype> m_nextNumber;
};

} // namespace vorla
