#pragma once

#include "App/Previews/CanvasColor.h"
#include "Platform/PlatformColor.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vorla {

// Makes the inline colour picker without its opacity control: it shows `start` and calls `changed` with every
// colour the user sets, repeatedly while a drag goes on. The window hands it down, since the picker belongs to
// the inspector's module.
using ColorPickerFactory = std::function<QWidget *(const PlatformColor &start,
                                                   std::function<void(const PlatformColor &)> changed, QWidget *parent)>;

// The plain colour popover's content: the picker with 16 points around it. It writes a colour only when the
// user moves the picker beyond half an 8-bit step from where it started, so merely opening it writes nothing.
class ColorChoices : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 16;

    ColorChoices(ColorPickerFactory factory, QWidget *parent = nullptr);

    // Makes a fresh picker starting from the colour (the default grey without one).
    void start(const std::optional<CanvasColor> &color);
    QWidget *picker() const { return m_picker; }

    // The picker's start: the colour's sRGB components (drawn values) with opacity 1, else grey 0.15.
    static PlatformColor startColor(const std::optional<CanvasColor> &color);
    // The colour to write for what the picker set, or none when it is within half an 8-bit step of `start` in
    // every Display P3 channel and the opacity, or cannot be converted.
    static std::optional<CanvasColor> written(const PlatformColor &start, const PlatformColor &picked);

signals:
    void colorChosen(const vorla::CanvasColor &color);

private:
    ColorPickerFactory m_factory;
    QPointer<QWidget> m_picker;
    PlatformColor m_start;
};

} // namespace vorla
