/*
 * Lays out and paints a row of thumbnails with an optional tint slider, and keeps a floating name
 * label in step with them. Clicks and keys both end in pick, which updates the bar through
 * setRendition and then emits the signal. A change of the slider's visibility resizes the bar, and
 * the resize handler then places the children, rechecks the hover and moves the label. The shown,
 * marked and hovered renditions are separate state: focus copies the shown one into the mark, and
 * the label follows the hovered one alone.
 */
#include "App/Previews/AppearanceBar.h"

#include "App/Previews/ThumbnailButton.h"
#include "App/Previews/TintSlider.h"
#include "App/Shell/FocusRing.h"
#include "App/Shell/GlassSurface.h"
#include "App/Shell/NameLabel.h"
#include "App/Shell/Theme.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace vorla {

AppearanceBar::AppearanceBar(QWidget *parent) : QWidget(parent), m_slider(new TintSlider(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Appearances"));
    for (std::size_t i = 0; i < m_thumbnails.size(); ++i) {
        const Rendition rendition = Rendition::allCases()[i];
        auto *button = new ThumbnailButton(rendition, this);
        m_thumbnails[i] = button;
        connect(button, &QAbstractButton::clicked, this, [this, rendition] { pick(rendition); });
        connect(button, &ThumbnailButton::hoverChanged, this,
                [this, rendition](bool inside) { setHovered(rendition, inside); });
    }
    connect(m_slider, &TintSlider::hueChanged, this, &AppearanceBar::tintHueChanged);
    setRendition(m_rendition);
    adoptLabelParent();
    // setRendition resizes only when the slider's visibility changes, so the first size is set
    // here in either case.
    resize(sizeHint());
}

AppearanceBar::~AppearanceBar() {
    // The label is a child of the bar's parent, so it would outlive the bar. If the parent has
    // already destroyed it, the QPointer is null and the delete does nothing.
    delete m_label;
}

// The rendition's value serves as the index, so allCases, from which the constructor fills the
// array, has to stay in value order.
ThumbnailButton *AppearanceBar::thumbnail(Rendition rendition) const {
    return m_thumbnails[std::size_t(rendition.value())];
}

// setRendition emits nothing itself, so a window that sets the rendition from code gets no
// renditionPicked back.
void AppearanceBar::pick(Rendition rendition) {
    setRendition(rendition);
    emit renditionPicked(rendition);
}

void AppearanceBar::setRendition(Rendition rendition) {
    m_rendition = rendition;
    for (ThumbnailButton *button : m_thumbnails)
        button->setChecked(button->rendition() == rendition);
    // Equality means the slider is in the wrong state: hidden with a tinted rendition (true ==
    // true), or not hidden with an untinted one (false == false).
    if (m_slider->isHidden() == rendition.isTinted()) {
        m_slider->setVisible(rendition.isTinted());
        updateGeometry();
        resize(sizeHint());
    }
}

double AppearanceBar::tintHue() const {
    return m_slider->hue();
}

void AppearanceBar::setTintHue(double hue) {
    m_slider->setHue(hue);
}

void AppearanceBar::setThumbnails(const QHash<Rendition, QImage> &thumbnails) {
    for (ThumbnailButton *button : m_thumbnails)
        button->setImage(thumbnails.value(button->rendition()));
}

void AppearanceBar::setOverridden(const QSet<Rendition> &overridden) {
    if (overridden == m_overridden)
        return;
    m_overridden = overridden;
    update();
}

int AppearanceBar::rowWidth() const {
    const int cell = m_thumbnails[0]->sizeHint().width();
    int width = int(m_thumbnails.size()) * cell + int(m_thumbnails.size() - 1) * thumbnailSpacing;
    // isVisibleTo ignores whether the bar itself is on screen, so the width is right before the
    // first show. With cells 40 wide the row is 6 * 40 + 5 * 6 = 270, and a slider 100 wide makes
    // it 380.
    if (m_slider->isVisibleTo(this))
        width += sliderSpacing + m_slider->sizeHint().width();
    return width;
}

QSize AppearanceBar::sizeHint() const {
    const int height = std::max(m_thumbnails[0]->sizeHint().height(), m_slider->sizeHint().height());
    return QSize(rowWidth() + 2 * horizontalPadding, height + 2 * verticalPadding);
}

void AppearanceBar::resizeEvent(QResizeEvent *) {
    const int cell = m_thumbnails[0]->sizeHint().width();
    int x = horizontalPadding;
    for (ThumbnailButton *button : m_thumbnails) {
        button->move(x, (height() - cell) / 2);
        x += cell + thumbnailSpacing;
    }
    const QSize slider = m_slider->sizeHint();
    // The loop leaves x one thumbnail gap past the last cell, and that gap is swapped for the
    // slider's. With cells 40 wide x ends at 286, the last cell at 280, and the slider starts at
    // 290.
    m_slider->move(x - thumbnailSpacing + sliderSpacing, (height() - slider.height()) / 2);
    // The hover test reads the thumbnails' new positions and the label depends on its outcome, so
    // both come after the moves, in this order.
    forgetHoverAwayFromPointer();
    placeNameLabel();
}

// The label is a sibling of the bar and does not move along with it.
void AppearanceBar::moveEvent(QMoveEvent *) {
    forgetHoverAwayFromPointer();
    placeNameLabel();
}

void AppearanceBar::leaveEvent(QEvent *event) {
    // Whatever a thumbnail last heard, the pointer is off the bar.
    m_hovered.reset();
    placeNameLabel();
    QWidget::leaveEvent(event);
}

void AppearanceBar::forgetHoverAwayFromPointer() {
    // A click that widens or narrows the bar (the tint slider comes or goes) and the window centring it again
    // slide the thumbnails from under a pointer that stays still: no leave comes for that.
    if (!m_hovered)
        return;
    const ThumbnailButton *button = thumbnail(*m_hovered);
    if (!button->rect().contains(button->mapFromGlobal(QCursor::pos())))
        m_hovered.reset();
}

void AppearanceBar::hideEvent(QHideEvent *) {
    m_hovered.reset();
    placeNameLabel();
}

bool AppearanceBar::event(QEvent *event) {
    if (event->type() == QEvent::ParentChange)
        adoptLabelParent();
    return QWidget::event(event);
}

void AppearanceBar::focusInEvent(QFocusEvent *event) {
    m_marked = m_rendition;
    QWidget::focusInEvent(event);
}

void AppearanceBar::keyPressEvent(QKeyEvent *event) {
    const int index = int(m_marked.value());
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = (event->key() == Qt::Key_Right) == (layoutDirection() == Qt::LeftToRight) ? 1 : -1;
        // Clamping stops the mark at either end instead of wrapping round.
        m_marked = Rendition::allCases()[std::size_t(std::clamp(index + step, 0, int(m_thumbnails.size()) - 1))];
        update();
        return;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key picks once; its repeats are swallowed here.
        if (!event->isAutoRepeat())
            pick(m_marked);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void AppearanceBar::adoptLabelParent() {
    if (!parentWidget()) {
        delete m_label;
        return;
    }
    if (!m_label)
        m_label = new NameLabel(parentWidget());
    else if (m_label->parentWidget() != parentWidget())
        m_label->setParent(parentWidget());
    // Qt hides a widget when its parent changes, so the label has to be shown again if a thumbnail
    // is still hovered.
    placeNameLabel();
}

void AppearanceBar::setHovered(Rendition rendition, bool inside) {
    // A late leave from the thumbnail left behind must not clear the one entered since.
    if (inside)
        m_hovered = rendition;
    else if (m_hovered == rendition)
        m_hovered.reset();
    placeNameLabel();
}

void AppearanceBar::placeNameLabel() {
    if (!m_label)
        return;
    if (!m_hovered || !isVisible()) {
        m_label->hide();
        return;
    }
    const ThumbnailButton *button = thumbnail(*m_hovered);
    m_label->setText(m_hovered->title());
    // In the bar's coordinates, with the negative y above its top edge. The half steps from a
    // pixel's index to its middle: a cell 41 wide at x 10 has centre pixel 30, so 30.5. The next
    // line converts to the parent's coordinates, where the label lives.
    const QPointF centre(button->geometry().center().x() + 0.5, -labelLift);
    m_label->showCentredAt(QPointF(mapToParent(QPoint(0, 0))) + centre);
}

// Child widgets paint after the bar and over it, so the ring and the dots are placed outside the
// thumbnails' rectangles.
void AppearanceBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    GlassSurface::paint(painter, GlassSurface::capsule(QRectF(rect())), palette());
    // The focus mark: the desktop's ring around the marked thumbnail, in the room between the cells.
    FocusRing::paint(painter, *this, thumbnail(m_marked)->geometry().adjusted(-2, -2, 2, 2));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::accent(palette()));
    for (const ThumbnailButton *button : m_thumbnails) {
        if (!m_overridden.contains(button->rendition()))
            continue;
        const QRectF cell(button->geometry());
        // With a side of 4 and a drop of 6 the dot spans 3 to 7 below the cell's lower edge, less
        // than the vertical padding of 8.
        painter.drawEllipse(
            QRectF(cell.center().x() - dotSide / 2, cell.bottom() + 1 - dotSide + dotDrop, dotSide, dotSide));
    }
}

} // namespace vorla
