/*
 * Paints a row's override dot and puts its meaning into words. showValues() brings in the
 * overrides, the edited appearance and the reset callback together; painting, tooltip and menu all
 * read that stored state. A click builds a new menu through showMenu() and makeMenu(), and its
 * reset item ends in resetValue(), which calls the stored callback.
 */
#include "App/Inspector/OverrideMarker.h"

#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/FocusRing.h"
#include "App/Shell/MenuText.h"

#include <QLocale>
#include <QMenu>
#include <QPainter>

namespace vorla {

OverrideMarker::OverrideMarker(QWidget *parent) : KeyboardButton(parent) {
    setCursor(Qt::ArrowCursor);
    connect(this, &QAbstractButton::clicked, this, &OverrideMarker::showMenu);
}

void OverrideMarker::showValues(const AppearanceOverrides &overrides, const Appearance &edited,
                          std::function<void()> reset) {
    m_overrides = overrides;
    m_edited = edited;
    m_reset = std::move(reset);
    setToolTip(text());
    setAccessibleName(text());
    update();
}

QString OverrideMarker::text(const AppearanceOverrides &overrides, const Appearance &edited) {
    QStringList titles;
    for (const Appearance &appearance : overrides.elsewhere)
        titles.append(appearanceTitle(appearance));
    const QString list = QLocale().createSeparatedList(titles);
    const QString title = appearanceTitle(edited);
    // An empty list needs its own sentence, or "so does" would be followed by nothing. The last
    // case below counts on at least one appearance in `elsewhere` for the same reason.
    if (overrides.isOwn && titles.isEmpty())
        return title + QStringLiteral(" has its own value");
    if (overrides.isOwn)
        return title + QStringLiteral(" has its own value; so does ") + list;
    return QStringLiteral("Differs in ") + list;
}

// The default is checked first, so "Use Default" wins for the light appearance too; "Use Shared"
// is left for light when the reset does not show the default.
QString OverrideMarker::resetTitle(const AppearanceOverrides &overrides, const Appearance &edited) {
    if (overrides.resetShowsDefault)
        return QStringLiteral("Use Default");
    if (edited.rawValue() == QLatin1String("light"))
        return QStringLiteral("Use Shared");
    return QStringLiteral("Remove ") + appearanceTitle(edited) + QStringLiteral("'s Value");
}

QMenu *OverrideMarker::makeMenu() {
    // Parented, so that the pop-up belongs to the window (Wayland places a pop-up only against its parent).
    auto *menu = new QMenu(this);
    menu->addAction(MenuText::literal(text()))->setEnabled(false);
    // The reset is offered only when there is both an own value to remove and a callback to remove
    // it.
    if (m_overrides.isOwn && m_reset)
        connect(menu->addAction(MenuText::literal(resetTitle(m_overrides, m_edited))), &QAction::triggered, this,
                &OverrideMarker::resetValue);
    return menu;
}

void OverrideMarker::resetValue() {
    if (m_reset) {
        // The callback may lead back to showValues(), which replaces m_reset; the copy keeps the
        // running function alive until it returns.
        const auto reset = m_reset;
        reset();
    }
}

void OverrideMarker::showMenu() {
    QMenu *menu = makeMenu();
    // popup() returns while the menu is still open, so the menu deletes itself on closing.
    // Otherwise each click would leave one more child on the marker.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(QPoint(0, height() + 4)));
}

void OverrideMarker::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF dot = QRectF(0, 0, 7, 7).translated(QRectF(rect()).center() - QPointF(3.5, 3.5));
    if (m_overrides.isOwn) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(InspectorStyle::accent(palette()));
        painter.drawEllipse(dot);
    } else {
        painter.setPen(QPen(InspectorStyle::secondaryLabel(palette()), 1.2));
        painter.setBrush(Qt::NoBrush);
        // The 1.2 wide pen straddles the outline, so an inset of half of it, 0.6, gives the ring
        // the same outer diameter of 7 as the filled dot.
        painter.drawEllipse(dot.adjusted(0.6, 0.6, -0.6, -0.6));
    }
    if (hasFocus())
        FocusRing::draw(painter, QRectF(rect()), height() / 2.0, palette());
}

} // namespace vorla
