/*
 * Holds what one render asks for, turns it into the renderer's arguments and hashes it for use in
 * cache keys. The constructor settles the tint once, so arguments, equality and hash agree on it.
 */
#include "Rendering/RenderRequest.h"

namespace vorla {

// A tint given with an untinted rendition is dropped here: dark with a tint equals dark without
// one.
RenderRequest::RenderRequest(Rendition rendition, qint64 size, qint64 scale, std::optional<Tint> tint)
    : m_rendition(rendition), m_size(size), m_scale(scale), m_tint(rendition.isTinted() ? tint : std::nullopt) {}

QStringList RenderRequest::toolArguments(const QString &bundlePath, const QString &outputPath) const {
    const QString size = QString::number(m_size);
    QStringList arguments = {bundlePath,
                             QStringLiteral("--export-image"),
                             QStringLiteral("--output-file"),
                             outputPath,
                             QStringLiteral("--platform"),
                             QStringLiteral("iOS"),
                             QStringLiteral("--rendition"),
                             m_rendition.rawValue(),
                             QStringLiteral("--width"),
                             size,
                             QStringLiteral("--height"),
                             size,
                             QStringLiteral("--scale"),
                             QString::number(m_scale)};
    if (m_tint)
        arguments += m_tint->toolArguments();
    return arguments;
}

// Whether a tint exists is mixed in first, then the tint itself if there is one, so equal requests
// hash alike.
size_t qHash(const RenderRequest &request, size_t seed) noexcept {
    seed = qHashMulti(seed, request.rendition(), request.size(), request.scale(), request.tint().has_value());
    return request.tint() ? qHash(*request.tint(), seed) : seed;
}

} // namespace vorla
