#include "Rendering/RenderingError.h"

namespace vorla {

RenderingError::RenderingError(Case which, Tool tool, qint32 status, const QString &text,
                               std::optional<IconFormatError> bundle)
    : m_case(which), m_tool(tool), m_status(status), m_text(text), m_bundleError(std::move(bundle)) {
    switch (m_case) {
    case Case::toolNotFound:
        m_what = "tool not found: " + rawValue(m_tool).toUtf8();
        break;
    case Case::toolFailed:
        m_what =
            rawValue(m_tool).toUtf8() + " failed with status " + QByteArray::number(m_status) + ": " + m_text.toUtf8();
        break;
    case Case::bundle:
        m_what = QByteArray("cannot write the bundle for the tool: ") + m_bundleError->what();
        break;
    case Case::fileSystem:
        m_what = m_text.toUtf8();
        break;
    }
}

QString RenderingError::rawValue(Tool tool) {
    return tool == Tool::ictool ? QStringLiteral("ictool") : QStringLiteral("actool");
}

std::optional<RenderingError::Tool> RenderingError::toolFromRawValue(QStringView text) {
    for (const Tool tool : {Tool::ictool, Tool::actool}) {
        if (text == rawValue(tool))
            return tool;
    }
    return std::nullopt;
}

RenderingError RenderingError::toolNotFound(Tool tool) {
    return RenderingError(Case::toolNotFound, tool, 0, {}, std::nullopt);
}

RenderingError RenderingError::toolFailed(Tool tool, qint32 status, const QString &output) {
    return RenderingError(Case::toolFailed, tool, status, output, std::nullopt);
}

RenderingError RenderingError::bundle(const IconFormatError &error) {
    return RenderingError(Case::bundle, Tool::ictool, 0, {}, error);
}

RenderingError RenderingError::fileSystem(const QString &text) {
    return RenderingError(Case::fileSystem, Tool::ictool, 0, text, std::nullopt);
}

} // namespace vorla
