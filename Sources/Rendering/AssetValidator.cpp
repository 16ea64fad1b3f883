/*
 * Hands a bundle to actool and turns what the tool prints into a ValidationReport. Each call
 * writes the bundle, makes an output folder beside it, runs the tool through the shared runner and
 * then decides whether the output counts as an answer. The object's own fields stay unchanged
 * throughout, so one call leaves nothing in them for the next.
 */
#include "Rendering/AssetValidator.h"

#include "Rendering/RenderingError.h"
#include "Rendering/ScratchDirectory.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace vorla {

AssetValidator::AssetValidator(const QString &actool, std::shared_ptr<ProcessRunner> runner,
                               const QString &temporaryDirectory)
    : m_actool(actool), m_runner(std::move(runner)), m_temporaryDirectory(temporaryDirectory) {}

ValidationReport AssetValidator::validate(const IconBundle &bundle, std::stop_token stop) const {
    return withScratchDirectory(m_temporaryDirectory, [&](const QString &scratch) {
        const QString input = writeForTool(bundle, QStringLiteral("Icon"), scratch);
        const QString compiled = QDir(scratch).filePath(QStringLiteral("Compiled"));
        // mkdir fails on an existing entry, so nothing written for the tool may already be called
        // "Compiled".
        if (::mkdir(QFile::encodeName(compiled).constData(), 0700) != 0)
            throw RenderingError::fileSystem(qt_error_string(errno));
        // The value after --app-icon is the name given to writeForTool above; change the two
        // together.
        const QStringList arguments = {input,
                                       QStringLiteral("--compile"),
                                       compiled,
                                       QStringLiteral("--platform"),
                                       QStringLiteral("iphoneos"),
                                       QStringLiteral("--minimum-deployment-target"),
                                       QStringLiteral("26.0"),
                                       QStringLiteral("--app-icon"),
                                       QStringLiteral("Icon"),
                                       QStringLiteral("--output-partial-info-plist"),
                                       QDir(compiled).filePath(QStringLiteral("partial.plist")),
                                       QStringLiteral("--output-format"),
                                       QStringLiteral("xml1"),
                                       QStringLiteral("--errors"),
                                       QStringLiteral("--warnings"),
                                       QStringLiteral("--notices")};
        const ProcessResult result = m_runner->run(m_actool, arguments, stop);
        const std::optional<ValidationReport> report = ValidationReport::fromActoolOutput(result.output);
        // A failing status alone does not discard the report: status 1 with one error listed is a
        // verdict on the bundle and is returned, while status 1 with only warnings leaves the
        // failure unexplained and throws. Output that gives no report throws even at status 0.
        if (report && (result.status == 0 || !report->errors.isEmpty()))
            return *report;
        throw RenderingError::toolFailed(RenderingError::Tool::actool, result.status, result.combinedText());
    });
}

} // namespace vorla
