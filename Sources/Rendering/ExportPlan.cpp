/*
 * Expands the chosen renditions and sizes into file names, the renders they need and the number of
 * progress steps. files() is the source of the rest: names, renders and steps are all derived from
 * it, so they agree as long as the plan is not changed between calls.
 */
#include "Rendering/ExportPlan.h"

namespace vorla {

ExportPlan::ExportPlan(const QString &iconName, const QSet<Rendition> &renditions, const QList<ExportSize> &sizes)
    : m_iconName(iconName) {
    // A QSet has no dependable order, so walking allCases() is what makes the file order
    // repeatable.
    for (const Rendition rendition : Rendition::allCases()) {
        if (renditions.contains(rendition))
            m_renditions.append(rendition);
    }
    for (const ExportSize size : sizes) {
        if (!m_sizes.contains(size))
            m_sizes.append(size);
    }
}

QList<ExportFile> ExportPlan::files() const {
    const QString prefix = safeName() + QStringLiteral("-iOS-");
    QList<ExportFile> files;
    for (const Rendition rendition : m_renditions) {
        for (const ExportSize size : m_sizes) {
            if (const std::optional<ExportFrame> frame = size.frame()) {
                const QString stem = prefix + rendition.rawValue() + QStringLiteral("-Wallpaper-") +
                                     QString::number(frame->width) + QLatin1Char('x') + QString::number(frame->height);
                // A size with a frame has exactly one image, the icon at half the frame's height,
                // so the first is the whole list.
                files.append(ExportFile{named(stem), rendition, size.images().constFirst(), frame});
                continue;
            }
            for (const ExportImageSize &image : size.images()) {
                const QString stem = prefix + rendition.rawValue() + QLatin1Char('-') + image.label();
                files.append(ExportFile{named(stem), rendition, image, std::nullopt});
            }
        }
    }
    return files;
}

QStringList ExportPlan::fileNames() const {
    QStringList names;
    for (const ExportFile &file : files())
        names.append(file.name);
    return names;
}

QList<ExportRender> ExportPlan::renders() const {
    QList<ExportRender> renders;
    for (const ExportFile &file : files()) {
        // Files of equal pixels share a render: 40 points at 3x and 60 points at 2x both need 120,
        // so the ten home-screen files take nine renders per rendition.
        const ExportRender render{file.rendition, file.size.pixels()};
        if (!renders.contains(render))
            renders.append(render);
    }
    return renders;
}

qint64 ExportPlan::stepCount() const {
    // For one rendition, 1x and wallpaperSquare share a single 1024-pixel render; with the one
    // wallpaper to compose that makes two steps.
    const QList<ExportFile> all = files();
    return renders().size() +
           std::count_if(all.begin(), all.end(), [](const ExportFile &file) { return file.frame.has_value(); });
}

QString ExportPlan::safeName() const {
    QString name = m_iconName;
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    return name.isEmpty() ? QStringLiteral("Icon") : name;
}

QString ExportPlan::named(const QString &stem) const {
    const QString copy = m_copyNumber ? QLatin1Char(' ') + QString::number(*m_copyNumber) : QString();
    return stem + copy + QStringLiteral(".png");
}

size_t qHash(const ExportPlan &plan, size_t seed) noexcept {
    // Whether a copy number is set is hashed on its own, since value_or(0) gives the same 0 for
    // none and for a set 0.
    return qHashMulti(seed, plan.iconName(), plan.renditions(), plan.sizes(), plan.copyNumber().has_value(),
                      plan.copyNumber().value_or(0));
}

} // namespace vorla
