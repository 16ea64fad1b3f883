#pragma once

#include "Rendering/Rendition.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace vorla {

class FloatingNameLabel;
class RenditionToggle;

// The export section's row of six rendition thumbnails, each a toggle of its rendition in the export choices,
// sharing the row's width. The rendition under the pointer shows its name floating above its thumbnail.
class AppearanceChoices : public QWidget {
    Q_OBJECT
public:
    explicit AppearanceChoices(QWidget *parent = nullptr);

    // The chosen renditions, as stored.
    void setRenditions(const QSet<Rendition> &renditions);
    // The window's rendered thumbnails; a rendition without one shows a placeholder of the same size.
    void setImages(const QHash<Rendition, QImage> &images);

    // The user clicked the rendition's thumbnail.
    std::function<void(Rendition)> onToggle = [](Rendition) {};

    const std::optional<Rendition> &hovered() const { return m_hovered; }
    RenditionToggle *toggle(Rendition rendition) const { return m_toggles[size_t(rendition.value())]; }
    FloatingNameLabel *nameLabel(Rendition rendition) const { return m_names[size_t(rendition.value())]; }

private:
    void enter(Rendition rendition);
    // Only the rendition still hovered is cleared: a neighbour entered first keeps its hover.
    void leave(Rendition rendition);
    void setHovered(const std::optional<Rendition> &hovered);

    std::array<RenditionToggle *, 6> m_toggles{};
    std::array<FloatingNameLabel *, 6> m_names{};
    std::optional<Rendition> m_hovered;
};

} // namespace vorla
