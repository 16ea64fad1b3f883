#pragma once

#include "Editor/GradientEditing.h"
#include "IconFormat/Fill.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;

namespace vorla {

class ColorButton;
class GradientPickerPopover;
class InspectorBox;
class InspectorRow;
class InspectorSection;
class InspectorSectionView;
class NumberFieldView;
class PopUpControl;
struct PickerColor;
class RowLabelView;
class SymbolButton;

// How one owner configures its paint rows.
struct PaintRowsOptions {
    // The kind row's label, the pop-up's accessible title and the word in undo names.
    QString title;
    QString symbol;
    // What the "no paint" kind is called.
    QString noneTitle;
    // A drawn shape's paint: no automatic gradient.
    bool isShapePaint = false;
    // The icon background: a note in place of the direction and swap rows.
    bool isBackground = false;
};

// The rows that edit one paint: a kind pop-up, one colour row per colour, and the gradient's direction and
// swap rows (or the background's note). The rows never write the document: every change goes to `set` as a
// whole new paint, and direction changes and the canvas's gradient ends go through callbacks the owning
// section hands to show().
//
// The stops of a two-stop linear gradient are edited in the gradient stop popover, every other colour in the
// inspector's shared colour popover. The stop open in the stop popover lives on the canvas when the canvas can
// edit this paint's ends (a click on a stop button only focuses that end there, and the next update opens the
// popover), else in the rows themselves. Colour rows only grow; rows beyond the paint's colours are hidden.
class PaintRows {
public:
    enum class Kind { none, solid, automaticGradient, linearGradient };

    struct Gradient {
        // The box the gradient's unit orientation is measured in when its angle is shown.
        QSizeF size;
        bool isMixed = false;
        std::function<void(double degrees, bool live)> turn;
        std::function<void(QuickDirection)> point;
        std::function<void()> swap;
    };

    // Present only when the canvas can edit this paint's gradient ends.
    struct Ends {
        std::optional<GradientEnd> open;
        std::function<void(std::optional<GradientEnd>)> pick;
        std::function<void()> show;
    };

    struct ColorRow {
        InspectorRow *row;
        RowLabelView *label;
        ColorButton *button;
    };

    PaintRows(const PaintRowsOptions &options, InspectorSection &section);
    ~PaintRows();
    PaintRows(const PaintRows &) = delete;
    PaintRows &operator=(const PaintRows &) = delete;

    // Where changes go: the new paint, whether it is a live step, and the undo name.
    std::function<void(const std::optional<Fill> &, bool live, const QString &name)> set =
        [](const std::optional<Fill> &, bool, const QString &) {};

    // The kind row, the first colour row, then the direction and swap rows or the note.
    void add(InspectorSectionView *view);
    // `enabled` concerns the kind pop-up only.
    void show(const std::optional<Fill> &fill, bool mixed, bool showsNone, std::optional<Gradient> gradient,
              std::optional<Ends> ends, bool enabled);
    // Hides every row but the kind row and closes what the rows opened.
    void hide();
    // Forgets the open stop and closes the stop popover.
    void resetPicker();

    // The kinds offered, in pop-up order.
    static QList<Kind> kinds(bool showsNone, bool isShapePaint);
    static QString title(Kind kind, const QString &noneTitle);
    static Kind kindOf(const std::optional<Fill> &fill);
    // The paint a kind switch makes from the current one; none for the none kind.
    static std::optional<Fill> fill(Kind kind, const std::optional<Fill> &from);
    // The title of colour row `index` of a paint of that kind with `count` colours.
    static QString colorTitle(Fill::Kind kind, qsizetype index, qsizetype count);

    const PaintRowsOptions &options() const { return m_options; }
    InspectorRow *kindRow() const { return m_kindRow; }
    RowLabelView *kindLabel() const { return m_kindLabel; }
    PopUpControl *kindPopUp() const { return m_kindPopUp; }
    const QList<Kind> &shownKinds() const { return m_kinds; }
    const QList<ColorRow> &colorRows() const { return m_colorRows; }
    InspectorRow *directionRow() const { return m_directionRow; }
    RowLabelView *directionLabel() const { return m_directionLabel; }
    NumberFieldView *directionField() const { return m_directionField; }
    SymbolButton *quickDirectionButton() const { return m_quickDirection; }
    InspectorRow *swapRow() const { return m_swapRow; }
    QPushButton *swapButton() const { return m_swapButton; }
    InspectorRow *backgroundNote() const { return m_backgroundNote; }
    // Made on first use.
    GradientPickerPopover *picker() const { return m_picker.get(); }
    std::optional<int> openStop() const;

private:
    void choose(int index);
    void addColorRow(InspectorBox *box);
    void makeDirectionRows();
    void clicked(int index, ColorButton *button);
    void pickStop(std::optional<int> stop);
    void updatePicker(const std::optional<QList<IconColor>> &colors);
    void setColor(int index, const PickerColor &color);
    void setColor(int index, const IconColor &color);
    void swapColors();
    void stopPickerClosed();
    void highlightStops(std::optional<int> stop);
    GradientPickerPopover &stopPicker();
    QList<IconColor> colors() const;
    bool isTwoStopGradient() const;

    PaintRowsOptions m_options;
    InspectorSection &m_section;
    std::optional<Fill> m_fill;
    std::optional<Gradient> m_gradient;
    std::optional<Ends> m_ends;
    std::optional<int> m_localStop;
    QList<Kind> m_kinds;
    RowLabelView *m_kindLabel;
    PopUpControl *m_kindPopUp;
    InspectorRow *m_kindRow;
    QList<ColorRow> m_colorRows;
    NumberFieldView *m_directionField = nullptr;
    RowLabelView *m_directionLabel = nullptr;
    SymbolButton *m_quickDirection = nullptr;
    InspectorRow *m_directionRow = nullptr;
    QPushButton *m_swapButton = nullptr;
    InspectorRow *m_swapRow = nullptr;
    InspectorRow *m_backgroundNote = nullptr;
    std::unique_ptr<GradientPickerPopover> m_picker;
    bool m_added = false;
};

} // namespace vorla
