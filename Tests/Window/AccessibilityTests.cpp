#include "App/Canvas/CanvasWidget.h"
#include "App/Previews/AppearanceBar.h"
#include "App/Sidebar/LayerOutlineView.h"
#include "App/Sidebar/LayerSidebar.h"
#include "App/Window/WindowState.h"
#include "ShownWindow.h"
#include "Support/AccessibleSearch.h"

#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

// The shown window as a reader finds it. The fixture's groups are "Front" (layers a, b and c), "Middle" (d) and
// "Back".
struct ReadWindow : ShownWindow {
    ReadWindow() { settle(); }

    void settle() {
        for (const std::shared_ptr<FakeTimer::State> &timer : timers)
            FakeTimer::elapse(*timer);
        QCoreApplication::processEvents();
    }
    void select(const ElementID &element) {
        window->state().setSelection(Selection(element));
        settle();
    }
    const EditorDocument &editor() const { return window->state().editor(); }
    QString undoText() { return document.undoStack()->undoText(); }
    QAccessibleInterface *element(QAccessible::Role role, const QString &name) const {
        return accessibleElement(window.get(), role, name);
    }
};

// An element of the fixture: a group by its index, or one of its layers.
struct Target {
    qsizetype group;
    std::optional<qsizetype> layer;
    ElementID in(const EditorDocument &document) const {
        return layer ? layerAt(document, group, *layer) : groupAt(document, group);
    }
};

// A reader's toggle of a switch makes the edit a click makes: the same undo name and the same document.
TEST(Accessibility, ASwitchsToggleMakesTheEditItsClickMakes) {
    struct Case {
        const char *name;
        Target target;
        const char *undo;
    };
    const Case cases[] = {
        {"Glass", {0, 0}, "Change Glass"},
        {"Refraction", {0, std::nullopt}, "Change Refraction"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReadWindow clicked;
        clicked.select(c.target.in(clicked.editor()));
        QAccessibleInterface *switched = clicked.element(QAccessible::CheckBox, QString::fromLatin1(c.name));
        ASSERT_TRUE(switched);
        QTest::mouseClick(static_cast<QWidget *>(switched->object()), Qt::LeftButton);
        clicked.settle();
        ASSERT_EQ(clicked.undoText(), QString::fromLatin1(c.undo));

        ReadWindow read;
        read.select(c.target.in(read.editor()));
        QAccessibleInterface *toggled = read.element(QAccessible::CheckBox, QString::fromLatin1(c.name));
        ASSERT_TRUE(toggled);
        const bool wasOn = toggled->state().checked;
        EXPECT_TRUE(doAccessibleAction(toggled, QAccessibleActionInterface::toggleAction()));
        read.settle();
        EXPECT_EQ(read.undoText(), QString::fromLatin1(c.undo));
        EXPECT_EQ(read.editor().bundle().document, clicked.editor().bundle().document);
        EXPECT_NE(toggled->state().checked, wasOn);
    }
}

// The thumbnails are buttons: a press picks the rendition and the picked one says it is selected.
TEST(Accessibility, AThumbnailsPressPicksItsRenditionAndOnlyThatOneIsSelected) {
    ReadWindow read;
    QWidget *bar = read.window->appearanceBar();
    QAccessibleInterface *dark = accessibleElement(bar, QAccessible::Button, Rendition(Rendition::dark).title());
    QAccessibleInterface *standard =
        accessibleElement(bar, QAccessible::Button, Rendition(Rendition::default_).title());
    ASSERT_TRUE(dark);
    ASSERT_TRUE(standard);
    EXPECT_TRUE(standard->state().selected);
    EXPECT_FALSE(dark->state().selected);
    EXPECT_TRUE(doAccessibleAction(dark, QAccessibleActionInterface::pressAction()));
    read.settle();
    EXPECT_EQ(read.window->state().rendition(), Rendition::dark);
    EXPECT_TRUE(dark->state().selected);
    EXPECT_TRUE(dark->state().checked);
    EXPECT_FALSE(standard->state().selected);
    EXPECT_FALSE(standard->state().checked);
}

// The link from a layer to its group is a button named "Group" whose press opens the group, as a click does.
TEST(Accessibility, TheGroupLinkIsAButtonWhosePressSelectsTheGroup) {
    ReadWindow read;
    read.select(layerAt(read.editor(), 0, 0));
    QAccessibleInterface *link = read.element(QAccessible::Button, QStringLiteral("Group"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(QAccessible::Description), QStringLiteral("Front"));
    EXPECT_TRUE(doAccessibleAction(link, QAccessibleActionInterface::pressAction()));
    read.settle();
    EXPECT_EQ(read.window->state().selection(), Selection(groupAt(read.editor(), 0)));
}

// A reader's toggle of a layer's row selects that layer, wherever the row sits among its group's layers.
TEST(Accessibility, ARowsToggleSelectsItsOwnElement) {
    struct Case {
        const char *name;
        Target target;
    };
    const Case cases[] = {{"a", {0, 0}}, {"c", {0, 2}}, {"d", {1, 0}}, {"Middle", {1, std::nullopt}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReadWindow read;
        QAccessibleInterface *row = read.element(QAccessible::TreeItem, QString::fromLatin1(c.name));
        ASSERT_TRUE(row);
        EXPECT_TRUE(doAccessibleAction(row, QAccessibleActionInterface::toggleAction()));
        read.settle();
        EXPECT_EQ(read.window->state().selection(), Selection(c.target.in(read.editor())));
    }
}

// A press of a row's eye makes the edit a click on the eye makes: the same undo name and the same document.
TEST(Accessibility, AnEyesPressMakesTheEditItsClickMakes) {
    struct Case {
        const char *row;
        const char *before;
        const char *after;
    };
    const Case cases[] = {{"a", "Hide", "Show"}, {"Middle", "Hide", "Show"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        auto eyeOf = [&](ReadWindow &read) -> QAccessibleInterface * {
            QAccessibleInterface *row = read.element(QAccessible::TreeItem, QString::fromLatin1(c.row));
            return row && row->childCount() > 0 ? row->child(0) : nullptr;
        };
        ReadWindow clicked;
        QAccessibleInterface *shown = eyeOf(clicked);
        ASSERT_TRUE(shown);
        QWidget *viewport = clicked.window->sidebar()->outline()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, viewport->mapFromGlobal(shown->rect().center()));
        clicked.settle();
        ASSERT_FALSE(clicked.undoText().isEmpty());

        ReadWindow read;
        QAccessibleInterface *eye = eyeOf(read);
        ASSERT_TRUE(eye);
        EXPECT_EQ(eye->role(), QAccessible::Button);
        EXPECT_EQ(eye->text(QAccessible::Name), QString::fromLatin1(c.before));
        EXPECT_TRUE(doAccessibleAction(eye, QAccessibleActionInterface::pressAction()));
        read.settle();
        EXPECT_EQ(read.undoText(), clicked.undoText());
        EXPECT_EQ(read.editor().bundle().document, clicked.editor().bundle().document);
        EXPECT_EQ(eyeOf(read)->text(QAccessible::Name), QString::fromLatin1(c.after));
    }
}

// Text a reader puts into a number field commits on Return, as typed text does.
TEST(Accessibility, TextSetThroughTheAccessibleTextCommitsOnReturn) {
    ReadWindow read;
    read.select(layerAt(read.editor(), 0, 0));
    QAccessibleInterface *opacity = read.element(QAccessible::EditableText, QStringLiteral("Opacity"));
    ASSERT_TRUE(opacity);
    const EditorDocument before = read.editor();
    auto *field = static_cast<QWidget *>(opacity->object());
    field->setFocus(Qt::TabFocusReason);
    QAccessibleEditableTextInterface *text = opacity->editableTextInterface();
    ASSERT_TRUE(text);
    text->replaceText(0, int(opacity->text(QAccessible::Value).size()), QStringLiteral("40"));
    QTest::keyClick(field, Qt::Key_Return);
    read.settle();
    EXPECT_EQ(read.undoText(), QStringLiteral("Change Opacity"));
    EXPECT_NE(read.editor(), before);
}

// Pop-ups read their titles, with the shown choice as the value; the panes and bars have names of their own.
TEST(Accessibility, ControlsAndPanesAreNamedAsTheReaderHearsThem) {
    ReadWindow read;
    read.select(layerAt(read.editor(), 0, 0));
    struct Case {
        QAccessible::Role role;
        const char *name;
        const char *value; // none: not checked
    };
    const Case cases[] = {
        {QAccessible::ComboBox, "Blend Mode", "Normal"},
        {QAccessible::ComboBox, "Fill", "Automatic Gradient"},
        {QAccessible::Tree, "Layers", nullptr},
        {QAccessible::Client, "Inspector", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface *element = read.element(c.role, QString::fromLatin1(c.name));
        ASSERT_TRUE(element);
        if (c.value) {
            EXPECT_EQ(element->text(QAccessible::Value), QString::fromLatin1(c.value));
        }
    }
    QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(read.window->canvas());
    EXPECT_EQ(canvas->text(QAccessible::Name), QStringLiteral("Canvas, a selected"));
    EXPECT_EQ(canvas->text(QAccessible::Description), QStringLiteral("Weather"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(read.window->appearanceBar())->text(QAccessible::Name),
              QStringLiteral("Appearances"));

    read.window->state().setRendition(Rendition::tintedLight);
    read.settle();
    QAccessibleInterface *tint = read.element(QAccessible::Slider, QStringLiteral("Tint"));
    ASSERT_TRUE(tint);
    EXPECT_TRUE(tint->valueInterface());
}

// Nothing a reader can act on or move to is left without a name, whatever is selected. A widget that hands its
// focus to another is not moved to itself.
TEST(Accessibility, NoInteractiveElementIsUnnamed) {
    const QList<QAccessible::Role> acting = {
        QAccessible::Button,   QAccessible::CheckBox,     QAccessible::RadioButton, QAccessible::ComboBox,
        QAccessible::Slider,   QAccessible::EditableText, QAccessible::SpinBox,     QAccessible::Tree,
        QAccessible::TreeItem, QAccessible::List,         QAccessible::ButtonMenu,  QAccessible::ButtonDropDown};
    ReadWindow read;
    const std::optional<ElementID> selections[] = {std::nullopt, groupAt(read.editor(), 0),
                                                   layerAt(read.editor(), 0, 0)};
    for (const std::optional<ElementID> &selected : selections) {
        SCOPED_TRACE(selected ? read.editor().displayName(*selected).toStdString() : "nothing");
        read.window->state().setSelection(selected ? Selection(*selected) : Selection());
        read.settle();
        const QList<QAccessibleInterface *> unnamed = accessibleElements(
            QAccessible::queryAccessibleInterface(read.window.get()), [&](QAccessibleInterface *element) {
                const QAccessible::State state = element->state();
                const auto *widget = qobject_cast<QWidget *>(element->object());
                const bool focusedItself = state.focusable && !(widget && widget->focusProxy());
                const bool interactive = acting.contains(element->role()) || focusedItself;
                return interactive && !state.invisible && element->text(QAccessible::Name).isEmpty();
            });
        QStringList found;
        for (QAccessibleInterface *element : unnamed)
            found.append(
                QString::fromLatin1(element->object() ? element->object()->metaObject()->className() : "item") +
                QLatin1Char(' ') + QString::number(element->role(), 16));
        EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral(", ")).toStdString();
    }
}

} // namespace
} // namespace vorla::test
