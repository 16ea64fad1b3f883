/*
 * Keeps the renditions and sizes to export, turns them into one text and back, and applies the
 * user's changes. Sizes keep their order, and each function here that puts one in first checks
 * that it is not there yet.
 */
#include "App/Export/ExportChoices.h"

#include <QStringList>

#include <algorithm>

namespace vorla {

QString ExportChoices::rawValue() const {
    QStringList renditionNames;
    // Walks allCases because a QSet has no fixed order; equal sets of renditions then give the
    // same text.
    for (const Rendition rendition : Rendition::allCases()) {
        if (renditions.contains(rendition))
            renditionNames.append(rendition.rawValue());
    }
    QStringList sizeNames;
    for (const ExportSize size : sizes)
        sizeNames.append(size.rawValue());
    return renditionNames.join(QLatin1Char(',')) + QLatin1Char(';') + sizeNames.join(QLatin1Char(','));
}

std::optional<ExportChoices> ExportChoices::fromRawValue(QStringView text) {
    const QList<QStringView> pieces = text.split(QLatin1Char(';'));
    // Text without a semicolon is refused, while a lone one gives empty choices. Unknown names are
    // skipped and pieces after the second ignored.
    if (pieces.size() < 2)
        return std::nullopt;
    ExportChoices choices{{}, {}};
    for (const QStringView name : pieces[0].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const std::optional<Rendition> rendition = Rendition::fromRawValue(name))
            choices.renditions.insert(*rendition);
    }
    for (const QStringView name : pieces[1].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::optional<ExportSize> size = ExportSize::fromName(name);
        if (size && !choices.sizes.contains(*size))
            choices.sizes.append(*size);
    }
    return choices;
}

void ExportChoices::toggle(Rendition rendition) {
    // remove returns false when the rendition was not in the set, and only then is it inserted.
    if (!renditions.remove(rendition))
        renditions.insert(rendition);
}

bool ExportChoices::canAddSize() const {
    return std::any_of(ExportSize::allCases().begin(), ExportSize::allCases().end(),
                       [this](ExportSize size) { return !sizes.contains(size); });
}

void ExportChoices::addSize() {
    for (const ExportSize size : ExportSize::allCases()) {
        if (!sizes.contains(size)) {
            sizes.append(size);
            return;
        }
    }
}

void ExportChoices::choose(ExportSize current, ExportSize replacement) {
    const qsizetype index = sizes.indexOf(current);
    // Choosing a size already listed, the current one included, changes nothing.
    if (index < 0 || sizes.contains(replacement))
        return;
    sizes[index] = replacement;
}

void ExportChoices::remove(ExportSize size) { sizes.removeAll(size); }

QSet<ExportSize> ExportChoices::taken(ExportSize own) const {
    QSet<ExportSize> others(sizes.begin(), sizes.end());
    // A size's own entry is left out, so it does not count as taken by itself.
    others.remove(own);
    return others;
}

} // namespace vorla
