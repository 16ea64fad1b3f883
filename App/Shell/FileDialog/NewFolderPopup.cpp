#include "App/Shell/FileDialog/NewFolderPopup.h"

#include "App/Shell/FileDialog/FolderModel.h"
#include "Platform/FileName.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vorla {

namespace {

QString quoted(const QString &name) {
    return QStringLiteral("“%1”").arg(FileName::displayed(name));
}

// The rest of a double click whose first press closed the question, taken from the window under it: its second press
// would act there (go into a folder, press a button) as if the first had not been aimed at closing.
class RestOfDoubleClick : public QObject {
public:
    explicit RestOfDoubleClick(QWindow *window) : QObject(window) {
        window->installEventFilter(this);
        QTimer::singleShot(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A press that makes no double click is a click of its own.
            if (!static_cast<QMouseEvent *>(event)->flags().testFlag(Qt::MouseEventCreatedDoubleClick)) {
                deleteLater();
                return false;
            }
            return true;
        case QEvent::MouseButtonDblClick:
            m_taken = true;
            return true;
        case QEvent::MouseButtonRelease:
            if (!m_taken)
                return false;
            deleteLater();
            return true;
        default:
            return false;
        }
    }

private:
    bool m_taken = false;
};

} // namespace

NewFolderPopup::NewFolderPopup(QWidget *parent, const FolderModel *files)
    : QDialog(parent, Qt::Popup), m_files(files), m_field(new QLineEdit(this)), m_reason(new QLabel(this)),
      m_create(new QPushButton(tr("C&reate"), this)) {
    setObjectName(QStringLiteral("newFolderPopup"));
    setWindowTitle(tr("New Folder"));
    setAccessibleName(tr("New Folder"));
    setAccessibleDescription(tr("Asks for the name of the folder to make here, then opens it."));
    // A click outside closes the question and nothing else: it is not passed on to what it was on.
    setAttribute(Qt::WA_NoMouseReplay);

    auto *label = new QLabel(tr("Folder &name:"), this);
    label->setBuddy(m_field);
    m_field->setObjectName(QStringLiteral("newFolderName"));
    m_field->setAccessibleName(tr("Folder name"));
    m_reason->setObjectName(QStringLiteral("newFolderReason"));
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->setWordWrap(true);
    // Room for two lines, always: a reason that comes and goes moves neither the buttons nor the pop-up.
    m_reason->setFixedHeight(2 * m_reason->fontMetrics().lineSpacing());
    m_reason->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_create->setObjectName(QStringLiteral("createFolderButton"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->addButton(m_create, QDialogButtonBox::AcceptRole);
    // Return makes the folder, unless the name can't be: the button is off then, and Return does nothing.
    m_create->setDefault(true);
    connect(m_create, &QPushButton::clicked, this, [this] {
        if (!m_making && !refusal(name()))
            emit createAsked(name());
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_field);
    layout->addWidget(m_reason);
    layout->addWidget(buttons);
    setFixedWidth(std::max(320, sizeHint().width()));

    // The name the file managers propose, numbered past the folders already there.
    QString proposed = tr("New Folder");
    for (int number = 2; m_files->entryNamed(proposed); ++number)
        proposed = tr("New Folder %1").arg(number);
    m_field->setText(proposed);
    m_field->selectAll();
    connect(m_field, &QLineEdit::textChanged, this, &NewFolderPopup::check);
    // The entries coming while the name is asked tell more names that are there.
    connect(m_files, &FolderModel::listed, this, &NewFolderPopup::check);
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, [this] { showReason(m_notAnswering); });
    check();
}

QString NewFolderPopup::name() const {
    return m_field->text();
}

void NewFolderPopup::showBelow(QWidget *anchor) {
    adjustSize();
    QRect frame(anchor->mapToGlobal(QPoint(0, anchor->height())), size());
    // Over the dialog, as a menu stands under its button: its right edge no further than the dialog's.
    const QWidget *dialog = anchor->window();
    frame.moveRight(std::min(frame.right(), dialog->mapToGlobal(QPoint(dialog->width() - 1, 0)).x()));
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        frame.moveRight(std::min(frame.right(), available.right()));
        frame.moveLeft(std::max(frame.left(), available.left()));
        if (frame.bottom() > available.bottom())
            frame.moveBottom(anchor->mapToGlobal(QPoint(0, 0)).y());
    }
    move(frame.topLeft());
    show();
    m_field->setFocus(Qt::PopupFocusReason);
}

void NewFolderPopup::paintEvent(QPaintEvent *) {
    // A pop-up has no window frame: the style's menu frame tells where it ends over the dialog.
    QStylePainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_MenuPanelWidth, &frame, this);
    painter.drawPrimitive(QStyle::PE_PanelMenu, frame);
    painter.drawPrimitive(QStyle::PE_FrameMenu, frame);
}

void NewFolderPopup::mousePressEvent(QMouseEvent *event) {
    if (!rect().contains(event->position().toPoint()) && parentWidget())
        if (QWindow *under = parentWidget()->window()->windowHandle())
            new RestOfDoubleClick(under);
    QDialog::mousePressEvent(event);
}

void NewFolderPopup::making(const QString &notAnswering, int answerWaitMs) {
    m_making = true;
    m_field->setReadOnly(true);
    check();
    m_notAnswering = notAnswering;
    m_silence.start(answerWaitMs);
}

void NewFolderPopup::failed(int error) {
    m_making = false;
    m_silence.stop();
    m_field->setReadOnly(false);
    check();
    const QString name = this->name();
    showReason(error == EEXIST                     ? tr("%1 is already here.").arg(quoted(name))
               : error == EACCES || error == EPERM ? tr("You don't have permission to make a folder here.")
               : error == EROFS                    ? tr("Nothing can be made on this disk: it is read-only.")
                                                   : FileName::refusalText(name, error)
                                      .value_or(tr("The folder %1 could not be made: %2")
                                                    .arg(quoted(name), QString::fromLocal8Bit(std::strerror(error)))));
}

std::optional<QString> NewFolderPopup::refusal(const QString &name) const {
    if (name.isEmpty())
        return tr("A folder needs a name.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return tr("%1 can't be a folder's name.").arg(quoted(name));
    if (name.contains(QLatin1Char('/')))
        return tr("A folder's name can't hold “/”.");
    if (const std::optional<FolderListing::Entry> there = m_files->entryNamed(name))
        return there->kind == FolderListing::Kind::folder ? tr("A folder named %1 is already here.").arg(quoted(name))
                                                          : tr("Something named %1 is already here.").arg(quoted(name));
    // The dialog takes such a folder for an icon, which it opens or saves over and never goes into.
    if (name.endsWith(QLatin1String(".icon")))
        return tr("A folder named %1 would be taken for an icon.").arg(quoted(name));
    return std::nullopt;
}

void NewFolderPopup::check() {
    const std::optional<QString> refused = refusal(name());
    m_create->setEnabled(!m_making && !refused);
    if (m_making)
        return;
    showReason(refused                               ? *refused
               : name().startsWith(QLatin1Char('.')) ? tr("A name starting with “.” makes a hidden folder.")
                                                     : QString());
}

void NewFolderPopup::showReason(const QString &reason) {
    m_reason->setText(reason);
    // A reader hears the reason with the field it is about.
    m_field->setAccessibleDescription(reason);
}

} // namespace vorla
