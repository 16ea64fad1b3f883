#pragma once

#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSection.h"

#include <QList>
#include <QRectF>

#include <optional>

namespace vorla {

class WrappingLabel;

// Where the selection sits on the canvas and how large it is, in the edited appearance: the union frame's
// top-left corner and size. X and Y move every element; W and H stretch one stretchable layer, or else scale
// the selection about the frame's top-left corner. Each edit starts from the frame of the live document, so
// every step of a scrub continues from the one before.
class LayoutSection : public InspectorSection {
public:
    explicit LayoutSection(InspectorController &inspector);
    ~LayoutSection() override;

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;

    // Why the selection cannot move: a locked reference, else a position the file holds unreadably.
    static QString whyFixed(const QList<ElementID> &elements, const EditorDocument &document);

    NumberFieldView *xField() const { return m_x; }
    NumberFieldView *yField() const { return m_y; }
    NumberFieldView *widthField() const { return m_width; }
    NumberFieldView *heightField() const { return m_height; }
    RowLabelView *positionLabel() const { return m_positionLabel; }
    RowLabelView *sizeLabel() const { return m_sizeLabel; }
    InspectorRow *positionRow() const { return m_positionRow; }
    InspectorRow *sizeRow() const { return m_sizeRow; }
    InspectorRow *noArtworkRow() const { return m_none; }

private:
    std::optional<QRectF> frame() const;
    std::optional<LayerID> stretchable(const EditorDocument &document) const;
    // The selected elements the document still holds: one removed since the last update is left out of an edit.
    QList<ElementID> held(const EditorDocument &document) const;
    double snapped(double value, bool live) const;
    void move(bool live, QPointF by);
    void resize(bool live, QSizeF size);

    QList<ElementID> m_elements;
    InspectorContext::ArtworkSizesOf m_artworkSizes;
    RowLabelView *m_positionLabel;
    RowLabelView *m_sizeLabel;
    NumberFieldView *m_x = nullptr;
    NumberFieldView *m_y = nullptr;
    NumberFieldView *m_width = nullptr;
    NumberFieldView *m_height = nullptr;
    InspectorRow *m_positionRow = nullptr;
    InspectorRow *m_sizeRow = nullptr;
    InspectorRow *m_none = nullptr;
};

} // namespace vorla
