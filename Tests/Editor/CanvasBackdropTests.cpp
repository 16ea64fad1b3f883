/*
 * Checks the values stored for the canvas backdrop and for reference images: how colours are
 * cleaned up, when two values count as equal, and what their JSON looks like. Values are written
 * with JSONWriter, or parsed from text with JSONParser, and then handed to fromJSON, which reports
 * unusable input by throwing a DecodingError. Out-of-range colours are repaired on reading, while
 * missing or wrongly typed keys are refused.
 */
#include "Editor/CanvasBackdrop.h"
#include "Editor/Reference.h"
#include "IconFormat/DecodingError.h"
#include "IconFormat/JSONParser.h"
#include "IconFormat/JSONWriter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vorla;

// Finite values are clamped to 0...1, but both infinities become 0, like NaN; positive infinity
// does not become 1. Green stays at 0.5 to show that a bad component leaves its neighbours alone.
TEST(CanvasBackdrop, ColorComponentsAreClampedOneByOne) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double given;
        double kept;
    } cases[] = {
        {-0.2, 0}, {1.7, 1}, {0.25, 0.25}, {0, 0}, {-0.0, 0}, {1, 1}, {inf, 0}, {-inf, 0}, {nan, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        const CanvasBackdrop::Color color(c.given, 0.5, c.given);
        EXPECT_EQ(color.red(), c.kept);
        EXPECT_EQ(color.green(), 0.5);
        EXPECT_EQ(color.blue(), c.kept);
        // Since -0.0 == 0, the comparisons above can't see a negative zero; only the sign bit
        // shows that it was turned into a plain 0.
        EXPECT_FALSE(std::signbit(color.red()));
    }
}

// The two values differ only in the sign of a zero. They compare equal, so they must hash equally
// too, or a hash container could hold both.
TEST(CanvasBackdrop, EqualBackdropsHashAlike) {
    const CanvasBackdrop a{QStringLiteral("builtIn:6 - sine-gray.jpeg"), true, CanvasBackdrop::Color(-0.0, 0.5, 1)};
    const CanvasBackdrop b{QStringLiteral("builtIn:6 - sine-gray.jpeg"), true, CanvasBackdrop::Color(0, 0.5, 1)};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));

    CanvasBackdrop noColor = a;
    noColor.color.reset();
    CanvasBackdrop noWallpaper = a;
    noWallpaper.wallpaper.reset();
    CanvasBackdrop plainColor = a;
    // The wallpaper name stays stored while it isn't shown, and the flag alone makes the backdrops
    // differ.
    plainColor.showsWallpaper = false;
    for (const CanvasBackdrop &other : {noColor, noWallpaper, plainColor})
        EXPECT_NE(a, other);
}

// Qt compares the coordinates of a QRectF with a relative tolerance of about 1e-12, so it would
// take 10 and 10 + 1e-12 for the same. Reference must be stricter and notice the nudge.
TEST(Reference, EqualityIsExactOnTheFrame) {
    const Reference a{"Photo", "photo.png", QRectF(10, 20, 300, 200), 0.5, false, false};
    Reference nudged = a;
    nudged.frame.moveLeft(10 + 1e-12);
    EXPECT_EQ(a, Reference(a));
    EXPECT_NE(a, nudged);

    Reference locked = a;
    locked.isLocked = true;
    EXPECT_NE(a, locked);
}

TEST(CanvasBackdrop, JsonRoundTripAndReading) {
    const CanvasBackdrop full{QStringLiteral("custom:a/b.png"), true, CanvasBackdrop::Color(0.25, 0.5, 1)};
    const CanvasBackdrop bare{std::nullopt, false, std::nullopt};
    for (const CanvasBackdrop &backdrop : {full, bare})
        EXPECT_EQ(CanvasBackdrop::fromJSON(backdrop.toJSON()), backdrop);
    // Absent values are left out when writing, not written as null.
    EXPECT_EQ(JSONWriter::write(bare.toJSON()), "{\n  \"showsWallpaper\" : false\n}");

    // Null reads like a missing key, and unknown keys are ignored. A colour is clamped, so red 2
    // and green -1 become 1 and 0, but it needs its three components as numbers. showsWallpaper is
    // required and must be a real boolean, not 1.
    const struct {
        const char *json;
        std::optional<CanvasBackdrop> read;
    } cases[] = {
        {R"({"showsWallpaper": true, "wallpaper": null, "color": null})",
         CanvasBackdrop{std::nullopt, true, std::nullopt}},
        {R"({"showsWallpaper": false, "color": {"red": 2, "green": -1, "blue": 0.5}, "other": 1})",
         CanvasBackdrop{std::nullopt, false, CanvasBackdrop::Color(1, 0, 0.5)}},
        {R"({"wallpaper": "builtIn:x.jpeg"})", std::nullopt},
        {R"({"showsWallpaper": 1})", std::nullopt},
        {R"({"showsWallpaper": true, "wallpaper": 3})", std::nullopt},
        {R"({"showsWallpaper": true, "color": {"red": 1, "green": 1}})", std::nullopt},
        {R"({"showsWallpaper": true, "color": {"red": "1", "green": 1, "blue": 1}})", std::nullopt},
        {R"([true])", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        // Stays empty when reading throws, which is what the cases with std::nullopt expect. Any
        // exception other than DecodingError escapes and fails the test.
        std::optional<CanvasBackdrop> read;
        try {
            read = CanvasBackdrop::fromJSON(JSONParser::parse(c.json));
        } catch (const DecodingError &) {
        }
        EXPECT_EQ(read, c.read);
    }
}

// The frame is written as a pair of pairs, origin then size, and the negative height of -200
// survives the round trip without being normalised.
TEST(Reference, TravellingJsonForm) {
    const Reference reference{"Photo/1", "photo.png", QRectF(-10.5, 20, 300, -200), 0.25, true, false};
    const JSONValue json = reference.toJSON();
    EXPECT_EQ(JSONWriter::write(json, {JSONWriter::Layout::compact, false, JSONWriter::NonFinite::fail}),
              R"({"frame":[[-10.5,20],[300,-200]],"image":"photo.png","isHidden":true,"isLocked":false,)"
              R"("name":"Photo/1","opacity":0.25})");
    EXPECT_EQ(Reference::fromJSON(json), reference);

    // Each text departs from the readable form in one place: no opacity, a size of one number, an
    // origin of three, no size, an object as the frame, and a number where a boolean belongs.
    const char *unreadable[] = {
        R"({"frame":[[0,0],[1,1]],"image":"a.png","isHidden":true,"isLocked":false,"name":"a"})",
        R"({"frame":[[0,0],[1]],"image":"a.png","isHidden":true,"isLocked":false,"name":"a","opacity":1})",
        R"({"frame":[[0,0,0],[1,1]],"image":"a.png","isHidden":true,"isLocked":false,"name":"a","opacity":1})",
        R"({"frame":[[0,0]],"image":"a.png","isHidden":true,"isLocked":false,"name":"a","opacity":1})",
        R"({"frame":{"x":0},"image":"a.png","isHidden":true,"isLocked":false,"name":"a","opacity":1})",
        R"({"frame":[[0,0],[1,1]],"image":"a.png","isHidden":1,"isLocked":false,"name":"a","opacity":1})",
    };
    for (const char *text : unreadable) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Reference::fromJSON(JSONParser::parse(text)), DecodingError);
    }
}
