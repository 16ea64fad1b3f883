/*
 * Fills the inspector rows for the stroke of the selected drawn shapes and turns edits in those
 * rows into document changes. The rows are built once in makeView, and each update then refills
 * them, showing the last selected shape's values and marking a value as mixed where the selection
 * differs. Edits take one of two routes: width, ends, corners and profile go through stroke(),
 * which changes a shape's stroke geometry, while the position and the presence of a stroke go
 * through ShapePaints::set. The selected width point is remembered by update as a stop index, and
 * the two width point setters check it against the document again before they edit.
 */
#include "App/InspectorSections/StrokeSection.h"

#include "App/Inspector/Differ.h"
#include "App/Inspector/InspectorBox.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Inspector/SymbolButton.h"
#include "App/Inspector/WrappingLabel.h"
#include "App/InspectorSections/SectionScope.h"
#include "App/InspectorSections/ShapePaints.h"
#include "Editor/Operations/PaintEditing.h"
#include "Editor/Operations/ShapeEditing.h"
#include "Platform/Path.h"
#include "Shapes/StrokeOutline.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

const QString strokeTitle = QStringLiteral("Stroke");
// Field limits for the stroke width, as opposed to a single point's width, whose upper limit
// depends on the stroke and is worked out in showWidthPoint.
const NumberFormat widthFormat{1, QString(), 0.5, 10000, 1};
const NumberFormat positionFormat{100, QStringLiteral("%"), 0, 1, 1};
const QSize glyphSize(30, 12);
// Glyphs are drawn at twice their size so that they stay sharp on dense screens.
constexpr double glyphScale = 2;

NumberFormat pointWidthFormat(double maximum) { return {1, QString(), 0, maximum, 1}; }

// The last entry is the width point's index, or an empty variant when there is none. Selecting
// another point of the same shape therefore gives a different scope although the layer ids stay
// the same.
QVariant scopeOf(const QList<LayerID> &ids, std::optional<int> widthPoint) {
    QVariantList scope = SectionScope::of(ids).toList();
    scope.append(widthPoint ? QVariant(*widthPoint) : QVariant());
    return scope;
}

// Recolours a glyph by its alpha alone: SourceIn keeps the coverage already drawn and replaces the
// colour. The work is done on a copy because the glyph may be one of the shared preset images. The
// painter has to end before the image is turned into a pixmap.
QIcon tinted(const QImage &glyph, const QColor &colour) {
    QImage image = glyph.copy();
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

// Gives -1 when the value is absent, as indexOf does.
template <typename T> int indexIn(const QList<T> &all, const T &value) { return int(all.indexOf(value)); }

} // namespace

// The profile label and pop-up are created here and not in makeView, so they exist before there is
// a view to own them; the destructor deals with the case where no view was ever made.
StrokeSection::StrokeSection(InspectorController &inspector, QPointer<CanvasController> canvas)
    : ShapePaintSection(inspector, std::move(canvas), strokeTitle, QStringLiteral("pencil.tip"),
                        &ParametricShape::Paints::stroke, GradientTarget::shapeStroke),
      m_profileLabel(new RowLabelView(QStringLiteral("Profile"), QStringLiteral("scribble.variable"))),
      m_profile(new PopUpControl(QStringLiteral("Profile"))) {
    m_profile->setIconSize(glyphSize);
}

StrokeSection::~StrokeSection() {
    // Until the view takes them, these belong to the section.
    if (!sectionView()) {
        delete m_profileLabel;
        delete m_profile;
    }
}

// Draws the profile as a stroked horizontal line, from x = 4 to x = 26 at y = 6 in a 30 by 12
// glyph. The inset of 4 is half the stroke width of 8, which leaves room for the round cap at a
// relative width of 1. The image holds 60 by 24 pixels with a device pixel ratio of 2, so the
// drawing still uses the logical coordinates.
QImage StrokeSection::glyph(const std::optional<WidthProfile> &profile) {
    QImage image(glyphSize * glyphScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(glyphScale);
    image.fill(Qt::transparent);
    Path centre;
    centre.moveTo(QPointF(4, glyphSize.height() / 2.0));
    centre.lineTo(QPointF(glyphSize.width() - 4, glyphSize.height() / 2.0));
    const Path outline = strokeOutline(centre, 8, profile, ParametricShape::Stroke::Cap::round,
                                       ParametricShape::Stroke::Join::round, 0.05);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path = outline.toQPainterPath();
    // With winding fill, parts of the outline that overlap in the same direction stay filled; the
    // default odd-even rule would leave holes there.
    path.setFillRule(Qt::WindingFill);
    painter.fillPath(path, Qt::black);
    return image;
}

// The images are drawn once, on the first call, and kept for the life of the program, so the
// returned reference stays valid. The lookup is dereferenced without a test and relies on
// allCases() listing each preset that can be passed in.
const QImage &StrokeSection::presetGlyph(WidthProfile::Preset preset) {
    static const QHash<int, QImage> glyphs = [] {
        QHash<int, QImage> made;
        for (WidthProfile::Preset each : WidthProfile::Preset::allCases())
            made.insert(int(each), glyph(each.profile()));
        return made;
    }();
    return *glyphs.find(int(preset));
}

// Holds a stop between its neighbours, so the stops keep their order and an index goes on meaning
// the same stop throughout a drag. With stops at 0, 0.4 and 1, moving index 1 to 1.3 puts it at 1,
// and moving index 0 to 0.6 puts it at 0.4. An index outside the list returns the profile
// unchanged.
WidthProfile StrokeSection::moving(qsizetype index, const WidthProfile &profile, double position) {
    WidthProfile moved = profile;
    if (index < 0 || index >= moved.stops.size())
        return moved;
    const double lower = index == 0 ? 0 : moved.stops[index - 1].position;
    const double upper = index == moved.stops.size() - 1 ? 1 : moved.stops[index + 1].position;
    // std::clamp requires its lower bound not to exceed the upper one, so the bounds are sorted in
    // case the neighbours are themselves out of order.
    moved.stops[index].position = std::clamp(position, std::min(lower, upper), std::max(lower, upper));
    return moved;
}

// Converts a width in points to the multiple of the stroke width that a stop stores: 2 points on a
// stroke of 4 give 0.5. The divisor is held at 0.001 or more to avoid dividing by zero, and the
// result is capped at the profile's maximum. Testing for ratio > 0 turns negative results into 0,
// and NaN as well, because NaN fails the comparison.
double StrokeSection::relativeWidth(double points, double strokeWidth) {
    const double ratio = points / (strokeWidth <= 0.001 ? 0.001 : strokeWidth);
    return ratio > 0 ? std::min(ratio, WidthProfile::maximumWidth) : 0;
}

QWidget *StrokeSection::makeView() {
    InspectorSectionView *section = makePaintView();
    m_profile->onSelect = [this](int index) { chooseProfile(index); };
    // Flipping reverses each selected shape's own profile, so shapes with different profiles keep
    // them; a shape without a profile is left as it is.
    m_flip = new SymbolButton(QStringLiteral("arrow.left.and.right"), QStringLiteral("Flip Width Profile"), QSize(22, 22),
                              [this] {
                                  stroke(QStringLiteral("Flip Width Profile"), false, [](ParametricShape::Stroke &stroke) {
                                      if (stroke.profile)
                                          stroke.profile = stroke.profile->reversed();
                                  });
                              });
    m_profileRow = new InspectorRow(m_profileLabel, {m_profile, m_flip}, false);

    m_width = numberRow(QStringLiteral("Width"), QStringLiteral("lineweight"), widthFormat, QStringLiteral("W"),
                        [this](double value, bool live) {
                            stroke(QStringLiteral("Change Stroke Width"), live,
                                   [value](ParametricShape::Stroke &stroke) { stroke.width = value; });
                        });
    // The limit of 10000 only serves until showWidthPoint sets one that fits the shape's stroke
    // width.
    m_pointWidth = numberRow(QStringLiteral("Point Width"), QStringLiteral("arrow.up.and.down.circle"),
                             pointWidthFormat(10000), QStringLiteral("W"),
                             [this](double value, bool live) { setPointWidth(value, live); });
    m_pointPosition = numberRow(QStringLiteral("Point Position"), QStringLiteral("arrow.left.and.right.circle"),
                                positionFormat, QString(), [this](double value, bool live) { setPointPosition(value, live); });

    // The pop-up's index is used directly as an index into allCases(). The position belongs to the
    // shape's paints and not to its stroke geometry, which is why this edit does not go through
    // stroke().
    m_position = choiceRow(QStringLiteral("Position"), QStringLiteral("square.dashed"), [this](int index) {
        const auto all = ParametricShape::StrokePosition::allCases();
        if (index < 0 || index >= all.size())
            return;
        const ParametricShape::StrokePosition position = all[index];
        ShapePaints::set(inspector(), ids(), QStringLiteral("Change Stroke Position"), false,
                         [position](ParametricShape::Paints &paints) { paints.strokePosition = position; });
    });
    m_ends = choiceRow(QStringLiteral("Ends"), QStringLiteral("line.diagonal"), [this](int index) {
        const auto all = ParametricShape::Stroke::Cap::allCases();
        if (index < 0 || index >= all.size())
            return;
        const ParametricShape::Stroke::Cap cap = all[index];
        stroke(QStringLiteral("Change Ends"), false, [cap](ParametricShape::Stroke &stroke) { stroke.cap = cap; });
    });
    m_corners = choiceRow(QStringLiteral("Corners"), QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"),
                          [this](int index) {
                              const auto all = ParametricShape::Stroke::Join::allCases();
                              if (index < 0 || index >= all.size())
                                  return;
                              const ParametricShape::Stroke::Join join = all[index];
                              stroke(QStringLiteral("Change Corners"), false,
                                     [join](ParametricShape::Stroke &stroke) { stroke.join = join; });
                          });
    // These titles must stand in the same order as allCases() of their types. Both directions go
    // by index alone: the handlers above read a choice with it, and update selects one with it.
    m_position.popUp->setChoices({QStringLiteral("Inside"), QStringLiteral("Center"), QStringLiteral("Outside")});
    m_ends.popUp->setChoices({QStringLiteral("Flat"), QStringLiteral("Round"), QStringLiteral("Square")});
    m_corners.popUp->setChoices({QStringLiteral("Sharp"), QStringLiteral("Round"), QStringLiteral("Cut")});

    section->add({m_width.row, m_profileRow, m_pointWidth.row, m_pointPosition.row, m_position.row, m_ends.row,
                  m_corners.row});
    return section;
}

// The last selected shape decides, as it does for the values shown; the paints of the others are
// not consulted.
bool StrokeSection::shows(const InspectorContext &context) {
    const QList<LayerID> &shapes = context.shapes();
    return !shapes.isEmpty() && paints(context.document(), shapes.back()).has_value();
}

void StrokeSection::update(const InspectorContext &context) {
    const std::optional<ParametricShape::Paints> shown = takeShapes(context);
    const QList<LayerID> &ids = this->ids();
    const std::optional<WidthPointSelection> &selected = context.widthPoint();
    // A width point counts only when exactly one shape is selected and the point lies on that
    // shape. Otherwise its index could be applied to another shape's stops.
    m_widthPoint = ids.size() == 1 && selected && selected->layer == ids.front() ? std::optional<int>(selected->index)
                                                                                  : std::nullopt;
    setScope(scopeOf(ids, m_widthPoint));
    InspectorSectionView *section = sectionView();
    if (!shown || !section)
        return;
    const EditorDocument &document = context.document();
    const std::optional<ParametricShape> last = document.shape(ids.back());
    if (!last)
        return;
    // Without a stroke, the section stays visible in the light appearance with its rows hidden,
    // and disappears entirely in other appearances.
    const bool isDefault = context.appearance().rawValue() == QStringLiteral("light");
    setHiddenIfChanged(section->box(), isDefault && !has());
    for (QWidget *row : {static_cast<QWidget *>(paint()->kindRow()), static_cast<QWidget *>(m_width.row),
                         static_cast<QWidget *>(m_profileRow), static_cast<QWidget *>(m_position.row),
                         static_cast<QWidget *>(m_ends.row), static_cast<QWidget *>(m_corners.row)})
        setHiddenIfChanged(row, !has());
    // Made on the first update that gets this far and then reused, so it is added below the rows
    // from makeView. Later updates only show or hide it.
    if (!m_note) {
        m_note = new InspectorRow(
            WrappingLabel::inspectorNote(QStringLiteral("A shape's fill and stroke are the same in every appearance.")));
        section->add({m_note});
    }
    setHiddenIfChanged(m_note, isDefault);

    // The two width point rows are missing from the loop above because their visibility also
    // depends on the selected point, so they have to be hidden here before returning.
    if (!has()) {
        setHiddenIfChanged(m_pointWidth.row, true);
        setHiddenIfChanged(m_pointPosition.row, true);
        paint()->hide();
        return;
    }
    showPaint(context, *shown);

    // An entry is kept even for a shape without paints, as an empty optional, so that such a shape
    // counts as differing from one that has a position.
    QList<std::optional<ParametricShape::StrokePosition>> positions;
    QList<ParametricShape> shapes;
    for (const LayerID &id : ids) {
        const std::optional<ParametricShape::Paints> own = paints(document, id);
        positions.append(own ? std::optional(own->strokePosition) : std::nullopt);
        if (const std::optional<ParametricShape> shape = document.shape(id))
            shapes.append(*shape);
    }

    QList<double> widths;
    QList<std::optional<WidthProfile>> profiles;
    QList<int> caps;
    QList<int> joins;
    for (const ParametricShape &shape : std::as_const(shapes)) {
        widths.append(shape.stroke.width);
        profiles.append(shape.stroke.profile);
        caps.append(int(shape.stroke.cap));
        joins.append(int(shape.stroke.join));
    }
    // The field gets the last shape's width together with a flag telling whether the selection has
    // differing widths.
    m_width.field->show(last->stroke.width, differ(widths));
    m_width.field->setEnabled(true);
    m_width.label->setCanScrub(true);
    showProfile(last->stroke.profile, differ(profiles));
    showWidthPoint(*last);

    // Position applies to closed shapes and ends to open ones, so exactly one of the two rows is
    // visible. The last shape decides this even when the selection holds both sorts. Differing
    // values leave the pop-up without a selected choice.
    const bool closed = last->isClosed();
    setHiddenIfChanged(m_position.row, !closed);
    setHiddenIfChanged(m_ends.row, closed);
    if (closed) {
        m_position.popUp->select(differ(positions) ? std::nullopt
                                                   : std::optional<int>(indexIn(ParametricShape::StrokePosition::allCases(),
                                                                                shown->strokePosition)));
    } else {
        m_ends.popUp->select(differ(caps) ? std::nullopt
                                          : std::optional<int>(indexIn(ParametricShape::Stroke::Cap::allCases(),
                                                                       last->stroke.cap)));
    }
    using Kind = ParametricShape::Kind;
    // The corners row is limited to these three kinds; for other kinds it is hidden and its pop-up
    // is not refreshed.
    const Kind::Case kind = last->kind.kindCase();
    const bool hasCorners = kind == Kind::rectangle || kind == Kind::chart || kind == Kind::path;
    setHiddenIfChanged(m_corners.row, !hasCorners);
    if (hasCorners)
        m_corners.popUp->select(differ(joins) ? std::nullopt
                                              : std::optional<int>(indexIn(ParametricShape::Stroke::Join::allCases(),
                                                                           last->stroke.join)));
}

// Rebuilds the choices only when the profile or the text colour has changed, and otherwise just
// updates the selection. m_profileChoices runs parallel to the titles and icons, so that
// chooseProfile can map an index back to a preset.
void StrokeSection::showProfile(const std::optional<WidthProfile> &profile, bool mixed) {
    const std::optional<WidthProfile::Preset> preset = WidthProfile::Preset::from(profile);
    const QColor colour = m_profile->palette().color(QPalette::Text);
    // The glyphs are images tinted with the text colour, so a palette that changed draws them again too.
    if (!m_shownProfile || *m_shownProfile != profile || m_profileTint != colour) {
        m_shownProfile = profile;
        m_profileTint = colour;
        m_profileChoices.clear();
        QStringList titles;
        QList<QIcon> images;
        for (WidthProfile::Preset each : WidthProfile::Preset::allCases()) {
            m_profileChoices.append(each);
            titles.append(each.title());
            images.append(tinted(presetGlyph(each), colour));
        }
        // A profile that matches no preset gets an extra entry at the end, drawn from the profile
        // itself. Its empty optional is what indexOf finds below when preset is empty, and what
        // makes chooseProfile ignore the entry.
        if (!preset) {
            m_profileChoices.append(std::nullopt);
            titles.append(QStringLiteral("Custom"));
            images.append(tinted(glyph(profile), colour));
        }
        m_profile->setChoices(titles, images);
    }
    m_profile->select(mixed ? std::nullopt : std::optional<int>(int(m_profileChoices.indexOf(preset))));
    // This follows the last shape alone, so the button is disabled when that shape has no profile
    // even if others in the selection have one.
    m_flip->setEnabled(profile.has_value());
    setHiddenIfChanged(m_profileRow, false);
}

// Fills the rows for the selected stop, or hides both when no point is selected or its index no
// longer fits the stops. A shape without a profile is treated as having no stops.
void StrokeSection::showWidthPoint(const ParametricShape &shape) {
    const QList<WidthProfile::Stop> stops = shape.stroke.profile ? shape.stroke.profile->stops : QList<WidthProfile::Stop>();
    if (!m_widthPoint || *m_widthPoint < 0 || *m_widthPoint >= stops.size()) {
        setHiddenIfChanged(m_pointWidth.row, true);
        setHiddenIfChanged(m_pointPosition.row, true);
        return;
    }
    const int index = *m_widthPoint;
    const double width = shape.stroke.width;
    // A stop stores a multiple of the stroke width while the row shows points, so the upper limit
    // grows with the stroke. On a stroke of 4, a stop of 0.5 is shown as 2.
    const NumberFormat format = pointWidthFormat(WidthProfile::maximumWidth * width);
    if (m_pointWidth.field->format() != format)
        m_pointWidth.field->setFormat(format);
    // Dragging on the label has its own limits, which must follow the field's. The scrub is read
    // as a copy, so it has to be set again after the change.
    if (std::optional<Scrub> scrub = m_pointWidth.label->scrub(); scrub && scrub->maximum != format.maximum) {
        scrub->minimum = 0;
        scrub->maximum = format.maximum;
        scrub->step = 1;
        m_pointWidth.label->setScrub(scrub);
    }
    setHiddenIfChanged(m_pointWidth.row, false);
    m_pointWidth.field->show(width * stops[index].width, false);
    m_pointWidth.field->setEnabled(true);
    m_pointWidth.label->setCanScrub(true);
    // Only an inner stop has a position to edit: with three stops the row appears for index 1
    // alone. Below three stops it never appears.
    setHiddenIfChanged(m_pointPosition.row, !(index > 0 && index < stops.size() - 1));
    m_pointPosition.field->show(stops[index].position, false);
    m_pointPosition.field->setEnabled(true);
    m_pointPosition.label->setCanScrub(true);
}

// Applies one change to the stroke geometry of the selected shapes, as a single command, working
// on a copy of each shape. The mapping captures change by reference, so it is valid only until
// this method returns. Nothing happens unless the inspector is editing.
void StrokeSection::stroke(const QString &name, bool live, const Change &change) {
    if (!inspector().editing())
        return;
    const auto command = setShapesCommand(inspector().document(), ids(), [&change](const ParametricShape &shape) {
        ParametricShape changed = shape;
        change(changed.stroke);
        return changed;
    });
    inspector().perform(command, name, live);
}

// Removing clears only the stroke's paint; this change does not touch the width, profile, ends or
// corners.
void StrokeSection::addOrRemove() {
    if (has()) {
        ShapePaints::set(inspector(), ids(), QStringLiteral("Remove Stroke"), false,
                         [](ParametricShape::Paints &paints) { paints.stroke.reset(); });
        return;
    }
    // Whether the last shape is closed sets the position for the whole selection: inside if it is
    // closed, center if it is open or there is no shape.
    const std::optional<ParametricShape> last =
        ids().isEmpty() ? std::nullopt : inspector().document().shape(ids().back());
    const bool closed = last && last->isClosed();
    ShapePaints::set(inspector(), ids(), QStringLiteral("Add Stroke"), false, [closed](ParametricShape::Paints &paints) {
        paints.stroke = Fill::solid(IconColor::black());
        paints.strokePosition =
            closed ? ParametricShape::StrokePosition::inside : ParametricShape::StrokePosition::center;
    });
}

// The index refers to the list showProfile built last. The custom entry has no preset behind it,
// so choosing it changes nothing.
void StrokeSection::chooseProfile(int index) {
    if (index < 0 || index >= m_profileChoices.size() || !m_profileChoices[index])
        return;
    const std::optional<WidthProfile> profile = m_profileChoices[index]->profile();
    stroke(QStringLiteral("Change Width Profile"), false,
           [profile](ParametricShape::Stroke &stroke) { stroke.profile = profile; });
}

// Reads the shape from the document afresh instead of relying on what update last saw. A result
// guarantees that m_widthPoint is set and within the stops, which lets the two setters below
// dereference it.
std::optional<WidthProfile> StrokeSection::selectedStopProfile() const {
    if (!m_widthPoint || ids().size() != 1)
        return std::nullopt;
    const std::optional<ParametricShape> shape = inspector().document().shape(ids().front());
    if (!shape || !shape->stroke.profile || *m_widthPoint < 0 || *m_widthPoint >= shape->stroke.profile->stops.size())
        return std::nullopt;
    return shape->stroke.profile;
}

void StrokeSection::setPointWidth(double points, bool live) {
    // The stop may have gone since the rows were filled (an undo): then there is nothing to edit.
    if (!selectedStopProfile())
        return;
    const int index = *m_widthPoint;
    stroke(QStringLiteral("Change Point Width"), live, [index, points](ParametricShape::Stroke &stroke) {
        if (!stroke.profile || index >= stroke.profile->stops.size())
            return;
        // The width comes from the stroke being changed, so the ratio matches the shape it is
        // stored in: 6 points on a stroke of 8 are stored as 0.75.
        stroke.profile->stops[index].width = relativeWidth(points, stroke.width);
    });
}

// The position is a fraction, not a percentage, and moving() holds it between the neighbouring
// stops, so a drag past a neighbour stops there.
void StrokeSection::setPointPosition(double position, bool live) {
    if (!selectedStopProfile())
        return;
    const int index = *m_widthPoint;
    stroke(QStringLiteral("Move Width Point"), live, [index, position](ParametricShape::Stroke &stroke) {
        if (stroke.profile)
            stroke.profile = moving(index, *stroke.profile, position);
    });
}

} // namespace vorla
