/*
 * Runs the rows that edit one paint: a kind pop-up, a button per colour, and then either a note
 * for a background or direction and swap rows for a gradient. add places the rows in a section
 * view, show refills them and replaces the callbacks for gradient edits and stop selection, and
 * hide puts them away. A gradient with exactly two stops uses a picker owned by these rows, while
 * other fills use the colour popover that belongs to the inspector. The open stop is kept in
 * m_ends when the owner supplies it and in m_localStop otherwise; openStop hides that difference.
 */
#include "App/InspectorSections/PaintRows.h"

#include "App/Inspector/ColorButton.h"
#include "App/Inspector/ColorPickerPopover.h"
#include "App/Inspector/GradientPickerPopover.h"
#include "App/Inspector/InspectorBox.h"
#include "App/Inspector/InspectorSection.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/NumberFieldView.h"
#include "App/Inspector/PickerColor.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Inspector/RowLabelView.h"
#include "App/Inspector/SymbolButton.h"
#include "App/Inspector/SymbolPushButton.h"
#include "App/Inspector/WrappingLabel.h"
#include "App/Shell/Symbols.h"

#include <QMenu>

namespace vorla {

namespace {

// The limits allow ten full turns either way, so a scrub does not stop at a full circle.
const NumberFormat directionFormat{1, QStringLiteral("\u00B0"), -3600, 3600, 0};
// Handed to the pickers for a colour that PickerColor cannot represent.
const PickerColor opaqueBlack{0, 0, 0, 1};

// The texts are read with fromLatin1, so they must stay within Latin-1.
struct QuickChoice {
    QuickDirection direction;
    const char *title;
    const char *symbol;
};

const QuickChoice quickChoices[] = {
    {QuickDirection::down, "Down", "arrow.down"},
    {QuickDirection::right, "Right", "arrow.right"},
    {QuickDirection::diagonalDown, "Diagonal Down", "arrow.down.right"},
    {QuickDirection::diagonalUp, "Diagonal Up", "arrow.up.right"},
};

// Calls a copy of the callback: the edit it makes updates these rows at once, which replaces the callbacks, and
// the one running must outlive that.
template <typename Function, typename... Arguments> void callCopy(const Function &callback, Arguments &&...arguments) {
    // The owner may leave a callback empty; the call then does nothing.
    if (!callback)
        return;
    const Function copy = callback;
    copy(std::forward<Arguments>(arguments)...);
}

} // namespace

// The row is built from the label and the pop-up, and members are initialised in the order of
// their declaration, so both must be declared before m_kindRow.
PaintRows::PaintRows(const PaintRowsOptions &options, InspectorSection &section)
    : m_options(options), m_section(section), m_kindLabel(new RowLabelView(options.title, options.symbol)),
      m_kindPopUp(new PopUpControl(options.title)), m_kindRow(new InspectorRow(m_kindLabel, {m_kindPopUp}, false)) {
    m_kindPopUp->onSelect = [this](int index) { choose(index); };
}

PaintRows::~PaintRows() {
    // Until a section view takes them, the rows belong to these paint rows.
    if (!m_added)
        delete m_kindRow;
}

// Positions depend on both flags. With none on offer, index 2 is the automatic gradient, but for a
// shape paint it is the linear gradient, so choose reads the stored list instead of assuming fixed
// numbers.
QList<PaintRows::Kind> PaintRows::kinds(bool showsNone, bool isShapePaint) {
    QList<Kind> kinds;
    if (showsNone)
        kinds.append(Kind::none);
    kinds.append(Kind::solid);
    if (!isShapePaint)
        kinds.append(Kind::automaticGradient);
    kinds.append(Kind::linearGradient);
    return kinds;
}

QString PaintRows::title(Kind kind, const QString &noneTitle) {
    switch (kind) {
    case Kind::none:
        return noneTitle;
    case Kind::solid:
        return QStringLiteral("Solid");
    case Kind::automaticGradient:
        return QStringLiteral("Automatic Gradient");
    case Kind::linearGradient:
        return QStringLiteral("Linear Gradient");
    }
    return {};
}

// A missing fill and an explicit noFill both count as none, so the pop-up does not tell them
// apart.
PaintRows::Kind PaintRows::kindOf(const std::optional<Fill> &fill) {
    if (!fill)
        return Kind::none;
    switch (fill->kind()) {
    case Fill::Kind::solid:
        return Kind::solid;
    case Fill::Kind::automaticGradient:
        return Kind::automaticGradient;
    case Fill::Kind::linearGradient:
        return Kind::linearGradient;
    case Fill::Kind::noFill:
        return Kind::none;
    }
    return Kind::none;
}

// Carries over as much colour as the new kind can hold. A gradient from red to blue becomes solid
// red; turning that back into a linear gradient gives red to black, as the blue is gone by then.
// Without any colours it starts from white.
std::optional<Fill> PaintRows::fill(Kind kind, const std::optional<Fill> &from) {
    const QList<IconColor> colors = from ? from->colors() : QList<IconColor>();
    const IconColor first = colors.isEmpty() ? IconColor::white() : colors.front();
    switch (kind) {
    case Kind::none:
        return std::nullopt;
    case Kind::solid:
        return Fill::solid(first);
    case Kind::automaticGradient:
        // Choosing the kind already in use returns the fill unchanged, which keeps its
        // orientation.
        if (from && from->kind() == Fill::Kind::automaticGradient)
            return from;
        return Fill::automaticGradient(first);
    case Kind::linearGradient:
        // Here the unchanged fill also keeps any stops beyond the second, which the conversion
        // below would drop.
        if (from && from->kind() == Fill::Kind::linearGradient)
            return from;
        return Fill::linearGradient({first, colors.size() >= 2 ? colors[1] : IconColor::black()});
    }
    return std::nullopt;
}

// With three stops the titles are Start, Stop 2 and End. The start is tested first, so a lone stop
// is called Start.
QString PaintRows::colorTitle(Fill::Kind kind, qsizetype index, qsizetype count) {
    if (kind != Fill::Kind::linearGradient)
        return QStringLiteral("Color");
    if (index == 0)
        return QStringLiteral("Start");
    if (index == count - 1)
        return QStringLiteral("End");
    return QStringLiteral("Stop ") + QString::number(index + 1);
}

QList<IconColor> PaintRows::colors() const {
    return m_fill ? m_fill->colors() : QList<IconColor>();
}

bool PaintRows::isTwoStopGradient() const {
    return m_fill && m_fill->kind() == Fill::Kind::linearGradient && m_fill->colors().size() == 2;
}

std::optional<int> PaintRows::openStop() const {
    // Once m_ends is present it decides alone: an empty open means that no stop is open, whatever
    // m_localStop holds.
    if (m_ends) {
        if (!m_ends->open)
            return std::nullopt;
        return *m_ends->open == GradientEnd::start ? 0 : 1;
    }
    return m_localStop;
}

void PaintRows::add(InspectorSectionView *view) {
    // From here on the view owns the rows, and the destructor no longer deletes the kind row.
    m_added = true;
    view->add({m_kindRow});
    // Needs the kind row to be in the box already, because the first colour row is placed relative
    // to it.
    addColorRow(view->box());
    // A background gets no direction or swap row, so those pointers stay null. show and hide
    // branch on the same option and must keep doing so.
    if (m_options.isBackground) {
        m_backgroundNote = new InspectorRow(
            WrappingLabel::inspectorNote(QStringLiteral("Apple draws the background's gradient top to bottom.")));
        view->add({m_backgroundNote});
        return;
    }
    makeDirectionRows();
    view->add({m_directionRow, m_swapRow});
}

void PaintRows::makeDirectionRows() {
    m_directionField =
        m_section.track(new NumberFieldView(directionFormat, QString(), QString(), QStringLiteral("Direction")));
    m_directionField->set = [this](double degrees, bool live) {
        if (m_gradient)
            callCopy(m_gradient->turn, degrees, live);
        // turn can lead to show, which replaces m_ends, so m_ends is looked at only after that
        // call.
        if (m_ends)
            callCopy(m_ends->show);
    };
    m_directionLabel = new RowLabelView(QStringLiteral("Direction"), QStringLiteral("arrow.down.right"));
    Scrub scrub;
    scrub.step = 1;
    scrub.minimum = directionFormat.minimum;
    scrub.maximum = directionFormat.maximum;
    scrub.value = [this] { return m_directionField->value(); };
    // Scrubbing the label goes through the field's own callback, so both ways of changing the
    // direction make the same edit.
    scrub.set = [this](double degrees, bool live) { m_directionField->set(degrees, live); };
    InspectorController *inspector = &m_section.inspector();
    scrub.finish = [inspector] { inspector->commitLiveEdit(); };
    m_directionLabel->setScrub(scrub);

    m_quickDirection =
        new SymbolButton(QStringLiteral("arrow.down"),
                         QStringLiteral("Across the whole layer: down, right or diagonally"), QSize(24, 22));
    auto *menu = new QMenu(m_quickDirection);
    for (const QuickChoice &choice : quickChoices) {
        QAction *action = menu->addAction(QString::fromLatin1(choice.title));
        // Keeps the symbol name with the action, so that tint can draw the icon again each time
        // the menu opens.
        action->setData(QString::fromLatin1(choice.symbol));
        const QuickDirection direction = choice.direction;
        QObject::connect(action, &QAction::triggered, menu, [this, direction] {
            if (m_gradient)
                callCopy(m_gradient->point, direction);
            if (m_ends)
                callCopy(m_ends->show);
        });
    }
    // Tinted as the menu opens, so the glyphs follow a palette that changed since.
    const auto tint = [menu] {
        for (QAction *action : menu->actions())
            action->setIcon(Symbols::icon(action->data().toString(), menu->palette()));
    };
    tint();
    QObject::connect(menu, &QMenu::aboutToShow, menu, tint);
    m_quickDirection->setClickMenu(menu);
    m_directionRow = new InspectorRow(m_directionLabel, {m_quickDirection, m_directionField}, false);

    m_swapButton = new SymbolPushButton(QStringLiteral("arrow.left.arrow.right"), QStringLiteral("Swap"));
    // A click does not take the keyboard focus, so it does not pull it out of a field being
    // edited; the Tab key still reaches the button.
    m_swapButton->setFocusPolicy(Qt::TabFocus);
    m_swapButton->setAttribute(Qt::WA_MacSmallSize);
    m_swapButton->setToolTip(QStringLiteral("Swap the start and end colors"));
    QObject::connect(m_swapButton, &QPushButton::clicked, m_swapButton, [this] { swapColors(); });
    m_swapRow = new InspectorRow(nullptr, {m_swapButton}, false);
}

void PaintRows::addColorRow(InspectorBox *box) {
    // Colour rows are only ever appended, never removed or reordered, so the index captured by the
    // click callback stays right for the life of the button.
    const int index = int(m_colorRows.size());
    auto *label = new RowLabelView(QStringLiteral("Color"), QStringLiteral("swatchpalette"));
    auto *button = new ColorButton(QStringLiteral("Color"));
    button->onClick = [this, index, button] { clicked(index, button); };
    auto *row = new InspectorRow(label, {button}, false);
    // Placing each new row by the previous colour row keeps the rows in the order of the stops.
    box->insert(row, m_colorRows.isEmpty() ? m_kindRow : m_colorRows.back().row);
    m_colorRows.append({row, label, button});
    // Covers a picker made before this row existed; stopPicker registers the rows that are already
    // there. The picker handles two stops, so later rows are not anchors.
    if (m_picker && index < 2)
        m_picker->anchors.insert(index, button);
}

void PaintRows::show(const std::optional<Fill> &fill, bool mixed, bool showsNone, std::optional<Gradient> gradient,
                     std::optional<Ends> ends, bool enabled) {
    // These three are stored first because colors, openStop and isTwoStopGradient, used below,
    // read them.
    m_fill = fill;
    m_gradient = std::move(gradient);
    m_ends = std::move(ends);

    m_kinds = kinds(showsNone, m_options.isShapePaint);
    QStringList titles;
    for (Kind kind : std::as_const(m_kinds))
        titles.append(title(kind, m_options.noneTitle));
    m_kindPopUp->setChoices(titles);
    if (mixed) {
        m_kindPopUp->select(std::nullopt);
    } else {
        const qsizetype index = m_kinds.indexOf(kindOf(fill));
        // The index is -1 when the fill's kind is not on offer, for example an automatic gradient
        // on a shape paint, or no fill while none is not shown.
        m_kindPopUp->select(index < 0 ? std::nullopt : std::optional<int>(int(index)));
    }
    if (m_kindPopUp->isEnabled() != enabled)
        m_kindPopUp->setEnabled(enabled);

    const QList<IconColor> shown = colors();
    auto *box = qobject_cast<InspectorBox *>(m_kindRow->parentWidget());
    // Rows grow to the largest number of colours seen and are hidden when not needed. Before add
    // there is no box, and the test for it also ends the loop, which could not make progress
    // without one.
    while (m_colorRows.size() < shown.size() && box)
        addColorRow(box);
    const Fill::Kind fillKind = fill ? fill->kind() : Fill::Kind::noFill;
    ColorPickerPopover *popover = m_section.inspector().colorPicker();
    const std::optional<int> open = openStop();
    const bool twoStops = isTwoStopGradient();
    for (qsizetype index = 0; index < m_colorRows.size(); ++index) {
        const ColorRow &row = m_colorRows[index];
        const bool visible = index < shown.size();
        InspectorSection::setHiddenIfChanged(row.row, !visible);
        if (!visible)
            continue;
        const QString rowTitle = colorTitle(fillKind, index, shown.size());
        if (row.label->title() != rowTitle) {
            // The controls are laid out again only when the title has changed, since show runs on
            // each step of a live edit.
            row.label->setTitle(rowTitle);
            row.row->layoutControls();
        }
        row.button->setTitle(rowTitle);
        row.button->show(mixed ? std::nullopt : PickerColor::fromIconColor(shown[index]));
        // With two stops the open stop marks the button, because both share one picker; otherwise
        // the button that anchors the colour popover is marked.
        const bool picking = twoStops ? open == index : popover->anchor() == row.button;
        if (row.button->isPicking() != picking)
            row.button->setPicking(picking);
    }

    if (m_options.isBackground) {
        InspectorSection::setHiddenIfChanged(m_backgroundNote, fillKind != Fill::Kind::linearGradient);
    } else if (m_directionRow) {
        // The angle is worked out from the orientation and the size held in m_gradient, so both
        // rows stay hidden without it, even for a linear gradient.
        const bool gradientShown = fillKind == Fill::Kind::linearGradient && m_gradient.has_value();
        InspectorSection::setHiddenIfChanged(m_directionRow, !gradientShown);
        InspectorSection::setHiddenIfChanged(m_swapRow, !gradientShown);
        if (gradientShown) {
            // A gradient without an orientation of its own shows the angle of the standard one.
            const GradientOrientation orientation = fill->orientation().value_or(GradientOrientation::standard());
            m_directionField->show(angle(orientation, m_gradient->size), m_gradient->isMixed);
        }
    }

    // An open colour popover follows undo and edits made elsewhere.
    for (qsizetype index = 0; index < m_colorRows.size() && index < shown.size(); ++index) {
        if (popover->anchor() != m_colorRows[index].button || !popover->isMade() || !popover->isShown())
            continue;
        const std::optional<PickerColor> color = PickerColor::fromIconColor(shown[index]);
        // A colour picked in the popover comes back here through the edit. Leaving close colours
        // alone keeps the popover from being reset by its own change.
        if (color && !popover->picked().isClose(*color))
            popover->showColor(*color);
    }
    // A fill that no longer has exactly two stops passes an empty list, which closes the stop
    // picker.
    updatePicker(twoStops ? std::optional<QList<IconColor>>(shown) : std::nullopt);
}

void PaintRows::choose(int index) {
    if (index < 0 || index >= m_kinds.size())
        return;
    // Copied before the edit, because the edit can run show and replace m_kinds. The test of
    // m_ends further down likewise looks at what the edit left behind.
    const Kind kind = m_kinds[index];
    set(fill(kind, m_fill), false, QStringLiteral("Change ") + m_options.title);
    if (kind == Kind::linearGradient && m_ends)
        callCopy(m_ends->show);
}

void PaintRows::clicked(int index, ColorButton *button) {
    const QList<IconColor> shown = colors();
    if (index < 0 || index >= shown.size())
        return;
    if (isTwoStopGradient()) {
        // Clicking the button of the open stop closes it: with stop 1 open, a click on index 1
        // asks for none and a click on index 0 moves the picker there.
        pickStop(openStop() == index ? std::nullopt : std::optional<int>(index));
        return;
    }
    const PickerColor color = PickerColor::fromIconColor(shown[index]).value_or(opaqueBlack);
    m_section.inspector().colorPicker()->toggle(button, color,
                                                [this, index](const PickerColor &picked) { setColor(index, picked); });
}

void PaintRows::pickStop(std::optional<int> stop) {
    // With m_ends the owner keeps the selection, so it is told and nothing is changed here; the
    // picker and buttons follow when show brings the new state.
    if (m_ends) {
        callCopy(m_ends->pick, !stop ? std::nullopt
                                     : std::optional<GradientEnd>(*stop == 0 ? GradientEnd::start : GradientEnd::stop));
        return;
    }
    // Stored before updatePicker, which asks openStop which stop to show.
    m_localStop = stop;
    updatePicker(isTwoStopGradient() ? std::optional<QList<IconColor>>(colors()) : std::nullopt);
    highlightStops(stop);
}

void PaintRows::highlightStops(std::optional<int> stop) {
    for (qsizetype index = 0; index < m_colorRows.size(); ++index) {
        ColorButton *button = m_colorRows[index].button;
        // An empty stop equals no index, so passing none clears the mark on every button.
        const bool picking = stop == index;
        if (button->isPicking() != picking)
            button->setPicking(picking);
    }
}

// Made on first use, so paints whose stops are never opened have no picker.
GradientPickerPopover &PaintRows::stopPicker() {
    if (!m_picker) {
        InspectorController &inspector = m_section.inspector();
        m_picker = std::make_unique<GradientPickerPopover>(inspector.settings(), inspector.sampler());
        m_picker->canvas = inspector.canvasView;
        m_picker->onClose = [this] { stopPickerClosed(); };
        // Everything picked while it is open is one undo entry, as in the colour popover.
        m_picker->onOpenChanged = [inspector = QPointer<InspectorController>(&inspector)](bool open) {
            // The guarded pointer turns null when the controller is destroyed, so a picker that
            // closes after that does not call into it.
            if (inspector)
                inspector->holdLiveEdit(open);
        };
        for (qsizetype index = 0; index < m_colorRows.size() && index < 2; ++index)
            m_picker->anchors.insert(int(index), m_colorRows[index].button);
    }
    return *m_picker;
}

// Brings the picker in line with the open stop: it closes without colours or without a stop, and
// otherwise gets the colours, the selection and new callbacks.
void PaintRows::updatePicker(const std::optional<QList<IconColor>> &colorList) {
    const std::optional<int> stop = openStop();
    if (!colorList || !stop) {
        // Closing does not create a picker that was never needed.
        if (m_picker)
            m_picker->show(std::nullopt);
        return;
    }
    GradientPickerPopover &picker = stopPicker();
    picker.canvas = m_section.inspector().canvasView;
    GradientPickerPopover::Content content;
    // Colours are added in stop order without skipping any, so an index reported by the picker is
    // also the index of the stop.
    for (const IconColor &color : *colorList)
        content.colors.append(PickerColor::fromIconColor(color).value_or(opaqueBlack));
    content.selected = *stop;
    content.select = [this](int index) { pickStop(index); };
    content.set = [this](int index, const PickerColor &color) { setColor(index, color); };
    picker.onClose = [this] { stopPickerClosed(); };
    picker.update(std::move(content));
    // After this update has laid the rows out, so the popover finds its anchor where it ends up; on the stop open
    // by then: a close meanwhile (Escape committing the live edit, which updates the rows again) stays closed.
    QMetaObject::invokeMethod(
        &picker, [this, picker = &picker] { picker->show(openStop()); }, Qt::QueuedConnection);
}

// Clears the open stop wherever it is kept. An owner gets an empty end through pick; otherwise the
// local stop is reset before the picker and the buttons are updated from it.
void PaintRows::stopPickerClosed() {
    if (m_ends) {
        callCopy(m_ends->pick, std::optional<GradientEnd>());
        return;
    }
    m_localStop.reset();
    updatePicker(std::nullopt);
    highlightStops(std::nullopt);
}

void PaintRows::setColor(int index, const PickerColor &color) {
    const QList<IconColor> shown = colors();
    if (index < 0 || index >= shown.size())
        return;
    const std::optional<PickerColor> current = PickerColor::fromIconColor(shown[index]);
    // A colour close to the current one makes no edit, so reopening or refreshing a picker does
    // not change the document. A stop whose colour cannot be converted is left as it is.
    if (!current || color.isClose(*current))
        return;
    setColor(index, color.iconColor());
}

void PaintRows::setColor(int index, const IconColor &color) {
    if (!m_fill)
        return;
    std::optional<Fill> changed;
    // The fill is rebuilt in its own kind, and both gradients pass on their orientation, so
    // changing a colour does not turn them. The index matters just for the linear gradient, as the
    // other kinds take a single colour.
    switch (m_fill->kind()) {
    case Fill::Kind::noFill:
        return;
    case Fill::Kind::solid:
        changed = Fill::solid(color);
        break;
    case Fill::Kind::automaticGradient:
        changed = Fill::automaticGradient(color, m_fill->orientation());
        break;
    case Fill::Kind::linearGradient: {
        QList<IconColor> stops = m_fill->colors();
        if (index < 0 || index >= stops.size())
            return;
        stops[index] = color;
        changed = Fill::linearGradient(stops, m_fill->orientation());
        break;
    }
    }
    set(changed, true, QStringLiteral("Change ") + m_options.title);
}

void PaintRows::swapColors() {
    // The owner's swap makes the edit first; m_ends is read afterwards because that edit may have
    // replaced it.
    if (m_gradient)
        callCopy(m_gradient->swap);
    if (m_ends)
        callCopy(m_ends->show);
}

// Hides what lies below the kind row and closes what is open. The kind row itself is not touched
// here.
void PaintRows::hide() {
    for (const ColorRow &row : std::as_const(m_colorRows))
        InspectorSection::setHiddenIfChanged(row.row, true);
    if (m_options.isBackground) {
        InspectorSection::setHiddenIfChanged(m_backgroundNote, true);
    } else {
        InspectorSection::setHiddenIfChanged(m_directionRow, true);
        InspectorSection::setHiddenIfChanged(m_swapRow, true);
    }
    ColorPickerPopover *popover = m_section.inspector().colorPicker();
    if (popover->isMade() && popover->isShown()) {
        for (const ColorRow &row : std::as_const(m_colorRows)) {
            // The colour popover is shared across the inspector, so it is closed only if it is
            // anchored to one of these buttons.
            if (popover->anchor() == row.button) {
                popover->close();
                break;
            }
        }
    }
    if (m_picker) {
        m_picker->release();
        // Set again after the release, so that a picker used later still reports its closing to
        // these rows.
        m_picker->onClose = [this] { stopPickerClosed(); };
    }
    // Without this, the next show could open the picker on a stop chosen before the rows were
    // hidden.
    m_localStop.reset();
}

void PaintRows::resetPicker() {
    // Read before the picker is told to close, since afterwards it would no longer count as open.
    // stopPickerClosed then runs only if there was something to close, and passes the change on to
    // an owner that keeps the open stop.
    const bool wasOpen = m_picker && m_picker->isOpen();
    if (m_picker)
        m_picker->show(std::nullopt);
    m_localStop.reset();
    if (wasOpen)
        stopPickerClosed();
}

} // namespace vorla
