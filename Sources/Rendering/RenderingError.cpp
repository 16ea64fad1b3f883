/*
 * Builds the engine's errors through one factory per case, each giving a text to show and a
 * separate byte string for what(). Values a case does not use get fixed fillers, because equality
 * compares every field.
 */
#include "Rendering/RenderingError.h"

namespace vorla {

RenderingError::RenderingError(Case which, Tool tool, qint32 status, const QString &text, QByteArray what,
                               std::optional<IconFormatError> bundle)
    : Error(text, std::move(what)), m_case(which), m_tool(tool), m_status(status), m_bundleError(std::move(bundle)) {}

QString RenderingError::rawValue(Tool tool) {
    return tool == Tool::ictool ? QStringLiteral("ictool") : QStringLiteral("actool");
}

// Compares against rawValue() itself, so the two directions cannot drift apart. The match is
// exact: "Ictool" gives none.
std::optional<RenderingError::Tool> RenderingError::toolFromRawValue(QStringView text) {
    for (const Tool tool : {Tool::ictool, Tool::actool}) {
        if (text == rawValue(tool))
            return tool;
    }
    return std::nullopt;
}

RenderingError RenderingError::toolNotFound(Tool tool) {
    return RenderingError(Case::toolNotFound, tool, 0,
                          QStringLiteral("The tool \"%1\" was not found.").arg(rawValue(tool)),
                          "tool not found: " + rawValue(tool).toUtf8(), std::nullopt);
}

RenderingError RenderingError::toolFailed(Tool tool, qint32 status, const QString &output) {
    return RenderingError(Case::toolFailed, tool, status, output,
                          rawValue(tool).toUtf8() + " failed with status " + QByteArray::number(status) + ": " +
                              output.toUtf8(),
                          std::nullopt);
}

// The text can be searched because toolFailed() stores the tool's output there unchanged. Status 1
// from ictool with "took longer than" in its output counts; the same words from actool, or with
// status 0, do not.
bool RenderingError::isTimeFailure() const {
    return m_case == Case::toolFailed && m_tool == Tool::ictool && m_status != 0 &&
           text().contains(QLatin1String(timeLimitWords));
}

// Keeps the original error beside its text, so callers can still examine the cause.
RenderingError RenderingError::bundle(const IconFormatError &error) {
    return RenderingError(Case::bundle, Tool::ictool, 0, error.text(),
                          QByteArray("cannot write the bundle for the tool: ") + error.what(), error);
}

RenderingError RenderingError::fileSystem(const QString &text) {
    return RenderingError(Case::fileSystem, Tool::ictool, 0, text, text.toUtf8(), std::nullopt);
}

} // namespace vorla
