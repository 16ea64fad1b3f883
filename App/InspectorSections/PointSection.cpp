/*
 * Lets the inspector edit the path points selected on the canvas. update() records the layer and
 * the point indices that exist in its path, then fills the controls from that path. The controls'
 * callbacks all end in change(), which reads the path again, lets a small function alter a copy
 * and hands the resulting command to the inspector. An edit therefore relies on an earlier
 * update() having set the layer and indices.
 */
#include "App/InspectorSections/PointSection.h"

#include "App/Inspector/Differ.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/PopUpControl.h"

#include "Editor/Operations/PointEditing.h"

#include <algorithm>

namespace vorla {

namespace {

const NumberFormat positionFormat{1, QString(), -100000, 100000, 1};
const NumberFormat radiusFormat{1, QString(), 0, 100000, 1};

// Keeps the indices that are valid for a path of `count` points, so callers can index the points
// without a further check. With a count of 4, {1, 3, 4} becomes {1, 3}; the result may be empty.
QSet<qsizetype> existing(const QSet<qsizetype> &indices, qsizetype count) {
    QSet<qsizetype> kept;
    for (qsizetype index : indices) {
        if (index >= 0 && index < count)
            kept.insert(index);
    }
    return kept;
}

} // namespace

PointSection::PointSection(InspectorController &inspector) : InspectorSection(inspector) {}

// The order is shared with the mirroring pop-up: makeView() lists its choices in this order, a
// chosen position indexes this list, and update() turns a style back into a position with
// indexOf(). Reordering one side alone would apply a different style from the one picked.
const QList<PathPoint::Style> &PointSection::styles() {
    static const QList<PathPoint::Style> all{PathPoint::Style::straight, PathPoint::Style::mirrorAngleAndLength,
                                             PathPoint::Style::mirrorAngle, PathPoint::Style::noMirroring};
    return all;
}

QString PointSection::title(qsizetype count) {
    return count == 1 ? QStringLiteral("Point") : QString::number(count) + QStringLiteral(" Points");
}

QWidget *PointSection::makeView() {
    m_section = new InspectorSectionView(QStringLiteral("Point"));
    m_x = track(new NumberFieldView(positionFormat, QString(), QStringLiteral("X"), QStringLiteral("X")));
    m_y = track(new NumberFieldView(positionFormat, QString(), QStringLiteral("Y"), QStringLiteral("Y")));
    // Each field passes only its own axis, so the other coordinate stays as it is in the path.
    m_x->set = [this](double value, bool live) { move(value, std::nullopt, live); };
    m_y->set = [this](double value, bool live) { move(std::nullopt, value, live); };
    m_positionRow = new InspectorRow(new RowLabelView(QStringLiteral("Position"), QStringLiteral("smallcircle.filled.circle")),
                                     {m_x, m_y}, false);

    m_radius = numberRow(QStringLiteral("Corner Radius"), QStringLiteral("app.dashed"), radiusFormat, QStringLiteral("R"),
                         [this](double value, bool live) {
                             change(QStringLiteral("Change Corner Radius"), live,
                                    [value](PointPath &path, const QSet<qsizetype> &indices, double scale) {
                                        // The field's value is in the shape's own points, so it is
                                        // multiplied by the scale before being stored, the reverse
                                        // of update(). At a scale of 2, entering 10 stores 20. A
                                        // negative value becomes 0.
                                        for (qsizetype index : indices)
                                            path.points[index].cornerRadius = std::max(0.0, value) * scale;
                                    });
                         });
    m_radius.row->setToolTip(QStringLiteral("Rounds the corner where two straight sides meet"));
    if (auto scrub = m_radius.label->scrub()) {
        scrub->minimum = 0;
        scrub->maximum = 10000;
        m_radius.label->setScrub(scrub);
    }

    m_mirroring = choiceRow(QStringLiteral("Mirroring"), QStringLiteral("arrow.left.and.right"), [this](int position) {
        // Only positions 0 to 3 have a style; anything else would index outside the list.
        if (position < 0 || position >= styles().size())
            return;
        const PathPoint::Style style = styles()[position];
        change(QStringLiteral("Change Points"), false,
               [style](PointPath &path, const QSet<qsizetype> &indices, double) { path.setStyle(style, indices); });
    });
    m_mirroring.row->setToolTip(
        QStringLiteral("Straight has no handles. With handles, how the other one follows when one is dragged."));
    m_mirroring.popUp->setChoices({QStringLiteral("Straight"), QStringLiteral("Mirror Angle and Length"),
                                   QStringLiteral("Mirror Angle"), QStringLiteral("No Mirroring")});
    m_section->add({m_positionRow, m_radius.row, m_mirroring.row});
    return m_section;
}

bool PointSection::shows(const InspectorContext &context) {
    const auto single = context.selection().single();
    if (!single || !single->layerID() || !context.pointSelection())
        return false;
    const PointSelection &points = *context.pointSelection();
    // The point selection must belong to the single selected layer, and that layer must yield a
    // path for the current appearance.
    return points.layer == *single->layerID() && !points.indices.isEmpty() &&
           vorla::points(context.document(), points.layer, context.appearance()).has_value();
}

void PointSection::update(const InspectorContext &context) {
    if (!context.pointSelection())
        return;
    const PointSelection &selection = *context.pointSelection();
    const auto path = points(context.document(), selection.layer, context.appearance());
    if (!path)
        return;
    m_layer = selection.layer;
    QSet<qsizetype> all;
    for (int index : selection.indices)
        all.insert(index);
    m_indices = existing(all, path->points.size());
    QList<QVariant> scope{QVariant::fromValue(selection.layer.rawValue)};
    QList<int> sorted = selection.indices.values();
    // QSet has no fixed iteration order, so sorting gives the same selection the same scope value
    // each time.
    std::sort(sorted.begin(), sorted.end());
    for (int index : sorted)
        scope.append(index);
    setScope(QVariant(scope));
    // The layer, indices and scope above are recorded even before makeView() has built the
    // controls.
    if (!m_section)
        return;
    m_section->setTitle(title(m_indices.size()));

    m_positionRow->setVisible(m_indices.size() == 1);
    if (m_indices.size() == 1) {
        const QPointF position = path->points[*m_indices.begin()].position;
        m_x->show(position.x(), false);
        m_y->show(position.y(), false);
    }

    QList<qsizetype> ordered = m_indices.values();
    std::sort(ordered.begin(), ordered.end());
    QList<double> radii;
    QSet<int> shownStyles;
    for (qsizetype index : ordered) {
        radii.append(path->points[index].cornerRadius);
        shownStyles.insert(int(path->points[index].style()));
    }
    const double scale = pointScale(context.document(), selection.layer, context.appearance()).value_or(1);
    // Differing radii show the largest one, flagged as mixed. Stored radii of 8 and 20 at a scale
    // of 2 show 10. With no valid index the value is 0.
    const double largest = radii.isEmpty() ? 0 : *std::max_element(radii.begin(), radii.end());
    m_radius.field->show(largest / scale, differ(radii));
    m_radius.field->setEnabled(true);
    m_radius.label->setCanScrub(true);

    // The pop-up names a style only when all the points share it; mixed styles or no points clear
    // the choice.
    if (shownStyles.size() == 1)
        m_mirroring.popUp->select(int(styles().indexOf(PathPoint::Style(*shownStyles.begin()))));
    else
        m_mirroring.popUp->select(std::nullopt);
}

void PointSection::move(std::optional<double> x, std::optional<double> y, bool live) {
    change(QStringLiteral("Move Point"), live, [x, y](PointPath &path, const QSet<qsizetype> &indices, double) {
        if (indices.size() != 1)
            return;
        // The entered coordinate is absolute while path.move() is given an offset, so the current
        // position is subtracted. For a point at (30, 40), an X of 50 gives the offset (20, 0).
        // One such offset could not bring several points to the same coordinate, hence the
        // single-point check.
        const QPointF position = path.points[*indices.begin()].position;
        path.move(indices, QPointF(x ? *x - position.x() : 0, y ? *y - position.y() : 0));
    });
}

void PointSection::change(const QString &name, bool live, const Body &body) {
    const EditorDocument &document = inspector().document();
    const Appearance appearance = inspector().appearance();
    if (!m_layer)
        return;
    const auto path = points(document, *m_layer, appearance);
    if (!path)
        return;
    PointPath edited = *path;
    // The indices are filtered again because the path read here may have fewer points than the one
    // update() saw. The body works on a copy, which leaves the original available for the
    // comparison below.
    body(edited, existing(m_indices, path->points.size()), pointScale(document, *m_layer, appearance).value_or(1));
    // An edit that moves no point would still turn a rectangle or an arc into a pen path: none then.
    const auto command = edited == *path ? std::nullopt : pointsCommand(document, *m_layer, edited, appearance);
    inspector().perform(command, name, live);
}

} // namespace vorla
