#include "SidebarHarness.h"
#include "Support/AccessibleSearch.h"

#include <QHeaderView>

#include <gtest/gtest.h>

namespace vorla {
namespace {

using test::named;
using test::SidebarHarness;

// The outline's row of that name as a reader finds it.
QAccessibleInterface *readRow(const SidebarHarness &harness, const QString &name) {
    return test::accessibleElement(harness.outline(), QAccessible::TreeItem, name);
}

// The names of a row's children, each with its role, as "Button Hide".
QStringList childrenOf(QAccessibleInterface *row) {
    QStringList children;
    for (int index = 0; index < row->childCount(); ++index) {
        QAccessibleInterface *child = row->child(index);
        children.append((child->role() == QAccessible::Button ? QStringLiteral("Button ") : QStringLiteral("? ")) +
                        child->text(QAccessible::Name));
    }
    return children;
}

// Every row holds its eye, and a reference its lock, as buttons named for what a press does; their descriptions
// are the tooltips.
TEST(AccessibleLayerOutline, EveryRowHoldsItsEyeAndLockNamedForWhatTheyDo) {
    SidebarHarness harness;
    harness.soloed = {named(harness.document, "d")};
    harness.update();
    struct Case {
        const char *row;
        QStringList children;
        const char *eyeDescription;
    };
    const Case cases[] = {
        {"a", {"Button Hide"}, "Hide. Alt-click to solo."},
        {"b", {"Button Show"}, "Show. Alt-click to solo."},
        {"d", {"Button Soloed"}, "Soloed. Alt-click to show everything."},
        {"Front", {"Button Hide"}, "Hide. Alt-click to solo."},
        {"One", {"Button Hide", "Button Lock"}, "Hide. Alt-click to solo."},
        {"Two", {"Button Hide", "Button Unlock"}, "Hide. Alt-click to solo."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        QAccessibleInterface *row = readRow(harness, QString::fromLatin1(c.row));
        ASSERT_TRUE(row);
        EXPECT_EQ(childrenOf(row), c.children);
        QAccessibleInterface *eye = row->child(0);
        ASSERT_TRUE(eye);
        EXPECT_EQ(eye->text(QAccessible::Description), QString::fromLatin1(c.eyeDescription));
        EXPECT_EQ(eye->parent(), row);
        EXPECT_EQ(row->indexOfChild(eye), 0);
        // Where a reader points at the button, it finds it.
        EXPECT_EQ(row->childAt(eye->rect().center().x(), eye->rect().center().y()), eye);
    }
}

// A press of the eye or the lock runs the action a click on it runs, and neither selects the row.
TEST(AccessibleLayerOutline, APressOfTheEyeOrLockDoesWhatItsClickDoes) {
    struct Case {
        const char *row;
        int button;
        const char *call;
    };
    const Case cases[] = {
        {"a", 0, "toggleVisibility a"}, {"b", 0, "toggleVisibility b"}, {"Front", 0, "toggleVisibility Front"},
        {"One", 1, "toggleLock One"},   {"Two", 1, "toggleLock Two"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        SidebarHarness harness;
        harness.select({"c"});
        QAccessibleInterface *row = readRow(harness, QString::fromLatin1(c.row));
        ASSERT_TRUE(row);
        QAccessibleInterface *button = row->child(c.button);
        ASSERT_TRUE(button);
        EXPECT_TRUE(test::doAccessibleAction(button, QAccessibleActionInterface::pressAction()));
        EXPECT_EQ(harness.calls, QStringList{QString::fromLatin1(c.call)});
        EXPECT_EQ(harness.selected(), QStringLiteral("c"));
    }
}

// The rows follow the hidden column header in the order they show, as the view numbers them when it reports the
// focus and the selection; the current row is the focused child.
TEST(AccessibleLayerOutline, TheRowsAreNumberedAsTheViewReportsThem) {
    SidebarHarness harness;
    harness.outline()->collapse(harness.indexOf(QStringLiteral("Varies")));
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(harness.outline());
    ASSERT_EQ(tree->role(), QAccessible::Tree);
    EXPECT_EQ(tree->child(0), QAccessible::queryAccessibleInterface(harness.outline()->header()));
    QStringList rows;
    for (int index = 1; index < tree->childCount(); ++index) {
        QAccessibleInterface *row = tree->child(index);
        ASSERT_TRUE(row);
        EXPECT_EQ(tree->indexOfChild(row), index);
        EXPECT_EQ(row->parent(), tree);
        rows.append(row->text(QAccessible::Name));
    }
    EXPECT_EQ(rows.join(u' '), QStringLiteral("Front a b Hidden c Empty Varies References One Two"));
    for (const char *name : {"a", "Two"}) {
        SCOPED_TRACE(name);
        harness.outline()->setCurrentIndex(harness.indexOf(QString::fromLatin1(name)));
        EXPECT_EQ(tree->focusChild(), readRow(harness, QString::fromLatin1(name)));
    }
}

} // namespace
} // namespace vorla
