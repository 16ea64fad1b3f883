/*
 * Gives an image the look of one rendition in two passes, both steered by the tone the constructor
 * picks: one recolours the artwork pixel by pixel, the other fills in a background behind it. The
 * artwork has to be toned before the background is painted, since toning recolours every pixel
 * that is not fully transparent and would take the background for artwork.
 */
#include "Tools/IconTool/RenditionLook.h"

#include "Editor/FillPainter.h"

#include <QColor>
#include <QLinearGradient>

#include <algorithm>
#include <cmath>

namespace vorla {
namespace {

// Glass tones never vanish entirely: even black artwork shows as faint glass.
constexpr double minimumToneOpacity = 0.35;

// Channels run from 0 to 1 and are not multiplied by alpha. They may leave that range in between
// and are clamped when turned into pixels or a QColor.
struct Rgb {
    double red, green, blue;
};

// Gives a at t = 0 and b at t = 1; t is not limited, so a value outside that range overshoots.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t};
}

Rgb scaled(Rgb c, double k) {
    return {c.red * k, c.green * k, c.blue * k};
}

Rgb grey(double level) {
    return {level, level, level};
}

QColor qColor(Rgb c) {
    return QColor::fromRgbF(float(std::clamp(c.red, 0.0, 1.0)), float(std::clamp(c.green, 0.0, 1.0)),
                            float(std::clamp(c.blue, 0.0, 1.0)));
}

// Top and bottom colours of the rendition's own background.
std::pair<Rgb, Rgb> ownBackground(RenditionLook::Tone tone, Rgb tint, double strength) {
    switch (tone) {
    case RenditionLook::Tone::clearLight:
        return {grey(0.62), grey(0.50)};
    case RenditionLook::Tone::clearDark:
        return {grey(0.42), grey(0.30)};
    // For a pure red tint, pale is (1, 0.55, 0.55). Full strength runs from that down to (0.9,
    // 0.495, 0.495), zero strength from grey 0.95 to 0.85.
    case RenditionLook::Tone::tintedLight: {
        const Rgb pale = mix(tint, grey(1), 0.55);
        return {mix(grey(0.95), pale, strength), mix(grey(0.85), scaled(pale, 0.9), strength)};
    }
    case RenditionLook::Tone::tintedDark:
        return {mix(grey(0.12), scaled(tint, 0.22), strength), mix(grey(0.04), scaled(tint, 0.1), strength)};
    // Not reached from paintBackground, which returns earlier for this tone.
    case RenditionLook::Tone::ownColours:
        break;
    }
    return {grey(0), grey(0)};
}

// Rec. 709 weights on the encoded values: a tone, not a colorimetric measure.
double luminance(double red, double green, double blue) {
    // The weights add up to 1, so white gives 1 and a grey gives its own level.
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
}

} // namespace

RenditionLook::RenditionLook(const Rendition &rendition, const Tint &tint)
    : m_appearance(rendition.appearance()), m_hue(tint.hue), m_strength(tint.strength) {
    switch (rendition.value()) {
    case Rendition::default_:
    case Rendition::dark:
        m_tone = Tone::ownColours;
        break;
    case Rendition::clearLight:
        m_tone = Tone::clearLight;
        break;
    case Rendition::clearDark:
        m_tone = Tone::clearDark;
        break;
    case Rendition::tintedLight:
        m_tone = Tone::tintedLight;
        break;
    case Rendition::tintedDark:
        m_tone = Tone::tintedDark;
        break;
    }
}

void RenditionLook::paintBackground(QImage &image, const QRectF &iconRect,
                                    const std::optional<Fill> &background) const {
    QPainter painter(&image);
    // Fills only what the artwork leaves uncovered: opaque pixels stay, half-transparent ones let
    // half of the background through.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    if (m_tone == Tone::ownColours) {
        if (background)
            FillPainter::paint(painter, *background, iconRect);
        return;
    }
    // The hue at full saturation and brightness; the strength comes in when the colours are mixed.
    const QColor tint = QColor::fromHsvF(float(m_hue), 1, 1);
    const auto [top, bottom] = ownBackground(m_tone, {tint.redF(), tint.greenF(), tint.blueF()}, m_strength);
    QLinearGradient gradient(iconRect.topLeft(), iconRect.bottomLeft());
    gradient.setColorAt(0, qColor(top));
    gradient.setColorAt(1, qColor(bottom));
    painter.fillRect(iconRect, gradient);
}

void RenditionLook::toneArtwork(QImage &image) const {
    if (m_tone == Tone::ownColours)
        return;
    const QColor tintColour = QColor::fromHsvF(float(m_hue), 1, 1);
    // At zero strength this is white, and the tinted tones come out as plain greys.
    const Rgb tinted = mix(grey(1), {tintColour.redF(), tintColour.greenF(), tintColour.blueF()}, m_strength);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            // Also keeps the division by alpha below from dividing by zero.
            if (alpha == 0)
                continue;
            const double a = alpha / 255.0;
            // Dividing by alpha undoes the premultiplication, so the level depends on colour and
            // not on transparency: red 64 at alpha 128 counts as 0.5.
            const double level =
                luminance(qRed(line[x]) / 255.0 / a, qGreen(line[x]) / 255.0 / a, qBlue(line[x]) / 255.0 / a);
            double opacity = a;
            Rgb colour{};
            switch (m_tone) {
            case Tone::clearLight:
                // The level goes into opacity, the colour being fixed: opaque black keeps 0.35,
                // opaque white stays at 1.
                opacity = a * (minimumToneOpacity + (1 - minimumToneOpacity) * level);
                colour = grey(1);
                break;
            case Tone::clearDark:
                opacity = a * (minimumToneOpacity + (1 - minimumToneOpacity) * level);
                colour = grey(0);
                break;
            case Tone::tintedLight:
                // Opacity stays the artwork's own and the level sets brightness, from 0.25 for
                // black to 0.8 for white.
                colour = scaled(tinted, 0.25 + 0.55 * level);
                break;
            case Tone::tintedDark:
                colour = scaled(tinted, level);
                break;
            case Tone::ownColours:
                break;
            }
            // Premultiplies with the new opacity, not the old alpha, so no channel exceeds the
            // alpha written. Opaque black in the clear light tone becomes 89 in all four channels
            // (0.35 × 255, rounded).
            const auto channel = [&](double c) { return int(std::lround(std::clamp(c, 0.0, 1.0) * opacity * 255)); };
            line[x] = qRgba(channel(colour.red), channel(colour.green), channel(colour.blue),
                            int(std::lround(opacity * 255)));
        }
    }
}

} // namespace vorla
