#include "App/Inspector/PopUpControl.h"

#include "App/Inspector/InspectorStyle.h"

#include <QListView>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

namespace vorla {

PopUpControl::PopUpControl(const QString &title, QWidget *parent) : QComboBox(parent) {
    setFrame(false);
    setFocusPolicy(Qt::NoFocus);
    setFont(InspectorStyle::font());
    setAccessibleName(title);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setView(new QListView);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_titles.size())
            onSelect(index);
    });
    setChoices({});
}

void PopUpControl::setChoices(const QStringList &titles, const QList<QIcon> &images) {
    QList<qint64> keys;
    for (const QIcon &image : images)
        keys.append(image.isNull() ? 0 : image.cacheKey());
    if (count() > 0 && titles == m_titles && keys == m_imageKeys)
        return;
    m_titles = titles;
    m_imageKeys = keys;
    const QSignalBlocker blocker(this);
    clear();
    for (qsizetype index = 0; index < titles.size(); ++index)
        addItem(index < images.size() ? images[index] : QIcon(), titles[index]);
    addItem(QStringLiteral("Mixed"));
    const int mixed = int(titles.size());
    if (auto *model = qobject_cast<QStandardItemModel *>(this->model()))
        model->item(mixed)->setEnabled(false);
    if (auto *list = qobject_cast<QListView *>(view()))
        list->setRowHidden(mixed, true);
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

void PopUpControl::wheelEvent(QWheelEvent *event) { event->ignore(); }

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
}

} // namespace vorla
