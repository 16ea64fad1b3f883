#pragma once

#include "IconFormat/Specializable.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorla::test {

// Per-appearance numbers in a short notation: "plain(1)", or a list of entries "[(1), (dark 0.5)]" where (v)
// is an entry without appearance and (dark v) one for dark; a star after the appearance, "(dark* 0.5)" or
// "(* 0.5)", marks an entry that carries an unknown key. "absent" is no property. The notation both builds
// inputs and describes results, so a failing case prints both sides in the same words.
inline std::optional<Specializable<double>> numbers(const QString &text) {
    if (text == u"absent")
        return std::nullopt;
    if (text.startsWith(u"plain("))
        return Specializable<double>::plain(text.sliced(6, text.size() - 7).toDouble());
    static const QRegularExpression entryPattern(QStringLiteral(R"(\((?:(\w*)(\*)? )?([-0-9.]+)\))"));
    QList<Specialization<double>> entries;
    for (const QRegularExpressionMatch &match : entryPattern.globalMatch(text)) {
        Specialization<double> entry{std::nullopt, match.captured(3).toDouble(), {}};
        if (!match.captured(1).isEmpty())
            entry.appearance = Appearance(match.captured(1));
        if (!match.captured(2).isEmpty())
            entry.unknown.emplace(QStringLiteral("vendor"), JSONValue(true));
        entries.append(entry);
    }
    return Specializable<double>::specialized(entries);
}

inline QString describe(const std::optional<Specializable<double>> &property) {
    if (!property)
        return QStringLiteral("absent");
    if (const double *single = property->plainValue())
        return QStringLiteral("plain(%1)").arg(*single);
    QStringList entries;
    for (const Specialization<double> &entry : *property->specializations()) {
        QString head = entry.appearance ? entry.appearance->rawValue() : QString();
        if (!entry.unknown.empty())
            head += u'*';
        entries.append(head.isEmpty() ? QStringLiteral("(%1)").arg(entry.value)
                                      : QStringLiteral("(%1 %2)").arg(head).arg(entry.value));
    }
    return u'[' + entries.join(QStringLiteral(", ")) + u']';
}

inline QString describe(const Specializable<double> &property) {
    return describe(std::optional(property));
}

} // namespace vorla::test
