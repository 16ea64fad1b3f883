#include "App/Window/SoloBadge.h"

#include "App/Shell/GlassSurface.h"
#include "App/Shell/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace vorla {

SoloBadge::SoloBadge(QWidget *parent) : QWidget(parent), m_label(new QLabel), m_close(new QToolButton) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 8, 6);
    layout->setSpacing(6);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setMaximumWidth(320);
    m_close->setAutoRaise(true);
    m_close->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), palette()));
    m_close->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_close->setText(tr("Show All"));
    m_close->setToolTip(tr("Show everything"));
    m_close->setAccessibleName(tr("Show All"));
    layout->addWidget(m_label);
    layout->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, [this] { end(); });
    hide();
}

void SoloBadge::setName(const QString &name) {
    const QString text = tr("Solo: ") + name;
    // One line: a long name is cut at the end.
    m_label->setText(m_label->fontMetrics().elidedText(text, Qt::ElideRight, m_label->maximumWidth()));
    m_label->setToolTip(text);
    adjustSize();
}

QString SoloBadge::text() const { return m_label->toolTip(); }

void SoloBadge::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    GlassSurface::paint(painter, GlassSurface::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)), palette());
}

} // namespace vorla
