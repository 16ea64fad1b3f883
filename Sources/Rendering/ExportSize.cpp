/*
 * Defines what each export size stands for: its stored name, its scale or wallpaper frame, and the
 * square images it needs. images() builds on scale() and frame(), which are never both set for one
 * size. Text becomes a size again through fromRawValue(), or through fromName(), which tries the
 * older names first.
 */
#include "Rendering/ExportSize.h"

#include "Platform/NumberText.h"

#include <cmath>

namespace vorla {

namespace {

// Indexed by the enum's value, so the order here must match Case; a new case needs its name at the
// same position.
constexpr const char *rawNames[] = {"1x", "2x", "3x", "4x", "10x", "homeScreen", "wallpaperSquare", "wallpaperWide"};

// Whole values of any magnitude a qint64 holds are written without exponent.
QString wholeOrShortest(double value) {
    // This is 2 to the power 63, one more than the largest qint64. The comparison below must stay
    // strict, because converting this value itself to qint64 would be undefined.
    constexpr double int64Bound = 9223372036854775808.0;
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < int64Bound)
        return QString::number(qint64(value));
    return NumberText::shortest(value);
}

} // namespace

qint64 ExportImageSize::pixels() const {
    // For example, 83.5 points at scale 2 give 167 pixels.
    return std::llround(points * double(scale));
}

QString ExportImageSize::label() const {
    const QString side = wholeOrShortest(points);
    return side + QLatin1Char('x') + side + QLatin1Char('@') + QString::number(scale) + QLatin1Char('x');
}

qint64 ExportFrame::iconPixels() const {
    // A height of 2160 gives 1080, and 2048 gives 1024.
    return std::llround(double(height) * 0.5);
}

const std::array<ExportSize, 8> &ExportSize::allCases() {
    static constexpr std::array<ExportSize, 8> cases = {x1,           x2, x3, x4, x10, homeScreen, wallpaperSquare,
                                                        wallpaperWide};
    return cases;
}

std::optional<ExportSize> ExportSize::fromRawValue(QStringView text) {
    for (const ExportSize size : allCases()) {
        if (text == QLatin1String(rawNames[size.value()]))
            return size;
    }
    return std::nullopt;
}

std::optional<ExportSize> ExportSize::fromName(QStringView text) {
    if (text == QLatin1String("appStore"))
        return x1;
    if (text == QLatin1String("marketing4x"))
        return x4;
    if (text == QLatin1String("marketing10x"))
        return x10;
    return fromRawValue(text);
}

QString ExportSize::rawValue() const {
    // appStore has the same value as x1, so it is written as "1x" and the older name is only ever
    // read.
    return QString::fromLatin1(rawNames[m_case]);
}

std::optional<qint64> ExportSize::scale() const {
    switch (m_case) {
    case x1:
        return 1;
    case x2:
        return 2;
    case x3:
        return 3;
    case x4:
        return 4;
    case x10:
        return 10;
    default:
        return std::nullopt;
    }
}

std::optional<ExportFrame> ExportSize::frame() const {
    if (m_case == wallpaperSquare)
        return ExportFrame{2048, 2048};
    if (m_case == wallpaperWide)
        return ExportFrame{3840, 2160};
    return std::nullopt;
}

QList<ExportImageSize> ExportSize::images() const {
    if (const std::optional<qint64> factor = scale())
        return {ExportImageSize{1024, *factor}};
    // The icon's side is already in pixels, so it goes in as points at scale 1.
    if (const std::optional<ExportFrame> wallpaper = frame())
        return {ExportImageSize{double(wallpaper->iconPixels()), 1}};
    return {{20, 2}, {20, 3}, {29, 2}, {29, 3}, {40, 2}, {40, 3}, {60, 2}, {60, 3}, {76, 2}, {83.5, 2}};
}

} // namespace vorla
