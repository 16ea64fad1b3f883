#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable GoogleTest messages for Qt texts; found by argument-dependent lookup, so they live with Qt's types.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

// Long bytes (a whole "icon.json", an image) print their start and their size.
inline void PrintTo(const QByteArray &bytes, std::ostream *out) {
    constexpr qsizetype shown = 2000;
    *out << '"' << bytes.left(shown).toStdString() << '"';
    if (bytes.size() > shown)
        *out << "... (" << bytes.size() << " bytes)";
}

inline void PrintTo(const QStringList &list, std::ostream *out) {
    *out << "{ \"" << list.join("\", \"").toStdString() << "\" }";
}
