/*
 * Draws a row's symbol and elided title and keeps an optional override marker aligned with the
 * symbol. showOverrides() decides whether the marker is wanted and, the first time it is, moves it
 * to the label's parent. From then on the resize, move, parent and visibility handlers must carry
 * it along, since Qt does not do that for a sibling.
 */
#include "App/Inspector/RowLabelView.h"

#include "App/Inspector/InspectorStyle.h"
#include "App/Inspector/OverrideMarker.h"
#include "App/Shell/Symbols.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vorla {

RowLabelView::RowLabelView(const QString &title, const QString &symbol, QWidget *parent)
    : ScrubbingView(parent), m_title(title), m_symbol(symbol) {
    setFont(InspectorStyle::font());
    setAccessibleName(title);
}

void RowLabelView::setTitle(const QString &title) {
    if (m_title == title)
        return;
    m_title = title;
    setAccessibleName(title);
    // The size hint depends on the title, so the layout has to ask for it again.
    updateGeometry();
    update();
}

// m_marker is a QPointer, so it is already null here if the parent destroyed the marker first.
RowLabelView::~RowLabelView() {
    // Beside the label, the marker would outlive it in the row.
    if (m_marker && m_marker->parentWidget() != this)
        delete m_marker;
}

// The new marker is a hidden child of the label, and hasMarker() stays false until showOverrides()
// places it, so the event handlers leave it alone.
OverrideMarker *RowLabelView::marker() {
    if (!m_marker) {
        m_marker = new OverrideMarker(this);
        m_marker->hide();
    }
    return m_marker;
}

void RowLabelView::showOverrides(const AppearanceOverrides &overrides, const Appearance &edited,
                                 std::function<void()> reset) {
    m_markerWanted = overrides.isOwn || !overrides.elsewhere.isEmpty();
    if (m_markerWanted && !hasMarker()) {
        marker()->setParent(markerHost());
        m_markerAdded = true;
        placeMarker();
    }
    if (!hasMarker())
        return;
    if (m_markerWanted)
        m_marker->showValues(overrides, edited, std::move(reset));
    // setParent() hides a widget, so visibility is set last. isHidden() looks at the label's own
    // flag, not its ancestors', which lets this work before the window is shown.
    m_marker->setVisible(m_markerWanted && !isHidden());
}

QWidget *RowLabelView::markerHost() { return parentWidget() ? parentWidget() : this; }

QSize RowLabelView::sizeHint() const {
    const QFontMetricsF metrics(font());
    // The title starts at x = 25, after the 18-point symbol column and a 7-point space. Rounding
    // up keeps a fractional text width from being elided.
    return {int(std::ceil(metrics.horizontalAdvance(m_title))) + 25, std::max(int(std::ceil(metrics.height())), 16)};
}

void RowLabelView::resizeEvent(QResizeEvent *event) {
    ScrubbingView::resizeEvent(event);
    placeMarker();
}

void RowLabelView::moveEvent(QMoveEvent *event) {
    ScrubbingView::moveEvent(event);
    placeMarker();
}

bool RowLabelView::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::ParentChange:
        // Changing the parent hides the marker and leaves its position relative to the old one, so
        // both are set again.
        if (hasMarker() && m_marker->parentWidget() != markerHost()) {
            m_marker->setParent(markerHost());
            m_marker->setVisible(m_markerWanted && !isHidden());
            placeMarker();
        }
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // A marker that is the label's own child is shown and hidden with it by Qt.
        if (hasMarker() && m_marker->parentWidget() != this)
            m_marker->setVisible(m_markerWanted && !isHidden());
        break;
    default:
        break;
    }
    return ScrubbingView::event(event);
}

void RowLabelView::placeMarker() {
    if (!hasMarker())
        return;
    // A badge centred on (18, (h - 16) / 2): the symbol column's upper-right corner.
    QPoint origin(12, int(std::round((height() - 16) / 2.0 - 6)));
    // The origin is in the label's coordinates. For a label 24 high at (10, 7), (12, -2) becomes
    // (22, 5) in the parent, where the marker must also be raised above its siblings.
    if (m_marker->parentWidget() != this) {
        origin += pos();
        m_marker->raise();
    }
    m_marker->setGeometry(QRect(origin, QSize(12, 12)));
}

void RowLabelView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QPalette symbolPalette = palette();
    const QColor secondary = InspectorStyle::secondaryLabel(palette());
    symbolPalette.setColor(QPalette::WindowText, secondary);
    symbolPalette.setColor(QPalette::Text, secondary);
    const QIcon icon = Symbols::icon(m_symbol, symbolPalette);
    if (!icon.isNull()) {
        // The symbol shrinks with a low label or a small font and stays centred in its column: a
        // side of 14 starts at x = 2.
        const int side = std::min(18, std::min(height(), fontMetrics().height()));
        icon.paint(&painter, QRect((18 - side) / 2, (height() - side) / 2, side, side));
    }
    const QFontMetricsF metrics(font());
    const double textHeight = metrics.height();
    // A label narrower than 25 points gets an empty title area instead of a negative width.
    const QRectF titleRect(25, std::round((height() - textHeight) / 2), std::max(0.0, width() - 25.0), textHeight);
    painter.setPen(canScrub() ? InspectorStyle::label(palette()) : InspectorStyle::disabledText(palette()));
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(m_title, Qt::ElideRight, titleRect.width()));
}

} // namespace vorla
