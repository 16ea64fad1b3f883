#pragma once

#include "Rendering/ExportSize.h"
#include "Rendering/Rendition.h"

#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorla {

// One PNG file of an export. A file with a frame is the icon placed on a wallpaper; any other is the
// rendered image itself.
struct ExportFile {
    QString name;
    Rendition rendition;
    // The icon image the tool renders for the file.
    ExportImageSize size;
    std::optional<ExportFrame> frame;

    friend bool operator==(const ExportFile &, const ExportFile &) = default;
};

// One run of the renderer: a rendition `pixels` wide and high at scale 1.
struct ExportRender {
    Rendition rendition;
    qint64 pixels;

    friend bool operator==(const ExportRender &, const ExportRender &) = default;
};

inline size_t qHash(const ExportRender &render, size_t seed = 0) noexcept {
    return qHashMulti(seed, render.rendition, render.pixels);
}

// Everything one export writes follows from these four values; the files, renders and step count are
// worked out anew whenever they are asked for.
class ExportPlan {
public:
    // Keeps the renditions in the order of Rendition::allCases() and the sizes in the given order, each
    // only at its first occurrence; no copy number.
    ExportPlan(const QString &iconName, const QSet<Rendition> &renditions, const QList<ExportSize> &sizes);

    const QString &iconName() const { return m_iconName; }
    void setIconName(const QString &iconName) { m_iconName = iconName; }
    const QList<Rendition> &renditions() const { return m_renditions; }
    const QList<ExportSize> &sizes() const { return m_sizes; }
    // Written as " <number>" before the extension of every file name, so that a second export keeps both.
    std::optional<qint64> copyNumber() const { return m_copyNumber; }
    void setCopyNumber(std::optional<qint64> copyNumber) { m_copyNumber = copyNumber; }

    // Per rendition, per size, per image: "<name>-iOS-<rendition>-<label>[ <copy>].png", or for a wallpaper
    // "<name>-iOS-<rendition>-Wallpaper-<width>x<height>[ <copy>].png".
    QList<ExportFile> files() const;
    QStringList fileNames() const;
    // The distinct (rendition, pixels) pairs of the files, first occurrence first.
    QList<ExportRender> renders() const;
    // Renders plus wallpaper files: copying a rendered image into place is no step of its own.
    qint64 stepCount() const;
    bool isEmpty() const { return files().isEmpty(); }

    friend bool operator==(const ExportPlan &, const ExportPlan &) = default;

private:
    // The icon name with "/" and ":" made "-", "Icon" when empty.
    QString safeName() const;
    QString named(const QString &stem) const;

    QString m_iconName;
    QList<Rendition> m_renditions;
    QList<ExportSize> m_sizes;
    std::optional<qint64> m_copyNumber;
};

size_t qHash(const ExportPlan &plan, size_t seed = 0) noexcept;

} // namespace vorla
