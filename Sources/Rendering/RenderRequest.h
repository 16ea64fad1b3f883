#pragma once

#include "Rendering/Rendition.h"
#include "Rendering/Tint.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QStringList>

#include <optional>

namespace vorla {

// One square image to render. Only the tinted renditions keep a tint, so that every tint of the other
// renditions asks for the same image (and hits the same cache entry).
class RenderRequest {
public:
    RenderRequest(Rendition rendition, qint64 size, qint64 scale, std::optional<Tint> tint = std::nullopt);

    Rendition rendition() const { return m_rendition; }
    // Edge length, passed to the tool as both width and height.
    qint64 size() const { return m_size; }
    qint64 scale() const { return m_scale; }
    const std::optional<Tint> &tint() const { return m_tint; }

    // The renderer's image command line for this request: the bundle to read and the PNG to write.
    QStringList toolArguments(const QString &bundlePath, const QString &outputPath) const;

    friend bool operator==(const RenderRequest &, const RenderRequest &) = default;

private:
    Rendition m_rendition;
    qint64 m_size;
    qint64 m_scale;
    std::optional<Tint> m_tint;
};

size_t qHash(const RenderRequest &request, size_t seed = 0) noexcept;

// A request with the PNG bytes the tool wrote for it.
struct RenderedImage {
    RenderRequest request;
    QByteArray png;

    RenderedImage(const RenderRequest &request, const QByteArray &png) : request(request), png(png) {}

    friend bool operator==(const RenderedImage &, const RenderedImage &) = default;
};

} // namespace vorla
