/*
 * Checks how the editor's own data is taken out of an icon bundle's other files, read, and written
 * back. The constructor removes its JSON file and folder from the map it is given; write puts them
 * into a map again. If the data can be read, contents holds references, their images, a backdrop
 * and extras, and can be edited. If not, the sidecar is read-only and returns its bytes as they
 * were. Unchanged contents go back byte for byte, while changed ones are written afresh in a fixed
 * format.
 */
#include "Editor/EditorError.h"
#include "Editor/Sidecar.h"
#include "IconFormat/JSONWriter.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

using namespace vorla;

namespace {

// The tests only carry and compare these bytes, so they need not form complete pictures.
const QByteArray png = "\x89PNG picture";
const QByteArray jpeg = "\xFF\xD8 picture";

// A sidecar file with one reference to "photo.png" and a backdrop.
const QByteArray oneReference = R"({"version": 1, "references": [
    {"name": "Photo", "image": "photo.png", "x": 10, "y": 20, "width": 300, "height": 200,
     "opacity": 0.5, "hidden": false, "locked": true}],
  "backdrop": {"showsWallpaper": false, "color": {"red": 1, "green": 0.5, "blue": 0}}})";

// The version is pasted in as raw JSON, so a caller can pass a whole number, a fraction or, with
// its own quotes, a text.
QByteArray withVersion(const char *version) {
    return QByteArray(R"({"version": )") + version +
           R"(, "references": [{"name": "P", "image": "photo.png", "x": 0, "y": 0, "width": 1, "height": 1,
               "opacity": 1, "hidden": false, "locked": false}]})";
}

// The image is raw JSON and brings its own quotes. The "locked" key is left out unless extraKey
// supplies it, so the short call gives an incomplete reference.
QByteArray withReference(const char *image, const char *extraKey = "") {
    return QByteArray(R"({"version": 1, "references": [{"name": "P", "image": )") + image +
           R"(, "x": 0, "y": 0, "width": 1, "height": 1, "opacity": 1, "hidden": false)" + extraKey + "}]}";
}

// Names in folder are relative to the sidecar folder and get the prefix here. By default the
// folder holds the one picture that the JSON snippets refer to.
Sidecar::Files sidecarFiles(const QByteArray &json, Sidecar::Files folder = {{"photo.png", png}}) {
    Sidecar::Files files{{Sidecar::jsonName, json}};
    for (const auto &[name, bytes] : folder)
        files.emplace(Sidecar::folderPrefix + name, bytes);
    return files;
}

// Takes the map by value because the Sidecar constructor removes entries from it. The caller's map
// stays whole, and what is left over is dropped.
Sidecar extracted(Sidecar::Files files) {
    return Sidecar(files);
}

// Starts from an empty map, so the result holds only what the sidecar itself writes.
Sidecar::Files written(const Sidecar &sidecar) {
    Sidecar::Files files;
    sidecar.write(files);
    return files;
}

} // namespace

// Names are matched exactly: the JSON file by its full name and folder files by the prefix with
// its slash, so a longer or shorter look-alike stays with the other files. Where a current and a
// legacy file match, the current one wins and the legacy one is removed too, so it cannot come
// back on the next save.
TEST(Sidecar, ExtractionTakesCurrentAndLegacyNamesAndLeavesTheRest) {
    const struct {
        const char *name;
        Sidecar::Files otherFiles;
        Sidecar::Files taken;
        Sidecar::Files left;
    } cases[] = {
        {"nothing of ours",
         {{"README", "r"}, {"Assets/sub/a.png", "a"}},
         {},
         {{"README", "r"}, {"Assets/sub/a.png", "a"}}},
        {"current names",
         {{"com.drumwettle.vorla.json", "j"}, {"com.drumwettle.vorla/a.png", "a"}, {"x", "x"}},
         {{"com.drumwettle.vorla.json", "j"}, {"com.drumwettle.vorla/a.png", "a"}},
         {{"x", "x"}}},
        {"legacy names move to current ones",
         {{"com.drumwettle.plumtor.json", "j"}, {"com.drumwettle.plumtor/sub/a.png", "a"}},
         {{"com.drumwettle.vorla.json", "j"}, {"com.drumwettle.vorla/sub/a.png", "a"}},
         {}},
        {"current file wins over its legacy twin, and the twin is gone",
         {{"com.drumwettle.plumtor.json", "old"}, {"com.drumwettle.vorla.json", "new"}},
         {{"com.drumwettle.vorla.json", "new"}},
         {}},
        {"folders merge, the current one winning per file",
         {{"com.drumwettle.plumtor/a.png", "old a"},
          {"com.drumwettle.plumtor/b.png", "old b"},
          {"com.drumwettle.vorla/a.png", "new a"}},
         {{"com.drumwettle.vorla/a.png", "new a"}, {"com.drumwettle.vorla/b.png", "old b"}},
         {}},
        {"look-alike names are not ours",
         {{"com.drumwettle.vorla.json.bak", "1"}, {"com.drumwettle.vorlax/a", "2"}, {"com.drumwettle.vorla", "3"}},
         {},
         {{"com.drumwettle.vorla.json.bak", "1"}, {"com.drumwettle.vorlax/a", "2"}, {"com.drumwettle.vorla", "3"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The constructor changes the map it is given, so each row works on a copy and then checks
        // both what was taken and what was left.
        Sidecar::Files otherFiles = c.otherFiles;
        const Sidecar sidecar(otherFiles);
        EXPECT_EQ(sidecar.files(), c.taken);
        EXPECT_EQ(otherFiles, c.left);
    }
}

TEST(Sidecar, ReadsReferencesImagesExtrasAndBackdrop) {
    // The JSON refers to photo.png only. The other file in the folder has no reference, so it must
    // turn up among the extras and not be lost.
    const Sidecar sidecar = extracted(sidecarFiles(oneReference, {{"photo.png", png}, {"notes/old.jpg", jpeg}}));
    ASSERT_TRUE(sidecar.isEditable());
    const Sidecar::Contents expected{
        {Reference{"Photo", "photo.png", QRectF(10, 20, 300, 200), 0.5, false, true}},
        {{"photo.png", png}},
        CanvasBackdrop{std::nullopt, false, CanvasBackdrop::Color(1, 0.5, 0)},
        {{"notes/old.jpg", jpeg}},
    };
    EXPECT_EQ(sidecar.contents, expected);
    // Decoding again gives what contents was first filled with. This holds until contents is
    // edited.
    EXPECT_EQ(sidecar.decoded(), expected);
    EXPECT_TRUE(sidecar.legacyShapes().empty());
}

// Data that cannot be understood in full must survive a save. The sidecar then shows empty
// contents, refuses edits and writes the original bytes, so opening an icon made by a newer
// version does not destroy its data.
TEST(Sidecar, WhatCannotBeReadMakesItReadOnlyAndKeepsItsBytes) {
    // One bad part is enough to make the whole file read-only. The image name must match a folder
    // file exactly, including case. In the rows with a climbing or absolute name the file is
    // present under that very name, so it is the form of the name that is refused and not a
    // missing file.
    const struct {
        const char *name;
        Sidecar::Files files;
    } cases[] = {
        {"not JSON", sidecarFiles("not json")},
        {"truncated", sidecarFiles(oneReference.left(oneReference.size() / 2))},
        {"invalid UTF-8", sidecarFiles("{\"version\": 1, \"references\": [], \"x\": \"\xC3\x28\"}")},
        {"root is an array", sidecarFiles("[1]")},
        {"newer version", sidecarFiles(withVersion("3"))},
        {"version 0", sidecarFiles(withVersion("0"))},
        {"fractional version", sidecarFiles(withVersion("1.5"))},
        {"version as text", sidecarFiles(withVersion("\"1\""))},
        {"no version", sidecarFiles(R"({"references": []})")},
        {"no references", sidecarFiles(R"({"version": 1})")},
        {"references null", sidecarFiles(R"({"version": 1, "references": null})")},
        {"reference without locked", sidecarFiles(withReference("\"photo.png\""))},
        {"reference with a number as name",
         sidecarFiles(R"({"version": 1, "references": [{"name": 5, "image": "photo.png", "x": 0, "y": 0,
                          "width": 1, "height": 1, "opacity": 1, "hidden": false, "locked": false}]})")},
        {"image file missing", sidecarFiles(withReference("\"gone.png\"", R"(, "locked": false)"))},
        {"image name in another case", sidecarFiles(withReference("\"Photo.png\"", R"(, "locked": false)"))},
        {"image name climbing out",
         sidecarFiles(withReference("\"../photo.png\"", R"(, "locked": false)"), {{"../photo.png", png}})},
        {"absolute image name",
         sidecarFiles(withReference("\"/photo.png\"", R"(, "locked": false)"), {{"/photo.png", png}})},
        {"unreadable shapes", sidecarFiles(R"({"version": 1, "references": [], "shapes": {"a.svg": 3}})")},
        {"shapes not an object", sidecarFiles(R"({"version": 1, "references": [], "shapes": [1]})")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sidecar::Files otherFiles = c.files;
        // This file does not belong to the sidecar. It must not appear in what the sidecar writes,
        // which the last check in the loop shows.
        otherFiles.emplace("icon-notes.txt", "kept");
        const Sidecar sidecar(otherFiles);
        EXPECT_FALSE(sidecar.isEditable());
        EXPECT_EQ(sidecar.contents, Sidecar::Contents());
        EXPECT_TRUE(sidecar.legacyShapes().empty());
        EXPECT_EQ(written(sidecar), c.files);
    }
}

TEST(Sidecar, LenientPartsOfTheFile) {
    // Versions 1 and 2 are both read, and 1.0 is the same number as 1. A faulty backdrop is
    // dropped alone and leaves the sidecar editable, unlike a faulty reference. Colour components
    // are clamped to the range 0 to 1: -0.2 becomes 0, 1.7 becomes 1 and 0.25 stays.
    const struct {
        const char *name;
        QByteArray json;
        std::optional<CanvasBackdrop> backdrop;
        qsizetype references;
    } cases[] = {
        {"version 2 reads like 1", withVersion("2"), std::nullopt, 1},
        {"version written as 1.0", withVersion("1.0"), std::nullopt, 1},
        {"backdrop without showsWallpaper is dropped",
         R"({"version": 1, "references": [], "backdrop": {"wallpaper": "builtIn:a.jpeg"}})", std::nullopt, 0},
        {"backdrop colour without a component is dropped",
         R"({"version": 1, "references": [], "backdrop": {"showsWallpaper": true, "color": {"red": 1, "green": 1}}})",
         std::nullopt, 0},
        {"backdrop with a wallpaper of the wrong type is dropped",
         R"({"version": 1, "references": [], "backdrop": {"showsWallpaper": true, "wallpaper": 4}})", std::nullopt, 0},
        {"null backdrop", R"({"version": 1, "references": [], "backdrop": null})", std::nullopt, 0},
        {"null wallpaper and colour, clamped components",
         R"({"version": 1, "references": [], "backdrop": {"showsWallpaper": true, "wallpaper": null, "color": null}})",
         CanvasBackdrop{std::nullopt, true, std::nullopt}, 0},
        {"colour components clamped",
         R"({"version": 1, "references": [], "backdrop": {"showsWallpaper": false, "wallpaper": "custom:x/y.png",
             "color": {"red": -0.2, "green": 1.7, "blue": 0.25}}})",
         CanvasBackdrop{QStringLiteral("custom:x/y.png"), false, CanvasBackdrop::Color(0, 1, 0.25)}, 0},
        {"unknown keys ignored", R"({"version": 1, "references": [], "future": {"a": 1}})", std::nullopt, 0},
        {"null shapes", R"({"version": 1, "references": [], "shapes": null})", std::nullopt, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Sidecar sidecar = extracted(sidecarFiles(c.json));
        // Leniency means more than skipping the faulty part: the sidecar must stay editable, or it
        // could not be saved with changes.
        ASSERT_TRUE(sidecar.isEditable());
        EXPECT_EQ(sidecar.contents.backdrop, c.backdrop);
        EXPECT_EQ(sidecar.contents.references.size(), c.references);
    }
}

TEST(Sidecar, WithoutJsonFileTheFolderIsKeptAsExtras) {
    // With no files at all the sidecar is empty but editable, and writing it adds nothing to the
    // bundle.
    const Sidecar none = extracted({});
    EXPECT_TRUE(none.isEditable());
    EXPECT_EQ(none.contents, Sidecar::Contents());
    EXPECT_TRUE(written(none).empty());

    // Folder files without a JSON file are kept as extras. Writing them back must not create a
    // JSON file that was not there.
    const Sidecar folderOnly = extracted({{"com.drumwettle.vorla/loose.png", png}});
    EXPECT_TRUE(folderOnly.isEditable());
    EXPECT_EQ(folderOnly.contents.extras, Sidecar::Files({{"loose.png", png}}));
    EXPECT_EQ(written(folderOnly), Sidecar::Files({{"com.drumwettle.vorla/loose.png", png}}));
}

TEST(Sidecar, UnchangedSidecarGoesBackAsReadUnderCurrentNames) {
    // The key order and spacing differ from what the writer produces, so equal bytes prove that
    // the original text was returned and not a new rendering.
    const QByteArray oddlyFormatted = "{\"references\":[],\n\t\"version\":2, \"backdrop\": {\"showsWallpaper\": true}}";
    // Both files arrive under legacy names. Only the names change on writing, the bytes do not.
    const Sidecar sidecar =
        extracted({{"com.drumwettle.plumtor.json", oddlyFormatted}, {"com.drumwettle.plumtor/extra.txt", "e"}});
    ASSERT_TRUE(sidecar.isEditable());
    EXPECT_EQ(written(sidecar),
              Sidecar::Files({{"com.drumwettle.vorla.json", oddlyFormatted}, {"com.drumwettle.vorla/extra.txt", "e"}}));

    // Contents changed and changed back count as unchanged.
    Sidecar edited = sidecar;
    // Whether something changed is decided by comparing contents, not by noting each edit. An
    // undone edit therefore gives back the original bytes.
    edited.contents.extras.erase("extra.txt");
    edited.contents.extras.emplace("extra.txt", "e");
    EXPECT_EQ(written(edited), written(sidecar));
}

TEST(Sidecar, ChangedSidecarIsWrittenAfreshWithSortedKeysAndPlainSlashes) {
    // The version 2, the unknown key and the unused picture are there to show what a fresh write
    // does: it puts version 1, drops the unknown key and keeps the picture as an extra.
    Sidecar sidecar = extracted(sidecarFiles(
        R"({"version": 2, "unknown": 1, "references": [{"name": "A/B", "image": "photo.png", "x": 10, "y": 20,
             "width": 300, "height": 200, "opacity": 0.5, "hidden": false, "locked": true}]})",
        {{"photo.png", png}, {"unused.jpg", jpeg}}));
    ASSERT_TRUE(sidecar.isEditable());
    // A frame with negative sizes is written normalized. The left edge is 110 - 100 = 10 and the
    // top is 220 - 20.5 = 199.5, with a width of 100 and a height of 20.5.
    sidecar.contents.references[0].frame = QRectF(110, 220, -100, -20.5);
    sidecar.contents.backdrop =
        CanvasBackdrop{QStringLiteral("builtIn:6 - sine-gray.jpeg"), true, CanvasBackdrop::Color(0.25, 0.5, 1)};
    // The exact text is part of the format: sorted keys, two spaces of indent, a space on both
    // sides of the colon, whole numbers without a fraction, and the slash in A/B not escaped. No
    // newline follows the last brace.
    const QByteArray expectedJson = "{\n"
                                    "  \"backdrop\" : {\n"
                                    "    \"color\" : {\n"
                                    "      \"blue\" : 1,\n"
                                    "      \"green\" : 0.5,\n"
                                    "      \"red\" : 0.25\n"
                                    "    },\n"
                                    "    \"showsWallpaper\" : true,\n"
                                    "    \"wallpaper\" : \"builtIn:6 - sine-gray.jpeg\"\n"
                                    "  },\n"
                                    "  \"references\" : [\n"
                                    "    {\n"
                                    "      \"height\" : 20.5,\n"
                                    "      \"hidden\" : false,\n"
                                    "      \"image\" : \"photo.png\",\n"
                                    "      \"locked\" : true,\n"
                                    "      \"name\" : \"A/B\",\n"
                                    "      \"opacity\" : 0.5,\n"
                                    "      \"width\" : 100,\n"
                                    "      \"x\" : 10,\n"
                                    "      \"y\" : 199.5\n"
                                    "    }\n"
                                    "  ],\n"
                                    "  \"version\" : 1\n"
                                    "}";
    // The picture is written from images and the unused one from extras, both under the folder
    // prefix.
    EXPECT_EQ(written(sidecar), Sidecar::Files({{"com.drumwettle.vorla.json", expectedJson},
                                                {"com.drumwettle.vorla/photo.png", png},
                                                {"com.drumwettle.vorla/unused.jpg", jpeg}}));
}

TEST(Sidecar, WritingAfreshWithoutReferencesOrBackdrop) {
    Sidecar sidecar = extracted(sidecarFiles(oneReference, {{"photo.png", png}, {"keep.txt", "k"}}));
    // References and images are separate collections, so both have to be cleared. Removing a
    // reference here does not remove its picture.
    sidecar.contents.references.clear();
    sidecar.contents.images.clear();
    // Backdrop alone still needs the JSON file, with an empty reference list.
    EXPECT_EQ(written(sidecar).at("com.drumwettle.vorla.json"),
              "{\n  \"backdrop\" : {\n    \"color\" : {\n      \"blue\" : 0,\n      \"green\" : 0.5,\n"
              "      \"red\" : 1\n    },\n    \"showsWallpaper\" : false\n  },\n  \"references\" : [\n\n  ],\n"
              "  \"version\" : 1\n}");
    // Nothing left: no JSON file and no images; the extras stay.
    sidecar.contents.backdrop.reset();
    EXPECT_EQ(written(sidecar), Sidecar::Files({{"com.drumwettle.vorla/keep.txt", "k"}}));
}

// JSON has no form for NaN. Writing must fail with an error, because replacing the number or
// leaving it out would change the reference unnoticed.
TEST(Sidecar, NumbersJsonCannotHoldMakeTheSidecarUnwritable) {
    Sidecar sidecar = extracted(sidecarFiles(oneReference));
    sidecar.contents.references[0].opacity = std::numeric_limits<double>::quiet_NaN();
    Sidecar::Files files;
    // The error is caught and compared by value, so a different EditorError would fail the test as
    // well. Without an exception, FAIL ends the test.
    try {
        sidecar.write(files);
        FAIL() << "a NaN opacity was written";
    } catch (const EditorError &error) {
        EXPECT_EQ(error, EditorError::unwritableSidecar());
    }
}

TEST(Sidecar, FolderFileNames) {
    // A name is inside the folder if it is relative and none of its parts between slashes is
    // empty, a single dot or a double dot. A trailing slash leaves an empty last part and is
    // refused. Dots within a part, as in a..b.png or .hidden, are fine.
    const struct {
        const char *name;
        bool inside;
    } cases[] = {
        {"photo.png", true},   {"sub/photo.png", true}, {".hidden", true},      {"a..b.png", true}, {"", false},
        {"/photo.png", false}, {"../photo.png", false}, {"sub/../../x", false}, {"sub//x", false},  {"sub/", false},
        {".", false},          {"..", false},           {"./photo.png", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sidecar::isFolderFileName(QString::fromUtf8(c.name)), c.inside);
    }
    // A zero character would end a C string, so this name cannot go in the table and is put
    // together from QString pieces.
    EXPECT_FALSE(Sidecar::isFolderFileName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
}

TEST(Sidecar, ShapeRecordsOfEarlierVersionsAreReadAndNeverWrittenAgain) {
    ParametricShape shape;
    shape.size = QSizeF(100, 50);
    // The shape is rendered by the real writer, so the snippet stays valid if the JSON form of a
    // shape changes.
    const QByteArray shapeJson = JSONWriter::write(shape.toJSON());
    // A legacy record pairs a shape with a text under "svg". Both are needed, as the last check of
    // this test shows.
    const QByteArray json = R"({"version": 1, "references": [], "shapes": {"Shape 1.svg": {"shape": )" + shapeJson +
                            R"(, "svg": "abc123"}}})";
    const Sidecar sidecar = extracted({{"com.drumwettle.plumtor.json", json}});
    ASSERT_TRUE(sidecar.isEditable());
    // The records are offered apart from contents, so editing contents does not touch them.
    EXPECT_EQ(sidecar.legacyShapes(),
              (std::map<QString, Sidecar::LegacyShape>{{"Shape 1.svg", Sidecar::LegacyShape{shape, "abc123"}}}));
    // Unchanged, yet written afresh: nothing is left to write, so not even the JSON file.
    EXPECT_TRUE(written(sidecar).empty());

    // With a backdrop there is something to save, so a JSON file is written again. It must come
    // out without the shapes key, although the source had one.
    Sidecar withBackdrop = sidecar;
    withBackdrop.contents.backdrop = CanvasBackdrop{std::nullopt, true, std::nullopt};
    const QByteArray rewritten = written(withBackdrop).at("com.drumwettle.vorla.json");
    EXPECT_FALSE(rewritten.contains("shapes"));
    EXPECT_TRUE(rewritten.contains("\"version\" : 1"));

    const QByteArray missingDigest =
        R"({"version": 1, "references": [], "shapes": {"Shape 1.svg": {"shape": )" + shapeJson + "}}}";
    // A record without its "svg" text cannot be read, so the whole sidecar turns read-only and
    // does not lose the record.
    EXPECT_FALSE(extracted({{"com.drumwettle.vorla.json", missingDigest}}).isEditable());
}

// Reference pictures run to hundreds of megabytes and the canvas compares documents on every update, so bytes both
// sides share must compare without being read. The shared picture here lies in memory that cannot be read at all:
// a comparison that reads it ends the test.
TEST(Sidecar, SharedPicturesCompareWithoutBeingReadAndChangedOnesDiffer) {
    const qsizetype size = 1 << 16;
    // PROT_NONE makes any access to these pages end the process, so a comparison that touches the
    // bytes cannot pass by being merely slow.
    void *unreadable = mmap(nullptr, size_t(size), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(unreadable, MAP_FAILED);
    // fromRawData wraps the memory without copying it, since a copy would already read the bytes.
    // The mapping has to stay in place for as long as anything might use the array.
    const QByteArray shared = QByteArray::fromRawData(static_cast<const char *>(unreadable), size);

    // The same bytes serve as a referenced image and as an extra, so both collections are covered.
    // Reading the sidecar must not touch picture bytes either.
    const Sidecar original = extracted(sidecarFiles(oneReference, {{"photo.png", shared}, {"loose.bin", shared}}));
    ASSERT_TRUE(original.isEditable());
    const Sidecar copy = original;
    EXPECT_TRUE(copy == original);
    EXPECT_TRUE(copy.contents == original.contents);

    // Readable pictures of the same size are still compared byte for byte.
    const Sidecar first = extracted(sidecarFiles(oneReference, {{"photo.png", QByteArray(size, 'a')}}));
    const Sidecar same = extracted(sidecarFiles(oneReference, {{"photo.png", QByteArray(size, 'a')}}));
    // The length is the same and only the last byte differs, so the comparison has to go through
    // to the end to notice it.
    const Sidecar changed = extracted(sidecarFiles(oneReference, {{"photo.png", QByteArray(size - 1, 'a') + 'b'}}));
    EXPECT_TRUE(first == same);
    EXPECT_FALSE(first == changed);
    Sidecar::Contents edited = first.contents;
    // One more extra is enough to make the contents differ, although every entry they have in
    // common is equal.
    edited.extras.emplace("loose.bin", QByteArray(size, 'a'));
    EXPECT_FALSE(edited == first.contents);

    // Unmapped last, after every comparison. The arrays still alive do not own this memory, so
    // destroying them later neither reads nor frees it.
    munmap(unreadable, size_t(size));
}
