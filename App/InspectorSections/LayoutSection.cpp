/*
 * Shows the joint frame of the selected elements and turns edits of X, Y, width and height into
 * move, stretch or scale commands. update keeps the elements and the artwork size function, and
 * the field callbacks later use them to measure the frame again from the controller's current
 * document, so an edit starts from where the artwork is now and not from the number last
 * displayed. move and resize then hand one command to perform, along with the live flag.
 */
#include "App/InspectorSections/LayoutSection.h"

#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/WrappingLabel.h"
#include "App/InspectorSections/SectionScope.h"
#include "App/Shell/UndoWords.h"
#include "Editor/CanvasLayout.h"
#include "Editor/Operations/Stretch.h"
#include "Editor/Operations/Transform.h"

#include <cmath>

namespace vorla {

namespace {

const NumberFormat positionFormat{1, QString(), -100000, 100000, 1};
const NumberFormat sizeFormat{1, QString(), 1, 100000, 1};

} // namespace

LayoutSection::LayoutSection(InspectorController &inspector)
    : InspectorSection(inspector),
      m_positionLabel(new RowLabelView(QStringLiteral("Position"),
                                       QStringLiteral("arrow.up.and.down.and.arrow.left.and.right"))),
      m_sizeLabel(new RowLabelView(QStringLiteral("Size"), QStringLiteral("arrow.up.left.and.arrow.down.right"))) {}

LayoutSection::~LayoutSection() {
    // Until the rows take them, the labels belong to the section.
    if (!m_positionRow) {
        delete m_positionLabel;
        delete m_sizeLabel;
    }
}

QWidget *LayoutSection::makeView() {
    auto *section = new InspectorSectionView(QStringLiteral("Layout"));
    const auto field = [this](const NumberFormat &format, const QString &letter) {
        return track(new NumberFieldView(format, QString(), letter, letter));
    };
    m_x = field(positionFormat, QStringLiteral("X"));
    m_y = field(positionFormat, QStringLiteral("Y"));
    m_width = field(sizeFormat, QStringLiteral("W"));
    m_height = field(sizeFormat, QStringLiteral("H"));
    // The field gives an absolute position but move takes a distance: with the left edge at 40,
    // entering 55 moves the selection by 15. Several elements move together by that distance, so
    // their spacing is kept.
    m_x->set = [this](double value, bool live) {
        if (const auto shown = frame())
            move(live, QPointF(snapped(value, live) - shown->left(), 0));
    };
    m_y->set = [this](double value, bool live) {
        if (const auto shown = frame())
            move(live, QPointF(0, snapped(value, live) - shown->top()));
    };
    // The other side is passed on unchanged, which is how resize can tell which of the two was
    // edited.
    m_width->set = [this](double value, bool live) {
        if (const auto shown = frame())
            resize(live, QSizeF(snapped(value, live), shown->height()));
    };
    m_height->set = [this](double value, bool live) {
        if (const auto shown = frame())
            resize(live, QSizeF(shown->width(), snapped(value, live)));
    };
    m_positionRow = new InspectorRow(m_positionLabel, {m_x, m_y}, false);
    m_sizeRow = new InspectorRow(m_sizeLabel, {m_width, m_height}, false);
    m_none = new InspectorRow(WrappingLabel::inspectorNote(QStringLiteral("No artwork")));
    section->add({m_positionRow, m_sizeRow, m_none});
    return section;
}

bool LayoutSection::shows(const InspectorContext &context) { return !context.selection().isEmpty(); }

// Elements, sizes and scope are stored before the check for rows, so the state is current even
// without a view.
void LayoutSection::update(const InspectorContext &context) {
    m_elements = context.selection().elements;
    m_artworkSizes = context.artworkSizes();
    setScope(SectionScope::of(m_elements));
    if (!m_positionRow)
        return;
    const std::optional<QRectF> shown = context.layout().frame(m_elements);
    // Without a frame the note takes the place of both rows, and the fields keep their old numbers
    // while hidden.
    m_positionRow->setHidden(!shown);
    m_sizeRow->setHidden(!shown);
    m_none->setHidden(shown.has_value());
    if (!shown)
        return;
    m_x->show(shown->left(), false);
    m_y->show(shown->top(), false);
    m_width->show(shown->width(), false);
    m_height->show(shown->height(), false);

    const EditorDocument &document = context.document();
    // One answer governs both the fields and scrubbing on the labels, so a selection that cannot
    // be transformed cannot be dragged either.
    const bool enabled = canTransform(document, m_elements, context.appearance());
    for (NumberFieldView *field : {m_x, m_y, m_width, m_height})
        field->setEnabled(enabled);
    m_positionLabel->setCanScrub(enabled);
    m_sizeLabel->setCanScrub(enabled);
    // The reason for being fixed comes first; otherwise the text depends on whether the sides can
    // change separately, the same test resize makes.
    const QString tip = !enabled                ? whyFixed(m_elements, document)
                        : stretchable(document) ? QStringLiteral("Position and size in icon points.")
                                                : QStringLiteral(
                                                      "Position and size in icon points. Width and height scale together.");
    for (InspectorRow *row : {m_positionRow, m_sizeRow}) {
        if (row->toolTip() != tip)
            row->setToolTip(tip);
    }
}

// Asked only when the selection cannot be transformed. The first locked reference found explains
// it; with none, the cause is put down to a position that cannot be read.
QString LayoutSection::whyFixed(const QList<ElementID> &elements, const EditorDocument &document) {
    for (const ElementID &element : elements) {
        if (const ReferenceID *id = element.referenceID()) {
            const auto reference = document.reference(*id);
            if (reference && reference->isLocked)
                return QStringLiteral("Locked. Unlock it to move it.");
        }
    }
    return QStringLiteral("The file holds a position this app can't read yet. It's saved unchanged.");
}

std::optional<QRectF> LayoutSection::frame() const {
    const EditorDocument &document = inspector().document();
    // Before the first update there is no size function, so the layout is computed with empty
    // sizes.
    const ArtworkSizes sizes = m_artworkSizes ? m_artworkSizes(document.bundle()) : ArtworkSizes();
    return CanvasLayout(document, sizes, inspector().appearance()).frame(m_elements);
}

// Returns the layer only when it is the sole selected element and can be stretched in the current
// appearance; several elements, or one of another kind, give nullopt and are scaled in proportion.
std::optional<LayerID> LayoutSection::stretchable(const EditorDocument &document) const {
    if (m_elements.size() != 1)
        return std::nullopt;
    const LayerID *layer = m_elements.front().layerID();
    if (!layer || !canStretch(document, *layer, inspector().appearance()))
        return std::nullopt;
    return *layer;
}

// The stored elements date from the last update, and some may have left the document since, so
// commands are built only from those still in it.
QList<ElementID> LayoutSection::held(const EditorDocument &document) const {
    QList<ElementID> elements;
    for (const ElementID &element : m_elements) {
        if (document.contains(element))
            elements.append(element);
    }
    return elements;
}

// Doubling, rounding and halving gives the nearest half: a live 10.3 becomes 20.6, then 21, then
// 10.5, while a typed 10.3 stays 10.3.
double LayoutSection::snapped(double value, bool live) const {
    // Scrubbed and stepped values land on half points, which stay sharp at 2× and 3×; typed ones are kept.
    return live && inspector().snapsToPixels ? std::round(value * 2) / 2 : value;
}

void LayoutSection::move(bool live, QPointF by) {
    const EditorDocument &document = inspector().document();
    const Appearance &appearance = inspector().appearance();
    const QList<ElementID> elements = held(document);
    if (elements.isEmpty())
        return;
    inspector().perform(transformCommand(document, elements, CanvasTransform::move(by), appearance),
                        QStringLiteral("Move ") + UndoWords::kind(elements) + UndoWords::suffix(appearance, elements),
                        live);
}

void LayoutSection::resize(bool live, QSizeF size) {
    // Both sides are divisors further down, so an empty frame ends here; writing the test as a
    // negated comparison also rejects NaN.
    const std::optional<QRectF> shown = frame();
    if (!shown || !(shown->width() > 0) || !(shown->height() > 0))
        return;
    const EditorDocument &document = inspector().document();
    const Appearance &appearance = inspector().appearance();
    // A stretchable layer takes the new width and height independently, with its top-left corner
    // where it was.
    if (const auto layer = stretchable(document)) {
        inspector().perform(stretchCommand(document, *layer, QRectF(shown->topLeft(), size), QPointF(0, 0), appearance),
                            QStringLiteral("Resize Layer") + UndoWords::suffix(appearance), live);
        return;
    }
    // Whichever side differs from the frame sets the factor for both: a 200 by 100 frame given
    // width 300 yields 1.5, so the height becomes 150. If the width is unchanged, the height
    // decides.
    const double factor =
        size.width() != shown->width() ? size.width() / shown->width() : size.height() / shown->height();
    const QList<ElementID> elements = held(document);
    // Zero, negative, NaN and infinite factors are dropped, as is an edit whose elements are all
    // gone.
    if (!(factor > 0) || !std::isfinite(factor) || elements.isEmpty())
        return;
    inspector().perform(
        transformCommand(document, elements, CanvasTransform{factor, shown->topLeft(), QPointF()}, appearance),
        QStringLiteral("Scale ") + UndoWords::kind(elements) + UndoWords::suffix(appearance, elements), live);
}

} // namespace vorla
