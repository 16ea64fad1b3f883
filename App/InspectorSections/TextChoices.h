#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorla {

// The items of a pop-up over a text enumeration (blend mode, lighting, shadow kind): its named cases in case
// order, preceded by the shown value itself when it is a text this app does not know, so that the value stays
// listed, and selected, until the user replaces it.
template <typename E> class TextChoices {
public:
    // `namedTitles` holds one title per named case, in case order.
    TextChoices(const std::optional<E> &shown, const QStringList &namedTitles) : m_namedTitles(namedTitles) {
        if (shown && shown->kind() == E::Kind::other)
            m_values.append(*shown);
        for (int kind = 0; kind < int(E::Kind::other); ++kind)
            m_values.append(E(typename E::Kind(kind)));
    }

    const QList<E> &values() const { return m_values; }

    QStringList titles() const {
        QStringList titles;
        for (const E &value : m_values)
            titles.append(title(value));
        return titles;
    }

    // The item of the value; none for a value not listed.
    std::optional<int> index(const E &value) const {
        const qsizetype found = m_values.indexOf(value);
        return found < 0 ? std::nullopt : std::optional<int>(int(found));
    }

    // The value of an item; none for an index outside the list.
    std::optional<E> at(int index) const {
        return index >= 0 && index < m_values.size() ? std::optional<E>(m_values[index]) : std::nullopt;
    }

    // A named case's title; an unknown value's own text.
    QString title(const E &value) const {
        const int kind = int(value.kind());
        return value.kind() == E::Kind::other || kind >= m_namedTitles.size() ? value.rawValue() : m_namedTitles[kind];
    }

private:
    QStringList m_namedTitles;
    QList<E> m_values;
};

} // namespace vorla
