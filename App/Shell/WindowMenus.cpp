/*
 * Builds one window's menu bar and keeps its items in step with what they act on. The build
 * methods run once, from the constructor, and connect the items to the window's commands, the
 * document controller, the settings or the canvas. Items are refreshed by the signals of the
 * commands and settings, and by updateFocusedItems() for what depends on the focused widget or the
 * canvas. Signals tell only of changes, so each builder also runs its refresh once itself. Canvas
 * and focus are looked up when an item is used, not when it is built.
 */
#include "App/Shell/WindowMenus.h"

#include "App/Shell/CanvasCommandTarget.h"
#include "App/Shell/DocumentController.h"
#include "App/Shell/EditTarget.h"
#include "App/Shell/HelpCommands.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/MenuText.h"
#include "App/Shell/ScreenSampler.h"
#include "App/Shell/ScreenSize.h"
#include "App/Shell/Settings.h"
#include "App/Shell/Symbols.h"
#include "App/Shell/Theme.h"
#include "App/Shell/WindowCommands.h"
#include "App/Shell/WindowMenuBar.h"
#include "IconFormat/IconCanvas.h"

#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>

namespace vorla {

namespace {

using Action = EditTarget::Action;

QString arrangementTitle(Arrangement arrangement) {
    switch (arrangement) {
    case Arrangement::forward:
        return QObject::tr("Bring Forward");
    case Arrangement::backward:
        return QObject::tr("Send Backward");
    case Arrangement::front:
        return QObject::tr("Bring to Front");
    case Arrangement::back:
        return QObject::tr("Send to Back");
    }
    return {};
}

// The right bracket moves forward and the left one backward; adding Alt turns the single step into
// the whole way.
QKeySequence arrangementKeys(Arrangement arrangement) {
    switch (arrangement) {
    case Arrangement::forward:
        return QKeySequence(Qt::CTRL | Qt::Key_BracketRight);
    case Arrangement::backward:
        return QKeySequence(Qt::CTRL | Qt::Key_BracketLeft);
    case Arrangement::front:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_BracketRight);
    case Arrangement::back:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_BracketLeft);
    }
    // A value outside the four cases gets an empty sequence, which addItem() drops, so its item
    // simply has no shortcut.
    return {};
}

QString alignTitle(Align align) {
    switch (align) {
    case Align::left:
        return QObject::tr("Left");
    case Align::center:
        return QObject::tr("Center");
    case Align::right:
        return QObject::tr("Right");
    case Align::top:
        return QObject::tr("Top");
    case Align::middle:
        return QObject::tr("Middle");
    case Align::bottom:
        return QObject::tr("Bottom");
    }
    return {};
}

// The focused text field, when it is one that edits: it does its own cutting, copying and pasting.
QWidget *editableText(QWidget *focused) {
    // A spin box has the focus itself, but its text lives in a child line edit, and that is what
    // cuts and pastes.
    if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(focused))
        focused = spinBox->findChild<QLineEdit *>();
    if (auto *line = qobject_cast<QLineEdit *>(focused); line && !line->isReadOnly())
        return line;
    if (auto *text = qobject_cast<QTextEdit *>(focused); text && !text->isReadOnly())
        return text;
    if (auto *text = qobject_cast<QPlainTextEdit *>(focused); text && !text->isReadOnly())
        return text;
    return nullptr;
}

// Decides whether an Edit item is offered for a widget that editableText() returned. A line edit
// needs a selection for Cut, Copy and Delete, while Paste is offered whatever the clipboard holds.
// A multi-line editor is offered each action but undo and redo, which have their own items and go
// through WindowCommands.
bool textCan(QWidget *text, Action action) {
    if (auto *line = qobject_cast<QLineEdit *>(text)) {
        switch (action) {
        case Action::cut:
        case Action::copy:
        case Action::deleteSelection:
            return line->hasSelectedText();
        case Action::paste:
        case Action::selectAll:
            return true;
        default:
            return false;
        }
    }
    return action != Action::undo && action != Action::redo;
}

// Runs the action on a widget that editableText() returned. Undo and redo fall to the default
// branches and do nothing, in keeping with textCan().
void textPerform(QWidget *text, Action action) {
    if (auto *line = qobject_cast<QLineEdit *>(text)) {
        switch (action) {
        case Action::cut:
            return line->cut();
        case Action::copy:
            return line->copy();
        case Action::paste:
            return line->paste();
        case Action::deleteSelection:
            // With nothing selected del() would remove the character after the cursor. The Delete
            // item has no shortcut and is refreshed as its menu opens, so textCan() has asked for
            // a selection before this runs.
            return line->del();
        case Action::selectAll:
            return line->selectAll();
        default:
            return;
        }
    }
    // QTextEdit and QPlainTextEdit name these methods alike but share no base class that declares
    // them, so a generic lambda serves both.
    auto run = [action](auto *edit) {
        switch (action) {
        case Action::cut:
            return edit->cut();
        case Action::copy:
            return edit->copy();
        case Action::paste:
            return edit->paste();
        case Action::deleteSelection:
            // textCursor() returns a copy, but removing text through it still edits the document.
            return edit->textCursor().removeSelectedText();
        case Action::selectAll:
            return edit->selectAll();
        default:
            return;
        }
    };
    if (auto *edit = qobject_cast<QTextEdit *>(text))
        run(edit);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(text))
        run(plain);
}

// Adds an item whose title is shown as written. Code that changes or looks up the text later must
// pass it through MenuText::literal() too, as followTitles and item() do.
QAction *addItem(QMenu *menu, const QString &title, const QList<QKeySequence> &keys = {}) {
    QAction *action = menu->addAction(MenuText::literal(title));
    QList<QKeySequence> given = keys;
    // Empty sequences are dropped, so a table row may give QKeySequence() for an item without a
    // shortcut, as Delete does.
    given.removeAll(QKeySequence());
    action->setShortcuts(given);
    return action;
}

} // namespace

// The order of the steps counts. The new bar must be on the window before the builders run, since
// they reach it through menuBar(), and the order of their calls is the order of the menus.
// updateFocusedItems() comes after them because buildEdit() and buildView() fill the lists it goes
// through.
WindowMenus::WindowMenus(QMainWindow *window, Context context)
    : QObject(window), m_window(window), m_context(std::move(context)) {
    m_context.commands->setWindow(window);
    auto *bar = new WindowMenuBar;
    window->setMenuBar(bar);
    // The desktop's key to the menu bar; menus carry no mnemonics, Alt+letter belongs to the align shortcuts.
    new QShortcut(QKeySequence(Qt::Key_F10), window, [bar] { bar->openFirstMenu(); });
    buildFile();
    buildEdit();
    buildView();
    buildInsert();
    buildArrange();
    HelpCommands::addTo(window->menuBar()->addMenu(tr("Help")), window);
    updateFocusedItems();
    // This signal covers the whole application, so it also arrives when the focus moves in another
    // window; the refresh then just finds this window's own focus widget again.
    connect(qApp, &QApplication::focusChanged, this, &WindowMenus::updateFocusedItems);
}

// The scale is proportional to the screen's density: a screen with twice the points per millimetre
// gets twice the zoom, which keeps the physical size of the canvas the same.
double WindowMenus::homeScreenScale(double pointsPerMillimeter) {
    return pointsPerMillimeter * 9.939130434782609 / IconCanvas::side;
}

// Finds an item by the title it shows now, under the top menu of that name, searching submenus
// depth first and returning the first match. Titles that follow the state must be asked for as
// they stand: once an entry named "Move" can be undone, the item is "Undo Move" and no longer
// "Undo". Gives null when the window is gone or nothing matches.
QAction *WindowMenus::item(const QString &menu, const QString &title) const {
    if (!m_window)
        return nullptr;
    // A std::function, because the lambda has to call itself for submenus.
    std::function<QAction *(QMenu *)> find = [&](QMenu *within) -> QAction * {
        for (QAction *action : within->actions()) {
            if (action->text() == MenuText::literal(title))
                return action;
            if (action->menu())
                if (QAction *inner = find(action->menu()))
                    return inner;
        }
        return nullptr;
    };
    for (QAction *top : m_window->menuBar()->actions())
        if (top->text() == menu && top->menu())
            return find(top->menu());
    return nullptr;
}

// Handlers that need the document hold it through a QPointer and test it, so they do nothing once
// it is deleted. The commands, the controller and the window are held as plain pointers and must
// live as long as the items can be triggered.
void WindowMenus::buildFile() {
    QMenu *file = m_window->menuBar()->addMenu(tr("File"));
    WindowCommands *commands = m_context.commands;
    DocumentController *documents = m_context.documents;
    QPointer<IconFileDocument> document = m_context.document;
    QMainWindow *window = m_window;

    connect(addItem(file, tr("New"), {QKeySequence(Qt::CTRL | Qt::Key_N)}), &QAction::triggered, this,
            [documents] { documents->newDocument(); });
    connect(addItem(file, tr("Open…"), {QKeySequence(Qt::CTRL | Qt::Key_O)}), &QAction::triggered, this,
            [documents, window] { documents->open(window); });
    file->addSeparator();
    // close() sends the window a close event, which it may refuse, so the item does not force the
    // window shut.
    connect(addItem(file, tr("Close"), {QKeySequence(Qt::CTRL | Qt::Key_W)}), &QAction::triggered, window,
            &QWidget::close);
    connect(addItem(file, tr("Save"), {QKeySequence(Qt::CTRL | Qt::Key_S)}), &QAction::triggered, this,
            [documents, document] {
                if (document)
                    documents->save(document);
            });
    connect(addItem(file, tr("Duplicate"), {QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S)}),
            &QAction::triggered, this, [commands] { commands->duplicateFile(); });
    connect(addItem(file, tr("Save As…"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}), &QAction::triggered,
            this, [documents, document] {
                if (document)
                    documents->saveAs(document);
            });
    connect(addItem(file, tr("Rename…")), &QAction::triggered, this, [commands] { commands->rename(); });
    QAction *moveTo = addItem(file, tr("Move To…"));
    connect(moveTo, &QAction::triggered, this, [documents, document] {
        if (document)
            documents->moveTo(document);
    });
    QAction *revert = addItem(file, tr("Revert to Saved"));
    connect(revert, &QAction::triggered, this, [documents, document] {
        if (document)
            documents->revert(document);
    });
    file->addSeparator();
    QAction *exportItem = addItem(file, tr("Export…"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)});
    connect(exportItem, &QAction::triggered, this, [commands] { commands->exportIcon(); });
    connect(addItem(file, tr("Add Reference Image…")), &QAction::triggered, this,
            [commands] { commands->addReference(); });
    file->addSeparator();
    QAction *quit = addItem(file, tr("Quit"), {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    // The role lets a platform with an application menu place Quit there.
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [documents] {
        // When closeAll() answers false the application keeps running.
        if (documents->closeAll())
            QApplication::quit();
    });

    // Move To and Revert need a file behind the document, while Export has a flag of its own.
    auto follow = [commands, moveTo, revert, exportItem] {
        moveTo->setEnabled(commands->state().hasFile);
        revert->setEnabled(commands->state().hasFile);
        exportItem->setEnabled(commands->state().canExport);
    };
    follow();
    connect(commands, &WindowCommands::stateChanged, this, follow);
}

// Undo and Redo take their text and enabled state from the commands' titles. The standard items
// from Cut to Select All go to whatever has the focus, and the rest go to the commands or to the
// canvas.
void WindowMenus::buildEdit() {
    QMenu *edit = m_window->menuBar()->addMenu(tr("Edit"));
    WindowCommands *commands = m_context.commands;

    QAction *undo = addItem(edit, tr("Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    connect(undo, &QAction::triggered, this, [commands] { commands->undo(); });
    QAction *redo = addItem(edit, tr("Redo"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(redo, &QAction::triggered, this, [commands] { commands->redo(); });
    // A title both names the item and enables it: with "Undo Move" the item reads so and can be
    // chosen, and without a title it falls back to the bare verb and is disabled.
    auto followTitles = [commands, undo, redo] {
        undo->setText(MenuText::literal(commands->undoTitle().value_or(tr("Undo"))));
        undo->setEnabled(commands->undoTitle().has_value());
        redo->setText(MenuText::literal(commands->redoTitle().value_or(tr("Redo"))));
        redo->setEnabled(commands->redoTitle().has_value());
    };
    followTitles();
    connect(commands, &WindowCommands::undoTitlesChanged, this, followTitles);
    edit->addSeparator();

    const struct {
        QString title;
        QKeySequence keys;
        Action action;
    } standard[] = {
        {tr("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), Action::cut},
        {tr("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), Action::copy},
        {tr("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), Action::paste},
        // The canvas and the layer list take Delete and Backspace themselves.
        {tr("Delete"), QKeySequence(), Action::deleteSelection},
        {tr("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A), Action::selectAll},
    };
    // kind is copied for the lambda, since the table is gone once this method returns.
    for (const auto &item : standard) {
        QAction *action = addItem(edit, item.title, {item.keys});
        const Action kind = item.action;
        connect(action, &QAction::triggered, this, [this, kind] {
            // The window's own focus widget is asked for, not the application's, so opening the
            // menu does not lose the widget the action is meant for.
            QWidget *focused = m_window ? m_window->focusWidget() : nullptr;
            // Text comes first: while a field is being edited, Delete must act on its characters
            // and not on what the surrounding view has selected.
            if (QWidget *text = editableText(focused))
                textPerform(text, kind);
            else if (EditTarget *target = EditTarget::of(focused); target && target->canPerform(kind))
                target->perform(kind);
        });
        // The action is stored as an int; updateFocusedItems() casts it back.
        m_standardEditItems.append({action, int(kind)});
    }
    // A selection can change without the focus moving, so the items are also brought up to date as
    // the menu opens.
    connect(edit, &QMenu::aboutToShow, this, &WindowMenus::updateFocusedItems);
    edit->addSeparator();

    QAction *pickColor = addItem(edit, tr("Pick Color"), {QKeySequence(Qt::META | Qt::Key_C)});
    connect(pickColor, &QAction::triggered, this, [commands] { commands->pickColor(); });
    // Only the disabled item explains itself.
    edit->setToolTipsVisible(true);
    connect(addItem(edit, tr("Paste as Reference"), {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)}),
            &QAction::triggered, this, [commands] { commands->pasteReference(); });
    QAction *duplicate = addItem(edit, tr("Duplicate"), {QKeySequence(Qt::CTRL | Qt::Key_D)});
    connect(duplicate, &QAction::triggered, this, [commands] { commands->duplicate(); });
    QAction *editGradient = addItem(edit, tr("Edit Gradient"));
    // The canvas is asked for at each use and may be null, in which case the item does nothing.
    connect(editGradient, &QAction::triggered, this, [this] {
        if (CanvasCommandTarget *canvas = m_context.canvas())
            canvas->editGradient();
    });
    QAction *editPoints = addItem(edit, tr("Edit Points"));
    connect(editPoints, &QAction::triggered, this, [this] {
        if (CanvasCommandTarget *canvas = m_context.canvas())
            canvas->editPoints();
    });
    QAction *variableWidth = addItem(edit, tr("Variable Width"));
    connect(variableWidth, &QAction::triggered, this, [this] {
        if (CanvasCommandTarget *canvas = m_context.canvas())
            canvas->toggleWidthEditing();
    });
    // These two need only a canvas, so updateFocusedItems() enables them. Edit Gradient also needs
    // a flag of the state and is therefore handled in the refresh below.
    m_canvasItems << editPoints << variableWidth;

    auto follow = [this, commands, duplicate, editGradient, pickColor] {
        duplicate->setEnabled(commands->state().canDuplicate);
        // On a display where picking is not possible the item stays in the menu, disabled, with
        // the reason as its tooltip; the tooltip is emptied again when picking is possible.
        pickColor->setEnabled(commands->state().canPickColor);
        pickColor->setToolTip(commands->state().canPickColor ? QString()
                                                               : QString::fromLatin1(ScreenSampler::unavailableText));
        editGradient->setEnabled(commands->state().canEditGradient && m_context.canvas());
    };
    follow();
    connect(commands, &WindowCommands::stateChanged, this, follow);
}

void WindowMenus::buildView() {
    QMenu *view = m_window->menuBar()->addMenu(tr("View"));
    WindowCommands *commands = m_context.commands;
    Settings *settings = m_context.settings;

    // The side panels first, where the desktop puts them; Preview hides both and keeps the user's choice.
    QAction *sidebar = addItem(view, tr("Hide Sidebar"), {QKeySequence(Qt::META | Qt::CTRL | Qt::Key_S)});
    connect(sidebar, &QAction::triggered, this, [commands] { commands->toggleSidebar(); });
    QAction *inspector = addItem(view, tr("Hide Inspector"), {QKeySequence(Qt::META | Qt::CTRL | Qt::Key_I)});
    connect(inspector, &QAction::triggered, this, [commands] { commands->toggleInspector(); });
    // The panel items change their wording instead of carrying a check mark. They are disabled
    // during a preview, so the panels cannot be toggled from here while it lasts.
    auto followPanels = [commands, sidebar, inspector] {
        const WindowCommands::State &state = commands->state();
        sidebar->setText(state.isSidebarShown ? tr("Hide Sidebar") : tr("Show Sidebar"));
        inspector->setText(state.isInspectorShown ? tr("Hide Inspector") : tr("Show Inspector"));
        sidebar->setEnabled(!state.isPreviewing);
        inspector->setEnabled(!state.isPreviewing);
    };
    followPanels();
    connect(commands, &WindowCommands::stateChanged, this, followPanels);
    view->addSeparator();

    // Wraps an action on the canvas into a handler that looks the canvas up when triggered and
    // does nothing without one. act is copied, because the table it comes from ends with this
    // method.
    auto onCanvas = [this](std::function<void(CanvasCommandTarget &)> act) {
        return [this, act] {
            if (CanvasCommandTarget *canvas = m_context.canvas())
                act(*canvas);
        };
    };
    // The two zoom factors are inverses, so zooming in from 1 to 2 and out again asks for 1. Zoom
    // In also takes Ctrl and the equals key, since on many layouts plus is typed with Shift on
    // that key.
    const struct {
        QString title;
        QList<QKeySequence> keys;
        std::function<void(CanvasCommandTarget &)> act;
    } zooms[] = {
        {tr("Zoom In"),
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         [](CanvasCommandTarget &canvas) { canvas.zoomBy(2); }},
        {tr("Zoom Out"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [](CanvasCommandTarget &canvas) {
             canvas.zoomBy(0.5);
         }},
        {tr("Actual Size"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, [](CanvasCommandTarget &canvas) {
             canvas.zoomToScale(1);
         }},
        {tr("Zoom to Fit"), {QKeySequence(Qt::CTRL | Qt::Key_9)}, [](CanvasCommandTarget &canvas) {
             canvas.zoomToFit();
         }},
        {tr("Home Screen Size"), {QKeySequence(Qt::CTRL | Qt::Key_8)}, [](CanvasCommandTarget &canvas) {
             QWidget *widget = canvas.view();
             // The screen is read at the moment of use, so a window moved to another display is
             // measured there.
             QWidget *window = widget ? widget->window() : nullptr;
             if (!window || !window->screen())
                 return;
             // Without a known density the zoom is left as it is.
             if (const std::optional<double> perMillimeter = ScreenSize::pointsPerMillimeter(window->screen()))
                 canvas.zoomToScale(homeScreenScale(*perMillimeter));
         }},
    };
    for (const auto &zoom : zooms) {
        QAction *action = addItem(view, zoom.title, zoom.keys);
        connect(action, &QAction::triggered, this, onCanvas(zoom.act));
        // Kept in the list so that updateFocusedItems() disables the zoom items while there is no
        // canvas.
        m_canvasItems << action;
    }
    view->addSeparator();

    QAction *preview = addItem(view, tr("Preview"), {QKeySequence(Qt::CTRL | Qt::Key_Period)});
    connect(preview, &QAction::triggered, this, [commands] { commands->togglePreview(); });
    view->addSeparator();

    QAction *solo = addItem(view, tr("Solo Selection"));
    solo->setCheckable(true);
    connect(solo, &QAction::triggered, this, [commands] { commands->toggleSolo(); });
    QAction *outline = addItem(view, tr("Outline Mode"), {QKeySequence(Qt::CTRL | Qt::Key_Y)});
    outline->setCheckable(true);
    connect(outline, &QAction::triggered, this, [commands] { commands->toggleOutline(); });
    // Check marks are set from the state. setChecked() does not emit triggered, which the commands
    // are connected to, so showing a new state does not toggle it back.
    auto follow = [commands, preview, solo, outline] {
        const WindowCommands::State &state = commands->state();
        preview->setText(state.isPreviewing ? tr("Exit Preview") : tr("Preview"));
        solo->setChecked(state.isSoloing);
        solo->setEnabled(state.canSolo);
        outline->setChecked(state.isOutlined);
    };
    follow();
    connect(commands, &WindowCommands::stateChanged, this, follow);

    const struct {
        QString title;
        const char *key;
        QList<QKeySequence> keys;
    } toggles[] = {
        {tr("Show Grid"), Settings::showsGridKey, {QKeySequence(Qt::CTRL | Qt::Key_Apostrophe)}},
        {tr("Snapping"), Settings::snapsKey, {}},
        // Shift and ' type " on common layouts, which Qt may deliver as either key.
        {tr("Snap to Pixel Grid"),
         Settings::snapsToPixelsKey,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Apostrophe), QKeySequence(Qt::CTRL | Qt::Key_QuoteDbl)}},
    };
    // Each toggle is bound to a settings key. Triggering writes the opposite of the stored value,
    // and the check mark is then set from the settings' changed signal, so a change made elsewhere
    // shows here as well.
    for (const auto &toggle : toggles) {
        QAction *action = addItem(view, toggle.title, toggle.keys);
        action->setCheckable(true);
        const QString key = QString::fromLatin1(toggle.key);
        action->setChecked(settings->value(key).toBool());
        connect(action, &QAction::triggered, this,
                [settings, key] { settings->setValue(key, !settings->value(key).toBool()); });
        // The action is the receiver, so the connection ends when the action is deleted.
        connect(settings, &Settings::changed, action, [settings, key, action](const QString &changed) {
            if (changed == key)
                action->setChecked(settings->value(key).toBool());
        });
    }

    QMenu *grid = view->addMenu(tr("Drawing Grid"));
    // The group makes the choices exclusive and also keeps them in the order they were added,
    // which followSpacing relies on.
    auto *choices = new QActionGroup(grid);
    for (const int spacing : {8, 16, 32, 64}) {
        QAction *choice = grid->addAction(tr("%1 pt").arg(spacing));
        choice->setCheckable(true);
        choices->addAction(choice);
        connect(choice, &QAction::triggered, this, [settings, spacing] { settings->setDrawingGridSpacing(spacing); });
    }
    auto followSpacing = [settings, choices] {
        const QList<QAction *> actions = choices->actions();
        // Must list the same values in the same order as the loop above: a spacing of 16 matches
        // index 1 and checks the second choice. A new spacing has to be added in both places.
        const int spacings[] = {8, 16, 32, 64};
        for (int index = 0; index < actions.size(); ++index)
            actions[index]->setChecked(settings->drawingGridSpacing() == spacings[index]);
    };
    followSpacing();
    connect(settings, &Settings::changed, grid, [followSpacing](const QString &key) {
        // The signal comes for each changed setting; other keys leave the choices alone.
        if (key == QLatin1String(Settings::drawingGridSpacingKey))
            followSpacing();
    });
}

// Makes one item for each shape preset, in the order of allCases(), and the pen after them. Each
// item is remembered with its symbol name, since an icon holds finished pixels and can only be
// recoloured by drawing it again.
void WindowMenus::buildInsert() {
    QMenu *insert = m_window->menuBar()->addMenu(tr("Insert"));
    WindowCommands *commands = m_context.commands;
    QList<std::pair<QAction *, QString>> symbols;
    for (const ParametricShape::Preset preset : ParametricShape::Preset::allCases()) {
        // The separator goes in front of the line preset, so it and the presets after it form a
        // section of their own.
        if (preset == ParametricShape::Preset::line)
            insert->addSeparator();
        QAction *action = addItem(insert, preset.title());
        // The symbol is taken from the shape the preset makes, not from its title, so presets of
        // the same kind can share a glyph.
        symbols.append({action, Symbols::nameOf(preset.shape())});
        connect(action, &QAction::triggered, this, [commands, preset] { commands->insertShape(preset); });
    }
    insert->addSeparator();
    QAction *pen = addItem(insert, tr("Pen"));
    symbols.append({pen, QStringLiteral("pencil.tip")});
    connect(pen, &QAction::triggered, this, [commands] { commands->armPen(); });
    // The glyphs take the text colour, so a new palette draws them again.
    auto tint = [window = m_window, symbols] {
        for (const auto &[action, name] : symbols)
            action->setIcon(Symbols::icon(name, window ? window->palette() : QPalette()));
    };
    tint();
    // The theme object is shared by the windows. With this object as the receiver, the connection
    // ends with these menus and tint is not called on deleted actions.
    connect(Theme::instance(), &Theme::changed, this, tint);
}

// Each item calls a command of the window, and one refresh enables them from the state. The pairs
// of arrangement and action are kept so that the refresh can look each one up in the state's set.
void WindowMenus::buildArrange() {
    QMenu *arrange = m_window->menuBar()->addMenu(tr("Arrange"));
    WindowCommands *commands = m_context.commands;

    QAction *group = addItem(arrange, tr("Group Selection"), {QKeySequence(Qt::CTRL | Qt::Key_G)});
    connect(group, &QAction::triggered, this, [commands] { commands->group(); });
    arrange->addSeparator();
    QList<std::pair<Arrangement, QAction *>> arrangements;
    // The loop variable is copied into the handler, so each item keeps its own arrangement.
    for (const Arrangement arrangement : Arrangement::allCases()) {
        QAction *action = addItem(arrange, arrangementTitle(arrangement), {arrangementKeys(arrangement)});
        connect(action, &QAction::triggered, this, [commands, arrangement] { commands->arrange(arrangement); });
        arrangements.append({arrangement, action});
    }
    arrange->addSeparator();
    QMenu *align = arrange->addMenu(tr("Align Objects"));
    for (const Align line : Align::allCases()) {
        // Sets the vertical alignments apart from the horizontal ones, provided allCases() lists
        // left, center and right before top.
        if (line == Align::top)
            align->addSeparator();
        connect(align->addAction(alignTitle(line)), &QAction::triggered, this,
                [commands, line] { commands->align(line); });
    }
    QMenu *distribute = arrange->addMenu(tr("Distribute Objects"));
    connect(distribute->addAction(tr("Horizontally")), &QAction::triggered, this,
            [commands] { commands->distribute(Distribute::horizontally); });
    connect(distribute->addAction(tr("Vertically")), &QAction::triggered, this,
            [commands] { commands->distribute(Distribute::vertically); });

    auto follow = [commands, group, arrangements, align, distribute] {
        const WindowCommands::State &state = commands->state();
        group->setEnabled(state.canGroup);
        // The state holds the set of arrangements possible now; an empty set disables these items.
        for (const auto &[arrangement, action] : arrangements)
            action->setEnabled(state.arrangements.contains(arrangement));
        // Disabling the entry that opens a submenu keeps the user from opening it, so the items
        // inside need no refresh of their own.
        align->menuAction()->setEnabled(state.canAlign);
        distribute->menuAction()->setEnabled(state.canDistribute);
    };
    follow();
    connect(commands, &WindowCommands::stateChanged, this, follow);
}

// Runs at the end of the constructor, on each change of focus and as the Edit menu opens. It sets
// the items that need a canvas and those that act on the focused widget; the items that follow the
// commands' state are left to the builders' own refreshes.
void WindowMenus::updateFocusedItems() {
    if (!m_window)
        return;
    const bool hasCanvas = m_context.canvas() != nullptr;
    for (QAction *action : std::as_const(m_canvasItems))
        action->setEnabled(hasCanvas);
    QWidget *focused = m_window->focusWidget();
    QWidget *text = editableText(focused);
    // An editable text field hides the view's edit target, the same precedence the triggered
    // handler uses. The two must agree, or an item would be enabled for one receiver and act on
    // another.
    EditTarget *target = text ? nullptr : EditTarget::of(focused);
    for (const StandardEditItem &item : std::as_const(m_standardEditItems)) {
        const Action kind = Action(item.kind);
        // With neither a text field nor a target the item is disabled. For a line edit with
        // nothing selected, Cut is disabled while Paste stays enabled.
        item.action->setEnabled(text ? textCan(text, kind) : target && target->canPerform(kind));
    }
}

} // namespace vorla
