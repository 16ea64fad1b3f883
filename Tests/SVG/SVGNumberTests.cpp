#include "SVG/SVGNumber.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorla {
namespace {

struct NumberCase {
    double value;
    int decimals;
    const char *text;
};

TEST(SVGNumber, RoundsHalfAwayFromZeroAndTrims) {
    const double infinity = std::numeric_limits<double>::infinity();
    const NumberCase cases[] = {
        {12.34567, 4, "12.3457"},
        {0.5, 3, "0.5"},
        {2.0, 3, "2"},
        {100.0, 4, "100"},
        {-12.5, 4, "-12.5"},
        {0.1 + 0.2, 4, "0.3"},
        {128.0 / 255.0, 4, "0.502"},
        {136.0 / 255.0, 4, "0.5333"},
        // Halves go away from zero, where C's formatting alone would round to even.
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.12345, 4, "0.1235"},
        {0.00005, 4, "0.0001"},
        {-0.00005, 4, "-0.0001"},
        {2.675, 2, "2.68"},
        // Whatever rounds to zero is written without a sign.
        {-0.00004, 4, "0"},
        {-0.0, 4, "0"},
        {-1e-7, 3, "0"},
        {0.0, 0, "0"},
        // Large whole numbers keep their digits and never take exponent form.
        {1e20, 3, "100000000000000000000"},
        {123456789012.0, 4, "123456789012"},
        {-4503599627370497.0, 4, "-4503599627370497"},
        {std::numeric_limits<double>::quiet_NaN(), 4, "0"},
        {infinity, 3, "0"},
        {-infinity, 3, "0"},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals << " decimals");
        EXPECT_EQ(svgNumber(c.value, c.decimals).toStdString(), c.text);
    }
}

TEST(SVGNumber, LargestDoubleIsWrittenInFullWithoutOverflowing) {
    const QString text = svgNumber(std::numeric_limits<double>::max(), 4);
    EXPECT_EQ(text.size(), 309);
    EXPECT_TRUE(text.startsWith(u"17976931348623157")) << text.toStdString();
    EXPECT_EQ(svgNumber(-std::numeric_limits<double>::max(), 3).size(), 310);
}

} // namespace
} // namespace vorla
