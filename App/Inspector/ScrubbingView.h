#pragma once

#include "App/Inspector/Scrub.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

namespace vorla {

// A view that turns a horizontal drag into a stream of live values and a click into an action. A press starts
// a scrub once the pointer is 2 points away; every later move sets start + step × the whole displacement (a
// tenth while Alt is held, read on every move), clamped. Without a scrub, presses pass on to the parent, so a
// row label without one lets its row handle the click.
class ScrubbingView : public QWidget {
    Q_OBJECT
public:
    explicit ScrubbingView(QWidget *parent = nullptr);

    const std::optional<Scrub> &scrub() const { return m_scrub; }
    void setScrub(std::optional<Scrub> scrub);

    // Not QWidget's enabled state: a view that cannot scrub still reports clicks.
    bool canScrub() const { return m_canScrub; }
    void setCanScrub(bool enabled);

    // Runs on a release that ended no scrub.
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Called after canScrub changed.
    virtual void enabledChanged() {}

private:
    void refreshCursor();

    std::optional<Scrub> m_scrub;
    bool m_canScrub = true;
    std::optional<QPointF> m_pressed;
    std::optional<double> m_start;
};

} // namespace vorla
