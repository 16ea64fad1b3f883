/*
 * Builds one toggle and one name label per rendition, both found by the rendition's value. Clicks
 * are only reported through onToggle; the chosen state comes in through setRenditions, while the
 * hover is kept here.
 */
#include "App/Export/AppearanceChoices.h"

#include "App/Export/FloatingNameLabel.h"
#include "App/Export/RenditionToggle.h"

#include <QHBoxLayout>

namespace vorla {

AppearanceChoices::AppearanceChoices(QWidget *parent) : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    for (const Rendition rendition : Rendition::allCases()) {
        auto *toggle = new RenditionToggle(rendition, this);
        // The value indexes both arrays, so it must stay below their size of 6.
        const size_t index = size_t(rendition.value());
        m_toggles[index] = toggle;
        m_names[index] = new FloatingNameLabel(toggle);
        // onToggle is read at the click, so it can be assigned after construction.
        connect(toggle, &QAbstractButton::clicked, this, [this, rendition] { onToggle(rendition); });
        toggle->onHover = [this, rendition](bool inside) { inside ? enter(rendition) : leave(rendition); };
        layout->addWidget(toggle, 1, Qt::AlignCenter);
    }
}

void AppearanceChoices::setRenditions(const QSet<Rendition> &renditions) {
    for (RenditionToggle *toggle : m_toggles)
        toggle->setOn(renditions.contains(toggle->rendition()));
}

void AppearanceChoices::setImages(const QHash<Rendition, QImage> &images) {
    // A rendition missing from the hash gets a null image.
    for (RenditionToggle *toggle : m_toggles)
        toggle->setImage(images.value(toggle->rendition()));
}

void AppearanceChoices::enter(Rendition rendition) { setHovered(rendition); }

void AppearanceChoices::leave(Rendition rendition) {
    // When the pointer enters B before A reports its leave, m_hovered is already B and A's leave
    // changes nothing.
    if (m_hovered == rendition)
        setHovered(std::nullopt);
}

void AppearanceChoices::setHovered(const std::optional<Rendition> &hovered) {
    m_hovered = hovered;
    for (RenditionToggle *toggle : m_toggles) {
        // With nothing hovered this is false for every toggle, which clears all the names.
        const bool isHovered = hovered == toggle->rendition();
        toggle->setHovered(isHovered);
        m_names[size_t(toggle->rendition().value())]->setTitle(isHovered ? std::optional(toggle->rendition().title())
                                                                          : std::nullopt);
    }
}

} // namespace vorla
