/*
 * Lays out one export size as a menu, a detail text and a remove button. The menu's entries follow
 * the order of ExportSize::allCases(), and that shared index is what turns a selection into a size
 * and a taken size into a disabled entry. Choosing and removing are passed to the owner's
 * callbacks; the row itself keeps the size it was made with.
 */
#include "App/Export/SizeRow.h"

#include "App/Export/ExportWords.h"
#include "App/Export/RowButton.h"
#include "App/Inspector/InspectorStyle.h"
#include "App/Inspector/PopUpControl.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStandardItemModel>

namespace vorla {

// The detail text, drawn only when all of it fits: a cut "App Store, 10…" would read as a different size.
class SizeRow::Detail : public QWidget {
public:
    Detail(const QString &text, QWidget *parent) : QWidget(parent), m_text(text) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setMinimumWidth(0);
    }

    // Painting and showsDetail() share this test, so what is reported matches what is drawn.
    bool fits() const { return width() >= textWidth(); }
    QSize sizeHint() const override { return QSize(textWidth(), fontMetrics().height()); }
    // A minimum width of zero lets the layout squeeze the detail in a narrow row instead of
    // forcing the row wider; the text then disappears whole.
    QSize minimumSizeHint() const override { return QSize(0, fontMetrics().height()); }

protected:
    void paintEvent(QPaintEvent *) override {
        if (!fits())
            return;
        QPainter painter(this);
        painter.setPen(InspectorStyle::secondaryLabel(palette()));
        painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, m_text);
    }

private:
    int textWidth() const { return fontMetrics().horizontalAdvance(m_text); }

    QString m_text;
};

// The callbacks are looked up when the user acts, not copied here, so the owner can set them after
// construction.
SizeRow::SizeRow(ExportSize size, QWidget *parent)
    : QWidget(parent), m_size(size), m_menu(new PopUpControl(QStringLiteral("Size"), this)),
      m_detail(new Detail(ExportWords::detail(size), this)),
      m_remove(new RowButton(QStringLiteral("minus"), QStringLiteral("Remove ") + ExportWords::title(size),
                             [this] { onRemove(); }, this)) {
    setToolTip(ExportWords::help(size));
    // A menu as wide as its widest size would leave no room for the details at the inspector's usual width.
    m_menu->setFitsShownTitle(true);
    auto *layout = new QHBoxLayout(this);
    // The menu's title lines up 3 points left of the row's padding.
    layout->setContentsMargins(7, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(m_menu);
    // Takes up the spare width, keeping the menu at the left and the detail and remove button at
    // the right.
    layout->addSpacerItem(new QSpacerItem(4, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(m_detail);
    layout->addWidget(m_remove);

    QStringList titles;
    for (const ExportSize each : ExportSize::allCases())
        titles.append(ExportWords::title(each));
    m_menu->setChoices(titles);
    const auto &sizes = ExportSize::allCases();
    // The choices must be in place before one is selected by index, and the callback is set
    // afterwards, so this initial selection isn't reported through onChoose.
    m_menu->select(int(std::find(sizes.begin(), sizes.end(), size) - sizes.begin()));
    m_menu->onSelect = [this](int index) { onChoose(ExportSize::allCases()[size_t(index)]); };
    setTaken({});
}

// Replaces the earlier set as a whole: entries missing from the new one become selectable again,
// and an empty set enables them all.
void SizeRow::setTaken(const QSet<ExportSize> &taken) {
    // Single entries can be disabled only through the item model, so with another kind of model
    // the menu stays as it is.
    auto *model = qobject_cast<QStandardItemModel *>(m_menu->model());
    if (!model)
        return;
    const auto &sizes = ExportSize::allCases();
    for (size_t index = 0; index < sizes.size(); ++index)
        model->item(int(index))->setEnabled(!taken.contains(sizes[index]));
}

bool SizeRow::showsDetail() const { return m_detail->fits(); }

} // namespace vorla
