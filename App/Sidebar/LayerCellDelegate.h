#pragma once

#include "App/Sidebar/LayerCell.h"

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace vorla {

class LayerOutlineCoordinator;
class LayerOutlineModel;

// Draws the cell of a row (symbol, name, eye and lock buttons, or the "References" header), clicks its eye and
// lock, shows their tooltips and edits the name in place. The name field commits on Return, Enter, Tab and
// focus loss and keeps what is typed while the rows refresh.
class LayerCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 28;
    // From a row's leading edge (its indentation applied): the row fill's inset, then the disclosure slot.
    static constexpr int disclosureLeft = 14;
    static constexpr int disclosureWidth = 12;
    static constexpr int trailingInset = 10;

    struct Layout {
        QRect icon;
        QRect name;
        // Empty while the button is hidden.
        QRect lock;
        QRect eye;
    };

    LayerCellDelegate(LayerOutlineModel *model, LayerOutlineCoordinator *coordinator, QObject *parent = nullptr);

    // The cell of a row: after the disclosure slot, up to the row fill's trailing inset.
    static QRect cellRect(const QRect &row);
    // Where a group row and the header show their disclosure chevron.
    static QRect disclosureRect(const QRect &row);
    // Whether the point falls on the eye or lock button of the row.
    bool isButtonAt(const QRect &row, const QModelIndex &index, const QPoint &point) const;

    // The parts of a cell of that look in a cell rectangle: icon and name from the leading edge, the lock and
    // then the eye at the trailing edge, hidden buttons taking no room.
    static Layout layoutOf(const QRect &cell, const LayerCell &look);
    // The tooltip of the button at a point of a row's cell; empty where there is none.
    QString toolTipAt(const QRect &row, const QModelIndex &index, const QPoint &point) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    static QFont nameFont(const QFont &base);

private:
    // The part of a cell pressed: 1 the eye, 2 the lock, 0 neither.
    int buttonAt(const QRect &row, const QModelIndex &index, const QPoint &point) const;
    QPixmap symbol(const QString &name, const QColor &color, qreal ratio) const;
    void paintHeader(QPainter *painter, const QStyleOptionViewItem &option) const;

    LayerOutlineModel *m_model;
    LayerOutlineCoordinator *m_coordinator;
    int m_pressed = 0;
    mutable QHash<QString, QPixmap> m_symbols;
};

} // namespace vorla
