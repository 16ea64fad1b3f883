// The canvas's mouse side: routing to the active tool and to selecting, hit testing, hover, cursors, the pointer
// label and space-drag panning.
#include "App/Canvas/CanvasWidget.h"

#include "App/Canvas/PointerLabel.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QMouseEvent>

#include <cmath>
#include <utility>

namespace vorla {
// ---- The active tool

bool CanvasWidget::hasGesture() const {
    // A space-drag pan lives in m_pan and not in the tool manager, so both have to be asked.
    // Hover, label and outline code rely on this one answer to stay quiet during either.
    return m_pan || m_tools.hasGesture();
}

std::optional<CanvasDrag> CanvasWidget::drag() const {
    // The pan comes first because it belongs to no tool. Its value is the last view point handled,
    // not the point where the pan began.
    if (m_pan)
        return CanvasDrag{CanvasDrag::Pan{*m_pan}};
    return m_tools.gesture();
}

// Tools get the same position in view and canvas coordinates, so distances on screen and places in
// the artwork need no further conversion.
CanvasTool::Pointer CanvasWidget::pointer(QPointF view, Qt::KeyboardModifiers modifiers, int clickCount) const {
    return {view, canvasPoint(view), modifiers, clickCount};
}

void CanvasWidget::callLater(std::function<void()> step) {
    // The queued call runs from the event loop, after the current handler has returned. With this
    // as its context object, Qt drops the step if the widget is destroyed first.
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

// ---- Hit testing

QPointF CanvasWidget::canvasPoint(QPointF view) const {
    return viewport().canvasPoint(view);
}

CanvasHitTest CanvasWidget::hitTester() const {
    // Needs m_canvasLayout, which is dereferenced unchecked: hitTest, hits and layerBehind each
    // test it first. The tester is built afresh per query because it takes the current scale, and
    // its lookup captures this and hands out pointers into m_rasters, so it should not be stored.
    return CanvasHitTest(*m_canvasLayout,
                         [this](const LayerID &id) -> const ArtworkRaster * {
                             const CanvasRasters::RasterEntry *entry = m_rasters.raster(id);
                             return entry ? &entry->raster : nullptr;
                         },
                         viewport().scale);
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

std::optional<ElementID> CanvasWidget::layerBehind(QPointF canvasPoint) const {
    if (!m_canvasLayout)
        return std::nullopt;
    return hitTester().layerBehind(m_selection, canvasPoint);
}

// ---- Hover

std::optional<CanvasWidget::HoverTarget> CanvasWidget::hoverTarget(QPointF canvasPoint) const {
    // Three results are told apart: a target with an element, a target without one for the bare
    // canvas square, and no target at all outside the square. An element is tried first, so one
    // reaching beyond the square can still be hovered.
    if (const auto element = hitTest(canvasPoint))
        return HoverTarget{element};
    if (CanvasHitTest::contains(QRectF(0, 0, canvasSide, canvasSide), canvasPoint))
        return HoverTarget{};
    return std::nullopt;
}

std::optional<QRectF> CanvasWidget::hoverFrame() const {
    // The pointer's target wins over the row hovered in the list, which counts only while the
    // pointer is over neither an element nor the canvas square.
    std::optional<HoverTarget> target = m_pointerHover;
    if (!target && m_listHover)
        target = HoverTarget{m_listHover};
    if (!target)
        return std::nullopt;
    // A target without an element stands for the whole canvas square. It gets no frame while the
    // icon itself is selected, just as an element already covered by the selection gets none
    // below.
    if (!target->element)
        return m_selection.isIcon ? std::nullopt : std::optional(QRectF(0, 0, canvasSide, canvasSide));
    if (!m_document || !m_canvasLayout || m_selection.covers(*target->element, *m_document))
        return std::nullopt;
    return m_canvasLayout->frame(*target->element);
}

void CanvasWidget::updateHoverOutline() {
    m_hoverPath = QPainterPath();
    // The path was emptied above, so during a gesture or point editing the old outline disappears
    // instead of lingering. toAlignedRect grows the frame outward to whole pixels: edges at 10.3
    // and 20.6 become 10 and 21.
    if (!hasGesture() && !m_tools.pointEditTool())
        if (const auto frame = hoverFrame())
            m_hoverPath.addRect(QRectF(viewport().viewRect(frame->normalized()).toAlignedRect()));
    QWidget::update();
}

void CanvasWidget::setPointerHover(const std::optional<HoverTarget> &hover) {
    // Mouse moves arrive in quick succession; without this test each one would repaint and call
    // onHover again for the same target.
    if (hover == m_pointerHover)
        return;
    m_pointerHover = hover;
    updateHoverOutline();
    // The listener gets no element both for the bare canvas and for no target, so it cannot tell
    // these two apart.
    if (onHover)
        onHover(hover ? hover->element : std::nullopt);
}

void CanvasWidget::setListHover(const std::optional<ElementID> &element) {
    // Unlike setPointerHover this does not call onHover: the element comes from the caller, and
    // reporting it back would echo it.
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
    // The text is measured in the very font set up above, and the box is derived from that size,
    // the pointer and the widget's size. Changing the font here changes the box too.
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
    // Space is asked before the pan, so the closed hand below applies to a pan that goes on after
    // the key is let go. While the key is held, mouseDown sets the closed hand itself.
    if (m_isSpaceDown)
        return Qt::OpenHandCursor;
    if (m_pan)
        return Qt::ClosedHandCursor;
    return m_tools.cursor(view);
}

void CanvasWidget::updateCursor(QPointF view) {
    setCursor(cursorAt(view));
}

void CanvasWidget::updateCursor() {
    // For callers without a mouse event at hand, such as a key handler: the position is read from
    // the system and mapped into the widget.
    updateCursor(mapFromGlobal(QCursor::pos()));
}

// ---- Selection

void CanvasWidget::select(const Selection &selection) {
    // The new selection and its outline are in place before onSelect runs, so a listener that
    // reads the canvas back sees the new state.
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

void CanvasWidget::showSelection(const Selection &selection) {
    // Same change as select but without onSelect, so a listener can push a selection into the
    // canvas without being called again.
    m_selection = selection;
    updateSelectionOutline();
}

void CanvasWidget::showGuides(const QList<SnapGuide> &guides) {
    // Replaces the former guides, so an empty list clears them, which is how mouseReleaseEvent
    // uses it. The path is in view coordinates and does not follow a later change of the viewport.
    m_guidesPath = QPainterPath();
    for (const SnapGuide &guide : guides) {
        const auto [from, to] = guide.ends();
        const auto onPixel = [this](QPointF canvas) {
            const QPointF view = viewport().viewRect(QRectF(canvas, QSizeF())).topLeft();
            // Rounding and adding a half puts the line on a pixel's centre, so a one pixel wide
            // line fills one row or column instead of smearing over two: 12.3 becomes 12.5.
            return QPointF(std::round(view.x()) + 0.5, std::round(view.y()) + 0.5);
        };
        m_guidesPath.moveTo(onPixel(from));
        m_guidesPath.lineTo(onPixel(to));
    }
    QWidget::update();
}

void CanvasWidget::previewStretch(const LayerID &layer, const QRectF &frame) {
    // Changes the shown layer's frame and leaves the document alone. A stretch dragged past its
    // opposite edge has a negative size, which normalized turns round.
    if (const auto found = m_itemLayers.find(layer); found != m_itemLayers.end())
        found->frame = frame.normalized();
    updateSelectionOutline();
}

// ---- Mouse-down

void CanvasWidget::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        mouseDown(event, 1);
    else
        QWidget::mousePressEvent(event);
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent *event) {
    // Qt sends this event in place of the second press of a double-click, so it has to start a
    // mouse-down as well or that press would be lost to the tools.
    if (event->button() == Qt::LeftButton)
        mouseDown(event, 2);
    else
        QWidget::mouseDoubleClickEvent(event);
}

void CanvasWidget::mouseDown(QMouseEvent *event, int clickCount) {
    // The flag is cleared on a mouse press, and a repaint is asked for only if it was set.
    if (std::exchange(m_keyboardFocus, false))
        update();
    setFocus(Qt::MouseFocusReason);
    if (m_isPreviewing)
        return;
    const QPointF v = event->position();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    setPointerHover(std::nullopt);
    // A running nudge is finished before the tool sees the press, so the new gesture starts from a
    // settled state.
    finishNudge();

    // With Space held the press goes to the pan and returns, so no tool hears of it.
    if (m_isSpaceDown) {
        m_pan = v;
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (m_tools.press(pointer(v, modifiers, clickCount)) == CanvasToolManager::Press::bySelection)
        updateCursor(v);
}

// ---- Mouse-dragged and mouse-moved

void CanvasWidget::mouseMoveEvent(QMouseEvent *event) {
    const QPointF v = event->position();
    const QPointF c = canvasPoint(v);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Without a button this is hovering. The branch returns on each path, so the dragging code
    // below can count on a button being down.
    if (event->buttons() == Qt::NoButton) {
        if (m_isPreviewing)
            return;
        if (!isUnderPointer(v)) {
            setPointerHover(std::nullopt);
            if (!hasGesture())
                hideLabel();
            return;
        }
        if (CanvasTool *tool = m_tools.tool()) {
            setPointerHover(std::nullopt);
            tool->hover(pointer(v, modifiers));
            return;
        }
        // A gesture can be under way with no button held, so it is tested here too; it and a held
        // Space suppress the hover target.
        setPointerHover(hasGesture() || m_isSpaceDown ? std::nullopt : hoverTarget(c));
        updateCursor(v);
        if (hasGesture())
            return;
        if (m_isSpaceDown)
            hideLabel();
        else
            m_tools.selectionTool().hover(pointer(v, modifiers));
        return;
    }
    if (m_isPreviewing)
        return;
    // The active tool's gesture is served before the pan, and the pan before the selection tool.
    // mouseReleaseEvent tests them in the same order, and the two must agree.
    if (CanvasTool *tool = m_tools.tool(); tool && tool->gesture()) {
        tool->drag(pointer(v, modifiers));
        return;
    }
    if (m_pan) {
        Viewport panned = viewport();
        // The viewport moves by the step since the last event, and m_pan then advances to the new
        // point. From 100 to 110 to 115 it shifts by 10 and then 5, 15 in all; without the advance
        // the second step would add 15 again.
        panned.pan(v - *m_pan);
        m_pan = v;
        m_viewport.setUserViewport(panned, false);
        return;
    }
    if (m_tools.selectionTool().gesture()) {
        m_tools.selectionTool().drag(pointer(v, modifiers));
        return;
    }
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
    const std::optional<QPointF> pan = std::exchange(m_pan, std::nullopt);
    if (CanvasTool *tool = m_tools.tool(); tool && tool->gesture()) {
        tool->release(pointer(event->position(), event->modifiers()));
    } else if (pan) {
        // Space may have been let go during the pan, so the cursor depends on the key's present
        // state.
        setCursor(m_isSpaceDown ? Qt::OpenHandCursor : Qt::ArrowCursor);
    } else if (m_tools.selectionTool().gesture()) {
        m_tools.selectionTool().release(pointer(event->position(), event->modifiers()));
    }
    // Runs after any of the branches, or none, so guides and label do not outlast the gesture that
    // showed them.
    showGuides({});
    hideLabel();
    updateSelectionOutline();
}

void CanvasWidget::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    setPointerHover(std::nullopt);
    m_tools.pointerLeft();
    // Qt keeps sending moves to the widget where the button went down, even outside it, so a
    // gesture goes on and keeps its label.
    if (!hasGesture())
        hideLabel();
}

} // namespace vorla
