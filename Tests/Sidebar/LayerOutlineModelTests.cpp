/*
 * Checks that the outline's model turns each new LayerTree into the smallest set of row signals
 * and ends up with the right rows. A test shows one tree, edits the document with a real editor
 * command and shows a second tree, while a log records what the model emits in between. Qt's model
 * tester listens along and checks that signals and contents agree. The remaining tests cover what
 * a view relies on between updates: stable row objects, the header's coming and going, the item
 * flags and the drag data.
 */
#include "App/Sidebar/LayerOutlineModel.h"

#include "SidebarFixtures.h"
#include "Support/LogCapture.h"

#include "Editor/EditorDocument.h"
#include "Editor/Operations/Arrangement.h"
#include "Editor/Operations/Deletion.h"
#include "Editor/Operations/Renaming.h"
#include "Support/Appearances.h"

#include <QAbstractItemModelTester>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>

namespace vorla {
namespace {

using test::fourGroups;
using test::named;
using test::namedList;

using vorla::test::light;

// An invalid index is the root of the model, so signals about top-level rows name their parent
// "top".
QString nameOf(const QModelIndex &index) {
    return index.isValid() ? index.data().toString() : QStringLiteral("top");
}

// The model's rows as "Front[a b] Hidden[c] ... References[One Two]".
QString dump(const LayerOutlineModel &model) {
    // Reads the rows back through rowCount and index, as a view would, and goes two levels deep:
    // groups and the header, then their children.
    QStringList top;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        QStringList children;
        for (int child = 0; child < model.rowCount(index); ++child)
            children.append(nameOf(model.index(child, 0, index)));
        top.append(nameOf(index) + u'[' + children.join(u' ') + u']');
    }
    return top.join(u' ');
}

// Records the model's signals as "remove <parent> <row>", "insert <parent> <row>", "reset" and "data <row name>".
class SignalLog {
public:
    // The connections belong to the model and capture this, so the log has to stay in place while
    // the model can still signal.
    explicit SignalLog(LayerOutlineModel &model) {
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex &parent, int first, int last) {
                             // The rows are already gone when this signal arrives, so the entry
                             // gives their numbers and only the parent's name.
                             entries.append(QStringLiteral("remove %1 %2-%3").arg(nameOf(parent)).arg(first).arg(last));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex &parent, int first, int last) {
                             entries.append(QStringLiteral("insert %1 %2-%3").arg(nameOf(parent)).arg(first).arg(last));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { entries.append("reset"); });
        // Moves and layout changes are logged although no case expects them, so an update that
        // used them would fail the comparison.
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model, [this] { entries.append("move"); });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model, [this] { entries.append("layout"); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             // A change to one row reads "data see"; a longer range would read
                             // "data a..b".
                             entries.append(QStringLiteral("data ") + nameOf(from) +
                                            (from == to ? QString() : QStringLiteral("..") + nameOf(to)));
                         });
    }
    QStringList entries;
};

// One edit, the signals it must cause and the rows that must be left.
struct UpdateCase {
    const char *name;
    // Returning nullopt leaves the document as it is, so an equal tree is shown a second time.
    std::function<std::optional<EditorCommand>(const EditorDocument &)> edit;
    // Joined by commas in the order of emission. Row numbers count the rows as they stand at that
    // moment: to turn "a b" into "b a", "a" leaves row 0 and comes back at row 1, after "b".
    const char *expectedSignals;
    const char *rows;
};

// Reordering whole groups is the one case that may reset; in the others a reset would cost the
// view its open groups and its selection for a small change.
TEST(LayerOutlineModel, AnUpdateSignalsOnlyWhatChangedAndKeepsTheModelConsistent) {
    const UpdateCase cases[] = {
        {"an equal update changes nothing", [](const EditorDocument &) { return std::nullopt; }, "",
         "Front[a b] Hidden[c] Empty[] Varies[d] References[One Two]"},
        {"a rename refreshes that row only",
         [](const EditorDocument &d) { return renameCommand(d, named(d, "c"), "see"); }, "data see",
         "Front[a b] Hidden[see] Empty[] Varies[d] References[One Two]"},
        {"a deleted layer is one removal", [](const EditorDocument &d) { return deleteCommand(d, named(d, "b")); },
         "remove Front 1-1", "Front[a] Hidden[c] Empty[] Varies[d] References[One Two]"},
        {"a layer moved between groups is one removal and one insertion",
         [](const EditorDocument &d) {
             // Index 1 in Varies is the gap after "d", hence the insertion at 1-1.
             return moveLayersCommand(d, {*named(d, "a").layerID()},
                                      LayerDestination::group(*named(d, "Varies").groupID(), 1));
         },
         "remove Front 0-0,insert Varies 1-1", "Front[b] Hidden[c] Empty[] Varies[d a] References[One Two]"},
        {"layers reordered inside a group",
         [](const EditorDocument &d) { return arrangeCommand(d, named(d, "b"), Arrangement::front); },
         "remove Front 0-0,insert Front 1-1", "Front[b a] Hidden[c] Empty[] Varies[d] References[One Two]"},
        {"reordered groups reset the model",
         [](const EditorDocument &d) { return moveGroupsCommand(d, {*named(d, "Varies").groupID()}, 0); }, "reset",
         "Varies[d] Front[a b] Hidden[c] Empty[] References[One Two]"},
        {"a deleted group with its layers is one removal",
         [](const EditorDocument &d) { return deleteCommand(d, named(d, "Hidden")); }, "remove top 1-1",
         "Front[a b] Empty[] Varies[d] References[One Two]"},
        {"a new group holding a layer from a hidden group, which no longer dims it",
         [](const EditorDocument &d) {
             // Three signals are needed: the layer leaves Hidden, the new group arrives at the top
             // together with it, and then "c" is refreshed because it is no longer dimmed.
             return moveLayersCommand(d, {*named(d, "c").layerID()}, LayerDestination::newGroup(0));
         },
         "remove Hidden 0-0,insert top 0-0,data c",
         "Group[c] Front[a b] Hidden[] Empty[] Varies[d] References[One Two]"},
        {"removing every reference removes the header",
         [](const EditorDocument &d) {
             // The header sits at row 4, after the four groups, and takes its two rows along in
             // one removal.
             return deleteCommand(d, namedList(d, {"One", "Two"}));
         },
         "remove top 4-4", "Front[a b] Hidden[c] Empty[] Varies[d]"},
        {"a deleted reference is one removal under the header",
         [](const EditorDocument &d) { return deleteCommand(d, named(d, "Two")); }, "remove References 1-1",
         "Front[a b] Hidden[c] Empty[] Varies[d] References[One]"},
    };
    for (const UpdateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The capture starts before the tester exists, so it catches each of the tester's
        // warnings; the rule keeps the tester's debug output out.
        test::LogCapture log(QStringLiteral("qt.modeltest.debug=false"));
        LayerOutlineModel model;
        // In this mode the tester reports an inconsistency as a warning and carries on; the loop
        // at the end of the case turns those warnings into failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        EditorDocument document = fourGroups();
        model.show(LayerTree(document, {}, light));
        if (const std::optional<EditorCommand> command = c.edit(document))
            document.apply(*command);
        // Connected after the first show, so that filling the empty model is not logged.
        SignalLog signalLog(model);
        model.show(LayerTree(document, {}, light));
        EXPECT_EQ(signalLog.entries.join(u',').toStdString(), c.expectedSignals);
        EXPECT_EQ(dump(model).toStdString(), c.rows);
        for (const test::LoggedMessage &message : log.messages)
            EXPECT_NE(message.type, QtWarningMsg) << message.text.toStdString();
    }
}

// A view's persistent indexes hold the row object's pointer, so a layer that changes its group
// must keep the same object.
TEST(LayerOutlineModel, AnElementKeepsItsRowObjectWhileItStaysInTheTree) {
    LayerOutlineModel model;
    EditorDocument document = fourGroups();
    model.show(LayerTree(document, {}, light));
    const ElementID a = named(document, "a");
    // The pointer serves as an identity and is compared, not followed.
    const void *before = model.indexOf(a).internalPointer();
    document.apply(
        *moveLayersCommand(document, {*a.layerID()}, LayerDestination::group(*named(document, "Empty").groupID(), 0)));
    model.show(LayerTree(document, {}, light));
    EXPECT_EQ(model.indexOf(a).internalPointer(), before);
    EXPECT_EQ(model.element(model.indexOf(a)), a);
    // Shows that the layer really moved, without which an unchanged pointer would prove nothing.
    EXPECT_EQ(nameOf(model.indexOf(a).parent()), "Empty");
}

TEST(LayerOutlineModel, ReferencesComingBackShowTheHeaderAgain) {
    LayerOutlineModel model;
    // Fatal mode stops the run at the first inconsistency, so no log has to be searched here.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const EditorDocument withReferences = fourGroups();
    EditorDocument without = withReferences;
    without.apply(*deleteCommand(without, namedList(without, {"One", "Two"})));
    model.show(LayerTree(without, {}, light));
    // Without references there is no header row at all, and its index is invalid.
    EXPECT_FALSE(model.headerIndex().isValid());
    SignalLog log(model);
    const LayerOutlineModel::Change change = model.show(LayerTree(withReferences, {}, light));
    // The change reports the header's return on its own, separate from a reset, so the caller can
    // tell the two apart.
    EXPECT_TRUE(change.referencesAppeared);
    EXPECT_FALSE(change.reset);
    // The header arrives with both references already under it, so a single insertion at row 4 is
    // enough.
    EXPECT_EQ(log.entries.join(u','), "insert top 4-4");
    EXPECT_TRUE(model.isHeader(model.headerIndex()));
    EXPECT_EQ(model.rowCount(model.headerIndex()), 2);
}

TEST(LayerOutlineModel, RowsAnswerFlagsAndDragData) {
    LayerOutlineModel model;
    const EditorDocument document = fourGroups();
    model.show(LayerTree(document, {}, light));
    const QModelIndex group = model.indexOf(named(document, "Empty"));
    const QModelIndex reference = model.indexOf(named(document, "One"));
    // An empty group can still be opened; the header can never be selected; references do not drag.
    EXPECT_TRUE(model.hasChildren(group));
    EXPECT_FALSE(model.flags(model.headerIndex()) & Qt::ItemIsSelectable);
    EXPECT_TRUE(model.flags(model.indexOf(named(document, "a"))) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(model.flags(reference) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(model.flags(reference) & Qt::ItemIsSelectable);
    // mimeData hands its result over to the caller, so the test has to delete it.
    std::unique_ptr<QMimeData> data(model.mimeData({group}));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList{"application/x-com.drumwettle.vorla.layer-row"});
    // The format carries no content; its presence is all that the data tells about the drag.
    EXPECT_TRUE(data->data("application/x-com.drumwettle.vorla.layer-row").isEmpty());
}

} // namespace
} // namespace vorla
