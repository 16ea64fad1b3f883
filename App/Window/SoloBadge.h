#pragma once

#include "App/Shell/BannerFrame.h"

#include <functional>

class QLabel;

namespace vorla {

class CloseButton;

// The badge at the canvas's top left while elements are soloed: "Solo: " and what is soloed, and a button that
// shows everything again.
class SoloBadge : public BannerFrame {
    Q_OBJECT
public:
    static constexpr int nameWidth = 320;

    explicit SoloBadge(QWidget *parent = nullptr);

    void setName(const QString &name);
    // The whole text, before it is cut to one line.
    QString text() const;
    CloseButton *closeButton() const { return m_close; }

    std::function<void()> end = [] {};

private:
    QLabel *m_label;
    CloseButton *m_close;
};

} // namespace vorla
