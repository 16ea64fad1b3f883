#pragma once

#include "App/Inspector/InspectorController.h"
#include "App/Inspector/InspectorRow.h"
#include "App/Inspector/NumberFieldView.h"
#include "App/Inspector/RowLabelView.h"
#include "Editor/PropertyState.h"
#include "Editor/SpecializableEditing.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace vorla {

class CommitField;
class InspectorContext;
class PopUpControl;
class SwitchControl;

struct NumberRow {
    InspectorRow *row;
    RowLabelView *label;
    NumberFieldView *field;
};

struct ChoiceRow {
    InspectorRow *row;
    RowLabelView *label;
    PopUpControl *popUp;
};

struct SwitchRow {
    InspectorRow *row;
    RowLabelView *label;
    SwitchControl *control;
};

// One section of the inspector. A section decides from each update whether it applies, builds its view on
// first need (or takes the one made ahead of time), fills it on every update while shown, and writes edits
// through its controller. Its scope names what it currently edits: a change of scope abandons typing in its
// fields without committing it and closes a colour popover opened from inside it (which commits the colour).
class InspectorSection {
public:
    explicit InspectorSection(InspectorController &inspector);
    virtual ~InspectorSection();
    InspectorSection(const InspectorSection &) = delete;
    InspectorSection &operator=(const InspectorSection &) = delete;

    // Hides or shows a widget of a section (none: nothing) only when that changes, since each call lays its parent
    // out again.
    static void setHiddenIfChanged(QWidget *widget, bool hidden) {
        if (widget && widget->isHidden() != hidden)
            widget->setHidden(hidden);
    }

    InspectorController &inspector() const { return m_inspector; }
    QWidget *view() const { return m_view; }
    QWidget *prepared() const { return m_prepared; }
    const QVariant &scope() const { return m_scope; }

    // Puts the prepared or a new view into the panel at the index.
    QWidget *make(InspectorPanel &panel, int index);
    // Makes the view ahead of time when there is none yet.
    void prepare();

    // A plain, empty view.
    virtual QWidget *makeView();
    virtual bool shows(const InspectorContext &context);
    virtual void update(const InspectorContext &context);
    // The base forgets the scope; an override calls it first.
    virtual void didHide();
    virtual void scopeDidChange() {}

    // An invalid variant is no scope. Values compare with ==.
    void setScope(const QVariant &scope);

    NumberFieldView *track(NumberFieldView *field);
    CommitField *track(CommitField *field);

    NumberRow numberRow(const QString &title, const QString &symbol, const NumberFormat &format,
                        const QString &letter, std::function<void(double, bool)> set);
    // A row label's scrub over the field: `step` model units per point within the field's range, starting from
    // its value, live steps through `set`, and the end of the drag commits the live edit.
    Scrub fieldScrub(NumberFieldView *field, double step, std::function<void(double, bool)> set);
    ChoiceRow choiceRow(const QString &title, const QString &symbol, std::function<void(int)> select);
    SwitchRow switchRow(const QString &title, const QString &symbol, std::function<void(bool)> change);

    // Presents a property's state on a row: the unreadable note exactly when it cannot be read, the label
    // enabled exactly when it can, the label's override marker with `reset`; gives the value, none when
    // unreadable.
    template <typename T>
    std::optional<T> show(const PropertyState<T> &state, InspectorRow *row, RowLabelView *label,
                          std::function<void()> reset) {
        const bool unreadable = state.kind() == PropertyState<T>::Kind::unreadable;
        row->showUnreadable(unreadable);
        label->setCanScrub(!unreadable);
        label->showOverrides(state.overrides(), m_inspector.appearance(), std::move(reset));
        return state.value();
    }

    // Removes the edited appearance's own value of a property of the groups (or layers), as one final edit.
    template <typename T>
    void resetGroups(const QList<GroupID> &ids, std::optional<Specializable<T>> IconGroup::*property,
                     const QString &name) {
        const Appearance appearance = m_inspector.appearance();
        m_inspector.editGroups(ids, name, false, [property, appearance](IconGroup &group) {
            if (group.*property)
                group.*property = resetting(*(group.*property), appearance);
        });
    }
    template <typename T>
    void resetLayers(const QList<LayerID> &ids, std::optional<Specializable<T>> IconLayer::*property,
                     const QString &name) {
        const Appearance appearance = m_inspector.appearance();
        m_inspector.editLayers(ids, name, false, [property, appearance](IconLayer &layer) {
            if (layer.*property)
                layer.*property = resetting(*(layer.*property), appearance);
        });
    }

    const QList<QPointer<NumberFieldView>> &numberFields() const { return m_numberFields; }
    const QList<QPointer<CommitField>> &textFields() const { return m_textFields; }

private:
    InspectorController &m_inspector;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_prepared;
    QVariant m_scope;
    QList<QPointer<NumberFieldView>> m_numberFields;
    QList<QPointer<CommitField>> m_textFields;
};

} // namespace vorla
