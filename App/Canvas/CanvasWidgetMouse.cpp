// The canvas's mouse side: hit testing, hover, handles, cursors, the pointer label and the selection and
// transform gestures.
#include "App/Canvas/CanvasWidget.h"

#include "App/Canvas/CanvasSignposter.h"
#include "App/Canvas/PointerLabel.h"
#include "App/Canvas/Tools/PointEditTool.h"
#include "Editor/Operations/PointEditing.h"
#include "Editor/Operations/Stretch.h"
#include "Editor/Operations/Transform.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QMouseEvent>

#include <cmath>

namespace vorla {
namespace {

constexpr double snapTolerance = 5;

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

// ---- The active tool

bool CanvasWidget::hasGesture() const {
    return m_drag || (m_tool && m_tool->gesture());
}

std::optional<CanvasDrag> CanvasWidget::drag() const {
    if (m_drag || !m_tool)
        return m_drag;
    return m_tool->gesture();
}

CanvasTool::Pointer CanvasWidget::pointer(QPointF view, Qt::KeyboardModifiers modifiers, int clickCount) const {
    return {view, canvasPoint(view), modifiers, clickCount};
}

void CanvasWidget::setTool(std::unique_ptr<CanvasTool> tool) {
    // A tool may end inside one of its own calls: it is deleted once that call has returned.
    if (m_tool) {
        m_endedTools.push_back(std::move(m_tool));
        QMetaObject::invokeMethod(
            this, [this] { m_endedTools.clear(); }, Qt::QueuedConnection);
    }
    m_tool = std::move(tool);
}

void CanvasWidget::endTool() {
    if (!m_tool)
        return;
    setTool(nullptr);
    hideLabel();
    updateDrawingGrid();
    setCursor(Qt::ArrowCursor);
    QWidget::update();
}

// ---- Hit testing

QPointF CanvasWidget::canvasPoint(QPointF view) const {
    return m_viewport.canvasPoint(view);
}

CanvasHitTest CanvasWidget::hitTester() const {
    return CanvasHitTest(*m_canvasLayout,
                         [this](const LayerID &id) -> const ArtworkRaster * {
                             const auto found = m_rasters.constFind(id);
                             return found == m_rasters.constEnd() ? nullptr : &found->raster;
                         },
                         m_viewport.scale);
}

std::optional<ElementID> CanvasWidget::hitTest(QPointF canvasPoint) const {
    if (!m_canvasLayout)
        return std::nullopt;
    return hitTester().element(canvasPoint);
}

QList<LayerID> CanvasWidget::hits(QPointF canvasPoint) const {
    if (!m_canvasLayout)
        return {};
    return hitTester().layers(canvasPoint);
}

std::optional<SelectionHandles::Handle> CanvasWidget::handleAt(QPointF view) const {
    if (!m_document || !m_canvasLayout || !canTransform(*m_document, m_selection.elements, m_rendition.appearance()))
        return std::nullopt;
    const std::optional<QRectF> frame = m_canvasLayout->frame(m_selection.elements);
    if (!frame)
        return std::nullopt;
    return SelectionHandles::handleAt(*frame, m_viewport, view);
}

std::optional<LayerID> CanvasWidget::stretchableLayer() const {
    if (!m_document)
        return std::nullopt;
    const auto single = m_selection.single();
    const LayerID *layer = single ? single->layerID() : nullptr;
    if (!layer || !canStretch(*m_document, *layer, m_rendition.appearance()))
        return std::nullopt;
    return *layer;
}

std::optional<StretchEdge> CanvasWidget::stretchEdgeAt(QPointF view) const {
    if (!stretchableLayer() || handleAt(view) || !m_canvasLayout)
        return std::nullopt;
    const std::optional<QRectF> frame = selectionFrame();
    if (!frame)
        return std::nullopt;
    return SelectionHandles::edgeAt(m_viewport.viewRect(frame->normalized()), view);
}

// ---- Hover

std::optional<CanvasWidget::HoverTarget> CanvasWidget::hoverTarget(QPointF canvasPoint) const {
    if (const auto element = hitTest(canvasPoint))
        return HoverTarget{element};
    if (CanvasHitTest::contains(QRectF(0, 0, canvasSide, canvasSide), canvasPoint))
        return HoverTarget{};
    return std::nullopt;
}

std::optional<QRectF> CanvasWidget::hoverFrame() const {
    std::optional<HoverTarget> target = m_pointerHover;
    if (!target && m_listHover)
        target = HoverTarget{m_listHover};
    if (!target)
        return std::nullopt;
    if (!target->element)
        return m_selection.isIcon ? std::nullopt : std::optional(QRectF(0, 0, canvasSide, canvasSide));
    if (!m_document || !m_canvasLayout || m_selection.covers(*target->element, *m_document))
        return std::nullopt;
    return m_canvasLayout->frame(*target->element);
}

void CanvasWidget::updateHoverOutline() {
    m_hoverPath = QPainterPath();
    if (!hasGesture() && !pointEditTool())
        if (const auto frame = hoverFrame())
            m_hoverPath.addRect(QRectF(m_viewport.viewRect(frame->normalized()).toAlignedRect()));
    QWidget::update();
}

void CanvasWidget::setPointerHover(const std::optional<HoverTarget> &hover) {
    if (hover == m_pointerHover)
        return;
    m_pointerHover = hover;
    updateHoverOutline();
    if (onHover)
        onHover(hover ? hover->element : std::nullopt);
}

void CanvasWidget::setListHover(const std::optional<ElementID> &element) {
    if (element == m_listHover)
        return;
    m_listHover = element;
    updateHoverOutline();
}

// The overlays over the canvas (banner, bars, badges) are child widgets: the pointer over them is not over
// the canvas.
bool CanvasWidget::isUnderPointer(QPointF view) const {
    return rect().contains(view.toPoint()) && !childAt(view.toPoint());
}

// ---- Label and cursors

void CanvasWidget::showLabel(const QString &text, QPointF view) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    const QSize textSize = QFontMetrics(font).size(Qt::TextSingleLine, text);
    m_label = Label{text, PointerLabel::box(textSize, view, size())};
    QWidget::update();
}

void CanvasWidget::hideLabel() {
    if (!m_label)
        return;
    m_label.reset();
    QWidget::update();
}

std::optional<QString> CanvasWidget::labelText() const {
    return m_label ? std::optional(m_label->text) : std::nullopt;
}

Qt::CursorShape CanvasWidget::cursorAt(QPointF view) const {
    static const Qt::CursorShape corners[] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor,
                                              Qt::SizeFDiagCursor};
    const auto edgeCursor = [](StretchEdge edge) { return edge.isVertical() ? Qt::SizeHorCursor : Qt::SizeVerCursor; };
    if (m_isSpaceDown)
        return Qt::OpenHandCursor;
    if (m_drag) {
        if (m_drag->is<CanvasDrag::Pan>())
            return Qt::ClosedHandCursor;
        if (const auto *scaling = m_drag->as<CanvasDrag::Scaling>()) {
            for (int index = 0; index < 4; ++index)
                if (SelectionHandles::corner(scaling->frame, index) == scaling->corner)
                    return corners[index];
            return Qt::ArrowCursor;
        }
        if (const auto *stretching = m_drag->as<CanvasDrag::Stretching>())
            return edgeCursor(stretching->edge);
    }
    if (m_tool)
        if (const auto cursor = m_tool->cursor(view))
            return *cursor;
    if (!m_document || !canTransform(*m_document, m_selection.elements, m_rendition.appearance()))
        return Qt::ArrowCursor;
    const std::optional<QRectF> frame = selectionFrame();
    if (!frame)
        return Qt::ArrowCursor;
    const QRectF viewFrame = m_viewport.viewRect(frame->normalized());
    for (int index = 0; index < 4; ++index) {
        const QPointF corner = SelectionHandles::corner(viewFrame, index);
        const QRectF square(std::round(corner.x() - 9), std::round(corner.y() - 9), 18, 18);
        if (CanvasHitTest::contains(square, view))
            return corners[index];
    }
    if (stretchableLayer())
        if (const auto edge = SelectionHandles::edgeAt(viewFrame, view))
            return edgeCursor(*edge);
    return Qt::ArrowCursor;
}

void CanvasWidget::updateCursor(QPointF view) {
    setCursor(cursorAt(view));
}

void CanvasWidget::updateCursor() {
    updateCursor(mapFromGlobal(QCursor::pos()));
}

// ---- Selection

void CanvasWidget::select(const Selection &selection) {
    m_selection = selection;
    updateSelectionOutline();
    if (onSelect)
        onSelect(selection);
}

std::optional<SnapTargets> CanvasWidget::snapTargetsExcluding(const QList<ElementID> &elements) const {
    if (!snaps || !m_canvasLayout)
        return std::nullopt;
    return SnapTargets(*m_canvasLayout, elements, m_showsGrid);
}

void CanvasWidget::showGuides(const QList<SnapGuide> &guides) {
    m_guidesPath = QPainterPath();
    for (const SnapGuide &guide : guides) {
        const auto [from, to] = guide.ends();
        const auto onPixel = [this](QPointF canvas) {
            const QPointF view = m_viewport.viewRect(QRectF(canvas, QSizeF())).topLeft();
            return QPointF(std::round(view.x()) + 0.5, std::round(view.y()) + 0.5);
        };
        m_guidesPath.moveTo(onPixel(from));
        m_guidesPath.lineTo(onPixel(to));
    }
    QWidget::update();
}

void CanvasWidget::showMarquee(QPointF from, QPointF to, const Selection &base) {
    if (!m_document || !m_canvasLayout)
        return;
    auto interval = CanvasSignposter::shared().beginInterval(QStringLiteral("Marquee"));
    const QRectF band = QRectF(from, to).normalized();
    Selection selection = base;
    for (const CanvasLayout::Item &item : m_canvasLayout->items()) {
        const QRectF frame = item.frame.normalized();
        // Touching counts: a band along an edge of the frame selects it too.
        const bool touches = frame.left() <= band.right() && band.left() <= frame.right() &&
                             frame.top() <= band.bottom() && band.top() <= frame.bottom();
        if (!item.isHidden && touches && !selection.covers(ElementID(item.id), *m_document))
            selection.add(ElementID(item.id), *m_document);
    }
    m_marqueePath = QPainterPath();
    m_marqueePath.addRect(m_viewport.viewRect(band));
    if (!(selection == m_selection)) {
        m_selection = selection;
        updateSelectionOutline();
    }
    QWidget::update();
}

void CanvasWidget::previewStretch(const LayerID &layer, const QRectF &frame) {
    if (const auto found = m_itemLayers.find(layer); found != m_itemLayers.end())
        found->frame = frame.normalized();
    updateSelectionOutline();
}

void CanvasWidget::commitTransform(const QList<ElementID> &elements, const CanvasTransform &transform) {
    m_awaitsCommit = true;
    if (actions.transform)
        actions.transform(elements, transform);
}

// ---- Mouse-down

void CanvasWidget::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        mouseDown(event, 1);
    else
        QWidget::mousePressEvent(event);
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        mouseDown(event, 2);
    else
        QWidget::mouseDoubleClickEvent(event);
}

void CanvasWidget::mouseDown(QMouseEvent *event, int clickCount) {
    setFocus(Qt::MouseFocusReason);
    if (m_isPreviewing)
        return;
    const QPointF v = event->position();
    const QPointF c = canvasPoint(v);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    setPointerHover(std::nullopt);
    finishNudge();

    if (m_isSpaceDown) {
        m_drag = CanvasDrag{CanvasDrag::Pan{v}};
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (m_tool && m_tool->press(pointer(v, modifiers, clickCount)))
        return;
    if (clickCount == 2 && m_document)
        if (const auto hit = hitTest(c); hit && hit->layerID() &&
                                         canEditPoints(*m_document, *hit->layerID(), m_rendition.appearance())) {
            editPoints(*hit->layerID());
            return;
        }
    if (const auto handle = handleAt(v); handle && m_canvasLayout) {
        if (const auto frame = m_canvasLayout->frame(m_selection.elements)) {
            const QPointF anchor = modifiers & Qt::AltModifier ? frame->normalized().center() : handle->opposite;
            m_drag = CanvasDrag{CanvasDrag::Scaling{m_selection.elements, handle->corner, anchor, frame->normalized(),
                                                    CanvasTransform{}}};
            m_snapTargets = snapTargetsExcluding(m_selection.elements);
            return;
        }
    }
    if (!(modifiers & Qt::ControlModifier) && m_canvasLayout) {
        if (const auto edge = stretchEdgeAt(v)) {
            const LayerID layer = *stretchableLayer();
            if (const auto frame = m_canvasLayout->frame(ElementID(layer))) {
                const QRectF f = frame->normalized();
                const double grab = edge->coordinate(f) - (edge->isVertical() ? c.x() : c.y());
                m_drag = CanvasDrag{CanvasDrag::Stretching{layer, *edge, f, grab, f, false}};
                m_snapTargets = snapTargetsExcluding({ElementID(layer)});
                updateCursor(v);
                return;
            }
        }
    }
    if (!m_document)
        return;
    auto interval = CanvasSignposter::shared().beginInterval(QStringLiteral("Select"));
    if (modifiers & Qt::ControlModifier) {
        const std::optional<ElementID> behind = m_canvasLayout ? hitTester().layerBehind(m_selection, c) : std::nullopt;
        select(Selection(behind));
        if (behind)
            m_drag = CanvasDrag{CanvasDrag::Pressed{{*behind}, c, std::nullopt}};
        return;
    }
    const std::optional<ElementID> hit = hitTest(c);
    if (modifiers & Qt::ShiftModifier) {
        if (hit) {
            Selection selection = m_selection;
            selection.toggle(*hit, *m_document);
            select(selection);
            if (m_selection.contains(*hit))
                m_drag = CanvasDrag{CanvasDrag::Pressed{m_selection.elements, c, std::nullopt}};
        } else {
            m_drag = CanvasDrag{CanvasDrag::Marquee{c, m_selection}};
        }
        return;
    }
    const std::optional<QRectF> frame = m_canvasLayout ? m_canvasLayout->frame(m_selection.elements) : std::nullopt;
    if (frame && CanvasHitTest::contains(*frame, c) && (!hit || m_selection.covers(*hit, *m_document))) {
        std::optional<ElementID> click = hit;
        if (hit && Selection(hit) == m_selection)
            click.reset();
        m_drag = CanvasDrag{CanvasDrag::Pressed{m_selection.elements, c, click}};
        return;
    }
    if (hit) {
        select(Selection(hit));
        m_drag = CanvasDrag{CanvasDrag::Pressed{{*hit}, c, std::nullopt}};
    } else {
        select(CanvasHitTest::contains(QRectF(0, 0, canvasSide, canvasSide), c) ? Selection::icon() : Selection());
        m_drag = CanvasDrag{CanvasDrag::Marquee{c, Selection()}};
    }
}

// ---- Mouse-dragged and mouse-moved

void CanvasWidget::mouseMoveEvent(QMouseEvent *event) {
    const QPointF v = event->position();
    const QPointF c = canvasPoint(v);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (event->buttons() == Qt::NoButton) {
        if (m_isPreviewing)
            return;
        if (!isUnderPointer(v)) {
            setPointerHover(std::nullopt);
            if (!hasGesture())
                hideLabel();
            return;
        }
        if (m_tool) {
            setPointerHover(std::nullopt);
            m_tool->hover(pointer(v, modifiers));
            return;
        }
        setPointerHover(hasGesture() || m_isSpaceDown ? std::nullopt : hoverTarget(c));
        updateCursor(v);
        if (!hasGesture() && !m_isSpaceDown && (handleAt(v) || stretchEdgeAt(v)))
            if (const auto frame = selectionFrame()) {
                showLabel(PointerLabel::size(frame->normalized().size()), v);
                return;
            }
        if (!hasGesture())
            hideLabel();
        return;
    }
    if (m_isPreviewing)
        return;
    if (m_tool && m_tool->gesture()) {
        m_tool->drag(pointer(v, modifiers));
        return;
    }
    if (!m_drag)
        return;

    if (const auto *pan = m_drag->as<CanvasDrag::Pan>()) {
        Viewport viewport = m_viewport;
        viewport.pan(v - pan->last);
        m_drag = CanvasDrag{CanvasDrag::Pan{v}};
        setUserViewport(viewport, false);
    } else if (const auto *pressed = m_drag->as<CanvasDrag::Pressed>()) {
        if (m_viewport.scale * distance(pressed->start, c) < dragThreshold || !m_document ||
            !canTransform(*m_document, pressed->elements, m_rendition.appearance()))
            return;
        QList<ElementID> moving = pressed->elements;
        const QPointF start = pressed->start;
        if (modifiers & Qt::AltModifier && actions.duplicateInPlace) {
            if (const auto copies = actions.duplicateInPlace(moving)) {
                m_duplicateDragOriginals = moving;
                moving = *copies;
            }
        }
        if (std::ranges::any_of(moving, [](const ElementID &id) { return id.isGroupOrLayer(); }))
            showFlatArtwork();
        m_drag = CanvasDrag{CanvasDrag::Moving{moving, start, CanvasTransform{}}};
        m_snapTargets = snapTargetsExcluding(moving);
        dragMoving(*m_drag->as<CanvasDrag::Moving>(), c, v, modifiers);
    } else if (const auto *moving = m_drag->as<CanvasDrag::Moving>()) {
        dragMoving(*moving, c, v, modifiers);
    } else if (const auto *scaling = m_drag->as<CanvasDrag::Scaling>()) {
        dragScaling(*scaling, c, v, modifiers);
    } else if (const auto *stretching = m_drag->as<CanvasDrag::Stretching>()) {
        dragStretching(*stretching, c, v, modifiers);
    } else if (const auto *marquee = m_drag->as<CanvasDrag::Marquee>()) {
        showMarquee(marquee->start, c, marquee->base);
    }
}

void CanvasWidget::dragMoving(CanvasDrag::Moving moving, QPointF c, QPointF v, Qt::KeyboardModifiers modifiers) {
    QPointF d = c - moving.start;
    const std::optional<QRectF> frame =
        m_canvasLayout ? m_canvasLayout->frame(moving.elements) : std::nullopt;
    QList<SnapGuide> guides;
    if (frame) {
        const QRectF f = frame->normalized();
        if (snapsToPixels)
            d = QPointF(std::round(f.left() + d.x()) - f.left(), std::round(f.top() + d.y()) - f.top());
        if (m_snapTargets && !(modifiers & Qt::ControlModifier)) {
            auto interval = CanvasSignposter::shared().beginInterval(QStringLiteral("Snap"));
            const SnapTargets::SnappedMove snapped = m_snapTargets->snapMove(f, d, snapTolerance / m_viewport.scale);
            d = snapped.offset;
            guides = snapped.guides;
            if (snapsToPixels)
                d = QPointF(std::round((f.left() + d.x()) * 2) * 0.5 - f.left(),
                            std::round((f.top() + d.y()) * 2) * 0.5 - f.top());
        }
    }
    moving.transform = CanvasTransform::move(d);
    m_drag = CanvasDrag{moving};
    preview(moving.elements, moving.transform);
    showGuides(guides);
    if (const auto shown = selectionFrame())
        showLabel(PointerLabel::position(shown->normalized().topLeft()), v);
}

void CanvasWidget::dragScaling(CanvasDrag::Scaling scaling, QPointF c, QPointF v, Qt::KeyboardModifiers modifiers) {
    const QPointF a = scaling.corner - scaling.anchor;
    const double n = a.x() * a.x() + a.y() * a.y();
    const double width = scaling.frame.width();
    double scale = 1;
    if (n > 0 && width > 0) {
        const QPointF toPointer = c - scaling.anchor;
        double w = (toPointer.x() * a.x() + toPointer.y() * a.y()) / n * width;
        if (snapsToPixels)
            w = std::round(w);
        scale = std::max(w, 1.0) / width;
    }
    QList<SnapGuide> guides;
    if (m_snapTargets && !(modifiers & Qt::ControlModifier)) {
        auto interval = CanvasSignposter::shared().beginInterval(QStringLiteral("Snap"));
        const SnapTargets::SnappedScale snapped =
            m_snapTargets->snapScale(scaling.frame, scaling.anchor, scale, snapTolerance / m_viewport.scale);
        scale = snapped.scale;
        guides = snapped.guides;
        if (snapsToPixels && width > 0)
            scale = std::max(std::round(width * scale * 2) / 2, 1.0) / width;
    }
    showGuides(guides);
    if (scaling.transform.isIdentity() &&
        std::ranges::any_of(scaling.elements, [](const ElementID &id) { return id.isGroupOrLayer(); }))
        showFlatArtwork();
    scaling.transform = CanvasTransform{scale, scaling.anchor, QPointF()};
    showLabel(PointerLabel::size(scaling.transform.apply(scaling.frame).normalized().size()), v);
    m_drag = CanvasDrag{scaling};
    preview(scaling.elements, scaling.transform);
}

void CanvasWidget::dragStretching(CanvasDrag::Stretching stretching, QPointF c, QPointF v,
                                  Qt::KeyboardModifiers modifiers) {
    const StretchEdge edge = stretching.edge;
    double p = (edge.isVertical() ? c.x() : c.y()) + stretching.grab;
    if (snapsToPixels)
        p = std::round(p);
    const bool symmetric = modifiers & Qt::AltModifier;
    QList<SnapGuide> guides;
    if (!(modifiers & Qt::ControlModifier) && m_snapTargets)
        if (const auto snapped = m_snapTargets->snapEdge(p, edge.isVertical(), snapTolerance / m_viewport.scale)) {
            p = *snapped;
            guides = m_snapTargets->guides(edge.stretch(stretching.frame, p, symmetric));
        }
    showGuides(guides);
    const QRectF target = edge.stretch(stretching.frame, snapsToPixels ? std::round(p * 2) / 2 : p, symmetric);
    if (stretching.target == stretching.frame && target != stretching.frame)
        showFlatArtwork();
    showLabel(PointerLabel::size(target.size()), v);
    stretching.target = target;
    stretching.symmetric = symmetric;
    m_drag = CanvasDrag{stretching};
    previewStretch(stretching.layer, target);
}

// ---- Mouse-up

void CanvasWidget::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (m_isPreviewing)
        return;
    // The gesture is taken out first: a window action may show a new document at once.
    const std::optional<CanvasDrag> drag = std::exchange(m_drag, std::nullopt);
    if (m_tool && m_tool->gesture()) {
        m_tool->release(pointer(event->position(), event->modifiers()));
    } else if (drag) {
        if (drag->is<CanvasDrag::Pan>()) {
            setCursor(m_isSpaceDown ? Qt::OpenHandCursor : Qt::ArrowCursor);
        } else if (const auto *pressed = drag->as<CanvasDrag::Pressed>()) {
            if (pressed->click)
                select(Selection(pressed->click));
        } else if (const auto *moving = drag->as<CanvasDrag::Moving>()) {
            if (m_duplicateDragOriginals) {
                const QList<ElementID> originals = *std::exchange(m_duplicateDragOriginals, std::nullopt);
                if (actions.finishDuplicateDrag)
                    actions.finishDuplicateDrag(originals, moving->transform.isIdentity()
                                                               ? std::nullopt
                                                               : std::optional(moving->transform));
            } else if (!moving->transform.isIdentity()) {
                commitTransform(moving->elements, moving->transform);
            } else {
                cancelDrag();
            }
        } else if (const auto *scaling = drag->as<CanvasDrag::Scaling>()) {
            if (!scaling->transform.isIdentity())
                commitTransform(scaling->elements, scaling->transform);
            else
                cancelDrag();
        } else if (const auto *stretching = drag->as<CanvasDrag::Stretching>()) {
            if (stretching->target == stretching->frame) {
                cancelDrag();
            } else {
                m_awaitsCommit = true;
                const bool taken = actions.stretch && actions.stretch(stretching->layer, stretching->target,
                                                                      stretching->edge.anchor(stretching->symmetric));
                if (!taken) {
                    m_awaitsCommit = false;
                    cancelDrag();
                }
            }
        } else if (drag->is<CanvasDrag::Marquee>()) {
            m_marqueePath = QPainterPath();
            if (onSelect)
                onSelect(m_selection);
        }
    }
    m_snapTargets.reset();
    showGuides({});
    hideLabel();
    updateSelectionOutline();
}

void CanvasWidget::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    setPointerHover(std::nullopt);
    if (ShapeEditTool *tool = shapeEditTool())
        tool->pointerLeft();
    if (!hasGesture())
        hideLabel();
}

} // namespace vorla
