#pragma once

#include "IconFormat/Appearance.h"
#include "IconFormat/Fill.h"
#include "Rendering/Rendition.h"
#include "Rendering/Tint.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <optional>

namespace vorla {

// How the flat renderer shows one rendition. Default and dark draw the artwork in its own colours over the
// appearance's background. The clear renditions draw the artwork's luminance as white (light) or black (dark)
// glass-like tones over a neutral grey; the tinted ones colour that luminance with the tint's hue, as strongly
// as the tint's strength says, over a background of the same hue. There is no refraction or specular light.
class RenditionLook {
public:
    enum class Tone { ownColours, clearLight, clearDark, tintedLight, tintedDark };

    // The tint is used only by the tinted renditions.
    RenditionLook(const Rendition &rendition, const Tint &tint);

    const Appearance &appearance() const { return m_appearance; }
    Tone tone() const { return m_tone; }

    // Paints the background behind what the image already holds, over `iconRect`: the appearance's background
    // as the layout resolves it (none for no background) for renditions in their own colours, the rendition's
    // own background for the others.
    void paintBackground(QImage &image, const QRectF &iconRect, const std::optional<Fill> &background) const;

    // Recolours premultiplied artwork in place; artwork in its own colours stays as it is.
    void toneArtwork(QImage &image) const;

private:
    Appearance m_appearance;
    Tone m_tone = Tone::ownColours;
    double m_hue;
    double m_strength;
};

} // namespace vorla
