/*
 * Holds what inspector sections share: the life of their view, the scope they edit, and builders
 * for common rows. A view comes from makeView(), either early through prepare() or when make()
 * puts it into the panel. Fields passed to track() are remembered, so that setScope() can drop
 * their unfinished typing when the scope changes. Edits leave through the callbacks given to the
 * builders, and the end of a live edit goes to the controller. The base section shows for no
 * context, so a subclass overrides shows() to appear.
 */
#include "App/Inspector/InspectorSection.h"

#include "App/Inspector/ColorButton.h"
#include "App/Inspector/ColorPickerPopover.h"
#include "App/Inspector/CommitField.h"
#include "App/Inspector/FieldText.h"
#include "App/Inspector/InspectorPanel.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Inspector/SwitchControl.h"

namespace vorla {

InspectorSection::InspectorSection(InspectorController &inspector) : m_inspector(inspector) {}

InspectorSection::~InspectorSection() {
    // A view made ahead of time belongs to nobody else yet.
    if (m_prepared && !m_prepared->parent())
        delete m_prepared;
}

QWidget *InspectorSection::makeView() { return new QWidget; }

bool InspectorSection::shows(const InspectorContext &) { return false; }

void InspectorSection::update(const InspectorContext &) {}

// Going through setScope() also drops typing and closes the section's popover. Showing the same
// scope again later then counts as a change.
void InspectorSection::didHide() { setScope(QVariant()); }

QWidget *InspectorSection::make(InspectorPanel &panel, int index) {
    QWidget *view = m_prepared ? m_prepared.data() : makeView();
    // Cleared once used, so that m_prepared refers only to a view still waiting for a panel.
    m_prepared = nullptr;
    m_view = view;
    panel.insertSection(view, index);
    return view;
}

void InspectorSection::prepare() {
    if (!m_view && !m_prepared)
        m_prepared = makeView();
}

void InspectorSection::setScope(const QVariant &scope) {
    // Two invalid scopes are the same whatever they hold, an invalid and a valid one differ, and
    // two valid ones are compared by value.
    const bool same = scope.isValid() == m_scope.isValid() && (!scope.isValid() || scope == m_scope);
    if (same)
        return;
    m_scope = scope;
    // The lists hold QPointers, so fields deleted with their view read as null and are skipped.
    for (const auto &field : std::as_const(m_numberFields)) {
        if (field)
            field->discardTyping();
    }
    for (const auto &field : std::as_const(m_textFields)) {
        if (field && (field->isTyped() || field->hasFocus()))
            field->abandonTyping();
    }
    ColorPickerPopover *popover = m_inspector.colorPicker();
    if (m_view && popover->isShown()) {
        QWidget *anchor = popover->anchor();
        // isAncestorOf() does not count the widget itself, so an anchor that is the view needs its
        // own check.
        if (anchor && (anchor == m_view || m_view->isAncestorOf(anchor)))
            popover->close();
    }
    // Comes last, so an override sees the new scope with the old typing already dropped.
    scopeDidChange();
}

NumberFieldView *InspectorSection::track(NumberFieldView *field) {
    m_numberFields.append(field);
    // The callbacks capture the controller, not the section, so they do not depend on the
    // section's life; the controller must outlive the field.
    InspectorController *inspector = &m_inspector;
    field->finish = [inspector] { inspector->commitLiveEdit(); };
    field->onEscape = [inspector] { inspector->focusCanvas(); };
    return field;
}

CommitField *InspectorSection::track(CommitField *field) {
    m_textFields.append(field);
    InspectorController *inspector = &m_inspector;
    field->onEscape = [inspector] { inspector->focusCanvas(); };
    return field;
}

NumberRow InspectorSection::numberRow(const QString &title, const QString &symbol, const NumberFormat &format,
                                      const QString &letter, std::function<void(double, bool)> set) {
    auto *field = track(new NumberFieldView(format, QString(), letter, title));
    // Copied here because the label's scrub takes the original by move below.
    field->set = set;
    auto *label = new RowLabelView(title, symbol);
    // The step is one displayed unit per point: a scale of 100 gives 0.01 model units. The scale
    // must not be zero.
    label->setScrub(fieldScrub(field, 1 / format.scale, std::move(set)));
    auto *row = new InspectorRow(label, {field}, false);
    return {row, label, field};
}

// The range is copied from the field's format once, while the value is read through a weak pointer
// at each call and is 0 after the field is gone.
Scrub InspectorSection::fieldScrub(NumberFieldView *field, double step, std::function<void(double, bool)> set) {
    Scrub scrub;
    scrub.step = step;
    scrub.minimum = field->format().minimum;
    scrub.maximum = field->format().maximum;
    QPointer<NumberFieldView> weakField(field);
    scrub.value = [weakField] { return weakField ? weakField->value() : 0.0; };
    scrub.set = std::move(set);
    InspectorController *inspector = &m_inspector;
    scrub.finish = [inspector] { inspector->commitLiveEdit(); };
    return scrub;
}

ChoiceRow InspectorSection::choiceRow(const QString &title, const QString &symbol, std::function<void(int)> select) {
    auto *popUp = new PopUpControl(title);
    popUp->onSelect = std::move(select);
    auto *label = new RowLabelView(title, symbol);
    auto *row = new InspectorRow(label, {popUp}, false);
    return {row, label, popUp};
}

SwitchRow InspectorSection::switchRow(const QString &title, const QString &symbol, std::function<void(bool)> change) {
    auto *control = new SwitchControl(title);
    // InspectorRow::activate() calls this same handler when a press on the row flips the switch.
    control->onChange = std::move(change);
    auto *label = new RowLabelView(title, symbol);
    auto *row = new InspectorRow(label, {control}, false);
    return {row, label, control};
}

} // namespace vorla
