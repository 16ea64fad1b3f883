#pragma once

#include <QWidget>

#include <functional>

namespace vorla {

// A section's header row: its title and its accessories. While the section's box is hidden, the header lights
// up under the pointer and a click anywhere on it clicks its first accessory (a section's on/off switch).
class SectionHeaderView : public QWidget {
    Q_OBJECT
public:
    explicit SectionHeaderView(QWidget *parent = nullptr);

    // The control a click on the header performs, or none.
    std::function<QWidget *()> target = [] { return static_cast<QWidget *>(nullptr); };
    bool isLit() const { return m_lit; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void light();
    void setLit(bool lit);

    bool m_hovered = false;
    bool m_lit = false;
};

} // namespace vorla
