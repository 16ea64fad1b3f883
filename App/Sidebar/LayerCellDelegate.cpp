/*
 * Paints the rows of the layer list and turns mouse and tooltip events on them into button clicks
 * and tips. Painting, hit-testing and the name field share one geometry: a LayerCell says what
 * shows, and layoutOf places it inside cellRect, so a button is clicked where it is drawn. Row
 * data is read from the model on each call, while clicks and finished names go to the coordinator
 * and are never written to the model here. A click spans two events, with m_pressed holding the
 * button between press and release.
 */
#include "App/Sidebar/LayerCellDelegate.h"

#include "App/Shell/Symbols.h"
#include "App/Shell/Theme.h"
#include "App/Shell/TypingUndo.h"
#include "App/Sidebar/LayerOutlineCoordinator.h"
#include "App/Sidebar/LayerOutlineModel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace vorla {

namespace {

constexpr int spacing = 6;
constexpr int iconWidth = 16;
constexpr int symbolSide = 14;
constexpr int buttonSide = 16;
constexpr int eyeButton = 1, lockButton = 2;
// Dynamic property set on a name field once its text is loaded; setEditorData reads it to fill
// each field a single time.
const char *const loadedProperty = "vorlaNameLoaded";

// Scales the alpha the colour already has instead of replacing it: a text colour at 0.8 faded by
// 0.5 ends at 0.4.
QColor faded(QColor color, double alpha) {
    color.setAlphaF(float(alpha * color.alphaF()));
    return color;
}

// One line of the name, however many it holds.
QString singleLine(QString name) {
    // Each break becomes one space, so the length stays the same and "\r\n" turns into two spaces.
    // The name is a copy; the row keeps its line breaks.
    for (QChar &c : name)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return name;
}

} // namespace

LayerCellDelegate::LayerCellDelegate(LayerOutlineModel *model, LayerOutlineCoordinator *coordinator, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_coordinator(coordinator) {}

// Used for both the painted name and the field over it, so the text keeps its size when editing
// starts.
QFont LayerCellDelegate::nameFont(const QFont &base) {
    QFont font = base;
    font.setPixelSize(13);
    return font;
}

// The result is 36 pixels narrower than the row: one from x 0 with width 300 gives a cell from x
// 26 with width 264.
QRect LayerCellDelegate::cellRect(const QRect &row) {
    return row.adjusted(disclosureLeft + disclosureWidth, 0, -trailingInset, 0);
}

QRect LayerCellDelegate::disclosureRect(const QRect &row) {
    return QRect(row.left() + disclosureLeft, row.top(), disclosureWidth, row.height());
}

bool LayerCellDelegate::isButtonAt(const QRect &row, const QModelIndex &index, const QPoint &point) const {
    return buttonAt(row, index, point) != 0;
}

// Works inward from the trailing edge, then gives the name what is left. In a cell from x 26 with
// width 264 and both buttons showing, the eye starts at 268, the lock at 246 and the name at 48
// with width 192; without buttons the name is 236 wide.
LayerCellDelegate::Layout LayerCellDelegate::layoutOf(const QRect &cell, const LayerCell &look) {
    Layout layout;
    const int middle = cell.center().y();
    const int right = cell.right() - spacing;
    layout.icon = QRect(cell.left(), middle - iconWidth / 2, iconWidth, iconWidth);
    // QRect::right() is the last pixel inside, so the 1 makes this an exclusive edge from which
    // widths can be subtracted directly.
    int trailing = right + 1;
    if (look.showsEye) {
        layout.eye = QRect(trailing - buttonSide, middle - buttonSide / 2, buttonSide, buttonSide);
        trailing = layout.eye.left() - spacing;
    }
    if (look.showsLock) {
        layout.lock = QRect(trailing - buttonSide, middle - buttonSide / 2, buttonSide, buttonSide);
        trailing = layout.lock.left() - spacing;
    }
    const int nameLeft = layout.icon.right() + 1 + spacing;
    // In a cell too narrow for its buttons the difference turns negative; the name then gets width
    // 0.
    layout.name = QRect(nameLeft, cell.top(), std::max(0, trailing - nameLeft), cell.height());
    return layout;
}

// Pixmaps are cached because every repaint asks for them. The key holds all that changes the
// picture, such as "eye|ff000000|2" for opaque black at ratio 2, so a new colour or screen scale
// adds an entry and leaves the old one in place.
QPixmap LayerCellDelegate::symbol(const QString &name, const QColor &color, qreal ratio) const {
    const QString key = name + u'|' + QString::number(color.rgba(), 16) + u'|' + QString::number(ratio);
    const auto found = m_symbols.constFind(key);
    if (found != m_symbols.constEnd())
        return *found;
    QPalette palette;
    palette.setColor(QPalette::WindowText, color);
    QPixmap pixmap = Symbols::icon(name, palette).pixmap(QSize(symbolSide, symbolSide), ratio);
    m_symbols.insert(key, pixmap);
    return pixmap;
}

// Draws symbols and text only and does not call the base class, so no row fill or selection
// background comes from here. The header is handled first because it is painted without a tree
// row.
void LayerCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    if (m_model->isHeader(index)) {
        paintHeader(painter, option);
        return;
    }
    const LayerTree::Row *row = m_model->row(index);
    if (!row)
        return;
    const bool emphasized = option.state & QStyle::State_Selected;
    const LayerCell look(*row, option.state & QStyle::State_MouseOver, emphasized);
    const Layout layout = layoutOf(cellRect(option.rect), look);
    const QPalette &palette = option.palette;
    const QColor text = palette.color(QPalette::Text);
    const QColor highlighted = palette.color(QPalette::HighlightedText);
    const QColor tone = look.tone == LayerCell::Tone::emphasized ? highlighted
                        : look.tone == LayerCell::Tone::quiet    ? faded(text, 0.5)
                                                                 : text;
    // Buttons follow selection and hover but not the quiet tone, so the eye of a hidden row stays
    // as strong as that of other rows.
    const QColor control = emphasized                                 ? highlighted
                           : (option.state & QStyle::State_MouseOver) ? text
                                                                      : faded(text, 0.6);
    const qreal ratio = painter->device()->devicePixelRatioF();

    painter->save();
    auto drawSymbol = [&](const QRect &rect, const QString &name, const QColor &color) {
        const QPixmap pixmap = symbol(name, color, ratio);
        if (pixmap.isNull())
            return;
        // The size is in logical pixels, since the pixmap itself is larger on a dense screen.
        // QRect::center() rounds down for even sizes and the 1 makes up for it: a 14 pixel symbol
        // in a 16 pixel slot gets one pixel on each side.
        const QSize size = pixmap.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(QPoint(rect.center().x() - size.width() / 2 + 1, rect.center().y() - size.height() / 2 + 1),
                                  size),
                            pixmap);
    };
    drawSymbol(layout.icon, look.icon, look.iconInWarning ? Symbols::warningColor() : tone);
    // While the name is edited the field lies over this spot, and painted text would show around
    // it.
    const bool editing = option.state & QStyle::State_Editing;
    if (!editing) {
        painter->setFont(nameFont(option.font));
        painter->setPen(tone);
        const QString name = painter->fontMetrics().elidedText(singleLine(look.name), Qt::ElideRight, layout.name.width());
        painter->drawText(layout.name, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    }
    if (look.showsLock)
        drawSymbol(layout.lock, look.lockSymbol, control);
    if (look.showsEye)
        drawSymbol(layout.eye, look.eyeSymbol, look.eyeInAccent ? Theme::accent(palette) : control);
    painter->restore();
}

void LayerCellDelegate::paintHeader(QPainter *painter, const QStyleOptionViewItem &option) const {
    painter->save();
    QFont font = option.font;
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    painter->setPen(Theme::secondaryText(option.palette));
    painter->drawText(cellRect(option.rect).adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      QStringLiteral("References"));
    painter->restore();
}

QSize LayerCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return QSize(option.rect.width(), rowHeight);
}

// Works for a row that is not hovered yet, too. A hidden button has an empty rectangle, which
// contains no point, so it can't be hit. Selection is passed as false because it changes colours
// only, not the layout.
int LayerCellDelegate::buttonAt(const QRect &rowRect, const QModelIndex &index, const QPoint &point) const {
    const LayerTree::Row *row = m_model->row(index);
    if (!row)
        return 0;
    // The pointer is over the cell, so the buttons that show under it count.
    const Layout layout = layoutOf(cellRect(rowRect), LayerCell(*row, true, false));
    if (layout.eye.contains(point))
        return eyeButton;
    if (layout.lock.contains(point))
        return lockButton;
    return 0;
}

QString LayerCellDelegate::toolTipAt(const QRect &rowRect, const QModelIndex &index, const QPoint &point) const {
    const LayerTree::Row *row = m_model->row(index);
    if (!row)
        return {};
    const LayerCell look(*row, true, false);
    switch (buttonAt(rowRect, index, point)) {
    case eyeButton:
        return look.eyeToolTip;
    case lockButton:
        return look.lockToolTip;
    default:
        // As rich text, which Qt wraps: the reason a picture is not drawn is too long for one line.
        return look.toolTip.isEmpty() ? QString() : QStringLiteral("<p>") + look.toolTip.toHtmlEscaped() + "</p>";
    }
}

// A click counts when press and release fall on the same button; releasing elsewhere cancels it. A
// quick second press arrives as a double-click and is treated as a press, so fast clicking toggles
// each time.
bool LayerCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressed = mouse->button() == Qt::LeftButton ? buttonAt(option.rect, index, mouse->position().toPoint()) : 0;
        // A press on a button is the button's: it neither selects the row nor starts a drag.
        return m_pressed != 0;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Cleared before anything else, so a cancelled click can't carry over to the next release.
        // A release that began on a button is consumed even if it does nothing.
        const int pressed = std::exchange(m_pressed, 0);
        if (pressed == 0)
            return false;
        const std::optional<ElementID> element = m_model->element(index);
        if (element && buttonAt(option.rect, index, mouse->position().toPoint()) == pressed) {
            // Alt is read at release, so it may go down after the press and still solo.
            if (pressed == eyeButton)
                m_coordinator->eyeClicked(*element, mouse->modifiers() & Qt::AltModifier);
            else
                m_coordinator->lockClicked(*element);
        }
        return true;
    }
    default:
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
}

bool LayerCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) {
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = toolTipAt(option.rect, index, event->pos());
    // Hides a tip still showing from another spot, as the pointer may have moved to a place
    // without one.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    // The row's rectangle bounds the tip: Qt hides it once the pointer leaves that area.
    QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    return true;
}

QWidget *LayerCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const {
    // Without a tree row there is no name to edit, and a null editor keeps the view from opening a
    // field.
    if (!m_model->row(index))
        return nullptr;
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setFont(nameFont(option.font));
    TypingUndo::install(editor);
    return editor;
}

void LayerCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *field = qobject_cast<QLineEdit *>(editor);
    const LayerTree::Row *row = m_model->row(index);
    // Refreshes of the rows while the field is open leave what is typed alone.
    if (!field || !row || field->property(loadedProperty).toBool())
        return;
    // Marked on the field itself, so a field opened later starts unmarked and loads its row's
    // name.
    field->setProperty(loadedProperty, true);
    field->setText(row->name);
    field->selectAll();
}

// Hands the text to the coordinator, which passes it on as a rename; the model argument goes
// unused.
void LayerCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const {
    auto *field = qobject_cast<QLineEdit *>(editor);
    const std::optional<ElementID> element = m_model->element(index);
    if (field && element)
        m_coordinator->renameFinished(*element, field->text());
}

void LayerCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const {
    const LayerTree::Row *row = m_model->row(index);
    if (!row)
        return;
    const QRect cell = cellRect(option.rect);
    // Only the name's left edge is used, which the buttons don't affect, so hover and selection
    // can be false. The field runs on over the button slots: with the cell at x 26 and width 264
    // it covers 46 to 282.
    const Layout layout = layoutOf(cell, LayerCell(*row, false, false));
    const int height = std::min(cell.height(), editor->sizeHint().height());
    editor->setGeometry(QRect(layout.name.left() - 2, cell.center().y() - height / 2 + 1,
                              cell.right() - spacing - layout.name.left() + 2, height));
}

} // namespace vorla
