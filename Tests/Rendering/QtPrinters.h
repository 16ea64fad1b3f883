#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable GoogleTest messages for Qt texts; found by argument-dependent lookup, so they live with Qt's types.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *out) {
    if (bytes.size() > 200)
        *out << bytes.size() << " bytes";
    else
        *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out) {
    *out << "{ \"" << list.join("\", \"").toStdString() << "\" }";
}
