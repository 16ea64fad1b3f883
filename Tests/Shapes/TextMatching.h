#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace vorla::test {

// Exact comparison of texts that prints both as text on failure (the test printer would show Qt strings as
// lists of code units).
inline testing::AssertionResult sameText(const QByteArray &actual, const QByteArray &expected) {
    if (actual == expected)
        return testing::AssertionSuccess();
    qsizetype first = 0;
    while (first < actual.size() && first < expected.size() && actual[first] == expected[first])
        ++first;
    return testing::AssertionFailure() << "texts differ from offset " << first
                                       << "\n  actual:   " << actual.toStdString()
                                       << "\n  expected: " << expected.toStdString();
}

inline testing::AssertionResult sameText(const QString &actual, const QString &expected) {
    return sameText(actual.toUtf8(), expected.toUtf8());
}

} // namespace vorla::test
