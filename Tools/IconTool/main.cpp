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

// Tests shorten the time limit of each artwork's drawing (whole milliseconds) so that stalling artwork costs them
// little; nothing else sets it.
std::chrono::milliseconds drawingTimeLimit() {
    bool valid = false;
    const qint64 milliseconds = qEnvironmentVariableIntValue("VORLA_ICTOOL_DRAWING_TIME_LIMIT_MS", &valid);
    return valid && milliseconds > 0 ? std::chrono::milliseconds(milliseconds) : DrawingTimeLimit::standard;
}

void exportImage(const IconToolCommand &command, std::chrono::milliseconds drawingTimeLimit) {
    const QImage image = FlatIconRenderer::render(ToolBundle::read(command.bundle), ToolBundle::statedCopies(), command,
                                                  drawingTimeLimit);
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
    const std::chrono::milliseconds limit = drawingTimeLimit();
    return IsolatedRun::run([&] { return reported([&] { exportImage(*command, limit); }); }, limit);
}
