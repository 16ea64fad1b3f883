#include "App/Window/MessageBanner.h"

#include "App/Shell/GlassSurface.h"

#include <QPainter>

namespace vorla {

namespace {

constexpr int horizontalPadding = 14;
constexpr int verticalPadding = 8;

} // namespace

MessageBanner::MessageBanner(std::unique_ptr<SingleShotTimer> timer, QWidget *parent)
    : QWidget(parent), m_timer(std::move(timer)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void MessageBanner::post(const QString &text) {
    m_text = text;
    setVisible(!text.isEmpty());
    if (text.isEmpty()) {
        m_timer->stop();
        return;
    }
    adjustSize();
    update();
    m_timer->start(showing, [this] { expired(); });
}

QSize MessageBanner::sizeHint() const {
    const QSize text = fontMetrics().size(Qt::TextSingleLine, m_text);
    return text + QSize(2 * horizontalPadding, 2 * verticalPadding);
}

void MessageBanner::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    GlassSurface::paint(painter, GlassSurface::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)), palette());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace vorla
