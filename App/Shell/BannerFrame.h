#pragma once

#include <QMargins>
#include <QWidget>

class QHBoxLayout;
class QPropertyAnimation;

namespace vorla {

// The floating glass of the window's banners: a row of content in the callout font on a capsule of glass,
// 14 by 8 points in from its edge unless told otherwise. It fades in each time it is shown.
class BannerFrame : public QWidget {
    Q_OBJECT
public:
    explicit BannerFrame(QWidget *parent = nullptr) : BannerFrame(QMargins(14, 8, 14, 8), parent) {}
    BannerFrame(const QMargins &padding, QWidget *parent = nullptr);

    // Holds the banner's content, vertically centred.
    QHBoxLayout *row() const { return m_row; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QHBoxLayout *m_row;
    QPropertyAnimation *m_fade;
};

} // namespace vorla
