/*
 * Shows the solo line cut to `nameWidth` pixels, next to a button that calls `end`; the uncut line
 * is kept in the label's tooltip, where text() reads it back.
 */
#include "App/Window/SoloBadge.h"

#include "App/Shell/CloseButton.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vorla {

SoloBadge::SoloBadge(QWidget *parent)
    : BannerFrame(QMargins(12, 6, 12, 6), parent), m_label(new QLabel),
      m_close(new CloseButton(tr("Show All"), tr("Show everything"), [this] { end(); })) {
    m_label->setTextFormat(Qt::PlainText);
    row()->setSpacing(6);
    row()->addWidget(m_label);
    row()->addWidget(m_close);
    hide();
}

void SoloBadge::setName(const QString &name) {
    const QString text = tr("Solo: ") + name;
    // One line: a long name is cut at its end.
    m_label->setText(m_label->fontMetrics().elidedText(text, Qt::ElideRight, nameWidth));
    m_label->setToolTip(text);
    // The new text changes the size the badge needs.
    adjustSize();
}

QString SoloBadge::text() const { return m_label->toolTip(); }

} // namespace vorla
