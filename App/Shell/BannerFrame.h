#pragma once

#include <QMargins>
#include <QWidget>

class QAbstractAnimation;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QPropertyAnimation;

namespace vorla {

// The floating glass of the window's banners: a row of content in the callout font on a capsule of glass,
// 14 by 8 points in from its edge unless told otherwise. It fades in each time it is shown, and fades out when
// setShown(false) takes it away while it is on screen.
class BannerFrame : public QWidget {
    Q_OBJECT
public:
    explicit BannerFrame(QWidget *parent = nullptr) : BannerFrame(QMargins(14, 8, 14, 8), parent) {}
    BannerFrame(const QMargins &padding, QWidget *parent = nullptr);

    // Holds the banner's content, vertically centred.
    QHBoxLayout *row() const { return m_row; }

    // Shows the banner, or fades it out and then hides it; one that is not on screen goes at once. Showing it
    // again during the fade brings it back from where the fade had got to.
    void setShown(bool shown);
    // Whether the banner is wanted: true while it shows or fades in, false while it fades out or is hidden.
    bool isShown() const { return m_shown && !isHidden(); }
    // The fade under way, for tests that finish it at once.
    QAbstractAnimation *fade() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fadeTo(double opacity);

    QHBoxLayout *m_row;
    QGraphicsOpacityEffect *m_opacity;
    QPropertyAnimation *m_fade;
    bool m_shown = true;
};

} // namespace vorla
