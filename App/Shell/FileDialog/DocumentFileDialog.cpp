#include "App/Shell/FileDialog/DocumentFileDialog.h"

#include "App/Shell/FileDialog/FilePlaces.h"
#include "App/Shell/FileDialog/FolderListView.h"
#include "App/Shell/FileDialog/FolderModel.h"
#include "App/Shell/FileDialog/NewFolderPopup.h"
#include "App/Shell/FileDialog/QuietWhileHidden.h"
#include "App/Shell/NamedComboBox.h"
#include "App/Shell/QueuedResult.h"
#include "App/Shell/Settings.h"
#include "Platform/DiskProbe.h"
#include "Platform/DiskWork.h"
#include "Platform/FileName.h"
#include "Platform/StagingCopies.h"
#include "Platform/Volume.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>

#include <sys/stat.h>

namespace vorla {

namespace {

QPointer<Settings> rememberedView;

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

// The name a disk goes by for the user: its mount point's folder name, else, on the system's own disk, the folder's.
QString diskName(const QString &path) {
    const std::optional<Volume> volume = Volume::holding(path);
    const QString named = volume && volume->mountPoint != QDir::rootPath() ? volume->mountPoint : path;
    const QString name = named.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    return FileName::displayed(name.isEmpty() ? named : name);
}

// The note for a folder whose disk does not answer.
QString notAnswering(const QString &path) {
    return DocumentFileDialog::tr("“%1” is not answering.").arg(diskName(path));
}

// The note that tells, once, of the copies that stopped moves left in the folder shown and that are kept there for the
// user: where each is, and why.
QString keptNote(const QList<StagingCopies::Kept> &kept) {
    QStringList sentences;
    for (const StagingCopies::Kept &copy : kept)
        sentences << DocumentFileDialog::tr("A copy of “%1” that a move did not finish is kept here, hidden, as “%2”: "
                                            "its original is not at “%3”.")
                         .arg(FileName::displayed(FileName::decode(copy.name)),
                              FileName::displayed(FileName::decode(copy.copy)),
                              FileName::displayed(FileName::decode(copy.original)));
    return sentences.join(QLatin1Char(' '));
}

QString parentOf(const QString &path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.left(slash) : QDir::rootPath();
}

// Completes the name typed after the last "/" of the field from the entries of the folder before it, which the
// dialog lists.
class NameCompleter : public QCompleter {
public:
    using QCompleter::QCompleter;

    QStringList splitPath(const QString &path) const override {
        return {path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)};
    }
    QString pathFromIndex(const QModelIndex &index) const override {
        const auto *field = qobject_cast<QLineEdit *>(widget());
        const QString typed = field ? field->text() : QString();
        return typed.left(typed.lastIndexOf(QLatin1Char('/')) + 1) + index.data(Qt::EditRole).toString();
    }
};

} // namespace

int DocumentFileDialog::answerWaitMs = int(DiskProbe::moment.count());

DocumentFileDialog::DocumentFileDialog(QWidget *parent, Purpose purpose, const QString &folder)
    : QDialog(parent), m_purpose(choicePurpose(purpose)), m_saving(purpose == Purpose::save),
      m_files(new FolderModel(this)), m_completions(new FolderModel(this)),
      m_completer(new NameCompleter(m_completions, this)), m_name(new QLineEdit(this)), m_messageLine(new QLabel(this)),
      m_noteLine(new QLabel(this)), m_fileTypes(new QLabel(this)), m_places(new QListWidget(this)),
      m_lookIn(new NamedComboBox(this)), m_back(new QToolButton(this)), m_forward(new QToolButton(this)),
      m_up(new QToolButton(this)), m_stack(new QStackedWidget(this)), m_list(new FolderListView(this)),
      m_details(new QuietWhileHidden<QTreeView>(this)),
      m_buttons(new QDialogButtonBox(
          (m_saving ? QDialogButtonBox::Save : QDialogButtonBox::Open) | QDialogButtonBox::Cancel, this)) {
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setSizeGripEnabled(true);
    m_files->setObjectName(QStringLiteral("folderModel"));
    m_completions->setObjectName(QStringLiteral("completionModel"));
    for (FolderModel *model : {m_files, m_completions})
        model->setFoldersOnly(m_purpose == DocumentChoice::Purpose::chooseFolder);
    // A folder shown, not one merely completed in: a path typed is put back as it is opened.
    m_files->setRecoversCopies(m_purpose == DocumentChoice::Purpose::open);
    switch (purpose) {
    case Purpose::open:
    case Purpose::save:
        for (FolderModel *model : {m_files, m_completions})
            model->setNameFilters({QStringLiteral("*.icon")});
        m_fileTypes->setText(tr("Icons (*.icon)"));
        setWindowTitle(m_saving ? tr("Save As") : tr("Open"));
        break;
    case Purpose::moveTo:
    case Purpose::exportTo:
        m_fileTypes->setText(tr("Folders"));
        setAcceptLabel(purpose == Purpose::moveTo ? tr("&Move") : tr("Export"));
        setWindowTitle(purpose == Purpose::moveTo ? tr("Move To") : tr("Export"));
        break;
    case Purpose::picture:
        setWindowTitle(tr("Open"));
        break;
    }

    m_messageLine->setObjectName(QStringLiteral("messageLine"));
    m_messageLine->setTextFormat(Qt::PlainText);
    m_messageLine->setWordWrap(true);
    m_messageLine->hide();
    m_noteLine->setObjectName(QStringLiteral("noteLine"));
    m_noteLine->setTextFormat(Qt::PlainText);
    m_noteLine->setWordWrap(true);
    // Beside the buttons, two lines high whatever it says, and as wide as the room left: nothing moves when a note
    // comes, nor when it goes.
    m_noteLine->setFixedHeight(2 * m_noteLine->fontMetrics().lineSpacing());
    m_noteLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_name->setObjectName(QStringLiteral("fileNameEdit"));
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_places->setObjectName(QStringLiteral("places"));
    m_places->setAccessibleName(tr("Places"));
    m_lookIn->setObjectName(QStringLiteral("lookInCombo"));
    // Named by its label, as a reader would name a field; the path it shows is its value.
    m_lookIn->setAccessibleName(tr("Look in"));
    m_fileTypes->setObjectName(QStringLiteral("fileTypeLabel"));
    // A long list of kinds wraps: the dialog is as wide as the others, whatever it lists.
    m_fileTypes->setWordWrap(true);

    auto *splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(m_places);
    splitter->addWidget(m_stack);
    splitter->setCollapsible(0, false);
    splitter->setStretchFactor(1, 1);
    auto *nameLabel = new QLabel(m_saving                                             ? tr("Save &as:")
                                 : m_purpose == DocumentChoice::Purpose::chooseFolder ? tr("&Folder:")
                                                                                      : tr("File &name:"),
                                 this);
    nameLabel->setBuddy(m_name);
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_messageLine, 0, 0, 1, 2);
    auto *tools = new QHBoxLayout;
    grid->addLayout(tools, 1, 0, 1, 2);
    grid->addWidget(splitter, 2, 0, 1, 2);
    grid->addWidget(nameLabel, 3, 0);
    grid->addWidget(m_name, 3, 1);
    grid->addWidget(new QLabel(tr("Files of type:"), this), 4, 0);
    grid->addWidget(m_fileTypes, 4, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_noteLine, 1);
    bottom->addWidget(m_buttons);
    grid->addLayout(bottom, 5, 0, 1, 2);
    grid->setRowStretch(2, 1);
    auto *lookInLabel = new QLabel(tr("&Look in:"), this);
    lookInLabel->setBuddy(m_lookIn);
    tools->addWidget(lookInLabel);
    tools->addWidget(m_lookIn, 1);
    makeTools(tools);
    makeViews();
    if (rememberedView) {
        setViewMode(rememberedView->fileDialogShowsDetails() ? ViewMode::detail : ViewMode::list);
        if (rememberedView->fileDialogShowsHidden())
            toggleHidden();
    }

    showPlaces();
    const auto go = [this](QListWidgetItem *item) { goInto(item->data(Qt::UserRole).toString()); };
    connect(m_places, &QListWidget::itemClicked, this, go);
    connect(m_places, &QListWidget::itemActivated, this, go);
    connect(m_lookIn, &QComboBox::activated, this, [this](int index) { goInto(m_lookIn->itemData(index).toString()); });

    m_completer->setCompletionRole(Qt::DisplayRole);
    m_completer->setCaseSensitivity(Qt::CaseSensitive);
    m_name->setCompleter(m_completer);
    connect(m_name, &QLineEdit::textEdited, this, &DocumentFileDialog::complete);
    connect(m_completions, &FolderModel::listed, this, [this] {
        if (m_name->hasFocus() && !m_name->text().isEmpty())
            complete();
    });
    connect(m_name, &QLineEdit::textChanged, this, &DocumentFileDialog::selectTyped);
    connect(m_name, &QLineEdit::textChanged, this, &DocumentFileDialog::updateAcceptButton);
    m_name->installEventFilter(this);
    m_completer->popup()->installEventFilter(this);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &DocumentFileDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &DocumentFileDialog::reject);
    acceptButton()->setDefault(true);
    if (m_saving)
        acceptButton()->setText(tr("&Save"));
    connect(m_files, &FolderModel::listed, this, &DocumentFileDialog::listed);

    // Where to start: the folder wanted once its disk answers, else home.
    QString start = QDir::homePath();
    if (!folder.isEmpty() && folder.startsWith(QLatin1Char('/'))) {
        const QString wanted = QDir::cleanPath(folder);
        const DiskProbe::Pending pending = DiskProbe::ask(wanted);
        // Looked for once the disk has answered, on the thread that waits for it, never on the window's.
        const auto found = std::make_shared<std::promise<QString>>();
        std::future<QString> folderFound = found->get_future();
        DiskWork::run([pending, wanted, found] {
            pending.waitUntil(QDeadlineTimer(QDeadlineTimer::Forever));
            found->set_value(DocumentChoice::startFolder(wanted));
            return true;
        });
        if (folderFound.wait_for(std::chrono::milliseconds(answerWaitMs)) == std::future_status::ready)
            start = folderFound.get();
        else
            sayNotAnswering(wanted, pending);
    }
    showFolder(start);
    // Room for the places' names and a few columns.
    resize(780, 480);
    splitter->setSizes({150, 630});
    updateAcceptButton();
    // Typing a name or a path is where a choice starts.
    m_name->setFocus();
}

DocumentFileDialog::~DocumentFileDialog() = default;

void DocumentFileDialog::makeTools(QHBoxLayout *tools) {
    const auto tool = [this, tools](QToolButton *button, const char *name, QStyle::StandardPixmap icon,
                                    const QString &tip, const QString &description) {
        button->setObjectName(QLatin1String(name));
        button->setIcon(style()->standardIcon(icon, nullptr, this));
        button->setToolTip(tip);
        // A button showing only its icon is named for a reader by its word, and described by what it does: the tip
        // Qt would describe it by is the word again.
        button->setAccessibleName(tip);
        button->setAccessibleDescription(description);
        button->setAutoRaise(true);
        tools->addWidget(button);
    };
    tool(m_back, "backButton", QStyle::SP_ArrowBack, tr("Back"), tr("Goes to the folder shown before (Alt+Left)."));
    tool(m_forward, "forwardButton", QStyle::SP_ArrowForward, tr("Forward"),
         tr("Goes to the folder gone back from (Alt+Right)."));
    tool(m_up, "toParentButton", QStyle::SP_FileDialogToParent, tr("Parent Folder"),
         tr("Goes to the folder holding this one (Alt+Up)."));
    auto *newFolder = new QToolButton(this);
    tool(newFolder, "newFolderButton", QStyle::SP_FileDialogNewFolder, tr("Create New Folder"),
         tr("Asks for a name, makes a folder of that name here and opens it."));
    auto *listMode = new QToolButton(this);
    tool(listMode, "listModeButton", QStyle::SP_FileDialogListView, tr("List View"),
         tr("Shows the folders and files by their names alone."));
    auto *detailMode = new QToolButton(this);
    tool(detailMode, "detailModeButton", QStyle::SP_FileDialogDetailedView, tr("Detail View"),
         tr("Shows the size, kind and date of each folder and file."));
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QToolButton::clicked, this, [this] { step(m_backHistory, m_forwardHistory); });
    connect(m_forward, &QToolButton::clicked, this, [this] { step(m_forwardHistory, m_backHistory); });
    connect(m_up, &QToolButton::clicked, this, &DocumentFileDialog::goUp);
    connect(newFolder, &QToolButton::clicked, this, &DocumentFileDialog::askNewFolder);
    connect(listMode, &QToolButton::clicked, this, [this] { setViewMode(ViewMode::list); });
    connect(detailMode, &QToolButton::clicked, this, [this] { setViewMode(ViewMode::detail); });
    // File managers and the desktop's choosers show hidden entries with Ctrl+H.
    auto *hidden = new QAction(tr("Show Hidden Files"), this);
    hidden->setObjectName(QStringLiteral("showHiddenAction"));
    hidden->setCheckable(true);
    hidden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(hidden, &QAction::triggered, this, &DocumentFileDialog::toggleHidden);
    addAction(hidden);
    // Up, Back and Forward by the desktop's keys, and Ctrl+L for a path, wherever the keys are in the dialog.
    const auto key = [this](QKeySequence keys, auto slot) {
        auto *action = new QAction(this);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    key(QKeySequence(Qt::ALT | Qt::Key_Up), &DocumentFileDialog::goUp);
    key(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { step(m_backHistory, m_forwardHistory); });
    key(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { step(m_forwardHistory, m_backHistory); });
    key(QKeySequence(Qt::CTRL | Qt::Key_L), &DocumentFileDialog::typePath);
}

void DocumentFileDialog::makeViews() {
    m_list->setObjectName(QStringLiteral("listView"));
    m_details->setObjectName(QStringLiteral("treeView"));
    auto *list = static_cast<QListView *>(m_list);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setFlow(QListView::TopToBottom);
    // A large folder is laid out a batch at a time, the window answering in between.
    list->setLayoutMode(QListView::Batched);
    auto *details = static_cast<QTreeView *>(m_details);
    details->setRootIsDecorated(false);
    details->setItemsExpandable(false);
    details->setUniformRowHeights(true);
    m_list->setModel(m_files);
    m_details->setModel(m_files);
    details->header()->setStretchLastSection(false);
    details->header()->setSectionResizeMode(FolderModel::nameColumn, QHeaderView::Stretch);
    // A click on a column's header sorts by it, a second the other way; by name at first.
    details->header()->setSortIndicator(FolderModel::nameColumn, Qt::AscendingOrder);
    details->setSortingEnabled(true);
    // One selection for both views.
    QItemSelectionModel *selection = m_list->selectionModel();
    QItemSelectionModel *detailSelection = m_details->selectionModel();
    m_details->setSelectionModel(selection);
    delete detailSelection;
    for (QAbstractItemView *view : {m_list, m_details}) {
        m_stack->addWidget(view);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setDragDropMode(QAbstractItemView::NoDragDrop);
        view->viewport()->setAcceptDrops(false);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        connect(view, &QAbstractItemView::activated, this,
                [this](const QModelIndex &index) { goInto(m_files->path(index)); });
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &at) { showContextMenu(view, at); });
    }
    // A reader may walk the detail view while the list is shown: its rows are laid out as they change, where Qt
    // leaves them until it is shown, telling the reader of rows and cells that are no longer there.
    const auto layOutHiddenDetails = [this] {
        if (!m_details->isVisible())
            m_details->doItemsLayout();
    };
    connect(m_files, &QAbstractItemModel::modelReset, this, layOutHiddenDetails);
    connect(m_files, &QAbstractItemModel::layoutChanged, this, layOutHiddenDetails);
    connect(m_files, &QAbstractItemModel::rowsInserted, this, layOutHiddenDetails);
    connect(m_files, &QAbstractItemModel::rowsRemoved, this, layOutHiddenDetails);
    connect(selection, &QItemSelectionModel::selectionChanged, this, &DocumentFileDialog::nameSelected);
    connect(selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        updateAcceptButton();
        if (m_saving)
            nameBundlePicked(current);
    });
}

void DocumentFileDialog::setViewMode(ViewMode mode) {
    m_viewMode = mode;
    m_stack->setCurrentWidget(mode == ViewMode::list ? m_list : m_details);
    if (rememberedView)
        rememberedView->setFileDialogShowsDetails(mode == ViewMode::detail);
}

void DocumentFileDialog::rememberViewIn(Settings *settings) {
    rememberedView = settings;
}

void DocumentFileDialog::proposeName(const QString &name) {
    m_proposedName = name;
    m_name->setText(name);
    // The name without its extension, ready to be typed over.
    m_name->setSelection(0, name.endsWith(QLatin1String(".icon")) ? name.size() - 5 : name.size());
}

void DocumentFileDialog::setMessage(const QString &message) {
    m_messageLine->setText(message);
    m_messageLine->setVisible(!message.isEmpty());
}

void DocumentFileDialog::setAcceptLabel(const QString &label) {
    acceptButton()->setText(label);
}

DocumentFileDialog *DocumentFileDialog::choosePicture(QWidget *parent, const QString &folder,
                                                      const QStringList &patterns,
                                                      std::function<void(const QString &path)> chosen) {
    auto *dialog = new DocumentFileDialog(parent, Purpose::picture, folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->m_files->setNameFilters(patterns);
    dialog->m_completions->setNameFilters(patterns);
    dialog->m_fileTypes->setText(tr("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
    connect(dialog, &QDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
        if (result == QDialog::Accepted && !dialog->chosenPath().isEmpty())
            chosen(dialog->chosenPath());
    });
    dialog->open();
    return dialog;
}

void DocumentFileDialog::showNote(const QString &note) {
    m_note = note;
    m_noteLine->setText(note);
    // Two lines are shown; a longer note is read whole here.
    m_noteLine->setToolTip(note);
}

void DocumentFileDialog::showPlaces() {
    const QFileIconProvider icons;
    const QString home = QDir::homePath();
    for (const QUrl &url : FilePlaces::places(FilePlaces::current())) {
        // The place for the whole computer ("file:") is its disks, from "/".
        const bool computer = url.path().isEmpty();
        const QString path = computer ? QDir::rootPath() : QDir::cleanPath(url.toLocalFile());
        const bool volume =
            !computer && !FileName::isWithin(path, home) && Volume::holding(path).value_or(Volume{}).mountPoint == path;
        const QString name = computer       ? tr("Computer")
                             : path == home ? tr("Home")
                                            : path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
        auto *item = new QListWidgetItem(icons.icon(computer ? QAbstractFileIconProvider::Computer
                                                    : volume ? QAbstractFileIconProvider::Drive
                                                             : QAbstractFileIconProvider::Folder),
                                         name.isEmpty() ? path : name, m_places);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
}

void DocumentFileDialog::shown(const QString &folder) {
    if (!m_steppingHistory && !m_shown.isEmpty() && m_shown != folder) {
        m_backHistory.append(m_shown);
        m_forwardHistory.clear();
    }
    m_shown = folder;
    // The views are named for a reader by the folder they show; the root, which has no name, by what they hold.
    const QString name = folder.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    for (QAbstractItemView *view : {m_list, m_details})
        view->setAccessibleName(name.isEmpty() ? tr("Files") : FileName::displayed(name));
    m_back->setEnabled(!m_backHistory.isEmpty());
    m_forward->setEnabled(!m_forwardHistory.isEmpty());
    m_up->setEnabled(folder != QDir::rootPath());
    // The folders above this one, to go back up to.
    m_lookIn->clear();
    for (QString above = folder;; above = parentOf(above)) {
        m_lookIn->addItem(FileName::displayed(above), above);
        if (above == QDir::rootPath())
            break;
    }
    selectPlaceShown();
    updateAcceptButton();
}

void DocumentFileDialog::selectPlaceShown() {
    const QSignalBlocker quiet(m_places);
    // A folder that is no place leaves none current, which a reader would be told is where the user is.
    m_places->setCurrentItem(nullptr);
    m_places->clearSelection();
    for (int row = 0; row < m_places->count(); ++row)
        if (m_places->item(row)->data(Qt::UserRole).toString() == m_shown)
            m_places->setCurrentRow(row);
}

void DocumentFileDialog::step(QStringList &from, QStringList &to) {
    if (from.isEmpty())
        return;
    const QString target = from.constLast();
    const DocumentChoice::Purpose purpose = m_purpose;
    whenAnswering(
        target, [purpose, target] { return DocumentChoice::ofGoingInto(purpose, target); },
        [this, &from, &to, target](const DocumentChoice &choice) {
            if (from.isEmpty() || from.constLast() != target)
                return;
            if (choice.step == DocumentChoice::Step::showFolder) {
                from.removeLast();
                to.append(m_shown);
            }
            m_steppingHistory = true;
            take(choice);
            m_steppingHistory = false;
        });
}

void DocumentFileDialog::whenAnswering(const QString &path, std::function<DocumentChoice()> choose,
                                       std::function<void(const DocumentChoice &)> then) {
    const quint64 request = ++m_request;
    const DiskProbe::Pending pending = DiskProbe::ask(path);
    // Made once the probe has its answer, on the thread that waits for it, never on the window's; none where it could
    // not be made.
    const auto made = std::make_shared<std::promise<std::optional<DocumentChoice>>>();
    const std::shared_future<std::optional<DocumentChoice>> choice = made->get_future().share();
    const QFuture<DiskWork::Outcome<bool>> making = DiskWork::run([pending, choose = std::move(choose), made] {
        pending.waitUntil(QDeadlineTimer(QDeadlineTimer::Forever));
        std::optional<DocumentChoice> chosen;
        try {
            chosen = choose();
        } catch (...) {
            // Not even memory for it: the dialog stays as it is.
        }
        made->set_value(std::move(chosen));
        return true;
    });
    if (choice.wait_for(std::chrono::milliseconds(answerWaitMs)) == std::future_status::ready) {
        showNote(QString());
        if (const std::optional<DocumentChoice> &chosen = choice.get())
            then(*chosen);
        return;
    }
    sayNotAnswering(path, pending);
    // The place clicked is not where the dialog is.
    selectPlaceShown();
    // An answer that comes late is followed only while the dialog still shows the choice it answers: nothing else
    // asked for since, the same name typed and the same entry selected.
    const QString typed = m_name->text();
    const QString selected = selectedPath();
    QueuedResult::deliver(
        this, making,
        [this, request, typed, selected, choice, then = std::move(then)](const DiskWork::Outcome<bool> &outcome) {
            if (!outcome.value || !choice.get() || request != m_request || !isVisible() || m_name->text() != typed ||
                selectedPath() != selected)
                return;
            showNote(QString());
            then(*choice.get());
        });
}

void DocumentFileDialog::sayNotAnswering(const QString &path, const DiskProbe::Pending &pending) {
    const QString note = notAnswering(path);
    showNote(note);
    // Once the disk answers it is no longer said to be silent, whatever the user has done since.
    pending.whenAnswered(this, [this, note](DiskProbe::Answer) {
        if (m_note == note)
            showNote(QString());
    });
}

void DocumentFileDialog::showFolder(const QString &folder) {
    shown(folder);
    m_files->list(folder);
    // A listing that has not come in a moment is on a disk that does not answer.
    QTimer::singleShot(answerWaitMs, m_files, [this, folder] {
        if (m_files->folder() == folder && !m_files->isListed())
            showNote(notAnswering(folder));
    });
}

void DocumentFileDialog::listed(const QString &folder) {
    // Only a note there is compared: naming the disk reads the mount table. What is kept in another folder is not
    // here.
    if (!m_note.isEmpty() && (m_note == notAnswering(folder) || m_note == m_keptNote))
        showNote(QString());
    if (!m_files->keptCopies().isEmpty()) {
        m_keptNote = keptNote(m_files->keptCopies());
        showNote(m_keptNote);
    }
    if (const int error = m_files->error())
        showNote(error == EACCES ? tr("You don't have permission to see what is in the folder “%1”.")
                                       .arg(FileName::displayed(folder.section(QLatin1Char('/'), -1)))
                                 : tr("The folder “%1” could not be read: %2")
                                       .arg(FileName::displayed(folder), QString::fromLocal8Bit(std::strerror(error))));
    selectTyped();
    // The folder gone up from is where the user's eye is.
    if (!m_selectOnListing.isEmpty() && parentOf(m_selectOnListing) == folder) {
        const QModelIndex row = m_files->indexOf(m_selectOnListing);
        if (row.isValid()) {
            m_list->selectionModel()->setCurrentIndex(row,
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_stack->currentWidget() == m_list ? m_list->scrollTo(row) : m_details->scrollTo(row);
        }
    }
    m_selectOnListing.clear();
    updateAcceptButton();
}

void DocumentFileDialog::goUp() {
    if (m_shown == QDir::rootPath())
        return;
    m_selectOnListing = m_shown;
    goInto(parentOf(m_shown));
}

void DocumentFileDialog::typePath() {
    // As the desktop's choosers do: the folder shown, to go on from or type over; saving, the name as it is.
    if (!m_saving)
        m_name->setText(m_shown == QDir::rootPath() ? m_shown : FileName::displayed(m_shown) + QLatin1Char('/'));
    m_name->setFocus(Qt::ShortcutFocusReason);
    m_name->selectAll();
}

void DocumentFileDialog::goInto(const QString &path) {
    const DocumentChoice::Purpose purpose = m_purpose;
    whenAnswering(
        path, [purpose, path] { return DocumentChoice::ofGoingInto(purpose, path); },
        [this](const DocumentChoice &choice) { take(choice); });
}

void DocumentFileDialog::setDirectory(const QString &path) {
    goInto(QDir::cleanPath(path));
}

void DocumentFileDialog::done(int result) {
    // Closed while New Folder asks for a name, the dialog makes none.
    if (m_newFolder)
        m_newFolder->reject();
    // An answer still to come goes nowhere once the dialog is closed.
    ++m_request;
    m_completer->popup()->hide();
    QDialog::done(result);
}

void DocumentFileDialog::accept() {
    // The usual way up a folder.
    if (m_name->text() == QLatin1String(".."))
        return goUp();
    // A completion highlighted is gone into, whatever had the keys: the field, the list of completions or the dialog.
    if (QAbstractItemView *popup = m_completer->popup(); popup->isVisible() && popup->currentIndex().isValid()) {
        const QString completion = QDir::cleanPath(popup->currentIndex().data(FolderModel::pathRole).toString());
        popup->hide();
        return goInto(completion);
    }
    QString path;
    if (const QString selected = selectedPath(); !selected.isEmpty())
        path = selected;
    else if (!m_name->text().isEmpty())
        path = typedPath();
    else if (m_purpose == DocumentChoice::Purpose::chooseFolder)
        path = m_shown;
    if (path.isEmpty())
        return;
    path = QDir::cleanPath(path);
    const DocumentChoice::Purpose purpose = m_purpose;
    whenAnswering(
        path, [purpose, path] { return DocumentChoice::of(purpose, path); },
        [this](const DocumentChoice &choice) { take(choice); });
}

bool DocumentFileDialog::eventFilter(QObject *watched, QEvent *event) {
    // A double click on an entry chooses or goes into it.
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == m_list->viewport() || watched == m_details->viewport())) {
        QAbstractItemView *view = watched == m_list->viewport() ? m_list : m_details;
        const QModelIndex index = view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (index.isValid())
            goInto(m_files->path(index));
        return index.isValid();
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *press = static_cast<QKeyEvent *>(event);
    const int key = press->key();
    const bool returnKey = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Without a window manager, keys reach the window under the pointer, which the system did not make the active one
    // (a dialog just shown, or one a message has just left). The window typed into is the active one.
    if (watched == m_name && !isActiveWindow()) {
        QApplication::setActiveWindow(this);
        activateWindow();
    }
    // Return while completions are listed goes into the one highlighted, whichever of the list and the field has the
    // keys: the completer would complete the field and pass the Return on, which chooses a folder typed. With none
    // highlighted it chooses what is typed, as it does without the list: the completer would only close the list.
    if ((watched == m_completer->popup() || watched == m_name) && returnKey && m_completer->popup()->isVisible()) {
        if (!m_completer->popup()->currentIndex().isValid())
            m_completer->popup()->hide();
        accept();
        return true;
    }
    if ((watched == m_completer->popup() || watched == m_name) && key == Qt::Key_Tab &&
        press->modifiers() == Qt::NoModifier && completeInPlace())
        return true;
    if (watched == m_list || watched == m_details) {
        auto *view = static_cast<QAbstractItemView *>(watched);
        if (key == Qt::Key_Backspace) {
            goUp();
            return true;
        }
        // A path is typed from where the list is, in the field.
        if ((press->text() == QLatin1String("/") || press->text() == QLatin1String("~")) &&
            !(press->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            m_name->setFocus(Qt::OtherFocusReason);
            m_name->selectAll();
            QCoreApplication::sendEvent(m_name, event);
            return true;
        }
        // The entry is chosen or gone into; the view would pass the Return on to the dialog too.
        if (returnKey) {
            if (view->currentIndex().isValid())
                goInto(m_files->path(view->currentIndex()));
            else
                accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<Volume> DocumentFileDialog::listedDisk(const QString &path) const {
    // Picked among the entries of the folder shown, or typed: in the folder its completion listed.
    for (const FolderModel *model : {m_files, m_completions})
        if (std::optional<Volume> disk = listedDiskIn(*model, path))
            return disk;
    return std::nullopt;
}

std::optional<Volume> DocumentFileDialog::listedDiskIn(const FolderModel &model, const QString &path) const {
    if (!model.isListed() || model.error() != 0)
        return std::nullopt;
    const QString listed = model.folder();
    const bool choosingFolder = m_purpose == DocumentChoice::Purpose::chooseFolder;
    // Choosing a folder, the one listed; saving, a bundle in it.
    if (path == listed)
        return choosingFolder ? model.volume() : std::nullopt;
    if (parentOf(path) != listed)
        return std::nullopt;
    if (!choosingFolder)
        return model.volume();
    // A folder listed there lies on the disk listed, unless it is a link, which may lead anywhere, or another disk is
    // mounted on it: that disk, as the mount table listed it.
    const std::optional<FolderListing::Entry> entry = model.entryNamed(path.mid(path.lastIndexOf(u'/') + 1));
    if (!entry || entry->link)
        return std::nullopt;
    return entry->mountPoint ? entry->mounted : model.volume();
}

void DocumentFileDialog::take(const DocumentChoice &choice) {
    switch (choice.step) {
    case DocumentChoice::Step::choose:
        // Refused or not confirmed, the choice is made again from where the user was: beside the bundle, when a place
        // naming it was entered.
        if (m_check && !m_check(this, choice.path, listedDisk(choice.path))) {
            if (m_purpose != DocumentChoice::Purpose::chooseFolder && m_shown == choice.path)
                showFolder(parentOf(choice.path));
            break;
        }
        m_chosen = choice.path;
        QDialog::accept();
        break;
    case DocumentChoice::Step::showFolder: {
        // A folder named in the field has been gone into: the field is free again (saving, for the name proposed).
        const bool named = typedPath() == choice.path;
        showFolder(choice.path);
        if (!m_saving)
            m_name->clear();
        else if (named)
            m_name->setText(m_proposedName);
        // Nothing is being typed any more: no completions hang below the emptied field.
        m_completer->popup()->hide();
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

void DocumentFileDialog::askNewFolder() {
    if (m_newFolder)
        return;
    // Asked for something else: a place asked for before, whose disk answers late, is not gone to under the question.
    ++m_request;
    m_completer->popup()->hide();
    auto *popup = new NewFolderPopup(this, m_files);
    m_newFolder = popup;
    connect(popup, &QDialog::finished, popup, &QObject::deleteLater);
    // The keys coming back to a view with no row current make its first row current, where Return would then go:
    // given up, the question leaves each view's current row as it found it.
    for (QAbstractItemView *view : {m_list, m_details})
        connect(popup, &QDialog::rejected, view, [view, current = QPersistentModelIndex(view->currentIndex())] {
            if (view->currentIndex() != current)
                view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        });
    connect(popup, &NewFolderPopup::createAsked, this, [this, popup](const QString &name) { makeFolder(popup, name); });
    popup->showBelow(findChild<QToolButton *>(QStringLiteral("newFolderButton")));
}

void DocumentFileDialog::makeFolder(NewFolderPopup *popup, const QString &name) {
    // The folder shown when New Folder was clicked: nothing goes elsewhere under the question.
    const QString path = QDir::cleanPath(m_shown + QLatin1Char('/') + name);
    popup->making(notAnswering(m_shown), answerWaitMs);
    // Given up before its disk took it (Cancel while the disk does not answer), nothing is made.
    const auto wanted = std::make_shared<std::atomic_bool>(true);
    connect(popup, &QDialog::finished, popup, [wanted] { *wanted = false; });
    // Made away from the window's thread: the folder's disk may have stopped answering since it was listed.
    QueuedResult::deliver(popup,
                          DiskWork::run(path,
                                        [path, wanted] {
                                            const std::optional<QByteArray> native = FileName::encode(path);
                                            if (!*wanted)
                                                return ECANCELED;
                                            if (!native)
                                                return EINVAL;
                                            return ::mkdir(native->constData(), 0777) == 0 ? 0 : errno;
                                        }),
                          [this, popup, path](DiskWork::Outcome<int> outcome) {
                              const int error = outcome.value.value_or(EIO);
                              if (error == 0) {
                                  // Into the folder made, as the desktop's choosers go: nothing in it selected, nothing
                                  // chosen.
                                  popup->accept();
                                  take({DocumentChoice::Step::showFolder, path, QString()});
                                  return;
                              }
                              popup->failed(error);
                          });
}

void DocumentFileDialog::showContextMenu(QAbstractItemView *view, const QPoint &at) {
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("New Folder"), this, &DocumentFileDialog::askNewFolder);
    QAction *hidden = findChild<QAction *>(QStringLiteral("showHiddenAction"));
    hidden->setChecked(m_files->showsHidden());
    menu->addAction(hidden);
    menu->popup(view->viewport()->mapToGlobal(at));
}

void DocumentFileDialog::toggleHidden() {
    const bool shows = !m_files->showsHidden();
    m_files->setShowsHidden(shows);
    m_completions->setShowsHidden(shows);
    if (rememberedView)
        rememberedView->setFileDialogShowsHidden(shows);
    selectTyped();
}

QString DocumentFileDialog::typedPath() const {
    QString typed = m_name->text();
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        typed.replace(0, 1, QDir::homePath());
    // Never against the working folder: a path typed is in the folder shown.
    return QDir::cleanPath(typed.startsWith(QLatin1Char('/')) ? typed : m_shown + QLatin1Char('/') + typed);
}

QString DocumentFileDialog::typedFolder() const {
    const QString typed = m_name->text();
    return !typed.contains(QLatin1Char('/'))  ? m_shown
           : typed.endsWith(QLatin1Char('/')) ? typedPath()
                                              : parentOf(typedPath());
}

void DocumentFileDialog::complete() {
    const QString typed = m_name->text();
    if (typed.isEmpty())
        return;
    const QString folder = typedFolder();
    // The folder a path is typed in is listed once, as for the folder shown, off the GUI thread.
    if (m_completions->folder() != folder) {
        m_completions->list(folder);
        return;
    }
    if (m_completions->isListed()) {
        m_completer->setCompletionPrefix(typed);
        m_completer->complete();
    }
}

bool DocumentFileDialog::completeInPlace() {
    const QString typed = m_name->text();
    if (typed.isEmpty() || m_completions->folder() != typedFolder() || !m_completions->isListed())
        return false;
    const QString begun = typed.mid(typed.lastIndexOf(QLatin1Char('/')) + 1);
    QStringList names;
    QModelIndex only;
    for (int row = 0; row < m_completions->rowCount(); ++row) {
        const QModelIndex entry = m_completions->index(row, FolderModel::nameColumn);
        const QString name = entry.data(Qt::EditRole).toString();
        if (name.startsWith(begun)) {
            names.append(name);
            only = entry;
        }
    }
    if (names.isEmpty())
        return false;
    QString shared = names.constFirst();
    for (const QString &name : std::as_const(names))
        while (!name.startsWith(shared))
            shared.chop(1);
    // One folder is gone on into, as GTK's field does, to complete what is in it next; a bundle is a document.
    if (names.size() == 1 && m_completions->isFolder(only) && !m_completions->isBundle(only))
        shared += QLatin1Char('/');
    if (shared.size() == begun.size())
        return false;
    // Typed, not set: the completions follow it, and the entry it names is selected.
    m_name->deselect();
    m_name->end(false);
    m_name->insert(shared.mid(begun.size()));
    return true;
}

QModelIndexList DocumentFileDialog::selectedRows() const {
    return m_list->selectionModel()->selectedRows();
}

QString DocumentFileDialog::selectedPath() const {
    const QModelIndexList rows = selectedRows();
    return rows.isEmpty() ? QString() : m_files->path(rows.constFirst());
}

void DocumentFileDialog::selectTyped() {
    // The entry named is selected as each letter is typed. Only typing is followed: a name the dialog puts in the
    // field, or a row picked, leaves the selection as it is. The entries are the ones listed: no disk is asked.
    if (!m_name->isModified())
        return;
    const QModelIndex named = m_name->text().isEmpty() ? QModelIndex() : m_files->indexOf(typedPath());
    m_selectingTyped = true;
    if (named.isValid()) {
        m_list->selectionModel()->select(named, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_stack->currentWidget() == m_list ? m_list->scrollTo(named) : m_details->scrollTo(named);
    } else {
        m_list->selectionModel()->clearSelection();
    }
    m_selectingTyped = false;
}

void DocumentFileDialog::nameSelected() {
    // A file picked is named in the field (a folder too, choosing one), unless the field is being typed into.
    QStringList names;
    for (const QModelIndex &row : selectedRows())
        if (m_purpose == DocumentChoice::Purpose::chooseFolder || !m_files->isFolder(row))
            names.append(row.data(Qt::EditRole).toString());
    if (names.size() == 1 && !m_selectingTyped && !m_name->hasFocus() && m_name->isVisible())
        m_name->setText(names.constFirst());
    updateAcceptButton();
}

QPushButton *DocumentFileDialog::acceptButton() const {
    return m_buttons->button(m_saving ? QDialogButtonBox::Save : QDialogButtonBox::Open);
}

void DocumentFileDialog::updateAcceptButton() {
    QPushButton *button = acceptButton();
    const QModelIndexList rows = selectedRows();
    // Saving, a folder picked is gone into by the button, which reads Save all the same, as the desktop's choosers'.
    button->setEnabled(!rows.isEmpty() || !m_name->text().isEmpty() ||
                       m_purpose == DocumentChoice::Purpose::chooseFolder);
}

void DocumentFileDialog::nameBundlePicked(const QModelIndex &current) {
    if (m_name->hasFocus())
        return;
    if (m_files->isBundle(current)) {
        m_pickedName = current.data(Qt::EditRole).toString();
        m_name->setText(m_pickedName);
    } else if (!m_pickedName.isEmpty() && m_name->text() == m_pickedName) {
        // Away from the bundle picked, the field proposes the new name again.
        m_name->setText(m_proposedName);
    }
}

} // namespace vorla
