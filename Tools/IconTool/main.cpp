// The stand-in icon renderer: prints its version, or renders one rendition of an icon bundle flat into a PNG.
// Every failure ends the run with a non-zero status and one line on standard error, and so does a signal.
#include "IconToolBuild.h"
#include "Platform/DrawingTimeLimit.h"
#include "Tools/IconTool/AtomicFileWriter.h"
#include "Tools/IconTool/FlatIconRenderer.h"
#include "Tools/IconTool/IconToolCommand.h"
#include "Tools/IconTool/IconToolError.h"
#include "Tools/IconTool/IsolatedRun.h"
#include "Tools/IconTool/PngEncoder.h"
#include "Tools/IconTool/SignalEnding.h"
#include "Tools/IconTool/ToolBundle.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>

namespace {

using namespace vorla;

void printVersion() {
    std::printf("{\"short-bundle-version\" : \"%s\", \"bundle-version\" : \"%s\"}\n", IconToolBuild::shortVersion,
                IconToolBuild::buildNumber);
}

// Tests shorten the time limits of each artwork's drawing (whole milliseconds: an SVG's, and a picture's for each of
// its megapixels) so that stalling artwork costs them little; nothing else sets them.
std::chrono::milliseconds shortened(const char *variable, std::chrono::milliseconds standard) {
    bool valid = false;
    const qint64 milliseconds = qEnvironmentVariableIntValue(variable, &valid);
    return valid && milliseconds > 0 ? std::chrono::milliseconds(milliseconds) : standard;
}

FlatIconRenderer::TimeLimits timeLimits() {
    return {shortened("VORLA_ICTOOL_DRAWING_TIME_LIMIT_MS", DrawingTimeLimit::standard),
            shortened("VORLA_ICTOOL_PICTURE_TIME_LIMIT_MS_PER_MEGAPIXEL", DrawingTimeLimit::picturePerMegapixel)};
}

void exportImage(const IconToolCommand &command, const FlatIconRenderer::TimeLimits &limits) {
    const QImage image =
        FlatIconRenderer::render(ToolBundle::read(command.bundle), ToolBundle::statedCopies(), command, limits);
    AtomicFileWriter::write(command.outputFile, PngEncoder::encode(image));
}

int statusFor(IconToolError::Case which) {
    return which == IconToolError::Case::usage ? 2 : 1;
}

// The status the tool ends with after `action`: 0, or that of its failure, told in one line on standard error.
int reported(const std::function<void()> &action) {
    try {
        action();
        return 0;
    } catch (const IconToolError &error) {
        std::fprintf(stderr, "ictool: %s\n", error.what());
        return statusFor(error.errorCase());
    } catch (const std::bad_alloc &) {
        std::fputs("ictool: out of memory\n", stderr);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "ictool: %s\n", QString::fromUtf8(error.what()).simplified().toLocal8Bit().constData());
    }
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    SignalEnding::tellCrashes();
    AtomicFileWriter::installSignalCleanup();
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    std::optional<IconToolCommand> command;
    const int status = reported([&] { command = IconToolCommand::fromArguments(arguments); });
    if (!command)
        return status;
    if (command->action == IconToolCommand::Action::version) {
        printVersion();
        return 0;
    }
    const FlatIconRenderer::TimeLimits limits = timeLimits();
    return IsolatedRun::run([&] { return reported([&] { exportImage(*command, limits); }); });
}
