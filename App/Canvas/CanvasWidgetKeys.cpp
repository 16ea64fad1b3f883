// The canvas's keyboard: key routing, held keys and their releases, the context menu and the Edit menu's
// actions.
#include "App/Canvas/CanvasWidget.h"

#include "App/Canvas/Tools/PointEditTool.h"
#include "App/Shell/AlignShortcut.h"
#include "App/Shell/FocusRing.h"
#include "App/Shell/MenuText.h"
#include "Editor/Operations/Arrangement.h"
#include "Editor/Operations/Duplication.h"
#include "Editor/Operations/Grouping.h"
#include "Editor/Operations/PointEditing.h"
#include "Editor/Operations/Transform.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace vorla {
namespace {

// Leaves out the keypad flag, which Qt also sets for arrow keys on macOS. With it, an equality
// test such as modifiers == Qt::NoModifier would fail for such keys.
constexpr Qt::KeyboardModifiers modifierKeys =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

Qt::KeyboardModifiers modifiersOf(const QKeyEvent &event) {
    return event.modifiers() & modifierKeys;
}

bool isArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// takesKey and keyDown both read this mapping, so a key added here is claimed from the menus and
// handled in one step.
std::optional<ParametricShape::Preset> insertKey(int key) {
    switch (key) {
    case Qt::Key_R: return ParametricShape::Preset::rectangle;
    case Qt::Key_O: return ParametricShape::Preset::ellipse;
    case Qt::Key_L: return ParametricShape::Preset::line;
    default: return std::nullopt;
    }
}

} // namespace

// The keys the canvas handles itself, which a menu item with the same key must not take from it.
bool CanvasWidget::takesKey(const QKeyEvent &event) const {
    const int key = event.key();
    // Matches keyDown, which during a preview handles Escape and nothing else, so other keys stay
    // free for menu items.
    if (m_isPreviewing)
        return key == Qt::Key_Escape;
    // These keys are claimed whatever modifiers are held. The letters further down need an exact
    // match: R alone is taken, while Ctrl+R is left to a menu item unless it is an align shortcut.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Space:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: break;
    }
    const Qt::KeyboardModifiers modifiers = modifiersOf(event);
    return (modifiers == Qt::NoModifier && (key == Qt::Key_I || key == Qt::Key_P || insertKey(key))) ||
           (modifiers == Qt::ShiftModifier && key == Qt::Key_W) ||
           AlignShortcut::fromKeyEvent(event).has_value();
}

bool CanvasWidget::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead
        // of triggering a shortcut bound to it.
        if (takesKey(*static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        // Tab and Shift+Tab would move the focus before reaching keyPressEvent.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // keyDown refuses Tab during a preview; the base class then gets the event and may
            // move the focus.
            if (!keyDown(key, pressIsRepeat(*key)))
                return QWidget::event(event);
            return true;
        }
        break;
    }
    case QEvent::NativeGesture: {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            Viewport zoomed = viewport();
            // The gesture's value is a relative change: 0.1 at a scale of 2 gives 2.2. The
            // gesture's position is passed along as the point to zoom at.
            zoomed.zoomTo(viewport().scale * (1 + gesture->value()), gesture->position());
            m_viewport.setUserViewport(zoomed, false);
            return true;
        }
        break;
    }
    case QEvent::ParentChange:
    // A new parent or a first show can mean a different chain of ancestors, so watching is set up
    // again. The break lets QWidget process the event as well.
    case QEvent::Show: m_viewport.watchAncestors(); break;
    default: break;
    }
    return QWidget::event(event);
}

void CanvasWidget::keyPressEvent(QKeyEvent *event) {
    if (!keyDown(event, pressIsRepeat(*event)))
        QWidget::keyPressEvent(event);
}

// More than a query: recording the press can reveal that an earlier release was real, and that
// key's keyUp then runs before the new press is handled. Call it once per press, ahead of keyDown.
bool CanvasWidget::pressIsRepeat(const QKeyEvent &event) {
    const KeyRepeats::Press press = m_keyRepeats.press(event.key(), event.timestamp());
    if (press.releasedBefore)
        keyUp(*press.releasedBefore);
    return event.isAutoRepeat() || press.isRepeat;
}

// Offers the key in a fixed order: preview, active tool, the canvas's own keys, letters, then
// align shortcuts. True means consumed, even if nothing happened; false lets the caller pass the
// event to QWidget.
bool CanvasWidget::keyDown(QKeyEvent *event, bool repeated) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = modifiersOf(*event);
    if (m_isPreviewing) {
        if (key != Qt::Key_Escape)
            return false;
        if (actions.endPreview)
            actions.endPreview();
        return true;
    }
    // The active tool comes first, so Delete or Escape that it handles never reaches the cases
    // below.
    if (CanvasTool *tool = m_tools.tool(); tool && tool->keyDown(*event))
        return true;

    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const auto focus = m_selection.focus();
        if (hasGesture() || !m_document || !focus)
            return true;
        // Return opens point editing if the focused layer allows it and otherwise steps into the
        // first child; Shift+Return goes to the parent instead. With no child or parent the
        // selection stays, and the key is still consumed.
        if (!(modifiers & Qt::ShiftModifier) && focus->layerID() &&
            canEditPoints(*m_document, *focus->layerID(), m_rendition.appearance())) {
            editPoints(*focus->layerID());
            return true;
        }
        const auto target = modifiers & Qt::ShiftModifier ? m_document->parent(*focus) : m_document->firstChild(*focus);
        if (target)
            select(Selection(target));
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (hasGesture() || !m_document)
            return true;
        // The flag is true for forward. Shift+Tab can arrive as Backtab or as Tab with Shift, and
        // both give false.
        select(Selection(m_document->sibling(m_selection.focus(),
                                             key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier))));
        return true;
    case Qt::Key_Space:
        // Only the first press sets the state and the cursor; endSpace undoes both, on the key's
        // release or when the focus is lost.
        if (!repeated && !m_isSpaceDown) {
            m_isSpaceDown = true;
            setCursor(Qt::OpenHandCursor);
        }
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (actions.remove)
            actions.remove();
        return true;
    // Reached only when the active tool didn't take Escape; the selection tool then gets it even
    // if another tool is active.
    case Qt::Key_Escape: m_tools.selectionTool().keyDown(*event); return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The selection holds still under another gesture (a pan, a tool's press).
        if (!hasGesture() || m_tools.selectionTool().gesture())
            m_tools.selectionTool().keyDown(*event);
        return true;
    default: break;
    }

    if (modifiers == Qt::ShiftModifier && !hasGesture() && key == Qt::Key_W) {
        // A repeat is consumed without acting, since holding the keys would otherwise flip width
        // editing on and off.
        if (!repeated)
            toggleWidthEditing();
        return true;
    }
    // During a gesture this whole block is skipped, so a letter can't start the pen or a drawing
    // halfway through a drag.
    if (modifiers == Qt::NoModifier && !hasGesture()) {
        if (key == Qt::Key_I) {
            if (!repeated && actions.pickColor)
                actions.pickColor();
            return true;
        }
        if (key == Qt::Key_P) {
            if (!repeated)
                armPen();
            return true;
        }
        if (const auto preset = insertKey(key)) {
            if (!repeated)
                armDrawing(*preset);
            return true;
        }
    }
    const std::optional<AlignShortcut> shortcut = AlignShortcut::fromKeyEvent(*event);
    // The one place after the preview check where keyDown gives a key up: nothing above took it
    // and it is no align shortcut.
    if (!shortcut)
        return false;
    // A recognised shortcut is consumed even when the selection can't be transformed, so it
    // doesn't travel on to a parent widget.
    if (hasGesture() || !m_document || !canTransform(*m_document, m_selection.elements, m_rendition.appearance()))
        return true;
    if (const auto align = shortcut->align(); align && actions.align)
        actions.align(m_selection.elements, *align);
    if (const auto distribute = shortcut->distribute(); distribute && actions.distribute)
        actions.distribute(m_selection.elements, *distribute);
    return true;
}

void CanvasWidget::keyReleaseEvent(QKeyEvent *event) {
    // A held key repeats as release and press pairs; only the real key-up counts.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    // As with presses, the release of one key can settle an earlier one, whose keyUp then runs
    // first.
    const KeyRepeats::Release release = m_keyRepeats.release(event->key(), event->timestamp());
    if (release.releasedBefore)
        keyUp(*release.releasedBefore);
    switch (release.verdict) {
    case KeyRepeats::Verdict::repeat:
        event->accept();
        return;
    case KeyRepeats::Verdict::undecided:
        // The press that would make it a repeat arrives right behind it, if at all.
        event->accept();
        // The key-up is held back for 25 ms. If settle() still has a key by then, the release was
        // real and keyUp runs; if it has none, nothing happens. This keeps a held arrow as one
        // nudge instead of finishing it at every repeat.
        m_keyUpTask->start(std::chrono::milliseconds(25), [this] {
            if (const auto key = m_keyRepeats.settle())
                keyUp(*key);
        });
        return;
    case KeyRepeats::Verdict::keyUp:
        if (!keyUp(event->key()))
            QWidget::keyReleaseEvent(event);
        return;
    }
}

// Only arrows and Space have something to finish on release. For other keys false sends an
// immediate release on to QWidget; the delayed calls ignore the result.
bool CanvasWidget::keyUp(int key) {
    if (isArrow(key))
        finishNudge();
    else if (key == Qt::Key_Space)
        endSpace();
    else
        return false;
    return true;
}

void CanvasWidget::endSpace() {
    if (!m_isSpaceDown)
        return;
    m_isSpaceDown = false;
    setCursor(Qt::ArrowCursor);
}

void CanvasWidget::focusInEvent(QFocusEvent *event) {
    // A menu or another window giving the keys back leaves the frame as it was.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        m_keyboardFocus = FocusRing::isFromKeyboard(event->reason());
    update();
    QWidget::focusInEvent(event);
}

void CanvasWidget::focusOutEvent(QFocusEvent *event) {
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        m_keyboardFocus = false;
    update();
    // Key releases go to whichever widget has the focus, so a key held now may never be seen going
    // up here. Pending and held state is therefore wound up at once, for popups and window
    // switches too: the timer stops, the repeat tracking is cleared, and Space and the nudge end.
    m_keyUpTask->stop();
    m_keyRepeats.clear();
    endSpace();
    finishNudge();
    QWidget::focusOutEvent(event);
}

// ---- Nudge

void CanvasWidget::finishNudge() {
    m_tools.finishNudge();
}

// ---- Context menu

void CanvasWidget::contextMenuEvent(QContextMenuEvent *event) {
    // contextMenu returns null during a preview or without a document, and then no menu opens.
    // exec returns once the menu closes, after which the unique_ptr deletes it.
    if (const std::unique_ptr<QMenu> menu = contextMenu(event->pos()))
        menu->exec(event->globalPos());
}

std::unique_ptr<QMenu> CanvasWidget::contextMenu(QPointF view) {
    if (m_isPreviewing || !m_document)
        return nullptr;
    const QPointF c = canvasPoint(view);
    // A click on something outside the selection selects it first, so the menu acts on what was
    // clicked. A hit the selection already covers keeps a multiple selection whole, and a click on
    // empty canvas changes nothing.
    if (const auto hit = hitTest(c); hit && !m_selection.covers(*hit, *m_document))
        select(Selection(hit));

    auto menu = std::make_unique<QMenu>(this);
    const QPointer<CanvasWidget> self(this);
    // Lists the layers hit at this point, which lets the submenu reach one lying under another.
    const QList<LayerID> layers = hits(c);
    if (!layers.isEmpty()) {
        QMenu *selectLayer = menu->addMenu(QStringLiteral("Select Layer"));
        for (const LayerID &layer : layers) {
            QAction *item = selectLayer->addAction(MenuText::literal(m_document->displayName(ElementID(layer))));
            item->setCheckable(true);
            item->setChecked(m_selection.contains(ElementID(layer)));
            QObject::connect(item, &QAction::triggered, this, [this, layer] { select(Selection(ElementID(layer))); });
        }
        menu->addSeparator();
    }
    // This copy only decides which items are enabled. The handlers read the selection again when
    // triggered.
    const QList<ElementID> elements = m_selection.elements;
    QAction *duplicate = menu->addAction(QStringLiteral("Duplicate"));
    duplicate->setEnabled(canDuplicate(*m_document, elements));
    QObject::connect(duplicate, &QAction::triggered, this, [this] {
        if (actions.duplicate)
            actions.duplicate();
    });
    QAction *group = menu->addAction(QStringLiteral("Group Selection"));
    group->setEnabled(canGroup(*m_document, elements));
    QObject::connect(group, &QAction::triggered, this, [this] {
        if (actions.group)
            actions.group();
    });
    menu->addSeparator();
    const std::pair<const char *, Arrangement> arrangements[] = {{"Bring Forward", Arrangement::forward},
                                                                 {"Send Backward", Arrangement::backward},
                                                                 {"Bring to Front", Arrangement::front},
                                                                 {"Send to Back", Arrangement::back}};
    for (const auto &[title, arrangement] : arrangements) {
        QAction *item = menu->addAction(QString::fromLatin1(title));
        // The command is built just to learn whether there is one; its result is discarded, and
        // the handler goes through actions.arrange.
        item->setEnabled(arrangeCommand(*m_document, elements, arrangement).has_value());
        QObject::connect(item, &QAction::triggered, this, [this, arrangement] {
            if (actions.arrange)
                actions.arrange(m_selection.elements, arrangement);
        });
    }
    const PointEditing *points = pointEditing();
    const qsizetype selectedPoints = points ? points->selected.size() : 0;
    const bool transformable = canTransform(*m_document, elements, m_rendition.appearance());
    // While points are edited, their number decides: two selected points allow aligning but not
    // distributing, which needs three. Otherwise the elements must be transformable, and
    // distributing needs at least three of them.
    const bool canAlign = points ? selectedPoints > 1 : transformable;
    const bool canDistribute = points ? selectedPoints > 2 : transformable && elements.size() >= 3;
    AlignShortcut::addAlignItems(
        menu.get(),
        [this](Align align) {
            if (actions.align)
                actions.align(m_selection.elements, align);
        },
        [this](Distribute distribute) {
            if (actions.distribute)
                actions.distribute(m_selection.elements, distribute);
        });
    // The align entries sit one level down, in submenus. The walk passes through the other
    // submenus too, and AlignShortcut::of filters out entries such as those of Select Layer.
    for (QAction *item : menu->actions())
        if (QMenu *submenu = item->menu())
            for (QAction *entry : submenu->actions())
                if (const auto shortcut = AlignShortcut::of(*entry))
                    entry->setEnabled(shortcut->align() ? canAlign : canDistribute);
    menu->addSeparator();
    QAction *remove = menu->addAction(QStringLiteral("Delete"));
    remove->setEnabled(!m_selection.isEmpty());
    // Goes through perform rather than straight to actions.remove, so that during point or width
    // editing the tool removes its own selection and not the layer.
    QObject::connect(remove, &QAction::triggered, this, [this] { perform(Action::deleteSelection); });
    return menu;
}

// ---- The Edit menu

bool CanvasWidget::canPerform(Action action) const {
    switch (action) {
    case Action::undo:
    // perform ignores undo and redo as well, so the two agree that the canvas doesn't handle them.
    case Action::redo: return false;
    case Action::cut:
    // Cut and copy are off while a shape is edited, and perform checks this again. Deleting stays
    // on, because the tool then removes what is selected inside the shape.
    case Action::copy: return !m_isPreviewing && !m_selection.isEmpty() && !m_tools.shapeEditTool();
    case Action::deleteSelection: return !m_isPreviewing && !m_selection.isEmpty();
    case Action::paste:
    case Action::selectAll: return !m_isPreviewing;
    }
    return false;
}

void CanvasWidget::perform(Action action) {
    if (m_isPreviewing)
        return;
    // Callbacks in actions may be unset, and calling an empty std::function throws.
    const auto call = [](const std::function<void()> &callback) {
        if (callback)
            callback();
    };
    switch (action) {
    case Action::undo:
    case Action::redo: break;
    case Action::paste: call(actions.paste); break;
    case Action::copy:
        if (!m_tools.shapeEditTool())
            call(actions.copy);
        break;
    case Action::cut:
        if (!m_tools.shapeEditTool())
            call(actions.cut);
        break;
    case Action::deleteSelection:
        if (ShapeEditTool *tool = m_tools.shapeEditTool())
            tool->removeSelected();
        else
            call(actions.remove);
        break;
    case Action::selectAll:
        // With the point tool active this selects points. Otherwise it selects every group in the
        // document, not the single layers, and does nothing without a document.
        if (PointEditTool *points = m_tools.pointEditTool()) {
            points->selectAll();
        } else if (m_document) {
            QList<ElementID> groups;
            for (const GroupID &group : m_document->groupIDs())
                groups.append(ElementID(group));
            select(Selection(groups, *m_document));
        }
        break;
    }
}

} // namespace vorla
