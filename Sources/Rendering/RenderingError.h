#pragma once

#include "IconFormat/IconFormatError.h"
#include "Platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorla {

// The rendering engine's one error. Its text is what the case carries (the tool's output, the file system's
// description, the bundle error's text) or, for a missing tool, a sentence naming it; the callers that show it
// word the rest. Two errors are equal when their case and that case's values are.
class RenderingError : public Error {
public:
    enum class Case {
        // No executable renderer was found.
        toolNotFound,
        // A tool ended with a non-zero status or without the output its caller needs.
        toolFailed,
        // Writing the bundle for a tool failed.
        bundle,
        // A file operation failed.
        fileSystem,
    };

    enum class Tool { ictool, actool };

    static QString rawValue(Tool tool);
    // Exactly "ictool" or "actool".
    static std::optional<Tool> toolFromRawValue(QStringView text);

    static RenderingError toolNotFound(Tool tool);
    // `output` is the run's combined text.
    static RenderingError toolFailed(Tool tool, qint32 status, const QString &output);
    static RenderingError bundle(const IconFormatError &error);
    static RenderingError fileSystem(const QString &text);

    // How the stand-in renderer's one line of error tells that a drawing passed its time limit: of processor time,
    // or of the wall clock for a drawing that stopped.
    static constexpr const char *timeLimitWords = "took longer than";

    Case errorCase() const { return m_case; }
    // Whether the tool failed because its drawing passed a time limit: not a fault of the bundle, so the same render
    // may succeed when tried again.
    bool isTimeFailure() const;
    // For toolNotFound and toolFailed.
    Tool tool() const { return m_tool; }
    // For toolFailed.
    qint32 status() const { return m_status; }
    // For bundle.
    const std::optional<IconFormatError> &bundleError() const { return m_bundleError; }

    friend bool operator==(const RenderingError &a, const RenderingError &b) {
        return a.m_case == b.m_case && a.m_tool == b.m_tool && a.m_status == b.m_status && a.text() == b.text() &&
               a.m_bundleError == b.m_bundleError;
    }

private:
    RenderingError(Case which, Tool tool, qint32 status, const QString &text, QByteArray what,
                   std::optional<IconFormatError> bundle);

    Case m_case;
    Tool m_tool;
    qint32 m_status;
    std::optional<IconFormatError> m_bundleError;
};

} // namespace vorla
