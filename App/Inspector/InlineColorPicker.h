#pragma once

#include "App/Inspector/PickerColor.h"
#include "App/Shell/ScreenSampler.h"
#include "App/Shell/Settings.h"
#include "App/Shell/SingleShotTimer.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QToolButton;
class QHBoxLayout;

namespace vorla {

class HexField;
class SymbolButton;
class ValueField;

// The system's own colour picker, 248 points wide: a saturation-brightness field, a hue bar, an optional
// opacity bar, the values menu with the screen sampler and Copy Hex, three value fields in RGB or HSB, and the
// hex field with the opacity field. Every change the user makes is written at once through onChange; the host
// pushes the colour back with setColor().
//
// The picker keeps its own hue, saturation and brightness, so the hue survives a grey and the saturation
// survives black: a colour from outside replaces them only when the colour they give is no longer close to it,
// and a change of them writes the colour only when it differs exactly. The RGB or HSB choice is the setting
// "colorPickerMode", shared live by every picker.
class InlineColorPicker : public QWidget {
    Q_OBJECT
public:
    enum class Mode { rgb, hsb };

    static constexpr const char *modeKey = "colorPickerMode";
    static constexpr int pickerWidth = 248;

    // The settings and the sampler may be null: RGB mode and no sampler then.
    InlineColorPicker(Settings *settings, ScreenSampler *sampler, bool showsOpacity, QWidget *parent = nullptr);

    std::function<void(const PickerColor &)> onChange = [](const PickerColor &) {};
    // Copy Hex hands its text here; by default it goes to the clipboard.
    std::function<void(const QString &)> copyText;

    const PickerColor &color() const { return m_color; }
    // The host's colour; not reported back.
    void setColor(const PickerColor &color);
    const HSB &hsb() const { return m_hsb; }
    void setHSB(const HSB &hsb);
    Mode mode() const;
    void setMode(Mode mode);

    void sampleScreen();
    void copyHex();

    HexField *hexField() const { return m_hex; }
    const QList<ValueField *> &valueFields() const { return m_values; }
    ValueField *opacityField() const { return m_opacity; }
    QToolButton *modeButton() const { return m_modeButton; }
    SymbolButton *samplerButton() const { return m_samplerButton; }
    QWidget *field() const { return m_field; }
    QWidget *hueBar() const { return m_hueBar; }
    QWidget *opacityBar() const { return m_opacityBar; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void write(const PickerColor &color);
    void keepHSB();
    void refresh();
    void buildValueFields();

    QPointer<Settings> m_settings;
    QPointer<ScreenSampler> m_sampler;
    bool m_showsOpacity;
    PickerColor m_color;
    HSB m_hsb;
    QWidget *m_field;
    QWidget *m_hueBar;
    QWidget *m_opacityBar = nullptr;
    QToolButton *m_modeButton;
    SymbolButton *m_samplerButton;
    QHBoxLayout *m_valueRow;
    QList<ValueField *> m_values;
    HexField *m_hex;
    ValueField *m_opacity = nullptr;
    Mode m_shownMode = Mode::rgb;
    // Gives the hex field the keys once the picker has settled on screen.
    std::unique_ptr<SingleShotTimer> m_initialFocus = SingleShotTimer::make();
};

} // namespace vorla
