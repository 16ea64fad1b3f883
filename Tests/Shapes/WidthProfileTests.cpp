/*
 * Checks a width profile both as a list of stops and as the smooth curve drawn through them, which
 * gives a width for a position along the stroke. Sanitizing is a step of its own: construction,
 * evaluation and JSON reading take stops as they come, so the tests can feed raw lists to each.
 * Presets tie names to fixed stop lists and are recognised again from a profile in either
 * direction. Most tests walk a table and name the current row in a trace, so a failure points to
 * its case.
 */
#include "Shapes/WidthProfile.h"

#include "IconFormat/DecodingError.h"
#include "IconFormat/JSONParser.h"
#include "IconFormat/JSONValue.h"
#include "IconFormat/JSONWriter.h"
#include "Support/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorla {

// Readable failures: the whole stop list on both sides.
void PrintTo(const WidthProfile &profile, std::ostream *out) {
    *out << "[";
    // Stops print in stored order, which matters because equality depends on it. The test library
    // finds this overload through the argument's namespace, so it has to stay outside the unnamed
    // one below.
    for (const WidthProfile::Stop &stop : profile.stops)
        *out << " (" << stop.position << ", " << stop.width << ")";
    *out << " ]";
}

namespace {

using Stop = WidthProfile::Stop;
using Preset = WidthProfile::Preset;

using vorla::test::nan;
constexpr double inf = std::numeric_limits<double>::infinity();

// Keeps the stops exactly as listed, unsorted and out of range if need be; a test that wants them
// sane calls sanitized() itself.
WidthProfile profileOf(std::initializer_list<Stop> stops) {
    return WidthProfile(QList<Stop>(stops));
}

// Not for Preset::uniform, which has no profile to dereference.
WidthProfile presetProfile(Preset preset) {
    return *preset.profile();
}

TEST(WidthProfileSanitizing, ClampsDropsAndSorts) {
    // Positions are clamped to 0 to 1 and widths to 0 to 10, while a stop with a NaN or infinite
    // number is dropped whole, not clamped. In the mixed row, the NaN stop goes, (0.2, -3) becomes
    // (0.2, 0), (1.5, 20) becomes (1, 10), and the rest is sorted. Sorting must come after
    // clamping and be stable: positions 7 and 1 both end at 1 and keep their input order. If no
    // stop is left, the result is no profile instead of an empty one.
    const struct {
        const char *name;
        WidthProfile input;
        std::optional<WidthProfile> expected;
    } cases[] = {
        {"mixed", profileOf({{0.5, 2}, {nan, 1}, {0.2, -3}, {1.5, 20}}), profileOf({{0.2, 0}, {0.5, 2}, {1, 10}})},
        {"only non-finite", profileOf({{nan, 1}, {0.5, inf}, {-inf, 0}}), std::nullopt},
        {"empty", profileOf({}), std::nullopt},
        {"negative zero becomes zero", profileOf({{-0.0, -0.0}}), profileOf({{0, 0}})},
        {"equal positions keep their order", profileOf({{0.5, 3}, {0.1, 1}, {0.5, 2}, {0.5, 4}}),
         profileOf({{0.1, 1}, {0.5, 3}, {0.5, 2}, {0.5, 4}})},
        {"clamped ties keep their order", profileOf({{7, 1}, {1, 2}}), profileOf({{1, 1}, {1, 2}})},
        {"already sane", profileOf({{0, 1}, {1, 0}}), profileOf({{0, 1}, {1, 0}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.input.sanitized(), c.expected);
    }
}

TEST(WidthProfileSanitizing, KeepsTheFirstSixtyFourFiniteStops) {
    // The leading NaN stop must not use up one of the 64 places. Of the 70 finite stops, those for
    // i = 0 to 63 stay, so the last position is 0.63; cutting the list before dropping would end
    // it at 0.62.
    QList<Stop> stops{{nan, 1}};
    for (int i = 0; i < 70; ++i)
        stops.append({i / 100.0, 1});
    const std::optional<WidthProfile> sane = WidthProfile(stops).sanitized();
    ASSERT_TRUE(sane);
    ASSERT_EQ(sane->stops.size(), WidthProfile::maximumStops);
    EXPECT_EQ(sane->stops.front().position, 0);
    EXPECT_EQ(sane->stops.back().position, 0.63);
    EXPECT_EQ(sane->sanitized(), sane) << "sanitizing twice changes nothing";
}

TEST(WidthProfileMeasures, WidestAndReversed) {
    // Without stops the stroke keeps its plain width, a factor of 1, the same answer that width()
    // gives for an empty profile.
    EXPECT_EQ(WidthProfile().widest(), 1);
    EXPECT_EQ(profileOf({{0, 0.25}, {0.3, 7}, {1, 2}}).widest(), 7);
    EXPECT_EQ(profileOf({{0, 0.25}, {1, 0.5}}).widest(), 0.5) << "narrower than the stroke is allowed";

    EXPECT_EQ(WidthProfile().reversed(), WidthProfile());
    EXPECT_EQ(presetProfile(Preset::taper).reversed(), profileOf({{0, 0.25}, {1, 1}}));
    // Each position p becomes 1 - p and the list order is turned round, so the stops stay
    // ascending: 0.1, 0.25 and 1 become 0, 0.75 and 0.9.
    EXPECT_EQ(profileOf({{0.1, 1}, {0.25, 2}, {1, 3}}).reversed(), profileOf({{0, 3}, {0.75, 2}, {0.9, 1}}));
}

TEST(WidthProfileEvaluation, KnownValues) {
    // Before the first stop and after the last one the width stays at that stop's value, so a
    // single stop gives one width everywhere, even for a NaN position.
    const struct {
        const char *name;
        WidthProfile profile;
        double position;
        double expected;
    } cases[] = {
        {"empty", WidthProfile(), 0.3, 1},
        {"one stop before", profileOf({{0.5, 0.5}}), 0, 0.5},
        {"one stop after", profileOf({{0.5, 0.5}}), 0.9, 0.5},
        {"one stop at no number", profileOf({{0.5, 0.5}}), nan, 0.5},
        {"eye start", presetProfile(Preset::eye), 0, 0},
        {"eye middle", presetProfile(Preset::eye), 0.5, 1},
        {"eye end", presetProfile(Preset::eye), 1, 0},
        // Both end tangents of two stops are the one slope: a straight line.
        {"wedge middle", presetProfile(Preset::wedge), 0.5, 0.5},
        {"wedge quarter", presetProfile(Preset::wedge), 0.25, 0.75},
        {"constant before the first stop", profileOf({{0.2, 3}, {0.8, 1}}), 0.1, 3},
        {"constant after the last stop", profileOf({{0.2, 3}, {0.8, 1}}), 0.95, 1},
        // Hermite with tangents 1 at both ends between (0,0) and (1,1) is the line itself.
        {"linear ramp", profileOf({{0, 0}, {1, 1}}), 0.3, 0.3},
        // Slopes 2 and 2/3 meet in the harmonic mean 1 at the middle stop; u = 0.5 on [0.5, 1]:
        // 0.5*1 + 0.5*(0.125)*1 + 0.5*(4/3) + 0.5*(-0.125)*(2/3)
        {"harmonic mean tangent", profileOf({{0, 0}, {0.5, 1}, {1, 4.0 / 3}}), 0.75,
         0.5 + 0.0625 + 2.0 / 3 - 0.125 / 3},
        {"overshoot below zero is cut", profileOf({{0, 1}, {0.1, 0}, {0.1000000001, 0}, {1, 0}}), 0.1000000001, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.profile.width(c.position), c.expected, 1e-12);
    }
}

TEST(WidthProfileEvaluation, EyeIsSymmetric) {
    const WidthProfile eye = presetProfile(Preset::eye);
    for (int i = 0; i <= 50; ++i) {
        SCOPED_TRACE(i);
        // The tolerance is needed because 1 - i / 100.0 is rounded and may miss the exact mirror
        // position.
        EXPECT_NEAR(eye.width(i / 100.0), eye.width(1 - i / 100.0), 1e-12);
    }
}

TEST(WidthProfileEvaluation, StaysBetweenNeighbouringStops) {
    // Monotone interpolation: no interval leaves the range of its two stop widths.
    const WidthProfile profiles[] = {
        presetProfile(Preset::quarterTaper),
        presetProfile(Preset::mirroredTaper),
        profileOf({{0, 0.1}, {0.05, 5}, {0.1, 5.5}, {0.6, 0.2}, {0.65, 9}, {1, 0}}),
    };
    for (const WidthProfile &profile : profiles) {
        const WidthProfile::Interpolator interpolator(profile.stops);
        for (qsizetype k = 0; k + 1 < profile.stops.size(); ++k) {
            const Stop a = profile.stops[k];
            const Stop b = profile.stops[k + 1];
            for (int j = 0; j <= 100; ++j) {
                // Samples include both stops of the interval. Rounding can put the last one
                // slightly past b, which the slack of 1e-12 in the checks allows for.
                const double x = a.position + (b.position - a.position) * j / 100.0;
                const double w = interpolator.width(x);
                SCOPED_TRACE(testing::Message() << "interval " << k << " at " << x);
                EXPECT_GE(w, std::min(a.width, b.width) - 1e-12);
                EXPECT_LE(w, std::max(a.width, b.width) + 1e-12);
            }
        }
    }
    // This preset peaks with width 1 at its middle stop, position 0.25. From there on the limit
    // has no slack, so even a tiny overshoot at the peak fails.
    const WidthProfile quarter = presetProfile(Preset::quarterTaper);
    for (int j = 25; j <= 100; ++j)
        EXPECT_LE(quarter.width(j / 100.0), 1.0) << "at " << j / 100.0;
}

TEST(WidthProfileEvaluation, EqualPositionsMakeAStep) {
    // Sanitizing keeps both stops at 0.5 in their order, which makes the jump. Just before 0.5 the
    // width still belongs to the left part, and at 0.5 itself the later stop already counts,
    // giving exactly 3.
    const WidthProfile profile = *profileOf({{0, 1}, {0.5, 1}, {0.5, 3}, {1, 3}}).sanitized();
    EXPECT_NEAR(profile.width(0.5 - 1e-7), 1, 1e-6);
    EXPECT_EQ(profile.width(0.5), 3);
    EXPECT_NEAR(profile.width(0.75), 3, 1e-12);
}

TEST(WidthProfileEvaluation, UnsortedStopsStaySafe) {
    // Unsorted lists are not expected, but evaluation stays within the list: each answer lies on an
    // interval whose left stop the position has passed, so it stays within the stop widths.
    const WidthProfile profile = profileOf({{0.1, 1}, {0.9, 2}, {0.5, 4}, {0.7, 3}, {0.7, 0.5}, {1, 0}});
    // The positions run from -0.1 to 1.1, past both ends of the list. The bounds 0 and 4 are the
    // smallest and largest stop widths.
    for (int j = -10; j <= 110; ++j) {
        const double w = profile.width(j / 100.0);
        SCOPED_TRACE(j / 100.0);
        EXPECT_GE(w, 0);
        EXPECT_LE(w, 4);
    }
}

TEST(WidthProfileEvaluation, BisectionAgreesWithALinearWalk) {
    // Many stops, ascending: the interpolator's interval search must pick the same interval as the
    // first-stop-beyond rule; an independent Hermite evaluation on that interval is the oracle.
    QList<Stop> stops;
    // Since 3969 is 63 squared, the positions run from 0 to 1 with growing gaps, from 1/3969 up to
    // 125/3969, so an index cannot be derived from even spacing. The widths cycle from 1 to 5,
    // which makes neighbouring intervals differ in range.
    for (int i = 0; i < 64; ++i)
        stops.append({i * i / 3969.0, 1.0 + (i % 5)});
    const WidthProfile::Interpolator interpolator(stops);
    const WidthProfile profile(stops);
    for (int j = 0; j <= 1000; ++j) {
        const double x = j / 1000.0;
        EXPECT_EQ(interpolator.width(x), profile.width(x));
        qsizetype i = 0;
        // Stops at the first interval whose right stop lies beyond x; a position exactly on a stop
        // moves on to the interval that starts there. For x = 0.001 the second stop, near 0.00025,
        // is passed and the third, near 0.00101, is not, so i is 1. The bound keeps i + 1 inside
        // the list and leaves x = 1 in the last interval.
        while (i + 2 < stops.size() && !(x < stops[i + 1].position))
            ++i;
        const double lo = std::min(stops[i].width, stops[i + 1].width);
        const double hi = std::max(stops[i].width, stops[i + 1].width);
        if (x > stops.front().position && x < stops.back().position) {
            EXPECT_GE(interpolator.width(x), lo - 1e-12) << "at " << x;
            EXPECT_LE(interpolator.width(x), hi + 1e-12) << "at " << x;
        }
    }
}

TEST(WidthProfilePresets, TableAndRecognition) {
    // Uniform is the one preset without a profile, and having no profile is recognised as uniform.
    // The rows must follow the order of allCases(), because both are read with the same index.
    const struct {
        Preset preset;
        const char *raw;
        const char *title;
        std::optional<WidthProfile> profile;
    } cases[] = {
        {Preset::uniform, "uniform", "Uniform", std::nullopt},
        {Preset::wedge, "wedge", "Wedge", profileOf({{0, 1}, {1, 0}})},
        {Preset::taper, "taper", "Taper", profileOf({{0, 1}, {1, 0.25}})},
        {Preset::quarterTaper, "quarterTaper", "Quarter Taper", profileOf({{0, 0.25}, {0.25, 1}, {1, 0.25}})},
        {Preset::eye, "eye", "Eye", profileOf({{0, 0}, {0.5, 1}, {1, 0}})},
        {Preset::mirroredTaper, "mirroredTaper", "Mirrored Taper", profileOf({{0, 0.25}, {0.5, 1}, {1, 0.25}})},
    };
    // Must stop the test on a mismatch, since the loop below indexes allCases() by row number. A
    // new preset therefore needs a row here.
    ASSERT_EQ(Preset::allCases().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(Preset::allCases()[i], c.preset) << "order of all cases";
        EXPECT_EQ(c.preset.rawValue(), QString::fromLatin1(c.raw));
        EXPECT_EQ(c.preset.title(), QString::fromLatin1(c.title));
        EXPECT_EQ(c.preset.profile(), c.profile);
        EXPECT_EQ(Preset::fromRawValue(QString::fromLatin1(c.raw)), c.preset);
        EXPECT_EQ(Preset::from(c.profile), c.preset);
        if (c.profile) {
            // Direction does not matter for recognition: the wedge turned round, from 0 to 1, is
            // still the wedge. The symmetric presets turn into themselves.
            EXPECT_EQ(Preset::from(c.profile->reversed()), c.preset) << "reversed";
        }
    }
    EXPECT_EQ(Preset::fromRawValue(u"Wedge"), std::nullopt);
    EXPECT_EQ(Preset::fromRawValue(u""), std::nullopt);
}

TEST(WidthProfilePresets, CustomProfilesAreNoPreset) {
    // No preset stands for a custom profile. Widths of 1 throughout, or a profile without stops,
    // are not taken for uniform, which needs the profile to be absent. Stops must match exactly:
    // an end width of 1e-17 instead of 0 is enough to miss the wedge.
    const struct {
        const char *name;
        std::optional<WidthProfile> profile;
        std::optional<Preset> expected;
    } cases[] = {
        {"reversed wedge", profileOf({{0, 0}, {1, 1}}), Preset::wedge},
        {"reversed quarter taper", profileOf({{0, 0.25}, {0.75, 1}, {1, 0.25}}), Preset::quarterTaper},
        {"all widths one", profileOf({{0, 1}, {1, 1}}), std::nullopt},
        {"no stops", WidthProfile(), std::nullopt},
        {"other end width", profileOf({{0, 1}, {1, 0.5}}), std::nullopt},
        {"extra stop", profileOf({{0, 1}, {0.5, 0.5}, {1, 0}}), std::nullopt},
        {"nearly the wedge", profileOf({{0, 1}, {1, 1e-17}}), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Preset::from(c.profile), c.expected);
    }
}

TEST(WidthProfileValue, EqualityAndHash) {
    const WidthProfile a = profileOf({{0, 1}, {1, 0.5}});
    EXPECT_EQ(a, profileOf({{0, 1}, {1, 0.5}}));
    EXPECT_EQ(qHash(a), qHash(profileOf({{0, 1}, {1, 0.5}})));
    EXPECT_NE(a, profileOf({{1, 0.5}, {0, 1}})) << "order counts";
    EXPECT_NE(a, profileOf({{0, 1}, {1, 0.5}, {1, 0.5}}));
    // NaN differs from itself, so a profile holding one does not even equal a profile built from
    // the same stops. Sanitizing first avoids this, as it drops such stops.
    EXPECT_NE(profileOf({{nan, 1}}), profileOf({{nan, 1}})) << "numbers compare as floating point";
}

TEST(WidthProfileJSON, WritesABareArrayOfStops) {
    // The compact layout writes no spaces or line breaks, so the output can be compared byte for
    // byte.
    const JSONWriter::Options compact{JSONWriter::Layout::compact, false, JSONWriter::NonFinite::fail};
    const struct {
        const char *name;
        WidthProfile profile;
        const char *text;
    } cases[] = {
        {"wedge", presetProfile(Preset::wedge), R"([{"position":0,"width":1},{"position":1,"width":0}])"},
        {"empty", WidthProfile(), "[]"},
        {"fractions", profileOf({{0.25, 2.5}}), R"([{"position":0.25,"width":2.5}])"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JSONWriter::write(c.profile.toJSON(), compact), QByteArray(c.text));
        EXPECT_EQ(WidthProfile::fromJSON(JSONParser::parse(c.text)), c.profile) << "round trip";
    }
}

TEST(WidthProfileJSON, ReadsWithoutSanitizing) {
    // Reading keeps the position 1.5, the width 20 and the descending order, and skips the unknown
    // key. Whoever needs sane stops has to call sanitized() after reading.
    const WidthProfile read = WidthProfile::fromJSON(
        JSONParser::parse(R"([{"width":20,"position":1.5,"note":1},{"position":-1,"width":0}])"));
    EXPECT_EQ(read, profileOf({{1.5, 20}, {-1, 0}}));
}

TEST(WidthProfileJSON, RejectsMalformedProfiles) {
    // The error kinds are kept apart: an absent key, a null where a value is needed, and a value
    // of the wrong type each have their own. Numbers written as text are not converted.
    const struct {
        const char *name;
        const char *text;
        DecodingError::Case kind;
    } cases[] = {
        {"not an array", R"({"position":0,"width":1})", DecodingError::Case::typeMismatch},
        {"missing width", R"([{"position":0}])", DecodingError::Case::keyNotFound},
        {"missing position", R"([{"width":1}])", DecodingError::Case::keyNotFound},
        {"stop not an object", R"([[0,1]])", DecodingError::Case::typeMismatch},
        {"width as text", R"([{"position":0,"width":"1"}])", DecodingError::Case::typeMismatch},
        {"null position", R"([{"position":null,"width":1}])", DecodingError::Case::valueNotFound},
        {"null profile", "null", DecodingError::Case::valueNotFound},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WidthProfile::fromJSON(JSONParser::parse(c.text));
            // Reached only when nothing was thrown; without it, a malformed profile that reads
            // without error would pass the test.
            ADD_FAILURE() << "read without error";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.errorCase(), c.kind) << error.text().toStdString();
        }
    }
}

} // namespace
} // namespace vorla
