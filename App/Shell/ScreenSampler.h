#pragma once

#include "Platform/PlatformColor.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vorla {

// Lets the user pick a colour anywhere on the screen: the desktop portal's picker where it answers, else on X11
// a full-screen grab with a crosshair. One per application, shared by the window's "Pick Color" and every
// colour picker. The answer comes later on the GUI thread, never blocking it: an sRGB colour, or none when the
// user cancelled or the pick failed. Tests substitute their own.
class ScreenSampler : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(std::optional<PlatformColor>)>;

    static constexpr const char *unavailableText = "Picking a colour from the screen is not available on this display.";

    using QObject::QObject;

    // Whether a pick can be offered at all; where not, the buttons are disabled with unavailableText.
    virtual bool isAvailable() const = 0;
    // Starts a pick; `answer` runs once, unless `context` is gone by then.
    virtual void pick(QObject *context, Answer answer) = 0;

    // The sampler for this desktop.
    static std::unique_ptr<ScreenSampler> make();
};

} // namespace vorla
