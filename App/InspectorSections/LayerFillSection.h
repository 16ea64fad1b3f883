#pragma once

#include "App/Inspector/InspectorSection.h"
#include "App/InspectorSections/PaintRows.h"
#include "Editor/EditorCommand.h"
#include "Editor/EditorDocument.h"
#include "IconFormat/Appearance.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

namespace vorla {

class CanvasController;
class InspectorSectionView;

// The fill of the selected layers ("fill" in the file), which paints a layer's artwork in place of its own
// colours and may take its own value per appearance: each edit writes the edited appearance only and names it,
// and the kind row carries the override marker whose menu resets that appearance's value. Titled "Fill" for
// artwork and "Layer Fill" for a drawn shape, whose own paints have sections of their own.
class LayerFillSection : public InspectorSection {
public:
    using GradientChange =
        std::function<Fill(const QList<IconColor> &colors, const GradientOrientation &orientation, QSizeF size)>;

    LayerFillSection(InspectorController &inspector, QPointer<CanvasController> canvas);

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;
    void didHide() override;
    void scopeDidChange() override;

    // The paint set for the appearance on the last layer, carried over to the others: a layer that has its own
    // value there takes only what changed; a layer whose fill cannot be read is left alone. None when nothing
    // changes.
    static std::optional<EditorCommand> fillCommand(const EditorDocument &document, const QList<LayerID> &ids,
                                                    const std::optional<Fill> &fill, const Appearance &appearance);
    // Each layer whose fill in the appearance is a linear gradient turned, pointed or swapped in its own frame.
    static std::optional<EditorCommand> gradientCommand(const EditorDocument &document, const QList<LayerID> &ids,
                                                        const Appearance &appearance,
                                                        const QHash<LayerID, QSizeF> &sizes,
                                                        const GradientChange &change);

    PaintRows *paint() const { return m_paint.get(); }
    InspectorSectionView *sectionView() const { return m_section; }

private:
    void setFill(const std::optional<Fill> &fill, const QString &name, bool live);
    std::optional<PaintRows::Gradient> gradient(const std::optional<Fill> &fill, const InspectorContext &context);
    void changeGradients(const QString &name, bool live, const QHash<LayerID, QSizeF> &sizes,
                         const GradientChange &change);

    QPointer<CanvasController> m_canvas;
    QList<LayerID> m_ids;
    InspectorSectionView *m_section = nullptr;
    std::unique_ptr<PaintRows> m_paint;
};

} // namespace vorla
