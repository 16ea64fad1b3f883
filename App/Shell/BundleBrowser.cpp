#include "App/Shell/BundleBrowser.h"

#include "Platform/FileName.h"
#include "Platform/FileTree.h"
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
#include <QMessageBox>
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

bool isFolder(const std::optional<struct stat> &status) {
    return status && S_ISDIR(status->st_mode);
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

BundleBrowser::BundleBrowser(QWidget *parent, Purpose purpose, const QString &folder, const QString &proposedName)
    : QDialog(parent), m_purpose(purpose), m_up(new QToolButton(this)), m_location(new QLineEdit(this)),
      m_entries(new QTreeWidget(this)), m_problem(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Cancel, this)) {
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    QPushButton *acceptButton = nullptr;
    switch (purpose) {
    case Purpose::open:
        setWindowTitle(tr("Open"));
        acceptButton = m_buttons->addButton(QDialogButtonBox::Open);
        break;
    case Purpose::save:
        setWindowTitle(tr("Save As"));
        acceptButton = m_buttons->addButton(QDialogButtonBox::Save);
        m_name = new QLineEdit(proposedName, this);
        m_name->setAccessibleName(tr("Name"));
        break;
    case Purpose::chooseFolder:
        setWindowTitle(tr("Move To"));
        acceptButton = m_buttons->addButton(tr("Choose"), QDialogButtonBox::AcceptRole);
        break;
    }
    acceptButton->setDefault(true);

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

    m_entries->setAccessibleName(purpose == Purpose::chooseFolder ? tr("Folders") : tr("Folders and Icons"));
    m_entries->setHeaderLabels({tr("Name"), tr("Date Modified")});
    m_entries->setRootIsDecorated(false);
    m_entries->setUniformRowHeights(true);
    m_entries->setSortingEnabled(true);
    m_entries->sortByColumn(nameColumn, Qt::AscendingOrder);
    m_entries->header()->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    m_entries->header()->setSectionResizeMode(modifiedColumn, QHeaderView::ResizeToContents);
    m_entries->header()->setStretchLastSection(false);
    m_entries->installEventFilter(this);
    connect(m_entries, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { activate(item); });
    // Choosing an entry drops a path half typed: the field names the folder again.
    connect(m_entries, &QTreeWidget::currentItemChanged, this,
            [this] { m_location->setText(FileName::displayed(m_folder)); });
    if (m_name) {
        // A bundle clicked is the one to save over; a name that is not UTF-8 could not be typed back, so it stays
        // out of the field (Return or a double click on the row saves over it by its bytes).
        connect(m_entries, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
            const QString name = item->data(nameColumn, entryRole).toString();
            if (isBundleName(name) && FileName::displayed(name) == name)
                m_name->setText(name);
        });
    }

    m_problem->setWordWrap(true);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problem->hide();

    connect(m_buttons, &QDialogButtonBox::accepted, this, &BundleBrowser::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &BundleBrowser::reject);

    auto *layout = new QVBoxLayout(this);
    if (m_name) {
        auto *nameRow = new QHBoxLayout;
        auto *label = new QLabel(tr("Save As:"), this);
        label->setBuddy(m_name);
        nameRow->addWidget(label);
        nameRow->addWidget(m_name, 1);
        layout->addLayout(nameRow);
    }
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
    if (m_name) {
        m_name->setFocus();
        // The name without its extension, ready to be typed over.
        m_name->setSelection(0, isBundleName(proposedName) ? proposedName.size() - 5 : proposedName.size());
    } else {
        m_entries->setFocus();
    }
}

bool BundleBrowser::showFolder(const QString &shown) {
    const QString folder = FileName::absolute(shown);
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
        // Hidden entries stay hidden, as in every file dialog; files other than bundles cannot be opened, and a
        // bundle is not a folder to move another into.
        const bool bundle = isBundleName(entry.name);
        if (!entry.isFolder || entry.name.startsWith(QLatin1Char('.')) ||
            (bundle && m_purpose == Purpose::chooseFolder))
            continue;
        auto *item = new EntryItem(m_entries);
        item->setText(nameColumn, FileName::displayed(entry.name));
        item->setData(nameColumn, entryRole, entry.name);
        item->setIcon(nameColumn, bundle ? bundleIcon : folderIcon);
        item->setText(modifiedColumn, QLocale().toString(entry.modified, QLocale::ShortFormat));
        item->setData(modifiedColumn, entryRole, entry.modified);
    }
    if (QTreeWidgetItem *first = m_entries->topLevelItem(0)) {
        // Opening, the first entry is ready for Return. Otherwise nothing is selected, so that Save keeps to its
        // name and Choose to the folder shown until the user picks an entry.
        if (m_purpose == Purpose::open)
            m_entries->setCurrentItem(first);
        else
            m_entries->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
    }
    return true;
}

void BundleBrowser::accept() {
    if (locationEdited())
        return openPath(resolved(m_location->text()));
    const QTreeWidgetItem *item = m_entries->currentItem();
    const bool selected = item && item->isSelected();
    switch (m_purpose) {
    case Purpose::open:
        if (selected)
            activate(item);
        break;
    case Purpose::save:
        if (!m_name->text().trimmed().isEmpty())
            save(resolved(m_name->text()));
        break;
    case Purpose::chooseFolder:
        choose(selected ? pathOf(item) : m_folder);
        break;
    }
}

bool BundleBrowser::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == m_entries && key == Qt::Key_Backspace) {
        goUp();
        return true;
    }
    // Saving or choosing a folder, Return acts on the entry picked, else on the name or the folder shown.
    if (watched == m_entries && enter && m_purpose != Purpose::open) {
        const QTreeWidgetItem *item = m_entries->currentItem();
        if (item && item->isSelected()) {
            activate(item);
            return true;
        }
    }
    // Return in the field goes where it names, even the folder shown, rather than to the selection.
    if (watched == m_location && enter) {
        openPath(resolved(m_location->text()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void BundleBrowser::openPath(const QString &path) {
    const std::optional<struct stat> status = FileTree::status(path);
    if (isFolder(status) && !isBundleName(path)) {
        showFolder(path);
        return;
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash > 0 ? path.left(slash) : path;
    const bool bundleFile =
        status && S_ISREG(status->st_mode) && lastName(path) == QLatin1String("icon.json") && isBundleName(folder);
    const QString name = FileName::displayed(lastName(path));
    if (!status)
        return showProblem(tr("There is nothing named “%1” there.").arg(name));
    if (m_purpose == Purpose::open && (isFolder(status) || bundleFile))
        return choose(bundleFile ? folder : path);
    if (m_purpose == Purpose::save && isFolder(status))
        return save(path);
    showProblem(m_purpose == Purpose::open ? tr("“%1” is not an icon or a folder.").arg(name)
                                           : tr("“%1” is not a folder.").arg(name));
}

void BundleBrowser::activate(const QTreeWidgetItem *item) {
    const QString path = pathOf(item);
    if (!isBundleName(path)) {
        showFolder(path);
        return;
    }
    if (m_purpose == Purpose::open)
        openPath(path);
    else if (m_purpose == Purpose::save)
        save(path);
}

void BundleBrowser::save(const QString &path) {
    // A folder named is one to save into, as in every save dialog; the name is then for the user to give.
    if (isFolder(FileTree::status(path)) && !isBundleName(path)) {
        if (showFolder(path))
            m_name->clear();
        return;
    }
    const QString target = isBundleName(path) ? path : path + QStringLiteral(".icon");
    // A link that leads nowhere still takes up the name.
    if (FileTree::status(target, FileTree::Links::keep)) {
        const auto answer = QMessageBox::question(
            this, tr("Replace"),
            tr("“%1” already exists. Do you want to replace it?").arg(FileName::displayed(lastName(target))),
            QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Yes)
            return;
    }
    choose(target);
}

void BundleBrowser::choose(const QString &path) {
    m_chosen = path;
    QDialog::accept();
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

QString BundleBrowser::pathOf(const QTreeWidgetItem *item) const {
    return joined(m_folder, item->data(nameColumn, entryRole).toString());
}

QString BundleBrowser::resolved(const QString &typed) const {
    // Shown, a name that is not UTF-8 has lost its bytes.
    if (typed == FileName::displayed(m_folder))
        return m_folder;
    QString path = typed.trimmed();
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (!path.startsWith(QLatin1Char('/')))
        path = joined(m_folder, path);
    return QDir::cleanPath(path);
}

bool BundleBrowser::locationEdited() const {
    return m_location->text() != FileName::displayed(m_folder);
}

void BundleBrowser::showProblem(const QString &text) {
    m_problem->setText(text);
    m_problem->show();
}

} // namespace vorla
