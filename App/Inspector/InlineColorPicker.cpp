/*
 * Edits one colour through a saturation and brightness square, a hue bar, number fields, a hex
 * field and a pick from the screen, with opacity controls on request. m_color is the colour itself
 * and m_hsb the position the knobs show; they are separate because greys and black fit many hues.
 * HSB edits go through setHSB and the others through write, and a change ends in refresh, where
 * the controls reread both values. Only write calls onChange; a colour that comes in through
 * setColor is shown without it. The choice of RGB or HSB lives in Settings when there is one.
 */
#include "App/Inspector/InlineColorPicker.h"

#include "App/Inspector/Checkerboard.h"
#include "App/Inspector/FieldText.h"
#include "App/Inspector/HexField.h"
#include "App/Inspector/InspectorStyle.h"
#include "App/Inspector/SymbolButton.h"
#include "App/Inspector/ValueField.h"
#include "App/Shell/ScreenSampler.h"
#include "App/Shell/Settings.h"

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

qint64 rounded(double value) {
    return qint64(std::round(value));
}

QColor faintLine(const QPalette &palette) {
    QColor line = InspectorStyle::label(palette);
    line.setAlphaF(0.12f);
    return line;
}

// A 16-point circle with a white ring and a soft shadow, over a checkerboard when its colour is not opaque.
void drawKnob(QPainter &painter, QPointF centre, const QColor &fill, bool checkered) {
    // The circle is centred on the given point, so at either end of a track half of it reaches
    // past that end.
    const QRectF circle(centre.x() - 8, centre.y() - 8, 16, 16);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawEllipse(circle.adjusted(-1.5, -1, 1.5, 2));
    QPainterPath shape;
    shape.addEllipse(circle);
    if (checkered) {
        // The clip keeps the squares inside the circle, and the restore lifts it before the ring,
        // whose outer half lies outside the shape.
        painter.save();
        painter.setClipPath(shape);
        Checkerboard::draw(painter, circle, 0.82);
        painter.restore();
    }
    painter.setBrush(fill);
    painter.drawPath(shape);
    painter.setPen(QPen(Qt::white, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    painter.restore();
}

// The saturation (across) and brightness (up) field of the picker's hue.
class SaturationBrightnessSquare : public QWidget {
public:
    explicit SaturationBrightnessSquare(InlineColorPicker *picker) : m_picker(picker) { setFixedSize(248, 168); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const HSB hsb = m_picker->hsb();
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.save();
        painter.setClipPath(shape);
        // Three layers make the field: the pure hue, white fading out to the right, and black
        // growing towards the bottom. For a red hue, the middle is first mixed half with white to
        // (1, 0.5, 0.5), then darkened by half to (0.5, 0.25, 0.25), which is saturation 0.5 at
        // brightness 0.5.
        painter.fillRect(rect(), PickerColor::fromHSB({hsb.hue, 1, 1}, 1).displayColor());
        QLinearGradient white(0, 0, width(), 0);
        white.setColorAt(0, QColor(255, 255, 255, 255));
        white.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(rect(), white);
        QLinearGradient black(0, 0, 0, height());
        black.setColorAt(0, QColor(0, 0, 0, 0));
        black.setColorAt(1, QColor(0, 0, 0, 255));
        painter.fillRect(rect(), black);
        painter.restore();
        painter.setPen(QPen(faintLine(palette()), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
        // Drawn after the clip is lifted, so the rounded corners don't cut the knob. Brightness
        // grows upwards while y grows downwards, hence the 1 - brightness.
        drawKnob(painter, {width() * hsb.saturation, height() * (1 - hsb.brightness)},
                 PickerColor::fromHSB(hsb, 1).displayColor(), false);
    }
    void mousePressEvent(QMouseEvent *event) override { drag(event->position()); }
    void mouseMoveEvent(QMouseEvent *event) override { drag(event->position()); }

private:
    // A press at (62, 42) in the 248 by 168 square gives saturation 0.25 and brightness 0.75.
    // Points outside are clamped, so a drag past an edge stays at that edge's value.
    void drag(QPointF point) {
        HSB hsb = m_picker->hsb();
        hsb.saturation = std::clamp(point.x() / width(), 0.0, 1.0);
        m_picker->setHSB(hsb);
        // Read again, because the first setHSB may have called onChange, and its receiver may have
        // set another colour. One mouse event can thus report two changes.
        hsb = m_picker->hsb();
        hsb.brightness = 1 - std::clamp(point.y() / height(), 0.0, 1.0);
        m_picker->setHSB(hsb);
    }

    InlineColorPicker *m_picker;
};

// A 14-point capsule track with a knob; a press or drag anywhere reports x / width, clamped.
class ColorBar : public QWidget {
public:
    // The bar holds no value of its own: knob draws at the owner's current value and drag reports
    // a fraction from 0 to 1, so the owner must call update() when the value changes.
    ColorBar(std::function<void(QPainter &, const QRectF &)> fill, std::function<void(QPainter &, double)> knob,
             std::function<void(double)> drag)
        : m_fill(std::move(fill)), m_knob(std::move(knob)), m_drag(std::move(drag)) {
        setFixedSize(248, 14);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), 7, 7);
        painter.save();
        painter.setClipPath(capsule);
        m_fill(painter, QRectF(rect()));
        painter.restore();
        painter.setPen(QPen(faintLine(palette()), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
        m_knob(painter, width());
    }
    void mousePressEvent(QMouseEvent *event) override { m_drag(std::clamp(event->position().x() / width(), 0.0, 1.0)); }
    void mouseMoveEvent(QMouseEvent *event) override { m_drag(std::clamp(event->position().x() / width(), 0.0, 1.0)); }

private:
    std::function<void(QPainter &, const QRectF &)> m_fill;
    std::function<void(QPainter &, double)> m_knob;
    std::function<void(double)> m_drag;
};

} // namespace

// The children are made without a parent and get one when their layout joins the column. The
// square is given this picker while it is still being built and may only keep the pointer until it
// paints or is pressed.
InlineColorPicker::InlineColorPicker(Settings *settings, ScreenSampler *sampler, bool showsOpacity, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_sampler(sampler), m_showsOpacity(showsOpacity),
      m_field(new SaturationBrightnessSquare(this)), m_modeButton(new QToolButton),
      m_samplerButton(new SymbolButton(QStringLiteral("eyedropper"), QStringLiteral("Pick Color from Screen"),
                                       QSize(22, 22), [this] { sampleScreen(); })),
      m_valueRow(new QHBoxLayout), m_hex(new HexField) {
    setFixedWidth(pickerWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_field);

    m_hueBar = new ColorBar(
        [](QPainter &painter, const QRectF &rect) {
            QLinearGradient hues(rect.left(), 0, rect.right(), 0);
            // Seven stops stand 60 degrees apart, and the seventh uses hue 0 again, so the bar
            // begins and ends in red.
            for (int index = 0; index <= 6; ++index)
                hues.setColorAt(index / 6.0, QColor::fromHsvF(index == 6 ? 0 : float(index / 6.0), 1, 1));
            painter.fillRect(rect, hues);
        },
        [this](QPainter &painter, double width) {
            drawKnob(painter, {width * m_hsb.hue, 7}, PickerColor::fromHSB({m_hsb.hue, 1, 1}, 1).displayColor(), false);
        },
        [this](double fraction) {
            // Goes through setHSB rather than write, so the hue knob also moves on a grey, whose
            // colour the hue doesn't change.
            setHSB({fraction, m_hsb.saturation, m_hsb.brightness});
        });
    auto *bars = new QVBoxLayout;
    bars->setContentsMargins(0, 2, 0, 2);
    bars->setSpacing(10);
    bars->addWidget(m_hueBar);
    if (showsOpacity) {
        m_opacityBar = new ColorBar(
            [this](QPainter &painter, const QRectF &rect) {
                Checkerboard::draw(painter, rect, 0.82);
                // Both ends carry the same red, green and blue and differ only in opacity, so the
                // ramp fades the colour itself over the checkerboard.
                PickerColor clear = m_color;
                clear.opacity = 0;
                PickerColor opaque = m_color;
                opaque.opacity = 1;
                QLinearGradient ramp(rect.left(), 0, rect.right(), 0);
                ramp.setColorAt(0, clear.displayColor());
                ramp.setColorAt(1, opaque.displayColor());
                painter.fillRect(rect, ramp);
            },
            [this](QPainter &painter, double width) {
                drawKnob(painter, {width * m_color.opacity, 7}, m_color.displayColor(), true);
            },
            [this](double fraction) {
                PickerColor next = m_color;
                // Whole percents, the same steps as the opacity field: a press at x = 100 of 248
                // gives 0.403 and is stored as 0.40.
                next.opacity = std::round(fraction * 100) / 100;
                write(next);
            });
        m_opacityBar->setToolTip(QStringLiteral("Opacity"));
        bars->addWidget(m_opacityBar);
    }
    column->addLayout(bars);

    auto *tools = new QHBoxLayout;
    tools->setSpacing(12);
    m_modeButton->setPopupMode(QToolButton::InstantPopup);
    m_modeButton->setAutoRaise(true);
    m_modeButton->setToolTip(
        QStringLiteral("Show the values as red, green and blue, or as hue, saturation and brightness"));
    auto *menu = new QMenu(m_modeButton);
    auto *group = new QActionGroup(menu);
    for (const Mode mode : {Mode::rgb, Mode::hsb}) {
        QAction *action = menu->addAction(mode == Mode::rgb ? QStringLiteral("RGB") : QStringLiteral("HSB"));
        action->setCheckable(true);
        action->setData(int(mode));
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, mode] { setMode(mode); });
    }
    // The check marks are set on each opening from the current mode, which may have changed in
    // Settings since the last one.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction *action : menu->actions())
            action->setChecked(Mode(action->data().toInt()) == this->mode());
    });
    m_modeButton->setMenu(menu);
    auto *copy = new SymbolButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copy Hex"), QSize(22, 22),
                                  [this] { copyHex(); });
    copy->setToolTip(QStringLiteral("Copy the hex value"));
    // Checked once for the button's state and tooltip; sampleScreen checks again when it is
    // pressed.
    const bool canSample = m_sampler && m_sampler->isAvailable();
    m_samplerButton->setEnabled(canSample);
    m_samplerButton->setToolTip(canSample ? QStringLiteral("Pick a color from anywhere on the screen")
                                          : QString::fromLatin1(ScreenSampler::unavailableText));
    tools->addWidget(m_modeButton);
    tools->addStretch(1);
    tools->addWidget(m_samplerButton);
    tools->addWidget(copy);
    column->addLayout(tools);

    m_valueRow->setSpacing(6);
    column->addLayout(m_valueRow);
    buildValueFields();

    auto *hexRow = new QHBoxLayout;
    hexRow->setSpacing(6);
    m_hex->color = [this] { return m_color; };
    m_hex->write = [this](const PickerColor &color) { write(color); };
    hexRow->addWidget(m_hex, 1);
    if (showsOpacity) {
        m_opacity = new ValueField(QStringLiteral("A"), 0, 100, QStringLiteral("%"));
        m_opacity->setFixedWidth(84);
        m_opacity->textField()->setAccessibleName(QStringLiteral("Opacity"));
        m_opacity->value = [this] { return rounded(m_color.opacity * 100); };
        m_opacity->write = [this](qint64 percent) {
            PickerColor next = m_color;
            next.opacity = double(percent) / 100;
            write(next);
        };
        hexRow->addWidget(m_opacity);
    }
    column->addLayout(hexRow);

    if (m_settings)
        connect(m_settings, &Settings::changed, this, [this](const QString &key) {
            // Other keys are ignored, and so is a mode already on show, which saves deleting and
            // remaking the fields.
            if (key == QLatin1String(modeKey) && mode() != m_shownMode)
                buildValueFields();
        });
    // Must stay at the end: refresh uses the hue bar and the hex field without a null check, and
    // the hex field needs its color callback by then.
    refresh();
}

// Without Settings the mode on show is the only record. With it, a missing or unknown value reads
// as RGB.
InlineColorPicker::Mode InlineColorPicker::mode() const {
    if (!m_settings)
        return m_shownMode;
    return m_settings->value(QLatin1String(modeKey)).toString() == QLatin1String("HSB") ? Mode::hsb : Mode::rgb;
}

void InlineColorPicker::setMode(Mode mode) {
    if (m_settings)
        m_settings->setValue(QLatin1String(modeKey), mode == Mode::hsb ? QStringLiteral("HSB") : QStringLiteral("RGB"));
    // If the settings' change signal has already rebuilt the fields during setValue, m_shownMode
    // equals mode and nothing is built twice. Without Settings no signal comes, so the fields are
    // built here.
    if (mode != m_shownMode || !m_settings) {
        m_shownMode = mode;
        buildValueFields();
    }
}

void InlineColorPicker::buildValueFields() {
    // Deleting a field also takes it out of the row's layout; the list is cleared next so that
    // refresh can't reach a deleted field.
    for (ValueField *field : std::as_const(m_values))
        delete field;
    m_values.clear();
    if (m_settings)
        m_shownMode = mode();
    m_modeButton->setText((m_shownMode == Mode::hsb ? QStringLiteral("HSB") : QStringLiteral("RGB")) +
                          QStringLiteral(" \u2195"));
    if (m_shownMode == Mode::rgb) {
        struct Channel {
            double PickerColor::*member;
            const char *letter;
            const char *name;
        };
        for (const Channel part : {Channel{&PickerColor::red, "R", "Red"}, Channel{&PickerColor::green, "G", "Green"},
                                   Channel{&PickerColor::blue, "B", "Blue"}}) {
            const auto channel = part.member;
            auto *field = new ValueField(QString::fromLatin1(part.letter), 0, 255, QString());
            field->textField()->setAccessibleName(QString::fromLatin1(part.name));
            // The field shows the nearest of 256 steps while m_color keeps its finer value: 0.5 *
            // 255 = 127.5 shows as 128. Only a write from the field stores the step itself, 128 /
            // 255.
            field->value = [this, channel] { return rounded(m_color.*channel * 255); };
            field->write = [this, channel](qint64 value) {
                PickerColor next = m_color;
                next.*channel = double(value) / 255;
                write(next);
            };
            m_values.append(field);
        }
    } else {
        struct Part {
            double HSB::*member;
            const char *letter;
            const char *name;
            double scale;
            const char *unit;
        };
        for (const Part part :
             {Part{&HSB::hue, "H", "Hue", 360, "\u00B0"}, Part{&HSB::saturation, "S", "Saturation", 100, "%"},
              Part{&HSB::brightness, "B", "Brightness", 100, "%"}}) {
            auto *field =
                new ValueField(QString::fromLatin1(part.letter), 0, qint64(part.scale), QString::fromUtf8(part.unit));
            field->textField()->setAccessibleName(QString::fromLatin1(part.name));
            // The fields read m_hsb and not a conversion of m_color, so they agree with the knobs.
            // A hue of 0.5 shows as 180, and 90 typed there is stored as 90 / 360 = 0.25.
            field->value = [this, part] { return rounded(m_hsb.*(part.member) * part.scale); };
            field->write = [this, part](qint64 value) {
                HSB next = m_hsb;
                next.*(part.member) = double(value) / part.scale;
                setHSB(next);
            };
            m_values.append(field);
        }
    }
    for (ValueField *field : std::as_const(m_values)) {
        // Three fields and the two 6-point gaps between them fill the picker's width.
        field->setFixedWidth((pickerWidth - 12) / 3);
        m_valueRow->addWidget(field);
        field->refresh();
    }
}

// For a colour that comes from the owner. It doesn't call onChange, so an owner may call it from
// within onChange without starting a loop.
void InlineColorPicker::setColor(const PickerColor &color) {
    if (color == m_color)
        return;
    m_color = color;
    keepHSB();
    refresh();
}

void InlineColorPicker::write(const PickerColor &color) {
    if (color == m_color)
        return;
    // The colour, the knobs and the controls are all up to date before onChange runs, so a
    // setColor with the same colour from there returns at once.
    m_color = color;
    keepHSB();
    refresh();
    // A copy: the change updates the popover at once, which hands this picker a new callback.
    const auto change = onChange;
    change(color);
}

// Takes new HSB values only when the old ones no longer give the colour. With hue 0.6 and
// brightness 0 the colour is black, as it is for any hue; converting it back would lose the 0.6,
// while keeping it lets the hue return when the brightness is raised.
void InlineColorPicker::keepHSB() {
    if (!PickerColor::fromHSB(m_hsb, m_color.opacity).isClose(m_color))
        m_hsb = m_color.hsb();
}

void InlineColorPicker::setHSB(const HSB &hsb) {
    if (hsb == m_hsb)
        return;
    // Stored before write, whose keepHSB then finds that it fits the derived colour and leaves it
    // alone.
    m_hsb = hsb;
    const PickerColor derived = PickerColor::fromHSB(m_hsb, m_color.opacity);
    if (derived != m_color)
        write(derived);
    else
        refresh();
}

void InlineColorPicker::refresh() {
    for (ValueField *field : std::as_const(m_values))
        field->refresh();
    // The opacity field and bar are made only when the picker shows opacity.
    if (m_opacity)
        m_opacity->refresh();
    m_hex->refresh();
    m_field->update();
    m_hueBar->update();
    if (m_opacityBar)
        m_opacityBar->update();
}

void InlineColorPicker::sampleScreen() {
    if (!m_sampler || !m_sampler->isAvailable())
        return;
    // The opacity from the start of the pick replaces the one that comes with the picked colour. A
    // pick without a result changes nothing.
    const double opacity = m_color.opacity;
    m_sampler->pick(this, [this, opacity](std::optional<PlatformColor> picked) {
        if (!picked)
            return;
        PickerColor next = PickerColor::fromPlatformColor(*picked);
        next.opacity = opacity;
        write(next);
    });
}

void InlineColorPicker::copyHex() {
    const QString text = QLatin1Char('#') + m_color.hex();
    // A copyText that is set takes the place of the clipboard altogether.
    if (copyText) {
        copyText(text);
        return;
    }
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(text);
}

void InlineColorPicker::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Each time the picker is shown, the hex field takes the keys 30 ms later rather than within
    // the show event, and HexField then has its text selected, ready to be typed over.
    m_initialFocus->start(std::chrono::milliseconds(30),
                          [this] { m_hex->textField()->setFocus(Qt::OtherFocusReason); });
}

} // namespace vorla
