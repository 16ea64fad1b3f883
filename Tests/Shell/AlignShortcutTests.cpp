/*
 * Checks the two-way link between key presses, menu items and the Align and Distribute values held
 * by AlignShortcut. A table sends key and modifier pairs through fromKey, a real key event goes
 * through fromKeyEvent, and a menu filled by addAlignItems is read back, triggered and handed to
 * AlignShortcut::of. Shortcuts are compared as the text that describe makes of them, so a failure
 * prints something readable.
 */
#include "App/Shell/AlignShortcut.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

namespace vorla {
namespace {

// The word in front keeps an alignment and a distribution with the same number apart. The last
// line dereferences distribute() unchecked, so it relies on a shortcut without an alignment having
// a distribution.
QString describe(const std::optional<AlignShortcut> &shortcut) {
    if (!shortcut)
        return QStringLiteral("none");
    if (const std::optional<Align> align = shortcut->align())
        return QStringLiteral("align ") + QString::number(int(Align::Value(*align)));
    return QStringLiteral("distribute ") + QString::number(int(Distribute::Value(*shortcut->distribute())));
}

TEST(AlignShortcut, ReadsOnlyTheKeysWithExactlyTheirModifiers) {
    // The same key means different things under these two sets: H centres with Alt and distributes
    // horizontally with Meta+Alt, so the modifiers have to be compared as a whole.
    const Qt::KeyboardModifiers alt = Qt::AltModifier, metaAlt = Qt::MetaModifier | Qt::AltModifier;
    const struct {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<AlignShortcut> expected;
    } cases[] = {
        {"Alt+A aligns left", Qt::Key_A, alt, AlignShortcut(Align::left)},
        {"Alt+H aligns centre", Qt::Key_H, alt, AlignShortcut(Align::center)},
        {"Alt+D aligns right", Qt::Key_D, alt, AlignShortcut(Align::right)},
        {"Alt+W aligns top", Qt::Key_W, alt, AlignShortcut(Align::top)},
        {"Alt+V aligns middle", Qt::Key_V, alt, AlignShortcut(Align::middle)},
        {"Alt+S aligns bottom", Qt::Key_S, alt, AlignShortcut(Align::bottom)},
        {"Meta+Alt+H distributes horizontally", Qt::Key_H, metaAlt, AlignShortcut(Distribute::horizontally)},
        {"Meta+Alt+V distributes vertically", Qt::Key_V, metaAlt, AlignShortcut(Distribute::vertically)},
        {"the keypad flag is ignored", Qt::Key_A, alt | Qt::KeypadModifier, AlignShortcut(Align::left)},
        {"Alt+B has no value", Qt::Key_B, alt, std::nullopt},
        {"Meta+Alt+A has no value", Qt::Key_A, metaAlt, std::nullopt},
        {"Shift added gives nothing", Qt::Key_A, alt | Qt::ShiftModifier, std::nullopt},
        {"Ctrl added gives nothing", Qt::Key_A, alt | Qt::ControlModifier, std::nullopt},
        {"Ctrl+Alt is not Meta+Alt", Qt::Key_H, alt | Qt::ControlModifier, std::nullopt},
        {"Meta alone gives nothing", Qt::Key_H, Qt::MetaModifier, std::nullopt},
        {"no modifier gives nothing", Qt::Key_A, Qt::NoModifier, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(AlignShortcut::fromKey(c.key, c.modifiers)), describe(c.expected));
    }
}

TEST(AlignShortcut, AnUpperCaseLetterFromCapsLockStillMatches) {
    // Caps Lock changes the text, never the key or the modifiers.
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier, QStringLiteral("A"));
    EXPECT_EQ(describe(AlignShortcut::fromKeyEvent(event)), describe(AlignShortcut(Align::left)));
}

TEST(AlignShortcut, TheSubmenusListTheValuesWithTheirKeysAndCallBack) {
    QMenu menu;
    QList<int> aligned, distributed;
    AlignShortcut::addAlignItems(
        &menu, [&](Align align) { aligned.append(int(Align::Value(align))); },
        [&](Distribute distribute) { distributed.append(int(Distribute::Value(distribute))); });
    // Fatal, because the lines below index both actions and would read past the end of a shorter
    // list.
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), "Align Objects");
    EXPECT_EQ(menu.actions()[1]->text(), "Distribute Objects");
    QStringList alignItems;
    // The separator becomes “|” so that its place is checked too. Portable text spells a shortcut
    // the same way on each platform, while native text would vary.
    for (QAction *item : menu.actions()[0]->menu()->actions())
        alignItems.append(item->isSeparator() ? QStringLiteral("|")
                                              : item->text() + u' ' + item->shortcut().toString(QKeySequence::PortableText));
    EXPECT_EQ(alignItems.join(u','), "Left Alt+A,Center Alt+H,Right Alt+D,|,Top Alt+W,Middle Alt+V,Bottom Alt+S");
    QStringList distributeItems;
    for (QAction *item : menu.actions()[1]->menu()->actions())
        distributeItems.append(item->text() + u' ' + item->shortcut().toString(QKeySequence::PortableText));
    EXPECT_EQ(distributeItems.join(u','), "Horizontally Meta+Alt+H,Vertically Meta+Alt+V");

    // The separator takes index 3, after Left, Center and Right at 0 to 2, so index 4 is Top. The
    // second submenu has no separator: index 1 is Vertically.
    menu.actions()[0]->menu()->actions()[4]->trigger();
    menu.actions()[1]->menu()->actions()[1]->trigger();
    // Comparing whole lists also shows that neither callback ran twice or received the other's
    // item.
    EXPECT_EQ(aligned, QList<int>{Align::top});
    EXPECT_EQ(distributed, QList<int>{Distribute::vertically});
    EXPECT_EQ(describe(AlignShortcut::of(*menu.actions()[0]->menu()->actions()[4])), describe(AlignShortcut(Align::top)));
    // The action that opens a submenu carries no shortcut value, unlike the items inside it.
    EXPECT_EQ(describe(AlignShortcut::of(*menu.actions()[0])), "none");
}

} // namespace
} // namespace vorla
