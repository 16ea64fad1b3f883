// The stand-in icon renderer: prints its version, or renders one rendition of an icon bundle flat into a PNG.
// Every failure ends the run with a non-zero status and one line on standard error.
#include "IconToolBuild.h"
#include "Tools/IconTool/AtomicFileWriter.h"
#include "Tools/IconTool/FlatIconRenderer.h"
#include "Tools/IconTool/IconToolCommand.h"
#include "Tools/IconTool/IconToolError.h"
#include "Tools/IconTool/PngEncoder.h"
#include "Tools/IconTool/ToolBundle.h"

#include <QCoreApplication>

#include <cstdio>
#include <new>

namespace {

using namespace vorla;

void printVersion() {
    std::printf("{\"short-bundle-version\" : \"%s\", \"bundle-version\" : \"%s\"}\n", IconToolBuild::shortVersion,
                IconToolBuild::buildNumber);
}

void exportImage(const IconToolCommand &command) {
    const QImage image = FlatIconRenderer::render(ToolBundle::read(command.bundle), command);
    AtomicFileWriter::write(command.outputFile, PngEncoder::encode(image));
}

int statusFor(IconToolError::Case which) {
    return which == IconToolError::Case::usage ? 2 : 1;
}

} // namespace

int main(int argc, char **argv) {
    AtomicFileWriter::installSignalCleanup();
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    try {
        const IconToolCommand command = IconToolCommand::fromArguments(arguments);
        if (command.action == IconToolCommand::Action::version)
            printVersion();
        else
            exportImage(command);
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
