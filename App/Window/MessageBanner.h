#pragma once

#include "App/Shell/SingleShotTimer.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace vorla {

// The window's transient note at the top of the canvas: a line of text on glass. It asks to be cleared 3 seconds
// after the latest posting; a newer posting, the same text too, starts the wait again.
class MessageBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds showing{3000};

    explicit MessageBanner(std::unique_ptr<SingleShotTimer> timer = SingleShotTimer::make(), QWidget *parent = nullptr);

    // Shows a newly posted text; an empty one hides the banner.
    void post(const QString &text);
    QString text() const { return m_text; }

    // Asked when the wait for the shown posting ends.
    std::function<void()> expired = [] {};

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    std::unique_ptr<SingleShotTimer> m_timer;
};

} // namespace vorla
