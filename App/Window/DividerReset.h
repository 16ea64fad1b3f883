#pragma once

#include "App/Shell/SingleShotTimer.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <chrono>
#include <memory>

class QSplitter;
class QWidget;

namespace vorla {

class CanvasWidget;

// Puts the side panels back to their standard width when the user double-clicks a panel divider: every divider
// that is a point or more off glides there in 30 eased steps while the canvas keeps the icon still. It watches the
// application's double-clicks for its window and consumes those that hit a divider.
class DividerReset : public QObject {
    Q_OBJECT
public:
    static constexpr int standardWidth = 270;
    static constexpr double reach = 5;
    static constexpr int steps = 30;
    static constexpr std::chrono::milliseconds stepInterval{8};

    // A splitter of two shown panes side by side and where the narrower one's inner edge is and should be, in the
    // splitter's coordinates.
    struct Divider {
        QPointer<QSplitter> split;
        double position;
        double target;
        // Whether the side panel is the left pane.
        bool panelFirst;
        // The splitter's width when measured: a right panel keeps its width while a slide of another divider
        // widens its splitter.
        double width;
    };

    // The canvas may be none; the window and the canvas outlive the reset or go with it.
    DividerReset(QWidget *window, CanvasWidget *canvas, std::unique_ptr<SingleShotTimer> step = SingleShotTimer::make(),
                 QObject *parent = nullptr);

    // The splitters of the widget's tree, the widget first, then depth first in child order.
    static QList<QSplitter *> splitViews(QWidget *view);
    static QList<Divider> dividers(QWidget *view);
    // How far along its way a divider is after step k of the slide: 1 − (1 − k/30)³.
    static double fraction(int step);

    // Whether the double-click at this global point hit a divider; when it did, the dividers glide back.
    bool resetDivider(QPoint global);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void advance();
    static void place(const Divider &divider, double position);

    QPointer<QWidget> m_window;
    QPointer<CanvasWidget> m_canvas;
    std::unique_ptr<SingleShotTimer> m_step;
    QList<Divider> m_sliding;
    int m_stepsDone = 0;
};

} // namespace vorla
