#include "App/Shell/BundleBrowser.h"

#include "Platform/FileName.h"
#include "Platform/FolderListing.h"

#include <QApplication>
#include <QCollator>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <sys/stat.h>

namespace vorla {

namespace {

constexpr int nameColumn = 0;
constexpr int modifiedColumn = 1;
// The entry's name as the disk has it (the text shown may have lost bytes), and its date.
constexpr int entryRole = Qt::UserRole;

bool isBundleName(const QString &name) {
    return name.endsWith(QLatin1String(".icon"));
}

QString joined(const QString &folder, const QString &name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString lastName(const QString &path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 || path.size() == 1 ? path : path.mid(slash + 1);
}

// Through FileName: Qt would not find a path that is not UTF-8.
std::optional<struct stat> statusOf(const QString &path) {
    const std::optional<QByteArray> native = FileName::encode(path);
    struct stat status;
    if (!native || ::stat(native->constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// Names in the order people sort them (numbers by value, case aside); dates by time.
class EntryItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : nameColumn;
        if (column == modifiedColumn)
            return data(modifiedColumn, entryRole).toDateTime() < other.data(modifiedColumn, entryRole).toDateTime();
        static const QCollator collator = [] {
            QCollator made;
            made.setNumericMode(true);
            made.setCaseSensitivity(Qt::CaseInsensitive);
            return made;
        }();
        return collator.compare(text(nameColumn), other.text(nameColumn)) < 0;
    }
};

} // namespace

BundleBrowser::BundleBrowser(QWidget *parent, const QString &folder)
    : QDialog(parent), m_up(new QToolButton(this)), m_location(new QLineEdit(this)), m_entries(new QTreeWidget(this)),
      m_problem(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(tr("Open"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    m_up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    m_up->setToolTip(tr("Enclosing Folder"));
    m_up->setAccessibleName(tr("Enclosing Folder"));
    connect(m_up, &QToolButton::clicked, this, &BundleBrowser::goUp);
    auto *home = new QToolButton(this);
    home->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    home->setToolTip(tr("Home"));
    home->setAccessibleName(tr("Home"));
    connect(home, &QToolButton::clicked, this, [this] { showFolder(QDir::homePath()); });
    m_location->setAccessibleName(tr("Location"));
    m_location->installEventFilter(this);
    // In the order they are shown: the Home button is made after the fields.
    setTabOrder(m_up, home);
    setTabOrder(home, m_location);
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_up);
    bar->addWidget(home);
    bar->addWidget(m_location, 1);

    m_entries->setAccessibleName(tr("Folders and Icons"));
    m_entries->setHeaderLabels({tr("Name"), tr("Date Modified")});
    m_entries->setRootIsDecorated(false);
    m_entries->setUniformRowHeights(true);
    m_entries->setSortingEnabled(true);
    m_entries->sortByColumn(nameColumn, Qt::AscendingOrder);
    m_entries->header()->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    m_entries->header()->setSectionResizeMode(modifiedColumn, QHeaderView::ResizeToContents);
    m_entries->header()->setStretchLastSection(false);
    m_entries->installEventFilter(this);
    // Return reaches the default button, whose accept() opens the selection: a double click does the same.
    connect(m_entries, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { openItem(item); });
    // Choosing an entry drops a path half typed: the field names the folder again.
    connect(m_entries, &QTreeWidget::currentItemChanged, this,
            [this] { m_location->setText(FileName::displayed(m_folder)); });

    m_problem->setWordWrap(true);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problem->hide();

    connect(m_buttons, &QDialogButtonBox::accepted, this, &BundleBrowser::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &BundleBrowser::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_entries, 1);
    layout->addWidget(m_problem);
    layout->addWidget(m_buttons);

    auto *up = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this);
    connect(up, &QShortcut::activated, this, &BundleBrowser::goUp);
    auto *location = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(location, &QShortcut::activated, this, [this] {
        m_location->setFocus(Qt::ShortcutFocusReason);
        m_location->selectAll();
    });

    resize(720, 460);
    if (!showFolder(folder) && !showFolder(QDir::homePath()))
        showFolder(QDir::rootPath());
    m_entries->setFocus();
}

bool BundleBrowser::showFolder(const QString &shown) {
    // A string operation, unlike QDir's: the bytes of a name that is not UTF-8 stay.
    const QString folder = QDir::cleanPath(QDir::isAbsolutePath(shown) ? shown : joined(QDir::currentPath(), shown));
    const FolderListing listing = FolderListing::of(folder);
    if (listing.error() != 0) {
        showProblem(tr("The folder “%1” can't be read: %2")
                        .arg(FileName::displayed(lastName(folder)), qt_error_string(listing.error())));
        return false;
    }
    m_folder = folder;
    m_location->setText(FileName::displayed(folder));
    m_up->setEnabled(folder != QDir::rootPath());
    m_problem->hide();
    m_entries->clear();
    const QIcon folderIcon = QFileIconProvider().icon(QFileIconProvider::Folder);
    const QIcon bundleIcon = QApplication::windowIcon().isNull() ? QFileIconProvider().icon(QFileIconProvider::File)
                                                                 : QApplication::windowIcon();
    for (const FolderListing::Entry &entry : listing.entries()) {
        // Hidden entries stay hidden, as in every file dialog; files other than bundles cannot be opened.
        if (!entry.isFolder || entry.name.startsWith(QLatin1Char('.')))
            continue;
        auto *item = new EntryItem(m_entries);
        item->setText(nameColumn, FileName::displayed(entry.name));
        item->setData(nameColumn, entryRole, entry.name);
        item->setIcon(nameColumn, isBundleName(entry.name) ? bundleIcon : folderIcon);
        item->setText(modifiedColumn, QLocale().toString(entry.modified, QLocale::ShortFormat));
        item->setData(modifiedColumn, entryRole, entry.modified);
    }
    if (QTreeWidgetItem *first = m_entries->topLevelItem(0))
        m_entries->setCurrentItem(first);
    return true;
}

void BundleBrowser::accept() {
    if (m_location->text() != FileName::displayed(m_folder))
        return openPath(typedPath());
    if (const QTreeWidgetItem *item = m_entries->currentItem(); item && item->isSelected())
        openItem(item);
}

bool BundleBrowser::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == m_entries && key == Qt::Key_Backspace) {
        goUp();
        return true;
    }
    // Return in the field opens what it names, even the folder shown, rather than the selection.
    if (watched == m_location && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        openPath(typedPath());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void BundleBrowser::openPath(const QString &path) {
    const std::optional<struct stat> status = statusOf(path);
    if (status && S_ISDIR(status->st_mode) && !isBundleName(path)) {
        showFolder(path);
        return;
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash > 0 ? path.left(slash) : path;
    const bool bundleFile =
        status && S_ISREG(status->st_mode) && lastName(path) == QLatin1String("icon.json") && isBundleName(folder);
    if (status && (S_ISDIR(status->st_mode) || bundleFile)) {
        m_chosen = bundleFile ? folder : path;
        QDialog::accept();
        return;
    }
    showProblem(status ? tr("“%1” is not an icon or a folder.").arg(FileName::displayed(lastName(path)))
                       : tr("There is nothing named “%1” there.").arg(FileName::displayed(lastName(path))));
}

void BundleBrowser::openItem(const QTreeWidgetItem *item) {
    openPath(joined(m_folder, item->data(nameColumn, entryRole).toString()));
}

void BundleBrowser::goUp() {
    if (m_folder == QDir::rootPath())
        return;
    const QString left = lastName(m_folder);
    const qsizetype slash = m_folder.lastIndexOf(QLatin1Char('/'));
    if (!showFolder(slash > 0 ? m_folder.left(slash) : QDir::rootPath()))
        return;
    // Back where the user came from.
    for (int row = 0; row < m_entries->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = m_entries->topLevelItem(row);
        if (item->data(nameColumn, entryRole).toString() == left)
            m_entries->setCurrentItem(item);
    }
}

QString BundleBrowser::typedPath() const {
    // Shown, a name that is not UTF-8 has lost its bytes.
    if (m_location->text() == FileName::displayed(m_folder))
        return m_folder;
    QString typed = m_location->text().trimmed();
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        typed = QDir::homePath() + typed.mid(1);
    if (!typed.startsWith(QLatin1Char('/')))
        typed = joined(m_folder, typed);
    return QDir::cleanPath(typed);
}

void BundleBrowser::showProblem(const QString &text) {
    m_problem->setText(text);
    m_problem->show();
}

} // namespace vorla
