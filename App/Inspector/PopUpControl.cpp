/*
 * Turns a combo box into a borderless pop-up button that opens a menu. setChoices() stores the
 * titles and adds a disabled "Mixed" item after them, so the index m_titles.size() stands for no
 * single choice, and select() sends a missing or out-of-range index there. Choices made by the
 * user reach onSelect through the `activated` signal, which pick() emits for the menu; select()
 * and setChoices() change the shown item without calling it.
 */
#include "App/Inspector/PopUpControl.h"

#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/AccessiblePopUp.h"
#include "App/Shell/FocusRing.h"

#include <QMenu>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

namespace vorla {

PopUpControl::PopUpControl(const QString &title, QWidget *parent) : QComboBox(parent) {
    setFrame(false);
    // Tab reaches it; a click leaves the keys where they were (on the canvas).
    setFocusPolicy(Qt::TabFocus);
    setFont(InspectorStyle::font());
    setAccessibleName(title);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Setting the current index from code does not emit `activated`, so select() cannot echo back
    // into onSelect. The range check keeps "Mixed" from being reported as a choice.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_titles.size())
            onSelect(index);
    });
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (m_fitsShownTitle)
            updateGeometry();
    });
    setChoices({});
}

// Rebuilding leaves "Mixed" shown, so a caller selects again after changing the choices; an
// identical list returns early and keeps the selection.
void PopUpControl::setChoices(const QStringList &titles, const QList<QIcon> &images) {
    // QIcon has no equality operator, so images are compared by cache key, with 0 for a null icon.
    QList<qint64> keys;
    for (const QIcon &image : images)
        keys.append(image.isNull() ? 0 : image.cacheKey());
    // The count matters for the constructor's call: the empty list equals the initial m_titles,
    // and without this check "Mixed" would never be added.
    if (count() > 0 && titles == m_titles && keys == m_imageKeys)
        return;
    m_titles = titles;
    m_imageKeys = keys;
    // Clearing and refilling moves the current index several times. The signals are held back
    // meanwhile, so the size update they would cause is made by hand at the end.
    const QSignalBlocker blocker(this);
    clear();
    for (qsizetype index = 0; index < titles.size(); ++index)
        addItem(index < images.size() ? images[index] : QIcon(), titles[index]);
    addItem(QStringLiteral("Mixed"));
    const int mixed = int(titles.size());
    if (auto *model = qobject_cast<QStandardItemModel *>(this->model()))
        model->item(mixed)->setEnabled(false);
    setCurrentIndex(mixed);
    if (parentWidget())
        parentWidget()->updateGeometry();
    updateGeometry();
}

void PopUpControl::select(std::optional<int> index) {
    int target = index.value_or(-1);
    if (target < 0 || target >= m_titles.size())
        target = int(m_titles.size());
    if (target == currentIndex())
        return;
    setCurrentIndex(target);
    if (parentWidget())
        parentWidget()->update();
}

void PopUpControl::setFitsShownTitle(bool fits) {
    m_fitsShownTitle = fits;
    updateGeometry();
}

QSize PopUpControl::sizeHint() const {
    const QSize widest = QComboBox::sizeHint();
    if (!m_fitsShownTitle)
        return widest;
    // As the combo box measures its widest item, for the shown one alone.
    QSize content(fontMetrics().boundingRect(currentText()).width(), std::max(fontMetrics().height(), 14) + 2);
    if (!itemIcon(currentIndex()).isNull())
        content.rwidth() += iconSize().width() + 4;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Only the width follows the shown title; the height stays that of the full combo box, so it
    // does not change with the selection.
    return {style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this).width(), widest.height()};
}

QSize PopUpControl::minimumSizeHint() const {
    return m_fitsShownTitle ? sizeHint() : QComboBox::minimumSizeHint();
}

QAccessibleInterface *PopUpControl::makeAccessible() {
    return new AccessiblePopUp(this);
}

void PopUpControl::showPopup() {
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(font());
    menu->setMinimumWidth(width());
    QAction *current = nullptr;
    // Runs over the titles only, so "Mixed" never appears as a menu entry.
    for (int index = 0; index < int(m_titles.size()); ++index) {
        QAction *action = menu->addAction(itemIcon(index), m_titles[index]);
        // Only the current choice carries a mark, as in a pop-up button's menu.
        action->setCheckable(index == currentIndex());
        action->setChecked(index == currentIndex());
        action->setEnabled(model()->flags(model()->index(index, modelColumn())).testFlag(Qt::ItemIsEnabled));
        connect(action, &QAction::triggered, this, [this, index] { pick(index); });
        if (action->isChecked())
            current = action;
    }
    // The current choice over the control's title, as a pop-up button opens; "Mixed" opens at the top.
    const int itemHeight = current ? menu->actionGeometry(current).height() : height();
    // Centres the current entry on the control: with a height of 24 and an entry of 20 the offset
    // is 2. Without a current entry itemHeight equals the height and the offset is 0.
    menu->popup(mapToGlobal(QPoint(0, (height() - itemHeight) / 2)), current);
    // Opened from the keyboard, the arrows start from the current choice.
    if (current)
        menu->setActiveAction(current);
}

// The menu replaces the combo box's own list, so the signals that list would cause are emitted
// here. The index is set first, so that listeners already read the new choice; picking the current
// one again still emits them.
void PopUpControl::pick(int index) {
    setCurrentIndex(index);
    emit activated(index);
    emit textActivated(itemText(index));
}

void PopUpControl::wheelEvent(QWheelEvent *event) {
    // An ignored wheel event goes on to the parent, so scrolling over the control does not change
    // its choice.
    event->ignore();
}

void PopUpControl::paintEvent(QPaintEvent *) {
    // Borderless: the title and the arrow only; the row draws the hover pill behind.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.frame = false;
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    QStyleOption arrowOption = option;
    arrowOption.rect = arrow;
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrowOption);
    if (hasFocus())
        FocusRing::draw(painter, QRectF(rect()), 6, palette());
}

} // namespace vorla
