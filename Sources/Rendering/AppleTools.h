#pragma once

#include "Rendering/ProcessRunner.h"

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <stop_token>

namespace vorla {

// How the tool search looks at the disk, so that tests can give it another one.
class ToolFileSystem {
public:
    virtual ~ToolFileSystem() = default;
    virtual QString homeDirectory() const = 0;
    // Whether a regular file exists at the path and may be executed.
    virtual bool isExecutableFile(const QString &path) const = 0;
    // The folder of the running program; our own renderer is installed relative to it.
    virtual QString applicationDirectory() const = 0;
};

class SystemToolFileSystem final : public ToolFileSystem {
public:
    QString homeDirectory() const override;
    bool isExecutableFile(const QString &path) const override;
    QString applicationDirectory() const override;
};

// Where the renderer and the asset compiler are.
struct AppleTools {
    QString ictool;
    std::optional<QString> actool;

    // The first executable of: the renderer in "/Applications", in the home folder's "Applications", inside
    // the developer folder's application, and beside the running program ("../lib/vorla"). The developer
    // folder is asked for only when the first two are missing. Throws RenderingError::toolNotFound and
    // nothing else.
    static QString locateIctool(const ToolFileSystem &fileSystem, ProcessRunner &runner, std::stop_token stop = {});
    // The renderer as above, and the asset compiler of the developer folder when it is executable.
    static AppleTools locate(const ToolFileSystem &fileSystem, ProcessRunner &runner, std::stop_token stop = {});

    // The folder "xcode-select -p" prints, else the usual one inside "/Applications/Xcode.app".
    static QString developerDirectory(ProcessRunner &runner, std::stop_token stop = {});
    // The printed folder, trimmed; none when the run fails, ends with another status or prints nothing.
    static std::optional<QString> selectedDeveloperDirectory(ProcessRunner &runner, std::stop_token stop = {});

    friend bool operator==(const AppleTools &, const AppleTools &) = default;
};

inline size_t qHash(const AppleTools &tools, size_t seed = 0) noexcept {
    return qHashMulti(seed, tools.ictool, tools.actool.value_or(QString()), tools.actool.has_value());
}

} // namespace vorla
