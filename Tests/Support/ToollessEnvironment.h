#pragma once

#include "App/Shell/AppServices.h"
#include "FakeToolSearch.h"
#include "Rendering/AppleTools.h"
#include "Rendering/ProcessRunner.h"

#include <memory>

namespace vorla::test {

// A machine without the renderer tool: windows show flat artwork and nothing renders in the background. Shared by
// the window tests and the window benchmarks.
inline AppServices::Environment toollessEnvironment() {
    class NoTools final : public ToolFileSystem {
    public:
        QString homeDirectory() const override { return QStringLiteral("/nonexistent"); }
        bool isExecutableFile(const QString &) const override { return false; }
        QString applicationDirectory() const override { return QStringLiteral("/nonexistent"); }
    };
    class NoProcesses final : public ProcessRunner {
    public:
        ProcessResult run(const QString &, const QStringList &, std::stop_token) override { return {1, {}, {}}; }
    };
    return {std::make_shared<NoTools>(), std::make_shared<NoProcesses>(), std::make_shared<NoProcesses>(),
            privateTemporaryFolder()};
}

} // namespace vorla::test
