#pragma once

#include "App/InspectorSections/ShapePaintSection.h"
#include "Shapes/ParametricShape.h"

#include <QImage>
#include <QList>

#include <functional>
#include <optional>

namespace vorla {

// The stroke of the selected drawn shapes: whether there is one, its paint, width, width profile (six presets,
// a custom profile, flipping), the width and position of the profile stop selected on the canvas, and where it
// lies, how it ends and how it turns corners. The last selected shape decides which rows show; every selected
// shape takes each edit. A shape's stroke is the same in every appearance: no undo name here takes a suffix,
// and while another appearance is edited a note says so.
class StrokeSection : public ShapePaintSection {
public:
    StrokeSection(InspectorController &inspector, QPointer<CanvasController> canvas);
    ~StrokeSection() override;

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;

    // A profile's menu picture: a bar 30 × 12 whose width follows the profile, black on clear, for tinting.
    static QImage glyph(const std::optional<WidthProfile> &profile);
    // The presets' pictures, drawn once per run and shared by every stroke section.
    static const QImage &presetGlyph(WidthProfile::Preset preset);
    // The profile with stop `index` moved to the position, held between its neighbours (0 and 1 at the ends).
    static WidthProfile moving(qsizetype index, const WidthProfile &profile, double position);
    // Stop `index`'s relative width for a width of `points` on a stroke `strokeWidth` wide.
    static double relativeWidth(double points, double strokeWidth);

    const NumberRow &widthRow() const { return m_width; }
    PopUpControl *profilePopUp() const { return m_profile; }
    SymbolButton *flipButton() const { return m_flip; }
    InspectorRow *profileRow() const { return m_profileRow; }
    const NumberRow &pointWidthRow() const { return m_pointWidth; }
    const NumberRow &pointPositionRow() const { return m_pointPosition; }
    const ChoiceRow &positionRow() const { return m_position; }
    const ChoiceRow &endsRow() const { return m_ends; }
    const ChoiceRow &cornersRow() const { return m_corners; }
    InspectorRow *noteRow() const { return m_note; }

private:
    using Change = std::function<void(ParametricShape::Stroke &)>;

    void stroke(const QString &name, bool live, const Change &change);
    void showProfile(const std::optional<WidthProfile> &profile, bool mixed);
    void showWidthPoint(const ParametricShape &shape);
    void addOrRemove() override;
    void chooseProfile(int index);
    void setPointWidth(double points, bool live);
    void setPointPosition(double position, bool live);
    // The profile of the one shape whose stop is selected, when that stop still exists.
    std::optional<WidthProfile> selectedStopProfile() const;

    NumberRow m_width{};
    RowLabelView *m_profileLabel;
    PopUpControl *m_profile;
    SymbolButton *m_flip = nullptr;
    InspectorRow *m_profileRow = nullptr;
    std::optional<int> m_widthPoint;
    NumberRow m_pointWidth{};
    NumberRow m_pointPosition{};
    ChoiceRow m_position{};
    ChoiceRow m_ends{};
    ChoiceRow m_corners{};
    InspectorRow *m_note = nullptr;
    // None stands for "Custom".
    QList<std::optional<WidthProfile::Preset>> m_profileChoices;
    // Outer none: never shown.
    std::optional<std::optional<WidthProfile>> m_shownProfile;
};

} // namespace vorla
