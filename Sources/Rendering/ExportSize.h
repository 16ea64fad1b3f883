#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace vorla {

// One square image of an export size: `points` at `scale`.
struct ExportImageSize {
    double points;
    qint64 scale;

    // Points times scale, rounded to the nearest, halves away from zero.
    qint64 pixels() const;
    // "20x20@2x", "83.5x83.5@2x": the points whole when they are, else in the shortest text that reads back.
    QString label() const;

    friend bool operator==(const ExportImageSize &, const ExportImageSize &) = default;
};

inline size_t qHash(const ExportImageSize &size, size_t seed = 0) noexcept {
    return qHashMulti(seed, size.points, size.scale);
}

// The pixel size of a wallpaper image, with the icon at half its height.
struct ExportFrame {
    qint64 width;
    qint64 height;

    // Half the height, rounded to the nearest, halves away from zero.
    qint64 iconPixels() const;

    friend bool operator==(const ExportFrame &, const ExportFrame &) = default;
};

inline size_t qHash(const ExportFrame &frame, size_t seed = 0) noexcept {
    return qHashMulti(seed, frame.width, frame.height);
}

// The sizes the user can export, in the order of the size menu.
class ExportSize {
public:
    enum Case {
        x1,
        x2,
        x3,
        x4,
        x10,
        // The ten iPhone and iPad home-screen images.
        homeScreen,
        // The icon on a 2048 x 2048 wallpaper.
        wallpaperSquare,
        // The icon on a 3840 x 2160 wallpaper.
        wallpaperWide,
        // The App Store image is the 1x image.
        appStore = x1,
    };

    constexpr ExportSize(Case value) : m_case(value) {}

    static const std::array<ExportSize, 8> &allCases();
    // Exactly one of the eight raw names, case-sensitive.
    static std::optional<ExportSize> fromRawValue(QStringView text);
    // The raw names and the older names that stored choices may hold: "appStore", "marketing4x",
    // "marketing10x".
    static std::optional<ExportSize> fromName(QStringView text);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    // The scale of the 1024-point sizes; none for the others.
    std::optional<qint64> scale() const;
    // The wallpaper of the two wallpaper sizes; none for the others.
    std::optional<ExportFrame> frame() const;
    // The images the size exports; a wallpaper size has the one icon placed on it.
    QList<ExportImageSize> images() const;

    friend constexpr bool operator==(const ExportSize &, const ExportSize &) = default;

private:
    Case m_case;
};

inline size_t qHash(const ExportSize &size, size_t seed = 0) noexcept {
    return ::qHash(int(size.value()), seed);
}

} // namespace vorla
