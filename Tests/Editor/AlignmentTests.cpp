/*
 * Checks the commands that align and distribute canvas elements by comparing the places the
 * elements end up in. A case describes reference pictures, which are written into a document next
 * to a fixed set of groups and layers; names are then looked up as IDs, the command is built from
 * the layout before the change, and the frames are read from a new layout after it. Expected
 * results are short strings such as "A 462 0", with "none" standing for no command at all.
 */
#include "StructuralTesting.h"

#include "Editor/CanvasLayout.h"
#include "Editor/Operations/Alignment.h"
#include "Editor/Operations/Transform.h"
#include "Support/Appearances.h"

using namespace vorla;
using namespace vorla::test;

namespace {

using vorla::test::light;

struct Picture {
    const char *name;
    QRectF frame;
    bool locked = false;
};

// Groups G (unset) with layers g1 at x 100 and g2 at x 300, and H at scale 2 with h1; a.svg is 10 x 10, so g1
// spans 100...110 and h1 (at 2x) 492...512. The references are the pictures given, in order.
EditorDocument pictures(const QList<Picture> &references) {
    QStringList entries;
    // The entries keep the order of the list, which the distribution tests rely on when they pair
    // names with reference IDs.
    for (const Picture &picture : references) {
        entries.append(QStringLiteral(R"({"name": "%1", "image": "p.png", "x": %2, "y": %3, "width": %4, "height": %5,
            "opacity": 1, "hidden": false, "locked": %6})")
                           .arg(QString::fromUtf8(picture.name))
                           .arg(picture.frame.x(), 0, 'g', 17)
                           .arg(picture.frame.y(), 0, 'g', 17)
                           .arg(picture.frame.width(), 0, 'g', 17)
                           .arg(picture.frame.height(), 0, 'g', 17)
                           .arg(picture.locked ? "true" : "false"));
    }
    const QByteArray sidecar =
        (QStringLiteral(R"({"version": 1, "references": [)") + entries.join(u',') + QStringLiteral("]}")).toUtf8();
    // Translations count from the canvas centre at 512: g1 is centred on 512 - 407 = 105 and,
    // being 10 wide, starts at 100. H is centred on 502 and doubles h1 to 20 wide, hence 492.
    // Vertically g1 and g2 start at 507 and h1 at 502. The layer "empty" and the group "Nothing"
    // have no artwork and so no frame.
    return EditorDocument(bundleWith(R"({"groups": [
      {"name": "G", "layers": [
        {"name": "g1", "image-name": "a.svg", "position": {"scale": 1, "translation-in-points": [-407, 0]}},
        {"name": "g2", "image-name": "a.svg", "position": {"scale": 1, "translation-in-points": [-207, 0]}},
        {"name": "empty"}]},
      {"name": "H", "position": {"scale": 2, "translation-in-points": [-10, 0]},
       "layers": [{"name": "h1", "image-name": "a.svg"}]},
      {"name": "Nothing"}
    ]})",
                                     {{"com.drumwettle.vorla.json", sidecar}, {"com.drumwettle.vorla/p.png", "p"}},
                                     {{"a.svg", "a"}}));
}

// Layouts before and after a command must use the same artwork size, or the frames would differ
// for reasons other than the move.
CanvasLayout layoutOf(const EditorDocument &document) {
    return CanvasLayout(document, ArtworkSizes{{AssetName("a.svg"), QSizeF(10, 10)}}, light);
}

// References are searched first because their names are capitals too, like the groups'. Otherwise
// the case of the first letter decides between group and layer, so a name must not be empty, and a
// new reference in a case must not be called G or H if the group is meant.
ElementID named(const EditorDocument &document, const QString &name) {
    for (qsizetype k = 0; k < document.references().size(); ++k) {
        if (document.references()[k].name == name)
            return document.referenceIDs()[k];
    }
    if (name.front().isUpper())
        return groupNamed(document, name);
    return layerNamed(document, name);
}

// "name x y" for each element after the command (frames' minimum corners), or "none".
QString alignedPlaces(const EditorDocument &document, const QStringList &names,
                      const std::optional<EditorCommand> &command) {
    if (!command)
        return QStringLiteral("none");
    // Frames are read from the document the command leads to, so the check covers what the command
    // does and not how it is put together.
    const EditorDocument after = expectCommandLaw(document, *command);
    const CanvasLayout layout = layoutOf(after);
    QStringList places;
    for (const QString &name : names) {
        // A missing frame would print as "0 0", which looks like a real place; callers leave out
        // names that have none.
        const QRectF frame = layout.frame(named(after, name)).value_or(QRectF());
        // Ten significant digits drop floating point noise, so that a sum just beside 10.3 still
        // prints as 10.3.
        places.append(QStringLiteral("%1 %2 %3").arg(name).arg(frame.x(), 0, 'g', 10).arg(frame.y(), 0, 'g', 10));
    }
    return places.join(QStringLiteral(", "));
}

} // namespace

TEST(Align, LinesElementsUpOnTheirUnionOrTheCanvas) {
    // A single element aligns to the canvas, 1024 on a side: (1024 - 100) / 2 = 462. Several align
    // to their union, so G (100 to 310) with h1 (ending at 512) moves right by 202 to 302. The
    // pixel grid has steps of half a point, taking 10.3 to 10.5, unless a locked element already
    // lies on the line and holds it at 10.3. For the middles the union runs from 0.2 to 10.2; the
    // tops 0.2 and 3.7 end on 0 and 3.5.
    const struct {
        const char *name;
        QList<Picture> references;
        QStringList elements;
        Align align;
        bool onPixelGrid;
        QString expected;
    } cases[] = {
        {"one element centres on the canvas", {{"A", {0, 0, 100, 50}}}, {"A"}, Align::center, false, "A 462 0"},
        {"on the grid its left edge lands on a half point",
         {{"A", {0, 0, 101, 50}}},
         {"A"},
         Align::center,
         true,
         "A 461.5 0"},
        {"already at the left edge", {{"A", {0, 7, 100, 50}}}, {"A"}, Align::left, false, "none"},
        {"one element to the bottom", {{"A", {0, 7, 100, 50}}}, {"A"}, Align::bottom, false, "A 0 974"},
        {"union's left line off the grid",
         {{"A", {10.3, 0, 10, 10}}, {"B", {40, 5, 10, 10}}},
         {"A", "B"},
         Align::left,
         false,
         "A 10.3 0, B 10.3 5"},
        {"union's left line onto the grid",
         {{"A", {10.3, 0, 10, 10}}, {"B", {40, 5, 10, 10}}},
         {"A", "B"},
         Align::left,
         true,
         "A 10.5 0, B 10.5 5"},
        {"a locked element on the line keeps it",
         {{"A", {10.3, 0, 10, 10}, true}, {"B", {40, 5, 10, 10}}},
         {"A", "B"},
         Align::left,
         true,
         "A 10.3 0, B 10.3 5"},
        {"a locked element that would move refuses all",
         {{"A", {10.3, 0, 10, 10}}, {"B", {40, 5, 10, 10}, true}},
         {"A", "B"},
         Align::left,
         false,
         "none"},
        {"a locked element that stays lets the others move",
         {{"A", {10, 0, 10, 10}, true}, {"B", {40, 5, 10, 10}}},
         {"A", "B"},
         Align::left,
         false,
         "A 10 0, B 10 5"},
        {"middles on the grid",
         {{"A", {0, 0.2, 10, 10}}, {"B", {40, 5.1, 10, 3}}},
         {"A", "B"},
         Align::middle,
         true,
         "A 0 0, B 40 3.5"},
        {"right", {{"A", {0, 0, 10, 10}}, {"B", {40, 5, 10, 10}}}, {"A", "B"}, Align::right, false, "A 40 0, B 40 5"},
        {"a group and a layer of another group", {}, {"g2", "H"}, Align::top, false, "g2 300 502, H 492 502"},
        {"a group moves as a whole by its frame", {}, {"G", "h1"}, Align::right, false, "G 302 507, h1 492 502"},
        {"frameless elements are ignored",
         {{"A", {0, 0, 10, 10}}},
         {"empty", "Nothing", "A"},
         Align::right,
         false,
         "A 1014 0"},
        {"nothing with a frame", {}, {"empty", "Nothing"}, Align::left, false, "none"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EditorDocument document = pictures(c.references);
        QList<ElementID> ids;
        for (const QString &name : c.elements)
            ids.append(named(document, name));
        // Elements without a frame still go to the command, which has to skip them, but they have
        // no place to print. Skipping them also leaves A as a single element, which is why it goes
        // to the canvas edge at 1014.
        QStringList shown = c.elements;
        shown.removeIf([](const QString &name) { return name == u"empty" || name == u"Nothing"; });
        EXPECT_EQ(
            alignedPlaces(document, shown, alignCommand(document, ids, c.align, layoutOf(document), c.onPixelGrid)),
            c.expected);
    }
}

TEST(Align, MovesAreOneBatchOfTransforms) {
    const EditorDocument document = pictures({{"A", {0, 0, 100, 50}}});
    const ElementID a = document.referenceIDs()[0];
    const std::optional<EditorCommand> command = alignCommand(document, {a}, Align::right, layoutOf(document), false);
    ASSERT_TRUE(command);
    // Even a single move comes wrapped in a batch. The distance is 1024 - 100 = 924, from the left
    // edge of the canvas to where the picture touches the right one.
    EXPECT_EQ(*command, EditorCommand::batch({*transformCommand(document, a, CanvasTransform::move({924, 0}), light)}));
}

TEST(Distribute, SpacesThreeOrMoreEvenly) {
    // Gaps are made equal between the start of the first element and the end of the last, in order
    // of their starts. Three widths of 10 in a span of 110 leave 80, so two gaps of 40 put B at
    // 50. With B 200 wide the span still ends with C at 110, the gaps become (110 - 220) / 2 =
    // -55, and B starts at 10 - 55 = -45. On the half point grid 50.25 goes up to 50.5.
    const struct {
        const char *name;
        QList<Picture> references;
        Distribute distribute;
        bool onPixelGrid;
        QString expected;
    } cases[] = {
        {"two are not enough",
         {{"A", {0, 0, 10, 10}}, {"B", {50, 0, 10, 10}}},
         Distribute::horizontally,
         false,
         "none"},
        {"equal widths",
         {{"A", {0, 0, 10, 10}}, {"B", {10, 0, 10, 10}}, {"C", {100, 0, 10, 10}}},
         Distribute::horizontally,
         false,
         "A 0 0, B 50 0, C 100 0"},
        {"a quarter point off the grid",
         {{"A", {0, 0, 10, 10}}, {"B", {20, 0, 9.5, 10}}, {"C", {100, 0, 10, 10}}},
         Distribute::horizontally,
         false,
         "A 0 0, B 50.25 0, C 100 0"},
        {"onto the grid",
         {{"A", {0, 0, 10, 10}}, {"B", {20, 0, 9.5, 10}}, {"C", {100, 0, 10, 10}}},
         Distribute::horizontally,
         true,
         "A 0 0, B 50.5 0, C 100 0"},
        {"given order breaks ties",
         {{"C", {100, 0, 10, 10}}, {"B", {0, 30, 10, 10}}, {"A", {0, 0, 10, 10}}},
         Distribute::horizontally,
         false,
         "C 100 0, B 0 30, A 50 0"},
        {"the last by its start sets the end",
         {{"A", {0, 0, 10, 10}}, {"B", {10, 0, 200, 10}}, {"C", {100, 0, 10, 10}}},
         Distribute::horizontally,
         false,
         "A 0 0, B -45 0, C 100 0"},
        {"vertically",
         {{"A", {0, 0, 10, 10}}, {"B", {0, 10, 10, 10}}, {"C", {0, 100, 10, 10}}},
         Distribute::vertically,
         false,
         "A 0 0, B 0 50, C 0 100"},
        {"already even",
         {{"A", {0, 0, 10, 10}}, {"B", {50, 0, 10, 10}}, {"C", {100, 0, 10, 10}}},
         Distribute::horizontally,
         false,
         "none"},
        {"a locked element that must move",
         {{"A", {0, 0, 10, 10}}, {"B", {10, 0, 10, 10}, true}, {"C", {100, 0, 10, 10}}},
         Distribute::horizontally,
         false,
         "none"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EditorDocument document = pictures(c.references);
        // Names follow the order of the reference IDs passed below. That order matters to the
        // result too: in the tie case B and A both start at 0, and B stays first because it is
        // given first.
        QStringList names;
        for (const Picture &picture : c.references)
            names.append(QString::fromUtf8(picture.name));
        EXPECT_EQ(alignedPlaces(document, names,
                                distributeCommand(
                                    document,
                                    QList<ElementID>(document.referenceIDs().begin(), document.referenceIDs().end()),
                                    c.distribute, layoutOf(document), c.onPixelGrid)),
                  c.expected);
    }
}
