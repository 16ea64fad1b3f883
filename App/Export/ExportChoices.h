#pragma once

#include "Rendering/ExportSize.h"
#include "Rendering/Rendition.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorla {

// Which renditions and sizes the next export writes, shared by every window through the settings. Stored as
// "Default,Dark;1x,homeScreen": the renditions in their fixed order, ";", the sizes in the order the user added
// them. Equality follows that text, so the order of the sizes counts and that of the renditions does not.
struct ExportChoices {
    QSet<Rendition> renditions{Rendition::default_, Rendition::dark};
    // Each size at most once.
    QList<ExportSize> sizes{ExportSize::x1, ExportSize::homeScreen};

    QString rawValue() const;
    // None only for a text without ";". Unknown, wrongly cased and repeated names are dropped; sizes also read
    // from their older names; pieces after the second are ignored.
    static std::optional<ExportChoices> fromRawValue(QStringView text);

    // Puts the rendition in, or takes it out; the set may become empty.
    void toggle(Rendition rendition);
    // Whether some size is not chosen yet.
    bool canAddSize() const;
    // Appends the first size of ExportSize::allCases() not chosen yet; nothing when every size is.
    void addSize();
    // Puts `replacement` in the place of `current`, unless it is chosen already or `current` is not.
    void choose(ExportSize current, ExportSize replacement);
    // The last size can go too.
    void remove(ExportSize size);
    // The chosen sizes other than `own`: the ones a row of `own` may not switch to.
    QSet<ExportSize> taken(ExportSize own) const;

    friend bool operator==(const ExportChoices &a, const ExportChoices &b) { return a.rawValue() == b.rawValue(); }
};

} // namespace vorla
