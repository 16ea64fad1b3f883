#pragma once

#include "Rendering/Rendition.h"

#include "App/Previews/SelectableButton.h"

#include <QImage>

namespace vorla {

// One rendition's thumbnail on the appearance bar: the rendered image (or a placeholder) with a ring that shows
// the accent while selected. Acts on a release inside it, as buttons do; tells when the pointer enters and
// leaves.
class ThumbnailButton : public SelectableButton {
    Q_OBJECT
public:
    static constexpr double side = 28;
    static constexpr double padding = 3;

    ThumbnailButton(Rendition rendition, QWidget *parent = nullptr);

    Rendition rendition() const { return m_rendition; }
    // A null image shows the placeholder.
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Rendition m_rendition;
    QImage m_image;
};

} // namespace vorla
