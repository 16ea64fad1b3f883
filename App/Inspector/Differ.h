#pragma once

#include <QList>

namespace vorla {

// Whether a row of values shows as mixed: some value is not equal to the first, by the type's own equality.
// Empty and single-value lists are not mixed, except a value unequal to itself (a NaN).
template <typename T> bool differ(const QList<T> &values) {
    for (const T &value : values) {
        if (!(value == values.front()))
            return true;
    }
    return false;
}

} // namespace vorla
