#include "App/Shell/DesktopScreenSampler.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vorla;

TEST(DesktopScreenSampler, ThePortalsColourIsClampedIntoSRGB) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char *situation;
        QList<double> given;
        std::optional<QList<double>> expected;
    } cases[] = {
        {"within range", {0.2, 0.4, 0.6}, QList<double>{0.2, 0.4, 0.6, 1}},
        {"above and below", {1.25, -0.5, 1}, QList<double>{1, 0, 1, 1}},
        {"infinite", {infinity, -infinity, 0.5}, QList<double>{1, 0, 0.5, 1}},
        {"not a number", {0.2, nan, 0.6}, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.situation);
        const std::optional<PlatformColor> color =
            DesktopScreenSampler::portalColor(row.given[0], row.given[1], row.given[2]);
        ASSERT_EQ(color.has_value(), row.expected.has_value());
        if (color) {
            EXPECT_EQ(color->space(), PlatformColor::Space::sRGB);
            EXPECT_EQ(color->components(), *row.expected);
        }
    }
}
