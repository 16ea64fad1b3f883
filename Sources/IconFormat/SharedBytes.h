#pragma once

#include <QByteArray>

#include <algorithm>
#include <map>

namespace vorla {

// Bytes held in one shared buffer are the same bytes, found without a pass over them: an edit never changes a
// shared buffer, it makes a new one. Documents are compared on every update, and their artwork runs to hundreds of
// megabytes, so comparisons of file contents go through these.
inline bool sameBytes(const QByteArray &a, const QByteArray &b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

template <typename Key> bool sameFiles(const std::map<Key, QByteArray> &a, const std::map<Key, QByteArray> &b) {
    return std::ranges::equal(a, b, [](const auto &left, const auto &right) {
        return left.first == right.first && sameBytes(left.second, right.second);
    });
}

} // namespace vorla
