/*
 * Turns the tool's argument list into a checked command, or throws a usage error at the first
 * thing it does not accept. A lone version request returns at once; otherwise the first argument
 * is the bundle and a loop gathers the options as raw text by name. Only after the loop are
 * missing options, then the values themselves, checked, so a malformed argument list is reported
 * before a bad number.
 */
#include "Tools/IconTool/IconToolCommand.h"

#include "Platform/NumberText.h"
#include "Tools/IconTool/IconToolError.h"

#include <QHash>

#include <charconv>
#include <cmath>

namespace vorla {
namespace {

// Never returns, so the callers go on to use a value right after its check without an else branch.
[[noreturn]] void refuse(const QString &text) {
    throw IconToolError(IconToolError::Case::usage, text);
}

int wholeNumber(const QString &option, const QString &text, int maximum) {
    // from_chars skips no spaces, takes no plus sign and stops at the first character that is not
    // a digit, so the end must be the end of the text: "12px" stops after 12 and is refused. A
    // number too large for an int comes back as an error. The user's text is filled in last, so a
    // "%1" inside it stays as typed.
    const QByteArray latin = text.toLatin1();
    int value = 0;
    const auto [end, error] = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    if (latin.isEmpty() || error != std::errc() || end != latin.constData() + latin.size() || value < 1 ||
        value > maximum)
        refuse(QStringLiteral("%1 needs a whole number from 1 to %2, not \"%3\"").arg(option).arg(maximum).arg(text));
    return value;
}

double fraction(const QString &option, const QString &text) {
    const auto value = NumberText::parseDouble(QStringView(text));
    // Text such as "inf" or "nan" must not get through as a number even if the parser takes it.
    if (!value || !std::isfinite(*value))
        refuse(QStringLiteral("%1 needs a number, not \"%2\"").arg(option, text));
    return *value;
}

} // namespace

IconToolCommand IconToolCommand::fromArguments(const QStringList &arguments) {
    IconToolCommand command;
    // Only the exact single argument counts; followed by anything else it falls to the usage
    // message below, as it starts with two dashes.
    if (arguments == QStringList{QStringLiteral("--version")})
        return command;
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1String("--")))
        refuse(QStringLiteral("usage: ictool --version | ictool <bundle> --export-image --output-file <png> "
                              "--platform iOS --rendition <name> --width <n> --height <n> --scale <n>"));
    command.action = Action::exportImage;
    command.bundle = arguments.first();

    static const QStringList valued = {"--output-file", "--platform", "--rendition",  "--width",
                                       "--height",      "--scale",    "--tint-color", "--tint-strength"};
    bool exportImage = false;
    QHash<QString, QString> values;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        if (option == QLatin1String("--export-image")) {
            if (exportImage)
                refuse(QStringLiteral("--export-image is given twice"));
            exportImage = true;
        } else if (valued.contains(option)) {
            if (values.contains(option))
                refuse(QStringLiteral("%1 is given twice").arg(option));
            if (i + 1 == arguments.size())
                refuse(QStringLiteral("%1 needs a value").arg(option));
            // The check above keeps this step inside the list. The value is taken whatever it
            // looks like, even when it starts with dashes, and is judged later.
            values.insert(option, arguments[++i]);
        } else {
            refuse(QStringLiteral("unknown argument \"%1\"").arg(option));
        }
    }
    if (!exportImage)
        refuse(QStringLiteral("nothing to do: --export-image is missing"));
    for (const char *required : {"--output-file", "--rendition", "--width", "--height"})
        if (!values.contains(QLatin1String(required)))
            refuse(QStringLiteral("%1 is missing").arg(QLatin1String(required)));
    const QString platform = values.value(QStringLiteral("--platform"), QStringLiteral("iOS"));
    if (platform != QLatin1String("iOS"))
        refuse(QStringLiteral("unsupported platform \"%1\"").arg(platform));

    command.outputFile = values.value(QStringLiteral("--output-file"));
    // An empty argument passes the check for missing options, so it is caught here.
    if (command.outputFile.isEmpty())
        refuse(QStringLiteral("--output-file needs a path"));
    const QString rendition = values.value(QStringLiteral("--rendition"));
    const auto known = Rendition::fromRawValue(rendition);
    if (!known)
        refuse(QStringLiteral("unknown rendition \"%1\"").arg(rendition));
    command.rendition = *known;
    command.width = wholeNumber(QStringLiteral("--width"), values.value(QStringLiteral("--width")), maximumPixelSide);
    command.height =
        wholeNumber(QStringLiteral("--height"), values.value(QStringLiteral("--height")), maximumPixelSide);
    if (values.contains(QStringLiteral("--scale")))
        command.scale =
            wholeNumber(QStringLiteral("--scale"), values.value(QStringLiteral("--scale")), maximumPixelSide);
    // Both factors are at most 10240 by now. Width 1024 passes at scale 10 (10240 pixels) and is
    // refused at scale 11 (11264).
    if (qint64(command.width) * command.scale > maximumPixelSide ||
        qint64(command.height) * command.scale > maximumPixelSide)
        refuse(QStringLiteral("the image would be larger than %1 pixels on a side").arg(maximumPixelSide));
    // Left unset when not given, so that tint() can put in the standard value.
    if (values.contains(QStringLiteral("--tint-color")))
        command.tintHue = fraction(QStringLiteral("--tint-color"), values.value(QStringLiteral("--tint-color")));
    if (values.contains(QStringLiteral("--tint-strength")))
        command.tintStrength =
            fraction(QStringLiteral("--tint-strength"), values.value(QStringLiteral("--tint-strength")));
    return command;
}

} // namespace vorla
