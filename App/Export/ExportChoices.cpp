#include "App/Export/ExportChoices.h"

#include <QStringList>

namespace vorla {

QString ExportChoices::rawValue() const {
    QStringList renditionNames;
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

} // namespace vorla
