/*
 * Sizes itself to its content, works out a global position from the anchor and its screen, and
 * turns each hide event into closed().
 */
#include "App/Previews/BackdropPopover.h"

#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace vorla {

BackdropPopover::BackdropPopover(QWidget *content, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_content(content) {
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
}

void BackdropPopover::showBelow(QWidget *anchor) {
    // The popover is still hidden, so its size must be brought up to date before width() and
    // height() place it.
    adjustSize();
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QPoint place(anchorRect.center().x() - width() / 2, anchorRect.bottom() + 1);
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // The inner max keeps clamp's upper bound from falling below its lower one when the
        // popover is wider than the screen.
        place.setX(std::clamp(place.x(), available.left(), std::max(available.left(), available.right() - width())));
        if (place.y() + height() > available.bottom())
            place.setY(std::max(available.top(), anchorRect.top() - height()));
    }
    move(place);
    show();
}

void BackdropPopover::hideEvent(QHideEvent *event) {
    QFrame::hideEvent(event);
    emit closed();
}

} // namespace vorla
