#pragma once

#include "App/Shell/BannerFrame.h"
#include "App/Shell/SingleShotTimer.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QLabel;

namespace vorla {

// The window's transient note at the top of the canvas. It asks to be cleared 3 seconds after the latest
// posting; a newer posting, of the same text too, starts the wait again.
class MessageBanner : public BannerFrame {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds showing{3000};

    explicit MessageBanner(std::unique_ptr<SingleShotTimer> timer = SingleShotTimer::make(), QWidget *parent = nullptr);

    // Shows a newly posted text; an empty one fades the banner out.
    void post(const QString &text);
    // What the banner says; empty once it is going away.
    QString text() const;

    // Asked when the wait for the shown posting ends.
    std::function<void()> expired = [] {};

private:
    QLabel *m_label;
    std::unique_ptr<SingleShotTimer> m_timer;
};

} // namespace vorla
