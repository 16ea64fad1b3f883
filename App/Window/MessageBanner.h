#pragma once

#include "App/Shell/BannerFrame.h"
#include "App/Shell/SingleShotTimer.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QLabel;

namespace vorla {

class CloseButton;

// The window's note at the top of the canvas. A passing note asks to be cleared 3 seconds after the latest posting;
// a newer posting, of the same text too, starts the wait again. A lasting one (why something the user asked for
// was refused) stays with a close button until closed or replaced: read at the user's pace, not the banner's.
// Its words wrap within the width it is given, so that no end of them is ever cut off.
class MessageBanner : public BannerFrame {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds showing{3000};
    // Longer lines are hard to follow: a longer text wraps at this width even on a wide canvas.
    static constexpr int readableWidth = 560;

    explicit MessageBanner(std::unique_ptr<SingleShotTimer> timer = SingleShotTimer::make(), QWidget *parent = nullptr);

    enum class Keeping { moment, untilClosed };
    // Shows a newly posted text; an empty one fades the banner out.
    void post(const QString &text, Keeping keeping = Keeping::moment);
    // What the banner says; empty once it is going away.
    QString text() const;
    // Whether the shown text stays until closed.
    bool isLasting() const;

    // The widest the banner may be, where it is placed.
    void setWidthLimit(int width);
    // The text on one line when it fits within the width limit (and the readable width), else wrapped to it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    QLabel *label() const { return m_label; }
    CloseButton *closeButton() const { return m_close; }

    // Asked when the wait for the shown posting ends.
    std::function<void()> expired = [] {};
    // Asked when the user closes a lasting text.
    std::function<void()> closed = [] {};

private:
    QLabel *m_label;
    CloseButton *m_close;
    std::unique_ptr<SingleShotTimer> m_timer;
    int m_widthLimit = readableWidth;
};

} // namespace vorla
