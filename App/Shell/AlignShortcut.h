#pragma once

#include "Editor/Align.h"

#include <QKeySequence>
#include <QMetaType>

#include <functional>
#include <optional>
#include <variant>

class QAction;
class QKeyEvent;
class QMenu;

namespace vorla {

// The one set of align and distribute keys of the application, shared by the layer list and the canvas:
// Alt with a, h, d, w, v or s aligns; Meta+Alt with h or v distributes. Menu items built here carry their
// value as data, so a receiver reads the value of the item it was sent.
class AlignShortcut {
public:
    AlignShortcut(Align align) : m_value(align) {}
    AlignShortcut(Distribute distribute) : m_value(distribute) {}

    // The shortcut of a key with exactly its modifiers (Caps Lock and the keypad flag do not count); none for
    // any other key or modifier set.
    static std::optional<AlignShortcut> fromKey(int key, Qt::KeyboardModifiers modifiers);
    static std::optional<AlignShortcut> fromKeyEvent(const QKeyEvent &event);

    std::optional<Align> align() const;
    std::optional<Distribute> distribute() const;
    QKeySequence keys() const;

    // Appends "Align Objects" and "Distribute Objects" submenus whose items show the keys and call `align` or
    // `distribute` with their value. The items carry the value as data (QVariant of AlignShortcut); their keys
    // are shown only, never taken as shortcuts, since the views read the keys themselves.
    static void addAlignItems(QMenu *menu, const std::function<void(Align)> &align,
                              const std::function<void(Distribute)> &distribute);
    // The value an item made by addAlignItems carries; none for any other item.
    static std::optional<AlignShortcut> of(const QAction &item);

    friend bool operator==(const AlignShortcut &, const AlignShortcut &) = default;

private:
    std::variant<Align, Distribute> m_value;
};

} // namespace vorla

Q_DECLARE_METATYPE(vorla::AlignShortcut)
