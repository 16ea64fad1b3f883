#pragma once

#include "App/InspectorSections/ShapePaintSection.h"

namespace vorla {

// The fill of the selected drawn shapes, shown when the last of them is a closed shape. The header's button
// adds a solid white fill or removes it; the rows edit it through the shape paints' write path, carrying what
// changed on the last shape over to the others.
class ShapeFillSection : public ShapePaintSection {
public:
    ShapeFillSection(InspectorController &inspector, QPointer<CanvasController> canvas);

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;

private:
    void addOrRemove() override;
};

} // namespace vorla
