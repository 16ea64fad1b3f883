#include "App/Shell/DocumentFileDialog.h"

#include "App/Shell/FilePlaces.h"
#include "Platform/DiskProbe.h"
#include "Platform/FileName.h"
#include "Platform/StagingCopies.h"
#include "Platform/Volume.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>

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
    case DocumentFileDialog::Purpose::picture:
        return DocumentChoice::Purpose::chooseFile;
    case DocumentFileDialog::Purpose::moveTo:
    case DocumentFileDialog::Purpose::exportTo:
        break;
    }
    return DocumentChoice::Purpose::chooseFolder;
}

// Qt's dialog keeps its sidebar's places, the folders visited and the folder last shown among the settings every Qt
// program of the user shares, and asks the disk of each again as a dialog is made, on the GUI thread, where a disk
// that does not answer would hold the editor for ever. The places are the dialog's own, and it starts where it is
// told: Qt's are forgotten before it is made.
QWidget *forgettingQtsPlaces(QWidget *parent) {
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.beginGroup(QStringLiteral("FileDialog"));
    for (const char *key : {"shortcuts", "history", "lastVisited"})
        settings.remove(QLatin1String(key));
    return parent;
}

// The name a disk goes by for the user: its mount point's folder name, else, on the system's own disk, the folder's.
QString diskName(const QString &path) {
    const std::optional<Volume> volume = Volume::holding(path);
    const QString named = volume && volume->mountPoint != QDir::rootPath() ? volume->mountPoint : path;
    const QString name = named.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    return name.isEmpty() ? named : name;
}

} // namespace

int DocumentFileDialog::answerWaitMs = int(DiskProbe::moment.count());

DocumentFileDialog::DocumentFileDialog(QWidget *parent, Purpose purpose, const QString &folder)
    : QFileDialog(forgettingQtsPlaces(parent)), m_purpose(choicePurpose(purpose)) {
    setOption(DontUseNativeDialog);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setIconProvider(bundleIcons());
    m_name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    m_files = findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model"));
    // Qt would watch each folder listed for changes, asking its disk from the GUI thread.
    m_files->setOption(QFileSystemModel::DontWatchForChanges);
    switch (purpose) {
    case Purpose::open:
        setFileMode(ExistingFile);
        setNameFilter(tr("Icons (*.icon)"));
        setWindowTitle(tr("Open"));
        break;
    case Purpose::save:
        setAcceptMode(AcceptSave);
        setFileMode(AnyFile);
        // The document controller asks before a bundle is replaced.
        setOption(DontConfirmOverwrite);
        setNameFilter(tr("Icons (*.icon)"));
        setWindowTitle(tr("Save As"));
        connect(this, &QFileDialog::currentChanged, this, &DocumentFileDialog::nameBundlePicked);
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
    case Purpose::picture:
        setFileMode(ExistingFile);
        setWindowTitle(tr("Open"));
        break;
    }
    // The message line, empty until there is something to say: Qt's dialog has no place for one, and its rows move
    // down one for a line of its own above them.
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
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
        m_messageLine = new QLabel(this);
        m_messageLine->setObjectName(QStringLiteral("messageLine"));
        m_messageLine->setTextFormat(Qt::PlainText);
        m_messageLine->setWordWrap(true);
        m_messageLine->hide();
        grid->addWidget(m_messageLine, 0, 0, 1, columns);
        for (const Placed &entry : std::as_const(placed))
            grid->addItem(entry.item, entry.row + 1, entry.column, entry.rows, entry.columns);
    }
    // Qt's sidebar asks the disk of every place it lists, on the GUI thread, whenever the folders listed change: it
    // lists none, and the dialog's own list of places, which asks no disk, stands in its place.
    setSidebarUrls({});
    if (auto *sidebar = findChild<QWidget *>(QStringLiteral("sidebar"))) {
        sidebar->hide();
        if (auto *splitter = qobject_cast<QSplitter *>(sidebar->parentWidget())) {
            m_places = new QListWidget;
            m_places->setObjectName(QStringLiteral("places"));
            splitter->insertWidget(0, m_places);
            splitter->setCollapsible(0, false);
            showPlaces();
            const auto go = [this](QListWidgetItem *item) { goInto(item->data(Qt::UserRole).toString()); };
            connect(m_places, &QListWidget::itemClicked, this, go);
            connect(m_places, &QListWidget::itemActivated, this, go);
        }
    }
    // Back, Forward and up go where the dialog's own history says, their disk asked first; so does a folder chosen
    // from the list of the folders above this one.
    if (auto *back = findChild<QToolButton *>(QStringLiteral("backButton"))) {
        QObject::disconnect(back, SIGNAL(clicked()), this, nullptr);
        connect(back, &QToolButton::clicked, this, [this] { step(m_back, m_forward); });
    }
    if (auto *forward = findChild<QToolButton *>(QStringLiteral("forwardButton"))) {
        QObject::disconnect(forward, SIGNAL(clicked()), this, nullptr);
        connect(forward, &QToolButton::clicked, this, [this] { step(m_forward, m_back); });
    }
    if (auto *up = findChild<QToolButton *>(QStringLiteral("toParentButton"))) {
        QObject::disconnect(up, SIGNAL(clicked()), this, nullptr);
        connect(up, &QToolButton::clicked, this, &DocumentFileDialog::goUp);
    }
    if (auto *lookIn = findChild<QComboBox *>(QStringLiteral("lookInCombo"))) {
        QObject::disconnect(lookIn, nullptr, this, nullptr);
        connect(lookIn, &QComboBox::activated, this, [this, lookIn](int index) {
            // As Qt's sidebar model keeps them.
            const QUrl url = lookIn->itemData(index, Qt::UserRole + 1).toUrl();
            if (url.isLocalFile())
                goInto(QDir::cleanPath(url.toLocalFile()));
            else if (url.isValid())
                goInto(QDir::rootPath());
        });
    }
    // As a name is typed or picked, Qt checks what it names against the folder shown on its disk: when that disk has
    // stopped answering, typing another path would hold the editor for ever. The dialog checks by the letters typed
    // and the entries listed instead.
    QObject::disconnect(m_name, SIGNAL(textChanged(QString)), this, nullptr);
    connect(m_name, &QLineEdit::textChanged, this, &DocumentFileDialog::selectTyped);
    connect(m_name, &QLineEdit::textChanged, this, &DocumentFileDialog::updateAcceptButton);
    if (QItemSelectionModel *selection = findChild<QAbstractItemView *>(QStringLiteral("listView"))->selectionModel()) {
        QObject::disconnect(selection, nullptr, this, nullptr);
        connect(selection, &QItemSelectionModel::selectionChanged, this, &DocumentFileDialog::nameSelected);
        connect(selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
            updateAcceptButton();
            emit currentChanged(current.data(QFileSystemModel::FilePathRole).toString());
        });
    }
    connect(m_files, &QFileSystemModel::rootPathChanged, this, &DocumentFileDialog::shown);
    // Where to start: the folder wanted once its disk answers, else home.
    QString start = QDir::homePath();
    if (!folder.isEmpty()) {
        const QString wanted = QDir::cleanPath(folder);
        if (DiskProbe::within(wanted, QDeadlineTimer(answerWaitMs)) == DiskProbe::Answer::noAnswer)
            showNote(tr("“%1” is not answering.").arg(diskName(wanted)));
        else
            start = DocumentChoice::startFolder(wanted);
    }
    showFolder(start);
    // Qt may have been showing that folder already, as the one it remembers.
    if (m_shown.isEmpty())
        shown(directory().absolutePath());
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
            // Qt's own way into a folder activated asks its disk on the GUI thread: the dialog's goes first.
            QObject::disconnect(view, SIGNAL(activated(QModelIndex)), this, nullptr);
            connect(view, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
                if (m_files->isDir(index))
                    goInto(QDir::cleanPath(index.data(QFileSystemModel::FilePathRole).toString()));
                else
                    accept();
            });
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

DocumentFileDialog::~DocumentFileDialog() {
    // Qt's file model waits for its listing thread as it goes, and that thread may be stuck on a disk that stopped
    // answering while it listed a folder there, or a folder a disk is mounted in (listing it asks each disk mounted
    // there): such a model is let go, never destroyed.
    QSet<QString> disks = m_listed;
    for (const Volume &volume : Volume::mounted())
        if (m_listed.contains(QFileInfo(volume.mountPoint).path()))
            disks.insert(volume.mountPoint);
    QList<DiskProbe::Pending> asked;
    for (const QString &path : std::as_const(disks))
        asked.append(DiskProbe::ask(path));
    const QDeadlineTimer deadline(answerWaitMs / 2);
    const bool stuck = std::any_of(asked.begin(), asked.end(), [&](const DiskProbe::Pending &pending) {
        return pending.waitUntil(deadline) == DiskProbe::Answer::noAnswer;
    });
    // Qt shows the folder it remembers from the last dialog as it makes the next, whose disk may have stopped
    // answering by then: it remembers none (the computer).
    setDirectory(QString());
    if (stuck)
        m_files->setParent(nullptr);
}

void DocumentFileDialog::setMessage(const QString &message) {
    m_message = message;
    showNote(m_note);
}

DocumentFileDialog *DocumentFileDialog::choosePicture(QWidget *parent, const QString &folder,
                                                      const QStringList &patterns,
                                                      std::function<void(const QString &path)> chosen) {
    auto *dialog = new DocumentFileDialog(parent, Purpose::picture, folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setNameFilter(tr("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
    connect(dialog, &QDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
        if (result == QDialog::Accepted && !dialog->chosenPath().isEmpty())
            chosen(dialog->chosenPath());
    });
    dialog->open();
    return dialog;
}

void DocumentFileDialog::showNote(const QString &note) {
    m_note = note;
    if (!m_messageLine)
        return;
    QStringList lines;
    for (const QString &line : {m_message, m_note})
        if (!line.isEmpty())
            lines.append(line);
    m_messageLine->setText(lines.join(QLatin1Char('\n')));
    m_messageLine->setVisible(!lines.isEmpty());
}

void DocumentFileDialog::showPlaces() {
    const QAbstractFileIconProvider icons;
    const QString home = QDir::homePath();
    for (const QUrl &url : FilePlaces::places(FilePlaces::current())) {
        // Qt's place for the whole computer ("file:") is its disks, from "/".
        const bool computer = url.path().isEmpty();
        const QString path = computer ? QDir::rootPath() : QDir::cleanPath(url.toLocalFile());
        const bool volume = !computer && !FileName::isWithin(path, home) &&
                            Volume::holding(path).value_or(Volume{}).mountPoint == path;
        const QString name =
            computer ? tr("Computer") : path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
        auto *item = new QListWidgetItem(icons.icon(computer ? QAbstractFileIconProvider::Computer
                                                    : volume ? QAbstractFileIconProvider::Drive
                                                             : QAbstractFileIconProvider::Folder),
                                         name.isEmpty() ? path : name, m_places);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
}

void DocumentFileDialog::shown(const QString &path) {
    const QString folder = QDir::cleanPath(path);
    if (!m_steppingHistory && !m_shown.isEmpty() && m_shown != folder) {
        m_back.append(m_shown);
        m_forward.clear();
    }
    m_shown = folder;
    m_listed.insert(folder);
    if (auto *back = findChild<QToolButton *>(QStringLiteral("backButton")))
        back->setEnabled(!m_back.isEmpty());
    if (auto *forward = findChild<QToolButton *>(QStringLiteral("forwardButton")))
        forward->setEnabled(!m_forward.isEmpty());
    selectPlaceShown();
    updateAcceptButton();
}

void DocumentFileDialog::selectPlaceShown() {
    if (!m_places)
        return;
    const QSignalBlocker quiet(m_places);
    m_places->clearSelection();
    for (int row = 0; row < m_places->count(); ++row)
        if (m_places->item(row)->data(Qt::UserRole).toString() == m_shown)
            m_places->setCurrentRow(row);
}

void DocumentFileDialog::step(QStringList &from, QStringList &to) {
    if (from.isEmpty())
        return;
    const QString target = from.constLast();
    whenAnswering(target, [this, &from, &to, target] {
        if (from.isEmpty() || from.constLast() != target)
            return;
        from.removeLast();
        to.append(m_shown);
        m_steppingHistory = true;
        take(DocumentChoice::ofGoingInto(m_purpose, target));
        m_steppingHistory = false;
    });
}

void DocumentFileDialog::whenAnswering(const QString &path, std::function<void()> then) {
    const quint64 request = ++m_request;
    const DiskProbe::Pending pending = DiskProbe::ask(path);
    if (pending.waitUntil(QDeadlineTimer(answerWaitMs)) != DiskProbe::Answer::noAnswer) {
        showNote(QString());
        then();
        return;
    }
    showNote(tr("“%1” is not answering.").arg(diskName(path)));
    // The place clicked is not where the dialog is.
    selectPlaceShown();
    // An answer that comes late is followed only while the user has asked for nothing else since.
    pending.whenAnswered(this, [this, request, then = std::move(then)](DiskProbe::Answer) {
        if (request != m_request || !isVisible())
            return;
        showNote(QString());
        then();
    });
}

void DocumentFileDialog::showFolder(const QString &folder) {
    // Opening, a bundle that a save interrupted between its two renames left beside its name is put back in each
    // folder shown before it is listed, to be listed and opened as any other.
    if (m_purpose == DocumentChoice::Purpose::open)
        StagingCopies::recoverMissing(folder);
    setDirectory(folder);
}

void DocumentFileDialog::goUp() {
    const QString shownFolder = QDir::cleanPath(directory().absolutePath());
    if (shownFolder != QDir::rootPath())
        goInto(QFileInfo(shownFolder).path());
}

void DocumentFileDialog::goInto(const QString &path) {
    whenAnswering(path, [this, path] { take(DocumentChoice::ofGoingInto(m_purpose, path)); });
}

void DocumentFileDialog::done(int result) {
    // An answer still to come goes nowhere once the dialog is closed.
    ++m_request;
    QFileDialog::done(result);
}

void DocumentFileDialog::accept() {
    // Qt's own way up a folder.
    if (m_name->text() == QLatin1String(".."))
        return goInto(QDir::cleanPath(directory().absolutePath() + QStringLiteral("/..")));
    // A completion highlighted is gone into, whatever had the keys: the field, the list of completions or the dialog.
    if (QCompleter *completer = m_name->completer();
        completer && completer->popup()->isVisible() && completer->popup()->currentIndex().isValid()) {
        const QString completion =
            QDir::cleanPath(completer->popup()->currentIndex().data(QFileSystemModel::FilePathRole).toString());
        completer->popup()->hide();
        whenAnswering(completion, [this, completion] { take(DocumentChoice::ofGoingInto(m_purpose, completion)); });
        return;
    }
    QString path;
    if (const QModelIndexList rows = selectedRows(); !rows.isEmpty())
        path = rows.constFirst().data(QFileSystemModel::FilePathRole).toString();
    else if (!m_name->text().isEmpty())
        path = typedPath();
    else if (m_purpose == DocumentChoice::Purpose::chooseFolder)
        path = directory().absolutePath();
    if (path.isEmpty())
        return;
    path = QDir::cleanPath(path);
    whenAnswering(path, [this, path] { take(DocumentChoice::of(m_purpose, path)); });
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
    // Return on a completion highlighted goes into it, whichever of the list and the field has the keys: Qt would
    // complete the field and pass the Return on, which chooses a folder typed.
    if (QCompleter *completer = m_name->completer();
        completer && (watched == completer->popup() || watched == m_name) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && completer->popup()->isVisible() &&
            completer->popup()->currentIndex().isValid()) {
            accept();
            return true;
        }
    }
    for (QAbstractItemView *view : std::as_const(m_views)) {
        QModelIndex index;
        if (watched == view && event->type() == QEvent::KeyPress) {
            const auto *press = static_cast<QKeyEvent *>(event);
            const int key = press->key();
            const bool alt = press->modifiers() & Qt::AltModifier;
            // Qt's keys for up, Back and Forward, the dialog's way.
            if (key == Qt::Key_Backspace || (alt && key == Qt::Key_Up)) {
                goUp();
                return true;
            }
            if (alt && (key == Qt::Key_Left || key == Qt::Key_Right)) {
                key == Qt::Key_Left ? step(m_back, m_forward) : step(m_forward, m_back);
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                index = view->currentIndex();
        } else if (watched == view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            index = view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        }
        // A bundle, known by its name and the listing, is chosen once its disk answers, never stepped into; any other
        // folder is gone into once its disk answers.
        if (!index.isValid() || !m_files->isDir(index))
            continue;
        const QString path = QDir::cleanPath(index.data(QFileSystemModel::FilePathRole).toString());
        if (m_purpose == DocumentChoice::Purpose::chooseFile || !path.endsWith(QLatin1String(".icon"))) {
            goInto(path);
            return true;
        }
        whenAnswering(path, [this, path] {
            if (const std::optional<QString> bundle = DocumentChoice::bundleOf(path))
                take(DocumentChoice::of(m_purpose, *bundle));
            else
                take(DocumentChoice::ofGoingInto(m_purpose, path));
        });
        return true;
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
        showFolder(choice.path);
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

QModelIndexList DocumentFileDialog::selectedRows() const {
    if (m_views.isEmpty())
        return {};
    return m_views.constFirst()->selectionModel()->selectedRows();
}

void DocumentFileDialog::selectTyped() {
    // Qt selects the entry named as each letter is typed, and leaves the one named before selected unless it takes
    // the field for focused: every folder on a path typed can stay selected ("/", "~", ...), and the selection, which
    // goes before the text, would choose the first of them. Only typing is followed: a name the dialog puts in the
    // field, or a row picked, leaves the selection as it is. The entries are the ones listed: no disk is asked.
    if (!m_name->isModified() || m_views.isEmpty())
        return;
    const QString typed = m_name->text().isEmpty() ? QString() : typedPath();
    // Qt completes the name in the folder it is typed in.
    if (!typed.isEmpty())
        m_listed += {typed, QFileInfo(typed).path()};
    QAbstractItemView *view = m_views.constFirst();
    QModelIndex named;
    for (int row = 0; !typed.isEmpty() && row < m_files->rowCount(view->rootIndex()); ++row) {
        const QModelIndex entry = m_files->index(row, 0, view->rootIndex());
        if (QDir::cleanPath(entry.data(QFileSystemModel::FilePathRole).toString()) == typed) {
            named = entry;
            break;
        }
    }
    m_selectingTyped = true;
    if (named.isValid()) {
        view->selectionModel()->select(named, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollTo(named);
    } else {
        view->selectionModel()->clearSelection();
    }
    m_selectingTyped = false;
}

void DocumentFileDialog::nameSelected() {
    // A file picked is named in the field (a folder too, choosing one), unless the field is being typed into.
    QStringList names;
    for (const QModelIndex &row : selectedRows())
        if (m_purpose == DocumentChoice::Purpose::chooseFolder || !m_files->isDir(row))
            names.append(row.data().toString());
    if (names.size() == 1 && !m_selectingTyped && !m_name->hasFocus() && m_name->isVisible())
        m_name->setText(names.constFirst());
    updateAcceptButton();
}

QPushButton *DocumentFileDialog::acceptButton() const {
    auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    return buttons ? buttons->button(acceptMode() == AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open)
                   : nullptr;
}

void DocumentFileDialog::updateAcceptButton() {
    QPushButton *button = acceptButton();
    if (!button)
        return;
    const QModelIndexList rows = selectedRows();
    button->setEnabled(!rows.isEmpty() || !m_name->text().isEmpty() ||
                       m_purpose == DocumentChoice::Purpose::chooseFolder);
    if (m_purpose != DocumentChoice::Purpose::save)
        return;
    // Saving, a folder picked is gone into; a bundle picked, or a name typed, is saved.
    const bool intoFolder =
        !rows.isEmpty() && m_files->isDir(rows.constFirst()) &&
        !rows.constFirst().data(QFileSystemModel::FilePathRole).toString().endsWith(QLatin1String(".icon"));
    button->setText(intoFolder ? tr("&Open") : tr("&Save"));
}

void DocumentFileDialog::nameBundlePicked(const QString &path) {
    if (m_name->hasFocus())
        return;
    // A bundle by its name and the listing: the folder shown may be on a disk that has stopped answering.
    if (path.endsWith(QLatin1String(".icon")) && m_files->isDir(m_files->index(path))) {
        m_pickedName = QFileInfo(path).fileName();
        m_name->setText(m_pickedName);
    } else if (!m_pickedName.isEmpty() && m_name->text() == m_pickedName) {
        // Away from the bundle picked, the field proposes the new name again.
        m_name->setText(m_proposedName);
    }
}

} // namespace vorla
