#pragma once

#include "IconFormat/BlendMode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorla {

// The items of a Blend Mode pop-up for a shown value: the ten named modes in menu order, preceded by the
// shown value itself when it is a text this app does not know, so that it stays listed until replaced.
class BlendModeChoices {
public:
    explicit BlendModeChoices(const BlendMode &shown);

    const QList<BlendMode> &modes() const { return m_modes; }
    QStringList titles() const;
    // The item of the mode; none for a mode not listed.
    std::optional<int> index(const BlendMode &mode) const;

    // "Soft Light" for soft-light; an unknown mode's own text.
    static QString title(const BlendMode &mode);

private:
    QList<BlendMode> m_modes;
};

} // namespace vorla
