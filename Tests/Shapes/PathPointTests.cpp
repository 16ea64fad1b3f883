/*
 * Checks a single path point: how the coupling between its two handles is inferred, which style it
 * reports, how it is written to and read from JSON, and how it compares and hashes. Handles are
 * absolute positions, not offsets from the anchor. Building a point without a mirroring infers one
 * from the handles, whereas reading JSON does not, and the writer's habit of omitting defaults
 * depends on that difference.
 */
#include "PenPathTesting.h"

#include "IconFormat/DecodingError.h"
#include "IconFormat/JSONParser.h"
#include "IconFormat/JSONWriter.h"
#include "Shapes/PathPoint.h"

#include <QSet>

#include <cmath>
#include <limits>
#include <numbers>

namespace vorla {
namespace {

using Mirroring = PathPoint::Mirroring;
using Style = PathPoint::Style;
using test::corner;
using test::smooth;

// Takes degrees; a negative length points the opposite way, so polar(-20, 30) and polar(50, 30)
// lie on one line on either side of the origin.
QPointF polar(double length, double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    return {length * std::cos(radians), length * std::sin(radians)};
}

TEST(PathPoint, InfersTheCouplingItsHandlesShow) {
    const struct {
        const char *name;
        std::optional<QPointF> in; // offsets from the anchor
        std::optional<QPointF> out;
        Mirroring expected;
    } cases[] = {
        {"mirrored", QPointF(-100, 0), QPointF(100, 0), Mirroring::angleAndLength},
        {"lengths 100 and 100.05", QPointF(-100, 0), QPointF(100.05, 0), Mirroring::angleAndLength},
        {"lengths 100 and 100.2", QPointF(-100, 0), QPointF(100.2, 0), Mirroring::angle},
        {"slanted line, different lengths", polar(-20, 30), polar(50, 30), Mirroring::angle},
        {"just within the alignment tolerance", QPointF(-100, 0),
         polar(100, std::asin(0.0009) * 180 / std::numbers::pi), Mirroring::angleAndLength},
        {"just beyond the alignment tolerance", QPointF(-100, 0),
         polar(100, std::asin(0.0011) * 180 / std::numbers::pi), Mirroring::none},
        {"both on the same side", QPointF(100, 0), QPointF(50, 0), Mirroring::none},
        {"at a right angle", QPointF(-100, 0), QPointF(0, 100), Mirroring::none},
        {"handle on the anchor", QPointF(0, 0), QPointF(100, 0), Mirroring::none},
        {"in-handle missing", std::nullopt, QPointF(100, 0), Mirroring::none},
        {"out-handle missing", QPointF(-100, 0), std::nullopt, Mirroring::none},
    };
    // Away from the origin, so reading a handle as an offset instead of an absolute position would
    // give wrong directions and lengths.
    const QPointF anchor(7, -3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with an explicit none and gets its handles afterwards, which shows that
        // inferredMirroring() works from the current handles and not from the stored mirroring.
        PathPoint point(anchor, std::nullopt, std::nullopt, Mirroring::none);
        if (c.in)
            point.handleIn = anchor + *c.in;
        if (c.out)
            point.handleOut = anchor + *c.out;
        EXPECT_EQ(point.inferredMirroring(), c.expected);
        EXPECT_EQ(PathPoint(point.position, point.handleIn, point.handleOut).mirroring, c.expected)
            << "a point built without a mirroring takes the inferred one";
    }
}

// Without handles a point is straight whatever mirroring it stores; with at least one handle the
// stored mirroring decides.
TEST(PathPoint, StyleFollowsHandlesAndMirroring) {
    EXPECT_EQ(corner(0, 0).style(), Style::straight);
    EXPECT_EQ(PathPoint(QPointF(), std::nullopt, std::nullopt, Mirroring::angle).style(), Style::straight);
    EXPECT_EQ(smooth(0, 0, {-1, 0}, {1, 0}).style(), Style::mirrorAngleAndLength);
    EXPECT_EQ(smooth(0, 0, {-1, 0}, {2, 0}).style(), Style::mirrorAngle);
    EXPECT_EQ(smooth(0, 0, {-1, 0}, {0, 2}).style(), Style::noMirroring);
    // One handle still reports the mirroring it carries.
    EXPECT_EQ(PathPoint(QPointF(), QPointF(1, 1), std::nullopt, Mirroring::angle).style(), Style::mirrorAngle);
}

// Non-finite numbers are set to fail, so a NaN slipping into a point cannot pass as some written
// text.
QByteArray compactJSON(const JSONValue &value) {
    return JSONWriter::write(value, {JSONWriter::Layout::compact, false, JSONWriter::NonFinite::fail});
}

// A mirroring of none and a radius of 0 are left out, as are missing handles. Expected texts have
// their keys in alphabetical order and no spaces, since the comparison is on the exact string.
TEST(PathPointJSON, WritesOnlyWhatDiffersFromTheDefaults) {
    const struct {
        const char *name;
        PathPoint point;
        const char *json;
    } cases[] = {
        {"corner", corner(1, 2.5), R"({"position":[1,2.5]})"},
        {"handles without mirroring", PathPoint(QPointF(1, 2), QPointF(0, 0), QPointF(3, 1), Mirroring::none),
         R"({"handleIn":[0,0],"handleOut":[3,1],"position":[1,2]})"},
        {"everything", PathPoint(QPointF(1, 2), QPointF(0, 2), QPointF(3, 2), Mirroring::angle, 4),
         R"({"cornerRadius":4,"handleIn":[0,2],"handleOut":[3,2],"mirroring":"angle","position":[1,2]})"},
        {"one handle, strict mirroring",
         PathPoint(QPointF(1, 2), std::nullopt, QPointF(3, 2), Mirroring::angleAndLength),
         R"({"handleOut":[3,2],"mirroring":"angleAndLength","position":[1,2]})"},
        {"negative radius", corner(0, 0, -1), R"({"position":[0,0]})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compactJSON(c.point.toJSON()).toStdString(), c.json);
        // A negative radius is not written, so it comes back as 0; the other points must survive
        // the round trip unchanged.
        EXPECT_EQ(PathPoint::fromJSON(c.point.toJSON()), c.point.cornerRadius < 0 ? corner(0, 0) : c.point);
    }
}

// A missing mirroring key means none, even for handles that mirror each other exactly. Inferring
// here would break the round trip, because the writer omits none: a point with deliberately
// uncoupled handles would come back coupled.
TEST(PathPointJSON, ReadingInfersNoMirroring) {
    const PathPoint read =
        PathPoint::fromJSON(JSONParser::parse(R"({"position":[0,0],"handleIn":[-1,0],"handleOut":[1,0]})"));
    EXPECT_EQ(read.mirroring, Mirroring::none);
    EXPECT_EQ(PathPoint(read.position, read.handleIn, read.handleOut).mirroring, Mirroring::angleAndLength);
}

// Null counts as absent, numbers after the first two of a position are ignored, and so are unknown
// keys. A negative radius is kept as read, here -2, although the writer would drop it.
TEST(PathPointJSON, ReadsOptionalKeys) {
    const struct {
        const char *json;
        PathPoint expected;
    } cases[] = {
        {R"({"position":[5,6],"handleIn":null,"handleOut":null})", corner(5, 6)},
        {R"({"position":[5,6,7]})", corner(5, 6)},
        {R"({"position":[5,6],"mirroring":"none","cornerRadius":0})", corner(5, 6)},
        {R"({"position":[5,6],"mirroring":null,"cornerRadius":null})", corner(5, 6)},
        {R"({"position":[5,6],"cornerRadius":-2,"extra":true})", corner(5, 6, -2)},
        {R"({"position":[5,6],"handleIn":[1,2],"mirroring":"angle"})",
         PathPoint(QPointF(5, 6), QPointF(1, 2), std::nullopt, Mirroring::angle)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(PathPoint::fromJSON(JSONParser::parse(c.json)), c.expected);
    }
}

// The texts are well-formed JSON, so the error has to come from decoding the point. Numbers in
// strings are not converted, mirroring names are case-sensitive, and a handle that is present but
// malformed is an error, not a missing handle.
TEST(PathPointJSON, RejectsMalformedPoints) {
    const char *cases[] = {
        R"({})",
        R"({"position":[1]})",
        R"({"position":"1,2"})",
        R"({"position":[1,"2"]})",
        R"({"position":{"x":1,"y":2}})",
        R"({"position":[1,2],"handleIn":[1]})",
        R"({"position":[1,2],"handleOut":5})",
        R"({"position":[1,2],"mirroring":"diagonal"})",
        R"({"position":[1,2],"mirroring":"Angle"})",
        R"({"position":[1,2],"mirroring":1})",
        R"({"position":[1,2],"cornerRadius":"3"})",
        R"([1,2])",
    };
    for (const char *json : cases) {
        SCOPED_TRACE(json);
        EXPECT_THROW(PathPoint::fromJSON(JSONParser::parse(json)), DecodingError);
    }
}

TEST(PathPoint, ComparesAndHashesExactly) {
    const PathPoint point(QPointF(1, 2), QPointF(0, 2), std::nullopt, Mirroring::angle, 3);
    PathPoint nearlyTheSame = point;
    // A nudge this small is within the tolerance of QPointF's own ==, so the points differ only if
    // coordinates are compared exactly.
    nearlyTheSame.position.rx() += 1e-13;
    EXPECT_NE(point, nearlyTheSame);
    EXPECT_EQ(point, PathPoint(QPointF(1, 2), QPointF(0, 2), std::nullopt, Mirroring::angle, 3));
    EXPECT_EQ(qHash(point), qHash(PathPoint(QPointF(1, 2), QPointF(0, 2), std::nullopt, Mirroring::angle, 3)));
    // The same handle position on the other side makes a different point.
    EXPECT_NE(point, PathPoint(QPointF(1, 2), std::nullopt, QPointF(0, 2), Mirroring::angle, 3));
    EXPECT_NE(point, PathPoint(QPointF(1, 2), QPointF(0, 2), std::nullopt, Mirroring::angleAndLength, 3));
    EXPECT_EQ(corner(0, 0), corner(-0.0, 0));
    EXPECT_EQ(qHash(corner(0, 0)), qHash(corner(-0.0, 0)));
    const PathPoint notANumber = corner(std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_NE(notANumber, notANumber);
    // Needs equality and qHash to agree: the repeated point collapses into one entry, leaving two.
    EXPECT_EQ((QSet<PathPoint>{point, point, corner(0, 0)}).size(), 2);
}

} // namespace
} // namespace vorla
