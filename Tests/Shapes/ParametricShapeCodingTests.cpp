/*
 * Checks that a ParametricShape survives the trip from JSON to object and back. formCases() pairs
 * JSON texts with the shapes they stand for, and the first test runs reader and writer over each
 * pair. The later tests cover optionals given as null, surplus keys, values that reading leaves
 * uncorrected, and the error raised for input that cannot be read. json() and text() convert
 * between literals and JSONValue, so shapes are compared as objects and written JSON as compact
 * strings.
 */
#include "Shapes/ParametricShape.h"

#include "IconFormat/DecodingError.h"
#include "IconFormat/JSONParser.h"
#include "IconFormat/JSONWriter.h"
#include "Shapes/ShapeBuilding.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using Shape = ParametricShape;
using Cap = Shape::Stroke::Cap;
using Join = Shape::Stroke::Join;

// The literal is copied up to its terminating zero byte and must be well-formed JSON, because the
// tests aim at the shape reader and not at the parser.
JSONValue json(const char *text) {
    return JSONParser::parse(QByteArray(text));
}

// Expected strings in the tests are compared character for character with this output, so they
// have to be spelled in the same compact layout, without spaces.
QByteArray text(const JSONValue &value) {
    return JSONWriter::write(value, {JSONWriter::Layout::compact, false, JSONWriter::NonFinite::asStrings});
}

using vorla::test::roundStroke;

// Leaves paints and effects empty, so a case that needs them sets the fields afterwards. The
// default size matches the default size text of form().
Shape plain(Shape::Kind kind, QSizeF size = QSizeF(512, 512)) {
    return Shape(std::move(kind), size, roundStroke, std::nullopt, std::nullopt);
}

// Has to spell out the same cap, join and width as roundStroke. If only one of the two changes,
// the cases built from form() and plain() no longer compare equal.
const char *const roundStrokeJSON = R"("stroke":{"cap":"round","join":"round","width":24})";

// The two sides must describe the same value completely, since the pair is used for reading as
// well as for writing.
struct FormCase {
    const char *name;
    QByteArray json;
    Shape shape;
};

// Joins the pieces as plain text without adding separators, so rest has to start with its own
// comma. With only {"ring":{}} as kind the result is
// {"kind":{"ring":{}},"size":[512,512],"stroke":{...}}.
QByteArray form(const char *kind, const char *size = "[512,512]", const char *rest = "") {
    return QByteArray(R"({"kind":)") + kind + R"(,"size":)" + size + "," + roundStrokeJSON + rest + "}";
}

std::vector<FormCase> formCases() {
    // Parsed from the same text that stands in the JSON of the painted case, so the written colour
    // can be compared with that text.
    const IconColor red = IconColor::fromParsing(QStringLiteral("srgb:1,0,0,1"));
    Shape painted = plain(Shape::Kind::Ellipse{}, QSizeF(40, 30));
    painted.paints = Shape::Paints{Fill::solid(red), std::nullopt, Shape::StrokePosition::outside};
    // Blur and intensity are set and the last value is left out, which matches JSON that has
    // layerBlur and intensity but no spread key.
    painted.effects = Shape::Effects{12.5, 3.0, std::nullopt};
    Shape profiled = plain(Shape::Kind::Arc{0, 270});
    // Each stop is a position followed by a width factor, so the stroke starts at its full 64 and
    // narrows to nothing at the end.
    profiled.stroke = {64, Cap::butt, Join::bevel, WidthProfile({{0, 1}, {1, 0}})};

    return {
        {"rectangle", form(R"({"rectangle":{"continuous":true,"cornerRadius":96}})"),
         plain(Shape::Kind::Rectangle{96, true})},
        {"ellipse", form(R"({"ellipse":{}})"), plain(Shape::Kind::Ellipse{})},
        {"capsule", form(R"({"capsule":{}})", "[300,120]"), plain(Shape::Kind::Capsule{}, QSizeF(300, 120))},
        {"line", form(R"({"line":{"from":[0,0.25],"to":[1,0.75]}})"),
         plain(Shape::Kind::Line{QPointF(0, 0.25), QPointF(1, 0.75)})},
        {"chart", form(R"({"chart":{"values":[3,-1.5,7]}})"), plain(Shape::Kind::Chart{{3, -1.5, 7}})},
        {"arc", form(R"({"arc":{"end":270,"start":0}})"), plain(Shape::Kind::Arc{0, 270})},
        {"ring", form(R"({"ring":{}})"), plain(Shape::Kind::Ring{})},
        {"path",
         form(R"({"path":{"closed":true,"points":[{"position":[0,0]},{"handleIn":[0.5,0],"position":[1,0]},)"
              R"({"cornerRadius":4,"position":[1,1]}],"stroked":false}})"),
         plain(
             Shape::Kind::Path{{PathPoint(QPointF(0, 0), std::nullopt, std::nullopt, PathPoint::Mirroring::none, 0),
                                PathPoint(QPointF(1, 0), QPointF(0.5, 0), std::nullopt, PathPoint::Mirroring::none, 0),
                                PathPoint(QPointF(1, 1), std::nullopt, std::nullopt, PathPoint::Mirroring::none, 4)},
                               true,
                               false})},
        {"paints and effects",
         form(R"({"ellipse":{}})", "[40,30]",
              R"(,"effects":{"intensity":3,"layerBlur":12.5},"paints":{"fill":{"solid":"srgb:1,0,0,1"},)"
              R"("strokePosition":"outside"})"),
         painted},
        {"stroke with profile",
         R"({"kind":{"arc":{"end":270,"start":0}},"size":[512,512],"stroke":{"cap":"butt","join":"bevel",)"
         R"("profile":[{"position":0,"width":1},{"position":1,"width":0}],"width":64}})",
         profiled},
    };
}

TEST(ShapeJSON, EachKindReadsWritesAndRoundTrips) {
    for (const FormCase &c : formCases()) {
        SCOPED_TRACE(c.name);
        // Parses c.json directly instead of going through json(), because the case already holds a
        // QByteArray.
        const Shape read = Shape::fromJSON(JSONParser::parse(c.json));
        EXPECT_EQ(read, c.shape);
        // The expected text is parsed and written again, so both sides pass through the same
        // writer and differences in how a literal spells a number or a space do not matter.
        EXPECT_EQ(text(c.shape.toJSON()), text(JSONParser::parse(c.json)));
        // Closes the loop without the literal: whatever toJSON() produces has to be readable and
        // lose nothing.
        EXPECT_EQ(Shape::fromJSON(c.shape.toJSON()), c.shape);
    }
}

TEST(ShapeJSON, AbsentAndNullOptionalsReadAsNoneAndAreNotWritten) {
    // Null stands in each optional place of the shape, including the profile nested in the stroke.
    // Reading must give the same result as if the keys were absent.
    const Shape withNulls = Shape::fromJSON(json(
        R"({"kind":{"ellipse":{}},"size":[10,20],"stroke":{"cap":"round","join":"round","width":2,"profile":null},)"
        R"("paints":null,"effects":null})"));
    EXPECT_EQ(withNulls.paints, std::nullopt);
    EXPECT_EQ(withNulls.effects, std::nullopt);
    EXPECT_EQ(withNulls.stroke.profile, std::nullopt);
    // The three null keys are gone here. Writing them back as null would make the text differ from
    // that of a shape that never had them.
    EXPECT_EQ(text(withNulls.toJSON()),
              R"({"kind":{"ellipse":{}},"size":[10,20],"stroke":{"cap":"round","join":"round","width":2}})");

    // strokePosition is given because it is not optional: paints without it fail with keyNotFound,
    // as the error table below shows. The stroke next to the null fill must still be read.
    const Shape::Paints paints =
        Shape::Paints::fromJSON(json(R"({"fill":null,"stroke":{"solid":"srgb:0,0,1,1"},"strokePosition":"inside"})"));
    EXPECT_EQ(paints.fill, std::nullopt);
    EXPECT_EQ(text(paints.toJSON()), R"({"stroke":{"solid":"srgb:0,0,1,1"},"strokePosition":"inside"})");

    const Shape::Effects effects = Shape::Effects::fromJSON(json(R"({"layerBlur":4,"spread":null})"));
    // Intensity has no key at all and spread is null, and both end up as nullopt.
    EXPECT_EQ(effects, (Shape::Effects{4.0, std::nullopt, std::nullopt}));
    EXPECT_EQ(text(effects.toJSON()), R"({"layerBlur":4})");
}

TEST(ShapeJSON, KindKeysBeyondTheCaseNamesAreIgnored) {
    // One surplus key sits beside the case name and one inside its payload. Only recognised case
    // names are counted, so "note" does not make this a kind with two cases.
    EXPECT_EQ(Shape::Kind::fromJSON(json(R"({"ring":{"x":1},"note":2})")), Shape::Kind(Shape::Kind::Ring{}));
    EXPECT_EQ(Shape::Kind::fromJSON(json(R"({"arc":{"start":1,"end":2,"radius":3}})")),
              Shape::Kind(Shape::Kind::Arc{1, 2}));
}

TEST(ShapeJSON, ReadingDoesNotSanitize) {
    // Each part holds a value that a drawable shape would hardly have: a chart with one value, an
    // empty and negative size, and a stroke of width 0. They must arrive as written, so that
    // correcting them remains a separate step.
    const Shape shape = Shape::fromJSON(
        json(R"({"kind":{"chart":{"values":[5]}},"size":[0,-3],"stroke":{"cap":"butt","join":"miter","width":0}})"));
    EXPECT_EQ(shape.kind, Shape::Kind(Shape::Kind::Chart{{5}}));
    EXPECT_EQ(shape.size, QSizeF(0, -3));
    EXPECT_EQ(shape.stroke.width, 0);
    // Shows that the values above really are ones sanitized() changes; otherwise the test would
    // prove nothing about reading.
    EXPECT_NE(shape.sanitized(), shape);
}

TEST(ShapeJSON, ErrorsCarryTheReadersTexts) {
    struct Case {
        const char *name;
        const char *json;
        // The kind of error, not the kind of shape.
        DecodingError::Case kind;
        const char *description; // exact when not null
    };
    // Apart from the last row, each text is a complete shape with one thing broken, so the error
    // can come from nowhere else. The first three rows share a message because recognised case
    // names are counted: two, none, and none again when the only key is unknown. A wrong JSON type
    // gives typeMismatch, an unknown word dataCorrupted, and a one-element size valueNotFound,
    // since the array ends before the second number.
    const Case cases[] = {
        {"two case names",
         R"({"kind":{"rectangle":{"cornerRadius":1,"continuous":false},"ellipse":{}},)"
         R"("size":[1,1],"stroke":{"cap":"round","join":"round","width":1}})",
         DecodingError::Case::typeMismatch, "Invalid number of keys found, expected one."},
        {"no case name", R"({"kind":{},"size":[1,1],"stroke":{"cap":"round","join":"round","width":1}})",
         DecodingError::Case::typeMismatch, "Invalid number of keys found, expected one."},
        {"only unknown keys", R"({"kind":{"star":{}},"size":[1,1],"stroke":{"cap":"round","join":"round","width":1}})",
         DecodingError::Case::typeMismatch, "Invalid number of keys found, expected one."},
        {"kind missing", R"({"size":[1,1],"stroke":{"cap":"round","join":"round","width":1}})",
         DecodingError::Case::keyNotFound, nullptr},
        {"size missing", R"({"kind":{"ring":{}},"stroke":{"cap":"round","join":"round","width":1}})",
         DecodingError::Case::keyNotFound, nullptr},
        {"stroke missing", R"({"kind":{"ring":{}},"size":[1,1]})", DecodingError::Case::keyNotFound, nullptr},
        {"size too short", R"({"kind":{"ring":{}},"size":[1],"stroke":{"cap":"round","join":"round","width":1}})",
         DecodingError::Case::valueNotFound, nullptr},
        {"size as object",
         R"({"kind":{"ring":{}},"size":{"width":1,"height":1},"stroke":{"cap":"round","join":"round","width":1}})",
         DecodingError::Case::typeMismatch, nullptr},
        {"width as string", R"({"kind":{"ring":{}},"size":[1,1],"stroke":{"cap":"round","join":"round","width":"1"}})",
         DecodingError::Case::typeMismatch, nullptr},
        {"unknown cap", R"({"kind":{"ring":{}},"size":[1,1],"stroke":{"cap":"Round","join":"round","width":1}})",
         DecodingError::Case::dataCorrupted, nullptr},
        {"unknown join", R"({"kind":{"ring":{}},"size":[1,1],"stroke":{"cap":"round","join":"arc","width":1}})",
         DecodingError::Case::dataCorrupted, nullptr},
        {"ellipse payload not an object",
         R"({"kind":{"ellipse":[]},"size":[1,1],"stroke":{"cap":"round","join":"round","width":1}})",
         DecodingError::Case::typeMismatch, nullptr},
        {"rectangle field missing",
         R"({"kind":{"rectangle":{"cornerRadius":3}},"size":[1,1],"stroke":{"cap":"round","join":"round","width":1}})",
         DecodingError::Case::keyNotFound, nullptr},
        {"line end not a pair",
         R"({"kind":{"line":{"from":[0,0],"to":5}},"size":[1,1],"stroke":{"cap":"round","join":"round","width":1}})",
         DecodingError::Case::typeMismatch, nullptr},
        {"chart value not a number",
         R"({"kind":{"chart":{"values":[1,"2"]}},"size":[1,1],"stroke":{"cap":"round","join":"round","width":1}})",
         DecodingError::Case::typeMismatch, nullptr},
        {"path point without position",
         R"({"kind":{"path":{"points":[{}],"closed":false,"stroked":true}},"size":[1,1],)"
         R"("stroke":{"cap":"round","join":"round","width":1}})",
         DecodingError::Case::keyNotFound, nullptr},
        {"unknown stroke position",
         R"({"kind":{"ring":{}},"size":[1,1],"stroke":{"cap":"round","join":"round","width":1},)"
         R"("paints":{"strokePosition":"middle"}})",
         DecodingError::Case::dataCorrupted, nullptr},
        {"stroke position missing",
         R"({"kind":{"ring":{}},"size":[1,1],"stroke":{"cap":"round","join":"round","width":1},"paints":{}})",
         DecodingError::Case::keyNotFound, nullptr},
        {"unreadable fill",
         R"({"kind":{"ring":{}},"size":[1,1],"stroke":{"cap":"round","join":"round","width":1},)"
         R"("paints":{"fill":"None","strokePosition":"center"}})",
         DecodingError::Case::dataCorrupted, "Unknown fill None"},
        {"effects number as string",
         R"({"kind":{"ring":{}},"size":[1,1],"stroke":{"cap":"round","join":"round","width":1},)"
         R"("effects":{"layerBlur":"4"}})",
         DecodingError::Case::typeMismatch, nullptr},
        {"profile not an array",
         R"({"kind":{"ring":{}},"size":[1,1],"stroke":{"cap":"round","join":"round","width":1,"profile":{}}})",
         DecodingError::Case::typeMismatch, nullptr},
        {"shape not an object", R"([1,2])", DecodingError::Case::typeMismatch, nullptr},
    };
    for (const Case &c : cases) {
        // The trace adds the row's name to a failure, which is needed because the rows share the
        // same assertions.
        SCOPED_TRACE(c.name);
        try {
            Shape::fromJSON(json(c.json));
            // Reached only when nothing was thrown. ADD_FAILURE is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << "read without an error";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.errorCase(), c.kind) << error.text().toStdString();
            // Rows without a description fix the error case alone and leave the wording free to
            // change.
            if (c.description) {
                EXPECT_EQ(error.text(), QString::fromUtf8(c.description));
            }
        }
    }
}

} // namespace
} // namespace vorla
