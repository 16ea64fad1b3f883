#include "App/Shell/DocumentFileDialog.h"

#include "App/Shell/FilePlaces.h"
#include "Platform/StagingCopies.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>

namespace vorla {

namespace {

// Asked of every entry listed: by its path first, which costs no copy of its name.
bool isBundle(const QFileInfo &info) {
    return info.filePath().endsWith(QLatin1String(".icon")) && info.isDir();
}

// Bundles show as documents: the application's icon, and "Icon" as their kind.
class BundleIcons : public QFileIconProvider {
public:
    BundleIcons()
        : m_bundle(QApplication::windowIcon().isNull() ? QFileIconProvider::icon(File) : QApplication::windowIcon()) {}

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override {
        return isBundle(info) ? m_bundle : QFileIconProvider::icon(info);
    }
    QString type(const QFileInfo &info) const override {
        return isBundle(info) ? QApplication::translate("DocumentFileDialog", "Icon") : QFileIconProvider::type(info);
    }

private:
    QIcon m_bundle;
};

// Shared by every dialog and never destroyed: Qt's listing thread may still ask it for an icon while a dialog goes.
QAbstractFileIconProvider *bundleIcons() {
    static auto *provider = new BundleIcons;
    return provider;
}

// Choosing a folder, the names of the folders listed: every name but a bundle's (one ending in ".icon"), as the file
// model's name patterns, which it checks once for each entry as the entry comes. A proxy model leaving bundles out
// would be asked again for every row each time Qt lays out its list, as it does with each batch of a large folder's
// listing.
const QStringList folderTargets = {
    QStringLiteral("*[!n]"),    QStringLiteral("*[!o]n"),    QStringLiteral("*[!c]on"),
    QStringLiteral("*[!i]con"), QStringLiteral("*[!.]icon"), QStringLiteral("n"),
    QStringLiteral("on"),       QStringLiteral("con"),       QStringLiteral("icon"),
};

DocumentChoice::Purpose choicePurpose(DocumentFileDialog::Purpose purpose) {
    switch (purpose) {
    case DocumentFileDialog::Purpose::open:
        return DocumentChoice::Purpose::open;
    case DocumentFileDialog::Purpose::save:
        return DocumentChoice::Purpose::save;
    case DocumentFileDialog::Purpose::moveTo:
    case DocumentFileDialog::Purpose::exportTo:
        break;
    }
    return DocumentChoice::Purpose::chooseFolder;
}

} // namespace

DocumentFileDialog::DocumentFileDialog(QWidget *parent, Purpose purpose, const QString &folder)
    : QFileDialog(parent), m_purpose(choicePurpose(purpose)) {
    setOption(DontUseNativeDialog);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setIconProvider(bundleIcons());
    m_name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    m_files = findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model"));
    switch (purpose) {
    case Purpose::open:
        setFileMode(ExistingFile);
        setNameFilter(tr("Icons (*.icon)"));
        setWindowTitle(tr("Open"));
        // A bundle that a save interrupted between its two renames left beside its name is put back in each folder
        // shown (the first one too), to be listed and opened as any other; Qt's watch of the folder lists it.
        connect(m_files, &QFileSystemModel::rootPathChanged, this,
                [](const QString &path) { StagingCopies::recoverMissing(path); });
        break;
    case Purpose::save:
        setAcceptMode(AcceptSave);
        setFileMode(AnyFile);
        // The document controller asks before a bundle is replaced.
        setOption(DontConfirmOverwrite);
        setNameFilter(tr("Icons (*.icon)"));
        setWindowTitle(tr("Save As"));
        connect(this, &QFileDialog::currentChanged, this, &DocumentFileDialog::nameBundlePicked);
        connect(m_name, &QLineEdit::textChanged, this, &DocumentFileDialog::relabelSave);
        break;
    case Purpose::moveTo:
    case Purpose::exportTo:
        setFileMode(Directory);
        setOption(ShowDirsOnly);
        // Qt's dialog choosing a folder has its file model check the name patterns against files only
        // (QDir::AllDirs); they are checked as the bundles' names are, letter case included.
        m_files->setFilter((m_files->filter() & ~QDir::AllDirs) | QDir::CaseSensitive);
        m_files->setNameFilterDisables(false);
        m_files->setNameFilters(folderTargets);
        if (purpose == Purpose::exportTo)
            setLabelText(Accept, tr("Export"));
        setWindowTitle(purpose == Purpose::moveTo ? tr("Move To") : tr("Export"));
        break;
    }
    setSidebarUrls(FilePlaces::places(FilePlaces::current()));
    setDirectory(DocumentChoice::startFolder(folder));
    // Room for the places' names and a few columns; a wider sidebar the user made stays.
    resize(std::max(width(), 780), std::max(height(), 480));
    if (auto *splitter = findChild<QSplitter *>(QStringLiteral("splitter"));
        splitter && splitter->sizes().value(0) < 150)
        splitter->setSizes({150, width() - 150});

    // Qt offers hidden entries in the context menu only; file managers and the desktop's choosers use Ctrl+H.
    if (QAction *hidden = findChild<QAction *>(QStringLiteral("qt_show_hidden_action"))) {
        hidden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
        addAction(hidden);
    }
    // Nothing listed is deleted, renamed or moved from here: Qt's Delete removes a folder with everything in it, past
    // the Trash, and a bundle renamed or dragged into a folder leaves its window saving to where it no longer is.
    // New Folder still names the folder it makes, which it opens for editing itself.
    for (const char *name : {"qt_delete_action", "qt_rename_action"})
        if (QAction *action = findChild<QAction *>(QLatin1String(name)))
            action->setVisible(false);
    for (const char *name : {"listView", "treeView"}) {
        if (auto *view = findChild<QAbstractItemView *>(QLatin1String(name))) {
            m_views.append(view);
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->setDragDropMode(QAbstractItemView::NoDragDrop);
            for (QShortcut *shortcut : view->findChildren<QShortcut *>(Qt::FindDirectChildrenOnly))
                if (shortcut->key() == QKeySequence(Qt::Key_Delete))
                    shortcut->setEnabled(false);
        }
    }
    m_name->installEventFilter(this);
    connect(m_name, &QLineEdit::textChanged, this, &DocumentFileDialog::selectOnlyTyped);
    if (QCompleter *completer = m_name->completer())
        completer->popup()->installEventFilter(this);
    // Any other way into a folder the user may not see into (a place, Back) says why it shows nothing.
    connect(m_files, &QFileSystemModel::rootPathChanged, this, [this](const QString &path) {
        if (const std::optional<QString> denial = DocumentChoice::listingDenial(path))
            take({DocumentChoice::Step::refuse, QString(), *denial});
    });
    // Any other way into a bundle (a place or a recent folder naming one) ends the same as choosing it.
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString &path) {
        if (DocumentChoice::bundleOf(path))
            take(DocumentChoice::of(m_purpose, path));
    });
}

void DocumentFileDialog::proposeName(const QString &name) {
    m_proposedName = name;
    m_name->setText(name);
    // The name without its extension, ready to be typed over.
    m_name->setSelection(0, name.endsWith(QLatin1String(".icon")) ? name.size() - 5 : name.size());
}

void DocumentFileDialog::setMessage(const QString &message) {
    // Qt's dialog has no place for a message: its rows move down one for a line of its own above them.
    auto *grid = qobject_cast<QGridLayout *>(layout());
    if (!grid)
        return;
    struct Placed {
        QLayoutItem *item;
        int row, column, rows, columns;
    };
    QList<Placed> placed;
    int columns = 1;
    while (grid->count() > 0) {
        Placed entry{};
        grid->getItemPosition(0, &entry.row, &entry.column, &entry.rows, &entry.columns);
        entry.item = grid->takeAt(0);
        columns = std::max(columns, entry.column + entry.columns);
        placed.append(entry);
    }
    auto *label = new QLabel(message, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    grid->addWidget(label, 0, 0, 1, columns);
    for (const Placed &entry : std::as_const(placed))
        grid->addItem(entry.item, entry.row + 1, entry.column, entry.rows, entry.columns);
}

void DocumentFileDialog::accept() {
    // Qt's own way up a folder.
    if (m_name->text() == QLatin1String(".."))
        return QFileDialog::accept();
    const QStringList files = selectedFiles();
    if (!files.isEmpty())
        take(DocumentChoice::of(m_purpose, QDir::cleanPath(files.constFirst())));
}

bool DocumentFileDialog::eventFilter(QObject *watched, QEvent *event) {
    // Without a window manager, keys reach the window under the pointer, which the system did not make the active one
    // (a dialog just shown, or one a message has just left): Qt, taking the field for unfocused, leaves each folder on
    // a path typed selected (the selection goes before the text: the first of them is chosen) and, choosing a folder,
    // writes the folder selected over what is typed. The window typed into is the active one.
    if (watched == m_name && event->type() == QEvent::KeyPress && !isActiveWindow()) {
        QApplication::setActiveWindow(this);
        activateWindow();
    }
    if (QCompleter *completer = m_name->completer();
        completer && watched == completer->popup() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QModelIndex completion = completer->popup()->currentIndex();
        // Qt would complete the field and pass the Return on to it, which chooses a folder typed.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && completion.isValid()) {
            completer->popup()->hide();
            take(DocumentChoice::ofGoingInto(
                m_purpose, QDir::cleanPath(completion.data(QFileSystemModel::FilePathRole).toString())));
            return true;
        }
    }
    for (QAbstractItemView *view : std::as_const(m_views)) {
        QModelIndex index;
        if (watched == view && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                index = view->currentIndex();
        } else if (watched == view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            index = view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        }
        if (!index.isValid())
            continue;
        const QString path = index.data(QFileSystemModel::FilePathRole).toString();
        if (const std::optional<QString> bundle = DocumentChoice::bundleOf(path)) {
            take(DocumentChoice::of(m_purpose, *bundle));
            return true;
        }
        // Nor is a folder the user may not see into gone into: Qt would show it empty.
        if (const std::optional<QString> denial = DocumentChoice::listingDenial(path)) {
            take({DocumentChoice::Step::refuse, QString(), *denial});
            return true;
        }
    }
    return QFileDialog::eventFilter(watched, event);
}

void DocumentFileDialog::take(const DocumentChoice &choice) {
    switch (choice.step) {
    case DocumentChoice::Step::choose:
        // Refused or not confirmed, the choice is made again from where the user was: beside the bundle, when a place
        // naming it was entered.
        if (m_check && !m_check(this, choice.path)) {
            if (m_purpose != DocumentChoice::Purpose::chooseFolder &&
                QDir::cleanPath(directory().absolutePath()) == choice.path)
                setDirectory(QFileInfo(choice.path).absolutePath());
            break;
        }
        m_chosen = choice.path;
        QDialog::accept();
        break;
    case DocumentChoice::Step::showFolder: {
        // A folder named in the field has been gone into: the field is free again (saving, for the name proposed).
        const bool named = typedPath() == choice.path;
        setDirectory(choice.path);
        if (m_purpose != DocumentChoice::Purpose::save)
            m_name->clear();
        else if (named)
            m_name->setText(m_proposedName);
        // Nothing is being typed any more: no completions hang below the emptied field.
        if (QCompleter *completer = m_name->completer())
            completer->popup()->hide();
        break;
    }
    case DocumentChoice::Step::refuse: {
        auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), choice.problem, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->open();
        break;
    }
    }
}

QString DocumentFileDialog::typedPath() const {
    QString typed = m_name->text();
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        typed.replace(0, 1, QDir::homePath());
    return QDir::cleanPath(directory().absoluteFilePath(typed));
}

void DocumentFileDialog::selectOnlyTyped() {
    // Qt selects the entry named as each letter is typed, and leaves the one named before selected unless it takes
    // the field for focused: every folder on a path typed can stay selected ("/", "~", ...), and the selection, which
    // goes before the text, chooses the first of them. Only typing is followed: a name the dialog puts in the field,
    // or a row picked, leaves the selection as it is.
    if (!m_name->isModified() || m_name->text().isEmpty())
        return;
    const QString typed = typedPath();
    QItemSelectionModel *selection = m_views.constFirst()->selectionModel();
    for (const QModelIndex &row : selection->selectedRows())
        if (QDir::cleanPath(row.data(QFileSystemModel::FilePathRole).toString()) != typed)
            selection->select(row, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void DocumentFileDialog::nameBundlePicked(const QString &path) {
    if (m_name->hasFocus())
        return;
    if (DocumentChoice::bundleOf(path) == path) {
        m_pickedName = QFileInfo(path).fileName();
        m_name->setText(m_pickedName);
    } else if (!m_pickedName.isEmpty() && m_name->text() == m_pickedName) {
        // Away from the bundle picked, the field proposes the new name again.
        m_name->setText(m_proposedName);
    }
}

void DocumentFileDialog::relabelSave() {
    // Qt's button reads "Open" while a folder is picked; a bundle picked is saved over.
    const QStringList files = selectedFiles();
    auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QPushButton *save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
    if (save && !files.isEmpty() && DocumentChoice::bundleOf(QDir::cleanPath(files.constFirst())))
        save->setText(tr("&Save"));
}

} // namespace vorla
