/*
 * Edits the geometry particular to a shape's kind: corners, line ends, chart values or arc angles.
 * The view holds the rows for all these kinds at once, and an update fills and reveals those that
 * fit the last selected shape. Values are gathered from the whole selection to find mixed ones,
 * but the last shape supplies what is shown. Every edit passes through one method that applies a
 * change to each selected shape, and a change returns kinds it does not handle as they are, so a
 * mixed selection can be edited together.
 */
#include "App/InspectorSections/ShapeSection.h"

#include "App/Inspector/CommitField.h"
#include "App/Inspector/Differ.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/SwitchControl.h"
#include "App/InspectorSections/SectionScope.h"
#include "Editor/Operations/ShapeEditing.h"
#include "Platform/NumberText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

using Kind = ParametricShape::Kind;

// Radii start at zero, while line coordinates may be negative because an end can lie outside the
// shape's box. Angles reach ten full turns either way.
const NumberFormat radiusFormat{1, QString(), 0, 100000, 1};
const NumberFormat lineFormat{1, QString(), -100000, 100000, 1};
const NumberFormat angleFormat{1, QStringLiteral("\u00B0"), -3600, 3600, 0};
// The largest chart value the shape keeps.
constexpr double chartLimit = 1e12;

// Changes only the limits and keeps the rest of the label's scrub. A label without a scrub is left
// alone, and equal limits do not set it again.
void setScrubRange(RowLabelView *label, double minimum, double maximum) {
    std::optional<Scrub> scrub = label->scrub();
    if (!scrub || (scrub->minimum == minimum && scrub->maximum == maximum))
        return;
    scrub->minimum = minimum;
    scrub->maximum = maximum;
    label->setScrub(scrub);
}

// A line coordinate in box points back to a fraction of the box side.
double unit(double points, double side) { return side > 0 ? points / side : 0; }

} // namespace

ShapeSection::ShapeSection(InspectorController &inspector) : InspectorSection(inspector) {}

// A path has a radius at each point, so the largest stands for it: points with 0, 4 and 10 give
// 10, and a path without points gives 0. Other kinds give nothing and so take no part in the
// comparison.
std::optional<double> ShapeSection::cornerRadius(const ParametricShape &shape) {
    if (const auto *rectangle = shape.kind.as<Kind::Rectangle>())
        return rectangle->cornerRadius;
    if (const auto *path = shape.kind.as<Kind::Path>()) {
        double largest = 0;
        for (const PathPoint &point : path->points)
            largest = std::max(largest, point.cornerRadius);
        return largest;
    }
    return std::nullopt;
}

// Any run of commas and white space counts as one separator, so "3, ,8 5" gives 3, 8 and 5. Text
// with fewer than two usable numbers gives nothing, which the caller takes as no edit.
std::optional<QList<double>> ShapeSection::chartValues(const QString &text) {
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QList<double> values;
    for (const QString &piece : text.split(separators, Qt::SkipEmptyParts)) {
        const std::optional<double> value = NumberText::parseDouble(QStringView(piece));
        // What the shape would drop anyway is skipped before counting, so such text never stands in for two
        // numbers and replaces the chart with the placeholder values.
        if (value && std::isfinite(*value) && std::abs(*value) < chartLimit)
            values.append(*value);
    }
    if (values.size() < 2)
        return std::nullopt;
    return values;
}

QString ShapeSection::chartText(const QList<double> &values) {
    QStringList texts;
    // Negative zero compares equal to zero and is replaced by the plain one, so no minus sign can
    // appear before a 0.
    for (double value : values)
        texts.append(NumberText::shortest(value == 0 ? 0.0 : value));
    return texts.join(QStringLiteral(", "));
}

// Keeps the start from passing the end by pushing the end along. For an arc from 30 to 90, a new
// start of 60 gives 60 to 90, and a start of 120 gives 120 to 120.
Kind::Arc ShapeSection::withStart(Kind::Arc arc, double start) {
    arc.start = start;
    arc.end = std::max(start, arc.end);
    return arc;
}

// The mirror case: for an arc from 30 to 90, a new end of 10 pulls the start down and gives 10 to
// 10.
Kind::Arc ShapeSection::withEnd(Kind::Arc arc, double end) {
    arc.end = end;
    arc.start = std::min(end, arc.start);
    return arc;
}

QWidget *ShapeSection::makeView() {
    m_section = new InspectorSectionView(QStringLiteral("Shape"));
    m_radius = numberRow(QStringLiteral("Corner Radius"), QStringLiteral("app.dashed"), radiusFormat, QStringLiteral("R"),
                         [this](double value, bool live) {
                             kind(QStringLiteral("Change Corners"), live, [value](const Kind &current, QSizeF) {
                                 if (const auto *rectangle = current.as<Kind::Rectangle>()) {
                                     Kind::Rectangle changed = *rectangle;
                                     changed.cornerRadius = value;
                                     return Kind(changed);
                                 }
                                 if (const auto *path = current.as<Kind::Path>()) {
                                     Kind::Path changed = *path;
                                     // One value for the whole path, so radii that differed from
                                     // point to point are overwritten.
                                     for (PathPoint &point : changed.points)
                                         point.cornerRadius = std::max(0.0, value);
                                     return Kind(changed);
                                 }
                                 return current;
                             });
                         });
    m_smooth = switchRow(QStringLiteral("Smooth Corners"), QStringLiteral("app"), [this](bool on) {
        kind(QStringLiteral("Change Corners"), false, [on](const Kind &current, QSizeF) {
            if (const auto *rectangle = current.as<Kind::Rectangle>()) {
                Kind::Rectangle changed = *rectangle;
                changed.continuous = on;
                return Kind(changed);
            }
            // Paths share the radius row but have no such switch, so they pass through unchanged.
            return current;
        });
    });
    m_smooth.row->setToolTip(QStringLiteral("Apple's continuous corners, like the icon's own. Off: circular corners."));

    // Each field passes only its own axis and leaves the other empty. Typing an X for several
    // lines therefore lets each keep its own Y.
    auto lineField = [this](const QString &letter, const QString &title, bool end, bool isX) {
        auto *field = track(new NumberFieldView(lineFormat, QString(), letter, title));
        field->set = [this, end, isX](double value, bool live) {
            moveLineEnd(end, isX ? std::optional<double>(value) : std::nullopt,
                        isX ? std::nullopt : std::optional<double>(value), live);
        };
        return field;
    };
    m_startX = lineField(QStringLiteral("X"), QStringLiteral("Start X"), false, true);
    m_startY = lineField(QStringLiteral("Y"), QStringLiteral("Start Y"), false, false);
    m_endX = lineField(QStringLiteral("X"), QStringLiteral("End X"), true, true);
    m_endY = lineField(QStringLiteral("Y"), QStringLiteral("End Y"), true, false);
    m_startRow = new InspectorRow(new RowLabelView(QStringLiteral("Start"), QStringLiteral("arrow.up.to.line")),
                                  {m_startX, m_startY}, false);
    m_endRow = new InspectorRow(new RowLabelView(QStringLiteral("End"), QStringLiteral("arrow.down.to.line")),
                                {m_endX, m_endY}, false);

    m_values = track(new CommitField(QStringLiteral("Values"), Qt::AlignRight));
    m_values->setToolTip(QStringLiteral(
        "Numbers, left to right, separated by commas or spaces. The smallest sits at the bottom, the largest at the top."));
    // Text that does not yield two numbers sends nothing, and the charts keep their values.
    m_values->onCommit = [this](const QString &text) {
        const std::optional<QList<double>> values = chartValues(text);
        if (!values)
            return;
        kind(QStringLiteral("Change Values"), false, [values](const Kind &current, QSizeF) {
            return current.as<Kind::Chart>() ? Kind(Kind::Chart{*values}) : current;
        });
    };
    m_valuesRow = new InspectorRow(new RowLabelView(QStringLiteral("Values"), QStringLiteral("chart.xyaxis.line")),
                                   {m_values}, true);

    // Both angle rows come from here; the flag chooses which end of the arc moves, and the other
    // end follows only when the order would break.
    auto arcRow = [this](const QString &title, bool end) {
        return numberRow(title, QStringLiteral("angle"), angleFormat, QString(), [this, end](double value, bool live) {
            kind(QStringLiteral("Change Arc"), live, [value, end](const Kind &current, QSizeF) {
                if (const auto *arc = current.as<Kind::Arc>())
                    return Kind(end ? withEnd(*arc, value) : withStart(*arc, value));
                return current;
            });
        });
    };
    m_startAngle = arcRow(QStringLiteral("Start Angle"), false);
    m_endAngle = arcRow(QStringLiteral("End Angle"), true);

    m_section->add({m_radius.row, m_smooth.row, m_startRow, m_endRow, m_valuesRow, m_startAngle.row, m_endAngle.row});
    return m_section;
}

// The last shape decides alone. Ellipses, capsules and rings have none of the rows built here, so
// the section stays away for them.
bool ShapeSection::shows(const InspectorContext &context) {
    const QList<LayerID> &shapes = context.shapes();
    if (shapes.isEmpty())
        return false;
    const std::optional<ParametricShape> last = context.document().shape(shapes.back());
    if (!last)
        return false;
    switch (last->kind.kindCase()) {
    case Kind::ellipse:
    case Kind::capsule:
    case Kind::ring:
        return false;
    default:
        break;
    }
    // Selected pen points hand the inspector over to the point section.
    const std::optional<PointSelection> &points = context.pointSelection();
    // Only points of this one shape matter. An empty point list keeps the section, and a point
    // selection on another layer is ignored.
    if (shapes.size() == 1 && points && points->layer == shapes.front())
        return points->indices.isEmpty();
    return true;
}

void ShapeSection::update(const InspectorContext &context) {
    m_ids = context.shapes();
    setScope(SectionScope::of(m_ids));
    if (m_ids.isEmpty() || !m_section)
        return;
    const EditorDocument &document = context.document();
    const std::optional<ParametricShape> last = document.shape(m_ids.back());
    if (!last)
        return;
    // One list for each property, filled only by shapes that have it. A line beside a rectangle
    // adds no radius and so cannot make the radius mixed, while rectangles and paths are compared
    // with each other.
    QList<double> radii;
    QList<double> startXs, startYs, endXs, endYs;
    QList<double> starts, ends;
    QList<QList<double>> charts;
    for (const LayerID &id : std::as_const(m_ids)) {
        const std::optional<ParametricShape> shape = document.shape(id);
        if (!shape)
            continue;
        if (const std::optional<double> radius = cornerRadius(*shape))
            radii.append(*radius);
        if (const auto *line = shape->kind.as<Kind::Line>()) {
            // Ends are stored as fractions of the box and compared in points, as the fields show
            // them. A start at 0.25 is 50 in a box 200 wide but 100 in one 400 wide, so those two
            // read as mixed.
            startXs.append(line->from.x() * shape->size.width());
            startYs.append(line->from.y() * shape->size.height());
            endXs.append(line->to.x() * shape->size.width());
            endYs.append(line->to.y() * shape->size.height());
        }
        if (const auto *arc = shape->kind.as<Kind::Arc>()) {
            starts.append(arc->start);
            ends.append(arc->end);
        }
        if (const auto *chart = shape->kind.as<Kind::Chart>())
            charts.append(chart->values);
    }

    const Kind::Case kindCase = last->kind.kindCase();
    if (const auto *arc = last->kind.as<Kind::Arc>()) {
        m_startAngle.field->show(arc->start, differ(starts));
        m_endAngle.field->show(arc->end, differ(ends));
        for (const NumberRow *row : {&m_startAngle, &m_endAngle}) {
            row->field->setEnabled(true);
            row->label->setCanScrub(true);
        }
    } else if (const auto *rectangle = last->kind.as<Kind::Rectangle>()) {
        m_radius.field->show(rectangle->cornerRadius, differ(radii));
        // Dragging stops at half the shorter side, unless the stored radius is already larger. A
        // 200 by 80 box gives 40, but with a stored radius of 60 the limit is 60, so the current
        // value stays within the range.
        const double halfShorter = std::min(last->size.width(), last->size.height()) / 2;
        setScrubRange(m_radius.label, 0, std::max(rectangle->cornerRadius, halfShorter));
        if (m_smooth.control->isChecked() != rectangle->continuous)
            m_smooth.control->setChecked(rectangle->continuous);
    } else if (kindCase == Kind::path) {
        m_radius.field->show(cornerRadius(*last).value_or(0), differ(radii));
        // The label is shared with rectangles, so the range has to be set here as well, or a path
        // would inherit the limit of the rectangle shown before it.
        setScrubRange(m_radius.label, 0, 10000);
    } else if (const auto *line = last->kind.as<Kind::Line>()) {
        m_startX->show(line->from.x() * last->size.width(), differ(startXs));
        m_startY->show(line->from.y() * last->size.height(), differ(startYs));
        m_endX->show(line->to.x() * last->size.width(), differ(endXs));
        m_endY->show(line->to.y() * last->size.height(), differ(endYs));
    } else if (const auto *chart = last->kind.as<Kind::Chart>()) {
        // Lists that differ cannot be shown as one text, so the field is emptied and the
        // placeholder says so. The other branch has to restore the placeholder, because the field
        // is reused.
        if (differ(charts)) {
            m_values->setPlaceholderText(QStringLiteral("Mixed"));
            m_values->showText(QString());
        } else {
            m_values->setPlaceholderText(QStringLiteral("Values"));
            m_values->showText(chartText(chart->values));
        }
    }
    if (kindCase == Kind::rectangle || kindCase == Kind::path) {
        m_radius.field->setEnabled(true);
        m_radius.label->setCanScrub(true);
    }
    // The row is shared too; an empty text clears the path's hint when a rectangle is shown next.
    const QString radiusTip = kindCase == Kind::path ? QStringLiteral("Rounds every corner where two straight sides "
                                                                      "meet; edit the points to round them one by one")
                                                     : QString();
    if (m_radius.row->toolTip() != radiusTip)
        m_radius.row->setToolTip(radiusTip);

    // Visibility follows the last shape's kind alone. Rows for other kinds in the selection stay
    // hidden, even though their values were gathered above.
    setHiddenIfChanged(m_radius.row, !(kindCase == Kind::rectangle || kindCase == Kind::path));
    setHiddenIfChanged(m_smooth.row, kindCase != Kind::rectangle);
    setHiddenIfChanged(m_startRow, kindCase != Kind::line);
    setHiddenIfChanged(m_endRow, kindCase != Kind::line);
    setHiddenIfChanged(m_valuesRow, kindCase != Kind::chart);
    setHiddenIfChanged(m_startAngle.row, kindCase != Kind::arc);
    setHiddenIfChanged(m_endAngle.row, kindCase != Kind::arc);
}

// The write path of all the rows here. The change receives a shape's kind and box size and returns
// the new kind; the rest of the shape is copied as it is. It is applied to the shapes taken by the
// latest update, and nothing is sent while the inspector is not editing.
void ShapeSection::kind(const QString &name, bool live, const KindChange &change) {
    InspectorController &controller = inspector();
    if (!controller.editing())
        return;
    const auto command = setShapesCommand(controller.document(), m_ids, [&change](const ParametricShape &shape) {
        ParametricShape changed = shape;
        changed.kind = change(shape.kind, shape.size);
        return changed;
    });
    controller.perform(command, name, live);
}

// Takes points and stores fractions of each line's own box. Typing 50 for X gives 0.25 in a box
// 200 wide and 0.5 in one 100 wide, so the ends land at the same distance in both. A side of zero
// length gives 0 instead of a division by zero.
void ShapeSection::moveLineEnd(bool end, std::optional<double> x, std::optional<double> y, bool live) {
    kind(QStringLiteral("Move Line End"), live, [end, x, y](const Kind &current, QSizeF box) {
        const auto *line = current.as<Kind::Line>();
        if (!line)
            return current;
        Kind::Line changed = *line;
        // Refers into the copy, so the writes below reach the kind that is returned and leave the
        // current one alone.
        QPointF &point = end ? changed.to : changed.from;
        if (x)
            point.setX(unit(*x, box.width()));
        if (y)
            point.setY(unit(*y, box.height()));
        return Kind(changed);
    });
}

} // namespace vorla
