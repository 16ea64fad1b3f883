#pragma once

#include "Rendering/ProcessRunner.h"
#include "Rendering/ValidationReport.h"

#include <QString>

#include <memory>
#include <stop_token>

namespace vorla {

class IconBundle;

// Checks a bundle with the asset compiler, compiling it as an iPhone app icon into a scratch folder.
class AssetValidator {
public:
    AssetValidator(const QString &actool, std::shared_ptr<ProcessRunner> runner, const QString &temporaryDirectory);

    const QString &actool() const { return m_actool; }
    const QString &temporaryDirectory() const { return m_temporaryDirectory; }

    // The compiler's report when it gave one and either succeeded or named at least one error. Throws
    // RenderingError (toolFailed of actool otherwise; fileSystem; bundle), or the runner's errors unchanged.
    ValidationReport validate(const IconBundle &bundle, std::stop_token stop = {}) const;

private:
    QString m_actool;
    std::shared_ptr<ProcessRunner> m_runner;
    QString m_temporaryDirectory;
};

} // namespace vorla
