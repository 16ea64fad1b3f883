// Paints the stand-in renderer's built-in wallpapers: smooth fields of sines and gradients, computed pixel by
// pixel so that the pictures are our own and the same on every build.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

// Its aspect ratio, 16 / 9 or about 1.78, is what the fields below receive.
constexpr QSize wallpaperSize(3840, 2160);

struct Colour {
    double red, green, blue;
};

// The weight is clamped, so callers may pass values beyond 0 to 1 to hold a plain colour over part
// of the picture.
Colour mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t};
}

// u and v run from 0 to 1 across and down the picture; the aspect ratio is w / h.
using Field = std::function<Colour(double u, double v, double aspect)>;

constexpr double tau = 2 * std::numbers::pi;

// The weight t runs from 0 at the top left to 1 at the bottom right. The first blend is complete
// at t = 0.625, but the second starts at 0.55, so the two overlap and no flat band shows between
// them.
Colour dawnGradient(double u, double v, double) {
    const double t = 0.6 * v + 0.4 * u;
    return mix(mix({0.98, 0.80, 0.62}, {0.93, 0.52, 0.55}, t * 1.6), {0.35, 0.30, 0.58}, (t - 0.55) * 2.2);
}

Colour oceanWaves(double u, double v, double aspect) {
    const double wave = std::sin(tau * (v * 3 + 0.25 * std::sin(tau * u * aspect * 0.8)));
    // The brightest crest at the top reaches 0.5 + 0.25 + 0.3 = 1.05, which the clamp in mix cuts
    // to 1; the darkest trough at the bottom is 0.25.
    return mix({0.05, 0.20, 0.42}, {0.20, 0.55, 0.78}, 0.5 + 0.25 * wave + 0.3 * (1 - v));
}

Colour meadowRings(double u, double v, double aspect) {
    // Scaling the horizontal offset by the aspect measures both in picture heights, so the rings
    // are circles and not ellipses, five to a height.
    const double x = (u - 0.3) * aspect, y = v - 0.7;
    const double rings = std::cos(tau * std::hypot(x, y) * 5);
    return mix({0.16, 0.36, 0.18}, {0.62, 0.80, 0.42}, 0.45 + 0.2 * rings + 0.3 * u);
}

Colour emberGlow(double u, double v, double aspect) {
    const double distance = std::hypot((u - 0.5) * aspect, v - 0.55);
    // The dark blend's weight is negative up to a distance of 0.3 / 1.1, about 0.27 picture
    // heights, so the glow's core keeps its warm colours.
    return mix(mix({1.00, 0.72, 0.30}, {0.85, 0.28, 0.10}, distance * 1.4), {0.12, 0.04, 0.04}, distance * 1.1 - 0.3);
}

Colour violetLattice(double u, double v, double aspect) {
    // The product changes sign every 0.2 picture heights in both directions, which gives square
    // cells.
    const double lattice = std::sin(tau * u * aspect * 2.5) * std::sin(tau * v * 2.5);
    return mix({0.22, 0.12, 0.38}, {0.70, 0.55, 0.90}, 0.45 + 0.25 * lattice + 0.2 * (u - v));
}

Colour sineGray(double u, double v, double aspect) {
    const double a = std::sin(tau * (u * aspect * 0.9 + 0.35 * std::sin(tau * v * 1.3)));
    const double b = std::sin(tau * (v * 1.7 + 0.25 * std::cos(tau * u * aspect * 0.6)));
    // The level stays between 0.36 and 0.64, so no clamping flattens the waves.
    const double level = 0.50 + 0.10 * a * b + 0.08 * (0.5 - v);
    return {level, level, level * 1.01};
}

QImage painted(const Field &field) {
    QImage image(wallpaperSize, QImage::Format_RGB32);
    const double aspect = double(wallpaperSize.width()) / wallpaperSize.height();
    // Clamping comes before scaling, as qRgb keeps just the low eight bits: 256 would wrap to 0. A
    // channel of 0.5 gives 127.5, rounded to 128.
    const auto byte = [](double c) { return int(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Half a pixel is added to sample at pixel centres, so v runs from 0.5 / 2160 to 2159.5 /
        // 2160.
        const double v = (y + 0.5) / image.height();
        for (int x = 0; x < image.width(); ++x) {
            const Colour c = field((x + 0.5) / image.width(), v, aspect);
            line[x] = qRgb(byte(c.red), byte(c.green), byte(c.blue));
        }
    }
    return image;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: make-wallpapers <folder>\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself along with missing parents, and succeeds if it already exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fputs("make-wallpapers: cannot create the folder\n", stderr);
        return 1;
    }
    const std::pair<const char *, Field> wallpapers[] = {
        {"1 - dawn-gradient.jpeg", dawnGradient},   {"2 - ocean-waves.jpeg", oceanWaves},
        {"3 - meadow-rings.jpeg", meadowRings},     {"4 - ember-glow.jpeg", emberGlow},
        {"5 - violet-lattice.jpeg", violetLattice}, {"6 - sine-gray.jpeg", sineGray},
    };
    for (const auto &[name, field] : wallpapers) {
        QImageWriter writer(folder.filePath(QString::fromUtf8(name)), "jpeg");
        writer.setQuality(90);
        // The pictures are painted one at a time, so just one, about 33 MB, is in memory. The
        // first failure ends the run; files already written stay.
        if (!writer.write(painted(field))) {
            std::fprintf(stderr, "make-wallpapers: %s: %s\n", name, qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
