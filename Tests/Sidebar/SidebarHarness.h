/*
 * Runs a real LayerSidebar in a shown window, with the harness in the place of the document
 * window. Each update() hands the sidebar the document, the selection and a set of recording
 * actions; a choice made in the sidebar comes back through selectionChosen, is stored and is
 * pushed in again. Actions are written to calls as text and leave the document as it was. Tests
 * drive it with click(), key() or select(), then compare calls, selected() and selectedRows().
 */
#pragma once

#include "SidebarFixtures.h"

#include "App/Sidebar/LayerCellDelegate.h"
#include "App/Sidebar/LayerOutlineCoordinator.h"
#include "App/Sidebar/LayerOutlineModel.h"
#include "App/Sidebar/LayerOutlineView.h"
#include "App/Sidebar/LayerSidebar.h"
#include "Editor/EditorDocument.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace vorla::test {

// A widget that records the keys it gets, standing in for the canvas.
class KeyRecorder : public QWidget {
public:
    // A plain QWidget has no focus policy, so neither Tab nor a click would bring the keyboard
    // here.
    KeyRecorder() { setFocusPolicy(Qt::StrongFocus); }
    QStringList keys;

protected:
    // Keys are caught here and not in keyPressEvent(), because QWidget::event() first uses Tab and
    // Backtab to move the focus. Returning true ends the key here, so it does not go on to the
    // parent.
    bool event(QEvent *event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            keys.append(QKeySequence(key->keyCombination()).toString(QKeySequence::PortableText));
            return true;
        }
        return QWidget::event(event);
    }
};

// A sidebar in a window that plays the document window: it records every action as "action names", keeps the
// selection the sidebar chooses and pushes its state back, as the window's update does.
struct SidebarHarness {
    EditorDocument document = fourGroups();
    QList<ElementID> soloed;
    // Why each layer whose picture is not drawn is not.
    QHash<LayerID, QString> notDrawn;
    Selection selection;
    QWidget window;
    // The window must be declared before this line, as it has to exist when it becomes the parent
    // that deletes the sidebar.
    LayerSidebar *sidebar = new LayerSidebar(&window);
    KeyRecorder *canvas = new KeyRecorder;
    QStringList calls;
    int chosen = 0;

    SidebarHarness() {
        canvas->setParent(&window);
        window.resize(300, 400);
        sidebar->setGeometry(0, 0, 300, 400);
        canvas->setGeometry(0, 0, 1, 1);
        sidebar->setCanvas(canvas);
        QObject::connect(sidebar, &LayerSidebar::selectionChosen, sidebar, [this](const Selection &chosenSelection) {
            ++chosen;
            selection = chosenSelection;
            update();
        });
        update();
        window.show();
        // A widget gets the keyboard focus only in the active window, so activation comes before
        // setFocus().
        QApplication::setActiveWindow(&window);
        sidebar->outline()->setFocus();
    }

    LayerActions actions() {
        LayerActions actions;
        // The actions outlive this call, so they hold copies of this lambda. Names are looked up
        // in the document when an action runs, not when it is made.
        auto names = [this](const QList<ElementID> &elements) { return namesOf(document, elements); };
        actions.toggleVisibility = [this](const ElementID &e) { calls.append("toggleVisibility " + document.displayName(e)); };
        actions.setVisibility = [this, names](const QList<ElementID> &e) { calls.append("setVisibility " + names(e)); };
        actions.rename = [this](const ElementID &e, const QString &name) {
            calls.append("rename " + document.displayName(e) + " to " + name);
        };
        actions.remove = [this, names](const QList<ElementID> &e) { calls.append("delete " + names(e)); };
        actions.paste = [this] { calls.append("paste"); };
        actions.copy = [this, names](const QList<ElementID> &e) { calls.append("copy " + names(e)); };
        actions.cut = [this, names](const QList<ElementID> &e) { calls.append("cut " + names(e)); };
        actions.move = [this, names](const EditorCommand &, const QList<ElementID> &e) { calls.append("move " + names(e)); };
        // The arrangement is recorded as its enum number, so reordering that enum changes the text
        // tests expect; align and distribute work the same way.
        actions.arrange = [this, names](const QList<ElementID> &e, Arrangement a) {
            calls.append("arrange " + names(e) + " " + QString::number(int(Arrangement::Value(a))));
        };
        actions.align = [this, names](const QList<ElementID> &e, Align a) {
            calls.append("align " + names(e) + " " + QString::number(int(Align::Value(a))));
        };
        actions.distribute = [this, names](const QList<ElementID> &e, Distribute d) {
            calls.append("distribute " + names(e) + " " + QString::number(int(Distribute::Value(d))));
        };
        actions.group = [this, names](const QList<ElementID> &e) { calls.append("group " + names(e)); };
        actions.solo = [this](const ElementID &e) { calls.append("solo " + document.displayName(e)); };
        actions.toggleLock = [this](const ReferenceID &r) { calls.append("toggleLock " + document.displayName(r)); };
        return actions;
    }

    void update() {
        sidebar->setState(document, soloed, Appearance(Appearance::Kind::light), selection, actions(), notDrawn);
    }
    void select(const QStringList &names) {
        // This path does not itself raise chosen, which counts selectionChosen signals.
        selection = Selection(namedList(document, names), document);
        update();
    }
    QString selected() const { return namesOf(document, selection.elements); }

    LayerOutlineView *outline() const { return sidebar->outline(); }
    LayerOutlineCoordinator *coordinator() const { return sidebar->coordinator(); }
    QModelIndex indexOf(const QString &name) const { return outline()->outlineModel()->indexOf(named(document, name)); }
    QRect rowRect(const QString &name) const { return outline()->visualRect(indexOf(name)); }
    // The names of the outline's selected rows, top to bottom.
    QString selectedRows() const {
        QStringList names;
        // Probes one point per row height down the viewport, so rows scrolled out of view are
        // missed and names come in order of position, not of selection.
        for (int y = 0; y < outline()->viewport()->height(); y += LayerCellDelegate::rowHeight) {
            const QModelIndex index = outline()->indexAt(QPoint(40, y + 4));
            if (index.isValid() && outline()->selectionModel()->isSelected(index))
                names.append(index.data().toString());
        }
        return names.join(u' ');
    }
    void click(const QString &name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The click goes to the viewport because visualRect() answers in viewport coordinates.
        QTest::mouseClick(outline()->viewport(), Qt::LeftButton, modifiers, rowRect(name).center());
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The key goes to whichever widget has the focus, such as the canvas once focus has moved
        // there, and to the outline when none has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : outline(), Qt::Key(key), modifiers);
    }
};

} // namespace vorla::test
