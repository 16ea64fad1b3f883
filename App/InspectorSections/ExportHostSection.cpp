/*
 * Keeps a margin-free container in the column and swaps into it whichever export widget the
 * controller currently points to; makeView and update both go through host, which does nothing
 * until the container exists.
 */
#include "App/InspectorSections/ExportHostSection.h"

#include "App/Inspector/InspectorContext.h"

#include <QVBoxLayout>

namespace vorla {

ExportHostSection::ExportHostSection(InspectorController &inspector) : InspectorSection(inspector) {}

QWidget *ExportHostSection::makeView() {
    m_container = new QWidget;
    auto *layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    host();
    return m_container;
}

bool ExportHostSection::shows(const InspectorContext &context) {
    return context.selection().isEmpty() && inspector().exportSection;
}

void ExportHostSection::update(const InspectorContext &) { host(); }

void ExportHostSection::host() {
    QWidget *current = inspector().exportSection;
    // A QPointer turns null once its widget is deleted, so a replacement is noticed even after
    // that.
    if (!m_container || current == m_hosted)
        return;
    // An earlier section stays hidden in the container until its window deletes it, or the column goes.
    if (m_hosted && m_hosted->parentWidget() == m_container) {
        // removeWidget leaves the container as parent, so without hide the old section would stay
        // visible.
        m_container->layout()->removeWidget(m_hosted);
        m_hosted->hide();
    }
    m_hosted = current;
    if (m_hosted) {
        m_container->layout()->addWidget(m_hosted);
        m_hosted->show();
    }
}

} // namespace vorla
