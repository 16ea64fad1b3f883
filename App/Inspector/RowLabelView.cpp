#include "App/Inspector/RowLabelView.h"

#include "App/Inspector/InspectorStyle.h"
#include "App/Inspector/OverrideMarker.h"
#include "App/Shell/Symbols.h"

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
    updateGeometry();
    update();
}

OverrideMarker *RowLabelView::marker() {
    if (!m_marker)
        m_marker = new OverrideMarker;
    return m_marker;
}

void RowLabelView::showOverrides(const AppearanceOverrides &overrides, const Appearance &edited,
                                 std::function<void()> reset) {
    const bool wanted = overrides.isOwn || !overrides.elsewhere.isEmpty();
    if (wanted && !hasMarker()) {
        marker()->setParent(this);
        placeMarker();
    }
    if (!hasMarker())
        return;
    m_marker->setVisible(wanted);
    if (wanted)
        m_marker->showValues(overrides, edited, std::move(reset));
}

QSize RowLabelView::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(m_title))) + 25, std::max(int(std::ceil(metrics.height())), 16)};
}

void RowLabelView::resizeEvent(QResizeEvent *event) {
    ScrubbingView::resizeEvent(event);
    placeMarker();
}

void RowLabelView::placeMarker() {
    if (hasMarker())
        m_marker->setGeometry(12, int(std::round((height() - 16) / 2.0 - 6)), 12, 12);
}

void RowLabelView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QPalette symbolPalette = palette();
    const QColor secondary = InspectorStyle::secondaryLabel(palette());
    symbolPalette.setColor(QPalette::WindowText, secondary);
    symbolPalette.setColor(QPalette::Text, secondary);
    const QIcon icon = Symbols::icon(m_symbol, symbolPalette);
    if (!icon.isNull()) {
        const int side = std::min(18, std::min(height(), fontMetrics().height()));
        icon.paint(&painter, QRect((18 - side) / 2, (height() - side) / 2, side, side));
    }
    const QFontMetricsF metrics(font());
    const double textHeight = metrics.height();
    const QRectF titleRect(25, std::round((height() - textHeight) / 2), std::max(0.0, width() - 25.0), textHeight);
    painter.setPen(canScrub() ? InspectorStyle::label(palette()) : InspectorStyle::disabledText(palette()));
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(m_title, Qt::ElideRight, titleRect.width()));
}

} // namespace vorla
