#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace vorla {

// The badge at the canvas's top left while elements are soloed: "Solo: " and what is soloed, and a button that
// shows everything again.
class SoloBadge : public QWidget {
public:
    explicit SoloBadge(QWidget *parent = nullptr);

    void setName(const QString &name);
    QString text() const;
    QToolButton *closeButton() const { return m_close; }

    std::function<void()> end = [] {};

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
    QToolButton *m_close;
};

} // namespace vorla
