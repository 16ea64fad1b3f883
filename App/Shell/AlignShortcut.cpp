/*
 * Maps align and distribute commands to keys and titles, and builds the menu items that offer
 * them. The key tables serve both directions: keys() reads them to label an item, and fromKey
 * searches them for a pressed key, so the label and the accepted key cannot differ. An item
 * carries its command as data, which of() reads back. Triggering the item calls the callback for
 * its kind.
 */
#include "App/Shell/AlignShortcut.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace vorla {

namespace {

int keyOf(Align align) {
    switch (Align::Value(align)) {
    case Align::left:
        return Qt::Key_A;
    case Align::center:
        return Qt::Key_H;
    case Align::right:
        return Qt::Key_D;
    case Align::top:
        return Qt::Key_W;
    case Align::middle:
        return Qt::Key_V;
    case Align::bottom:
        return Qt::Key_S;
    }
    // Reached only by a value outside the enumeration; the switch has no default case.
    return Qt::Key_unknown;
}

// H and V also stand for two of the alignments, so a key alone does not name a command; the
// modifiers decide.
int keyOf(Distribute distribute) {
    return Distribute::Value(distribute) == Distribute::horizontally ? Qt::Key_H : Qt::Key_V;
}

QString titleOf(Align align) {
    switch (Align::Value(align)) {
    case Align::left:
        return QStringLiteral("Left");
    case Align::center:
        return QStringLiteral("Center");
    case Align::right:
        return QStringLiteral("Right");
    case Align::top:
        return QStringLiteral("Top");
    case Align::middle:
        return QStringLiteral("Middle");
    case Align::bottom:
        return QStringLiteral("Bottom");
    }
    return {};
}

QString titleOf(Distribute distribute) {
    return Distribute::Value(distribute) == Distribute::horizontally ? QStringLiteral("Horizontally")
                                                                     : QStringLiteral("Vertically");
}

constexpr Qt::KeyboardModifiers alignModifiers = Qt::AltModifier;
constexpr Qt::KeyboardModifiers distributeModifiers = Qt::MetaModifier | Qt::AltModifier;

QAction *addItem(QMenu *menu, const QString &title, const AlignShortcut &shortcut) {
    QAction *action = menu->addAction(title);
    action->setShortcut(shortcut.keys());
    // Keeps the key from firing the action across the window, where the views that read the keys
    // themselves would compete with it.
    action->setShortcutContext(Qt::WidgetShortcut);
    // Asked for explicitly because a platform may hide shortcuts in context menus by default.
    action->setShortcutVisibleInContextMenu(true);
    action->setData(QVariant::fromValue(shortcut));
    return action;
}

} // namespace

std::optional<AlignShortcut> AlignShortcut::fromKey(int key, Qt::KeyboardModifiers modifiers) {
    // Compared for equality after masking, so an extra modifier rules a key out: Alt+H gives
    // center, Meta+Alt+H gives horizontally, and Shift+Alt+H gives nothing.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == alignModifiers) {
        for (Align align : Align::allCases())
            if (keyOf(align) == key)
                return AlignShortcut(align);
    } else if (held == distributeModifiers) {
        for (Distribute distribute : Distribute::allCases())
            if (keyOf(distribute) == key)
                return AlignShortcut(distribute);
    }
    return std::nullopt;
}

std::optional<AlignShortcut> AlignShortcut::fromKeyEvent(const QKeyEvent &event) {
    return fromKey(event.key(), event.modifiers());
}

std::optional<Align> AlignShortcut::align() const {
    if (const Align *align = std::get_if<Align>(&m_value))
        return *align;
    return std::nullopt;
}

std::optional<Distribute> AlignShortcut::distribute() const {
    if (const Distribute *distribute = std::get_if<Distribute>(&m_value))
        return *distribute;
    return std::nullopt;
}

QKeySequence AlignShortcut::keys() const {
    if (const std::optional<Align> value = align())
        return QKeySequence(QKeyCombination(alignModifiers, Qt::Key(keyOf(*value))));
    // The variant holds one of two types, so when align() is empty distribute() has a value and
    // can be dereferenced.
    return QKeySequence(QKeyCombination(distributeModifiers, Qt::Key(keyOf(*distribute()))));
}

std::optional<AlignShortcut> AlignShortcut::of(const QAction &item) {
    const QVariant data = item.data();
    // The type must match exactly before the raw pointer is cast below; an item without data has
    // an invalid type and ends here too.
    if (data.metaType() != QMetaType::fromType<AlignShortcut>())
        return std::nullopt;
    return *static_cast<const AlignShortcut *>(data.constData());
}

void AlignShortcut::addAlignItems(QMenu *menu, const std::function<void(Align)> &align,
                                  const std::function<void(Distribute)> &distribute) {
    QMenu *alignMenu = menu->addMenu(QStringLiteral("Align Objects"));
    for (Align value : Align::allCases()) {
        // Sets the vertical alignments apart from the horizontal ones.
        if (value == Align::top)
            alignMenu->addSeparator();
        // The callbacks are captured by copy, since the references end with this call while the
        // items live on. With the menu as context, the connections end when it is destroyed.
        QObject::connect(addItem(alignMenu, titleOf(value), AlignShortcut(value)), &QAction::triggered, menu,
                         [align, value] { align(value); });
    }
    QMenu *distributeMenu = menu->addMenu(QStringLiteral("Distribute Objects"));
    for (Distribute value : Distribute::allCases())
        QObject::connect(addItem(distributeMenu, titleOf(value), AlignShortcut(value)), &QAction::triggered, menu,
                         [distribute, value] { distribute(value); });
}

} // namespace vorla
