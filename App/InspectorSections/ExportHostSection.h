#pragma once

#include "App/Inspector/InspectorSection.h"

#include <QPointer>

namespace vorla {

// With nothing selected, puts the window's export section into the column. The window keeps one export
// section and updates it itself (icon name, availability, thumbnails); the host only places it, again only
// when the window hands over another one, so an update never rebuilds it.
class ExportHostSection : public InspectorSection {
public:
    explicit ExportHostSection(InspectorController &inspector);

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;

    QWidget *hosted() const { return m_hosted; }

private:
    void host();

    QPointer<QWidget> m_container;
    QPointer<QWidget> m_hosted;
};

} // namespace vorla
