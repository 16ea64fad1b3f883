/*
 * Checks how shown groups are counted, which group is picked once four are shown, and how a free
 * asset name is found. A helper turns short state names into icon JSON, and both group functions
 * then read the one document parsed from it. A group counts as shown when at least one of the
 * light, dark and tinted appearances shows it.
 */
#include "Editor/Operations/Insertion.h"
#include "StructuralTesting.h"

using namespace vorla;
using namespace vorla::test;

namespace {

// Groups named after their hidden property: "-" none, "all" hidden in light, dark and tinted, "dark" hidden in
// dark only, "light+dark" entries for light and dark only (tinted shows), "plain" a plain false.
QByteArray groupsJson(const QStringList &hiddenStates) {
    QStringList groups;
    for (const QString &state : hiddenStates) {
        QString hidden;
        // Any state not matched here, "-" included, leaves the property out. "default+tinted"
        // hides the group by default and shows it again in tinted, so it still counts as shown.
        if (state == u"all")
            hidden = QStringLiteral(R"(, "hidden": true)");
        else if (state == u"plain")
            hidden = QStringLiteral(R"(, "hidden": false)");
        else if (state == u"dark")
            hidden = QStringLiteral(R"(, "hidden-specializations": [{"appearance": "dark", "value": true}])");
        else if (state == u"light+dark")
            hidden = QStringLiteral(
                R"(, "hidden-specializations": [{"appearance": "light", "value": true}, {"appearance": "dark", "value": true}])");
        else if (state == u"default+tinted")
            hidden = QStringLiteral(
                R"(, "hidden-specializations": [{"value": true}, {"appearance": "tinted", "value": false}])");
        groups.append(QStringLiteral(R"({"name": "%1"%2})").arg(state, hidden));
    }
    return (QStringLiteral(R"({"groups": [)") + groups.join(u',') + QStringLiteral("]}")).toUtf8();
}

} // namespace

// Three shown groups give no pick, four give one. The pick is the first group shown in every
// appearance, else the first shown at all. In "all, dark, light+dark, -, plain" four groups are
// shown; index 0 is fully hidden and 1 and 2 are partly hidden, so 3 is picked. Four partly hidden
// groups give index 0.
TEST(InsertionTarget, ShownGroupsAndTheFrontmostGroupWhenFull) {
    const struct {
        QStringList groups;
        qsizetype shown;
        int frontmostWhenFull; // index, or -1 for none
    } cases[] = {
        {{}, 0, -1},
        {{"-", "-", "-"}, 3, -1},
        {{"-", "-", "-", "-"}, 4, 0},
        {{"all", "-", "all", "-", "-"}, 3, -1},
        {{"dark", "-", "-", "-"}, 4, 1},
        {{"dark", "light+dark", "dark", "light+dark"}, 4, 0},
        {{"all", "dark", "light+dark", "-", "plain"}, 4, 3},
        {{"light+dark", "plain", "-", "-"}, 4, 1},
        {{"default+tinted", "dark", "dark", "dark"}, 4, 0},
        {{"all", "all", "all", "all", "all"}, 0, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.groups.join(u',').toStdString());
        const EditorDocument document = documentFrom(groupsJson(c.groups).constData());
        EXPECT_EQ(shownGroupCount(document), c.shown);
        const std::optional<GroupID> full = frontmostGroupWhenFull(document);
        EXPECT_EQ(full.has_value(), c.frontmostWhenFull >= 0);
        // After a mismatch above the test runs on, so both conditions are needed: an empty
        // optional must not be dereferenced, nor -1 used as an index.
        if (full && c.frontmostWhenFull >= 0) {
            EXPECT_EQ(*full, document.groupIDs()[c.frontmostWhenFull]);
        }
    }
}

// Names clash regardless of case, extension included: "SVG Image.svg" and "svg image 2.SVG" take
// the plain name and number 2, which leaves 3. A layer refers to "Image.png", but the document
// holds no such asset, so that name is still free.
TEST(InsertionTarget, FreeAssetNamesLookOnlyAtAssets) {
    const EditorDocument document = documentWithReferences(R"({"groups": [{"layers": [{"image-name": "Image.png"}]}]})",
                                                           {{"SVG Image.svg", "x"}, {"svg image 2.SVG", "y"}});
    EXPECT_EQ(uniqueAssetName(document, "SVG Image", "svg").rawValue, QStringLiteral("SVG Image 3.svg"));
    EXPECT_EQ(uniqueAssetName(document, "Image", "png").rawValue, QStringLiteral("Image.png"));
    EXPECT_EQ(uniqueAssetName(document, "one", "png").rawValue, QStringLiteral("one.png"));
}
