#pragma once

#include <QWidget>

class QPainter;

namespace vorla {

// The pill a hovered row draws behind the pop-up or button that a click would reach.
class RowHoverBackground : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The rounded highlight behind a hovered control or a lit section header.
    static void paintPill(QPainter &painter, const QRectF &rect, const QPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vorla
