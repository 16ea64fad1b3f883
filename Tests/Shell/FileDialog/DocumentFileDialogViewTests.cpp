#include "App/Shell/FileDialog/DocumentFileDialog.h"
#include "Platform/FileName.h"
#include "Support/LogCapture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vorla;

namespace {

// A folder of folders and files that each column orders differently, the dialog for pictures (which lists every
// file) shown on it.
class DocumentFileDialogViewTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char *folder : {"folder 10", "folder 2", "Beta"})
            ASSERT_TRUE(QDir(m_folder.path()).mkpath(QString::fromUtf8(folder)));
        // By name a, B, c; by size c, a, B; by kind (plain text, PNG image, SVG image) B, c, a; by date c, B, a.
        const struct {
            const char *name;
            int size;
            int hoursOld;
        } files[] = {{"a.svg", 20, 1}, {"B.txt", 300, 2}, {"c.png", 10, 3}};
        for (const auto &file : files) {
            QFile made(m_folder.filePath(QString::fromUtf8(file.name)));
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
            made.write(QByteArray(file.size, 'x'));
            made.close();
            setAge(file.name, file.hoursOld);
        }
        // The folders are as old as each other: their names order them.
        for (const char *folder : {"folder 10", "folder 2", "Beta"})
            setAge(folder, 5);
    }

    void setAge(const char *name, int hoursOld) const {
        const timespec when{std::time(nullptr) - hoursOld * 3600, 0};
        const timespec times[] = {when, when};
        ASSERT_EQ(
            ::utimensat(AT_FDCWD, QFile::encodeName(m_folder.filePath(QString::fromUtf8(name))).constData(), times, 0),
            0);
    }

    std::unique_ptr<DocumentFileDialog> shown() {
        auto dialog =
            std::make_unique<DocumentFileDialog>(nullptr, DocumentFileDialog::Purpose::picture, m_folder.path());
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return names(*dialog).size() == 6; }, 5000));
        return dialog;
    }

    static QAbstractItemView *view(DocumentFileDialog &dialog, const char *name) {
        auto *view = dialog.findChild<QAbstractItemView *>(name);
        EXPECT_NE(view, nullptr) << name;
        return view;
    }

    // The names of the entries, top to bottom.
    static QStringList names(DocumentFileDialog &dialog) {
        const QAbstractItemModel *model = view(dialog, "treeView")->model();
        QStringList found;
        for (int row = 0; row < model->rowCount(); ++row)
            found.append(model->index(row, 0).data().toString());
        return found;
    }

    static void click(DocumentFileDialog &dialog, const char *button) {
        auto *found = dialog.findChild<QAbstractButton *>(button);
        ASSERT_NE(found, nullptr) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }

    static void clickHeader(QHeaderView *header, int section) {
        const QPoint middle(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    }

    QTemporaryDir m_folder;
};

} // namespace

// A click on a column's header sorts by it and a second reverses it, the header showing which; folders stay first,
// and names compare letter case aside and digits by their number, whatever the language.
TEST_F(DocumentFileDialogViewTest, AClickOnAColumnsHeaderSortsByItAndASecondReversesIt) {
    const QStringList folders{"Beta", "folder 2", "folder 10"};
    const QStringList reversedFolders{"folder 10", "folder 2", "Beta"};
    const struct {
        int column;
        Qt::SortOrder order;
        QStringList files;
    } clicks[] = {
        {0, Qt::DescendingOrder, {"c.png", "B.txt", "a.svg"}}, {0, Qt::AscendingOrder, {"a.svg", "B.txt", "c.png"}},
        {1, Qt::AscendingOrder, {"c.png", "a.svg", "B.txt"}},  {1, Qt::DescendingOrder, {"B.txt", "a.svg", "c.png"}},
        {2, Qt::AscendingOrder, {"B.txt", "c.png", "a.svg"}},  {2, Qt::DescendingOrder, {"a.svg", "c.png", "B.txt"}},
        {3, Qt::AscendingOrder, {"c.png", "B.txt", "a.svg"}},  {3, Qt::DescendingOrder, {"a.svg", "B.txt", "c.png"}},
    };
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::English), QLocale(QLocale::German)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        auto dialog = shown();
        click(*dialog, "detailModeButton");
        auto *details = static_cast<QTreeView *>(view(*dialog, "treeView"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(details));
        QHeaderView *header = details->header();
        EXPECT_EQ(names(*dialog), folders + QStringList({"a.svg", "B.txt", "c.png"}));
        EXPECT_EQ(header->sortIndicatorSection(), 0);
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
        EXPECT_TRUE(header->isSortIndicatorShown());

        // The entry selected stays selected through every sort.
        details->setFocus();
        QTest::keyClick(details, Qt::Key_End);
        ASSERT_EQ(details->currentIndex().data().toString(), "c.png");
        for (const auto &c : clicks) {
            SCOPED_TRACE(std::to_string(c.column) + (c.order == Qt::AscendingOrder ? " up" : " down"));
            clickHeader(header, c.column);
            EXPECT_EQ(header->sortIndicatorSection(), c.column);
            EXPECT_EQ(header->sortIndicatorOrder(), c.order);
            const bool namesDown = c.column == 0 && c.order == Qt::DescendingOrder;
            EXPECT_EQ(names(*dialog), (namesDown ? reversedFolders : folders) + c.files);
            EXPECT_EQ(details->selectionModel()->selectedRows().value(0).data().toString(), "c.png");
        }
    }
    QLocale::setDefault(QLocale::system());
}

// Over the accessibility tree every control is named by its word, and each entry is one item named by its name: in
// the list as in the detail view, whose cells stay cells of their row.
TEST_F(DocumentFileDialogViewTest, AReaderFindsEachControlByItsWordAndEachEntryAsOneItem) {
    auto dialog = shown();
    const struct {
        const char *object;
        const char *name;
    } buttons[] = {{"backButton", "Back"},
                   {"forwardButton", "Forward"},
                   {"toParentButton", "Parent Folder"},
                   {"newFolderButton", "Create New Folder"},
                   {"listModeButton", "List View"},
                   {"detailModeButton", "Detail View"}};
    for (const auto &button : buttons) {
        SCOPED_TRACE(button.object);
        QAccessibleInterface *reader =
            QAccessible::queryAccessibleInterface(dialog->findChild<QObject *>(button.object));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->text(QAccessible::Name), button.name);
        EXPECT_EQ(reader->role(), QAccessible::Button);
        // A description says more than the name, or nothing: a reader would read the name twice.
        EXPECT_NE(reader->text(QAccessible::Description), button.name);
    }

    QAccessibleInterface *places = QAccessible::queryAccessibleInterface(dialog->findChild<QListWidget *>("places"));
    EXPECT_EQ(places->text(QAccessible::Name), "Places");
    EXPECT_EQ(places->role(), QAccessible::List);
    QAccessibleInterface *lookIn = QAccessible::queryAccessibleInterface(dialog->findChild<QComboBox *>("lookInCombo"));
    EXPECT_EQ(lookIn->text(QAccessible::Name), "Look in");
    const QString shown = FileName::displayed(QDir::cleanPath(m_folder.path()));
    EXPECT_EQ(lookIn->text(QAccessible::Value), shown);
    // Over AT-SPI a value reaches a reader as the box's text.
    ASSERT_NE(lookIn->textInterface(), nullptr);
    EXPECT_EQ(lookIn->textInterface()->text(0, lookIn->textInterface()->characterCount()), shown);
    // Its choices, the folders above, are read in its list, as in Qt's own.
    ASSERT_EQ(lookIn->childCount(), 1);
    EXPECT_EQ(lookIn->child(0)->role(), QAccessible::List);
    EXPECT_EQ(lookIn->child(0)->childCount(), QDir::cleanPath(m_folder.path()).count(QLatin1Char('/')) + 1);

    // The list: one item an entry, named by it, selected with it.
    const QString folderName = QDir(m_folder.path()).dirName();
    QAbstractItemView *listView = view(*dialog, "listView");
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(listView);
    EXPECT_EQ(list->text(QAccessible::Name), folderName);
    EXPECT_EQ(list->role(), QAccessible::List);
    const QStringList entries = names(*dialog);
    ASSERT_EQ(list->childCount(), entries.size());
    listView->setFocus();
    QTest::keyClick(listView, Qt::Key_Home);
    QTest::keyClick(listView, Qt::Key_Down);
    for (int row = 0; row < entries.size(); ++row) {
        SCOPED_TRACE(row);
        QAccessibleInterface *entry = list->child(row);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(QAccessible::Name), entries[row]);
        EXPECT_EQ(entry->role(), QAccessible::ListItem);
        EXPECT_EQ(entry->childCount(), 0);
        EXPECT_EQ(entry->parent(), list);
        EXPECT_EQ(list->indexOfChild(entry), row);
        EXPECT_EQ(entry->state().selected, row == 1);
        EXPECT_EQ(entry->state().focused, row == 1);
    }
    EXPECT_EQ(list->focusChild(), list->child(1));

    // The detail view: a table whose rows are the entries, each row's cells its name and details.
    click(*dialog, "detailModeButton");
    QAccessibleInterface *details = QAccessible::queryAccessibleInterface(view(*dialog, "treeView"));
    EXPECT_EQ(details->text(QAccessible::Name), folderName);
    QAccessibleTableInterface *table = details->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), entries.size());
    EXPECT_EQ(table->columnCount(), 4);
    for (int row = 0; row < entries.size(); ++row) {
        SCOPED_TRACE(row);
        QAccessibleInterface *name = table->cellAt(row, 0);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(QAccessible::Name), entries[row]);
        EXPECT_EQ(name->tableCellInterface()->rowIndex(), row);
        EXPECT_EQ(table->cellAt(row, 3)->tableCellInterface()->rowIndex(), row);
    }

    // At the root, which has no name, the views are named by what they hold.
    auto *field = dialog->findChild<QLineEdit *>("fileNameEdit");
    field->setFocus();
    QTest::keyClicks(field, "/");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->directory().path() == QDir::rootPath(); }, 5000));
    EXPECT_EQ(list->text(QAccessible::Name), "Files");
    EXPECT_EQ(details->text(QAccessible::Name), "Files");
}

// After going to a folder that is no place, no place is current: a reader is told of none as focused.
TEST_F(DocumentFileDialogViewTest, AfterGoingToAFolderThatIsNoPlaceNoPlaceIsCurrent) {
    auto dialog = shown();
    auto *places = dialog->findChild<QListWidget *>("places");
    QListWidgetItem *home = nullptr;
    for (int row = 0; row < places->count(); ++row)
        if (places->item(row)->data(Qt::UserRole).toString() == QDir::homePath())
            home = places->item(row);
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(places->viewport(), Qt::LeftButton, {}, places->visualItemRect(home).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->directory().absolutePath() == QDir::homePath(); }));
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(places);
    ASSERT_NE(reader->focusChild(), nullptr);
    EXPECT_EQ(reader->focusChild()->text(QAccessible::Name), home->text());

    auto *field = dialog->findChild<QLineEdit *>("fileNameEdit");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, m_folder.path());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialog->directory().absolutePath() == QDir::cleanPath(m_folder.path()); }));
    EXPECT_EQ(reader->focusChild(), nullptr);
    for (int child = 0; child < reader->childCount(); ++child) {
        SCOPED_TRACE(reader->child(child)->text(QAccessible::Name).toStdString());
        EXPECT_FALSE(reader->child(child)->state().focused);
        EXPECT_FALSE(reader->child(child)->state().selected);
    }
}

namespace {

// Every element a reader finds under `element`, each asked for its name and state as a reader asks.
int walk(QAccessibleInterface *element, int depth = 0) {
    if (!element || depth > 12)
        return 0;
    int found = 1;
    std::ignore = element->text(QAccessible::Name);
    std::ignore = element->state();
    std::ignore = element->focusChild();
    if (QAccessibleTableInterface *table = element->tableInterface()) {
        std::ignore = table->selectedCells();
        std::ignore = table->selectedRows();
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                std::ignore = table->cellAt(row, column);
    }
    for (int child = 0; child < element->childCount(); ++child)
        found += walk(element->child(child), depth + 1);
    return found;
}

} // namespace

// A reader walking the dialog finds the view not shown as it is, whatever the rows did while it was hidden: no cell
// of it is one that is not there.
TEST_F(DocumentFileDialogViewTest, AReaderWalkingTheHiddenViewFindsNoCellThatIsNotThere) {
    for (const auto mode : {DocumentFileDialog::ViewMode::list, DocumentFileDialog::ViewMode::detail}) {
        SCOPED_TRACE(int(mode));
        auto dialog = shown();
        // Each view shown once, then the other.
        dialog->setViewMode(mode == DocumentFileDialog::ViewMode::list ? DocumentFileDialog::ViewMode::detail
                                                                       : DocumentFileDialog::ViewMode::list);
        QTest::qWait(20);
        dialog->setViewMode(mode);
        QTest::qWait(20);
        vorla::test::LogCapture log(QString{});
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(dialog.get());
        const auto walked = [&](const char *when) {
            SCOPED_TRACE(when);
            EXPECT_GT(walk(reader), 10);
            for (const auto &message : log.messages)
                if (message.text.contains(QLatin1String("invalid"), Qt::CaseInsensitive))
                    ADD_FAILURE() << message.text.toStdString();
            log.messages.clear();
        };
        walked("listed");
        QAbstractItemView *shownView =
            view(*dialog, mode == DocumentFileDialog::ViewMode::list ? "listView" : "treeView");
        shownView->setFocus();
        QTest::keyClick(shownView, Qt::Key_Home);
        QTest::keyClick(shownView, Qt::Key_Down);
        walked("an entry selected");
        click(*dialog, "newFolderButton");
        walked("a new folder's name asked");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::qWait(20);
        walked("the new folder given up");
        click(*dialog, "toParentButton");
        QTest::qWait(200);
        walked("gone up");
    }
}
