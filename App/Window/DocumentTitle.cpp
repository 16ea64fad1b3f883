/*
 * Shows the document's name as a button with a menu and swaps in a text field of its own to edit
 * that name. The two share a stacked layout whose current widget is the only record of whether a
 * rename is going on. setDocument supplies the name and path, and a change of either rebuilds the
 * menu. The field reports its end once per rename, with the text or with nothing when cancelled;
 * the title then goes back to the button before it passes the result to finishRename.
 */
#include "App/Window/DocumentTitle.h"

#include "App/Shell/FileManager.h"
#include "App/Shell/GlassSurface.h"
#include "App/Shell/MenuText.h"
#include "App/Shell/Symbols.h"
#include "App/Shell/TypingUndo.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace vorla {

namespace {

// Where the title's menu opens (global): under the title, its left edge on the title's, moved within the window
// where it fits and always within the screen; above the title when there is no room below.
QPoint menuPlace(const QRect &title, const QSize &menu, const QRect &window, const QRect &screen) {
    // QRect::bottom() is the last row inside the rectangle, hence the 1: a title at y 10 and 36
    // high has its bottom at 45, and the menu opens at 46.
    QPoint place(title.left(), title.bottom() + 1);
    if (place.y() + menu.height() > screen.bottom() + 1)
        place.setY(std::max(screen.top(), title.top() - menu.height()));
    if (menu.width() <= window.width())
        place.setX(std::clamp(place.x(), window.left(), window.right() + 1 - menu.width()));
    // The screen comes last so that it wins over the window. The inner max keeps the upper bound
    // from falling below the lower one when the menu is wider than the screen, which std::clamp
    // does not allow.
    place.setX(std::clamp(place.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - menu.width())));
    return place;
}

} // namespace

RenameField::RenameField(QWidget *parent) : QLineEdit(parent) {
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TranslucentBackground);
    setTextMargins(18, 0, 18, 0);
    setFixedHeight(36);
    // A transparent base lets the capsule drawn by paintEvent show behind the text.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    // The size hint depends on the text, so the layout has to ask for it again after each edit.
    connect(this, &QLineEdit::textChanged, this, &QWidget::updateGeometry);
    TypingUndo::install(this);
}

// Clearing the flag arms the field for one more report; without it, finish would ignore the end of
// this rename.
void RenameField::begin(const QString &name) {
    m_isFinished = false;
    setText(name);
    selectAll();
    // The field is shown in this turn; the focus can move to it only once it is.
    QTimer::singleShot(0, this, [this] {
        // The rename may have ended, or the field been hidden, before this turn of the event loop
        // came.
        if (m_isFinished || !isVisible())
            return;
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

QSize RenameField::sizeHint() const {
    const int typed = fontMetrics().horizontalAdvance(text().isEmpty() ? QStringLiteral(" ") : text());
    // The text's width plus the 18 pixel margin on both sides and 8 to spare: 100 pixels of text
    // ask for 144, kept within the two limits. An empty field is measured as one space.
    return QSize(std::clamp(typed + 2 * 18 + 8, minimumWidth, maximumWidth), 36);
}

// Tab is caught here because QWidget::event uses it to move the focus before keyPressEvent would
// see it. It ends the rename with the typed text, as Return does.
bool RenameField::event(QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            finish(text());
            return true;
        }
    }
    return QLineEdit::event(event);
}

void RenameField::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finish(text());
        return;
    case Qt::Key_Escape:
        finish(std::nullopt);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

// Leaving the field accepts the typed text; only Escape drops it.
void RenameField::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    finish(text());
}

void RenameField::paintEvent(QPaintEvent *event) {
    {
        // The inner block ends this painter before QLineEdit opens its own on the same widget, as
        // only one may be active at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        GlassSurface::paint(painter, GlassSurface::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)), palette());
    }
    QLineEdit::paintEvent(event);
}

// The flag is set before the signal because the receiver hides the field, which takes its focus
// and calls finish again. Without the guard, an Escape would be followed by a second report
// carrying the typed text.
void RenameField::finish(const std::optional<QString> &name) {
    if (m_isFinished)
        return;
    m_isFinished = true;
    emit finished(name);
}

// The stacked layout takes both widgets as children of the title, and the one added first is
// current, so the title starts out as the button.
DocumentTitle::DocumentTitle(QWidget *parent)
    : QWidget(parent), m_button(new QToolButton), m_field(new RenameField), m_menu(new QMenu(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    layout->addWidget(m_field);
    m_button->setAutoRaise(true);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setLayoutDirection(Qt::RightToLeft);
    m_button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    QFont bold = m_button->font();
    bold.setBold(true);
    m_button->setFont(bold);
    m_button->setIconSize(QSize(11, 11));
    m_button->setIcon(Symbols::icon(QStringLiteral("chevron.down"), palette()));
    m_button->setMenu(m_menu);
    // The button lays out right to left for its chevron, and a tool button opens its menu from its far edge:
    // the menu is placed again as it shows.
    m_menu->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, &QWidget::updateGeometry);
    connect(m_field, &RenameField::finished, this, [this](const std::optional<QString> &name) {
        // Hiding the field passes the keyboard on to the next widget in the chain: ask before.
        const bool typing = m_field->hasFocus();
        setRenaming(false);
        finishRename(name);
        // When the user ended the rename by clicking elsewhere, the field no longer has the focus,
        // and the focus stays where they put it.
        if (typing)
            returnFocus();
    });
    buildMenu();
}

// The Show event is only used to move the menu and is passed on, so the menu opens normally.
bool DocumentTitle::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_menu && event->type() == QEvent::Show) {
        const QRect title(m_button->mapToGlobal(QPoint(0, 0)), m_button->size());
        const QRect frame = window()->frameGeometry();
        const QScreen *screen = m_button->screen();
        m_menu->move(menuPlace(title, m_menu->size(), frame, screen ? screen->availableGeometry() : frame));
    }
    return QWidget::eventFilter(watched, event);
}

QSize DocumentTitle::sizeHint() const {
    return isRenaming() ? m_field->sizeHint() : m_button->sizeHint();
}

void DocumentTitle::setDocument(const QString &name, const std::optional<QString> &path) {
    if (name == m_name && path == m_path)
        return;
    m_name = name;
    m_path = path;
    m_button->setText(MenuText::literal(name));
    // A name too long for the toolbar would push the whole title out of it: its middle gives way, so that both
    // its start and its end (often a number or version) stay readable.
    if (const int over = m_button->sizeHint().width() - widest; over > 0) {
        // Only the excess over the widest button is cut: a name 500 pixels wide on a button 120
        // too wide is elided to 380. m_name keeps the full name, which is what a rename starts
        // from.
        const QFontMetrics metrics(m_button->font());
        m_button->setText(MenuText::literal(
            metrics.elidedText(name, Qt::ElideMiddle, std::max(0, metrics.horizontalAdvance(name) - over))));
    }
    updateGeometry();
    m_button->setToolTip(path.value_or(tr("Not saved yet")));
    buildMenu();
}

// The field is made current before begin runs, so that it is visible when the delayed focus
// request comes. The geometry is updated because the size hint now comes from the other widget.
void DocumentTitle::setRenaming(bool renaming) {
    if (renaming == isRenaming())
        return;
    auto *stack = static_cast<QStackedLayout *>(layout());
    stack->setCurrentWidget(renaming ? static_cast<QWidget *>(m_field) : m_button);
    if (renaming)
        m_field->begin(m_name);
    updateGeometry();
}

bool DocumentTitle::isRenaming() const {
    return static_cast<QStackedLayout *>(layout())->currentWidget() == m_field;
}

// Finds an item by its text as shown, translation included. The action lives only until the menu
// is next rebuilt, so the pointer should not be kept.
QAction *DocumentTitle::item(const QString &text) const {
    for (QAction *action : m_menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Clearing deletes the old actions, which the menu owns. Without a file, Save is added and the
// last item deletes instead of trashing, while Move To and Show in File Manager stay listed but
// disabled.
void DocumentTitle::buildMenu() {
    m_menu->clear();
    const bool hasFile = m_path.has_value();
    m_menu->addAction(tr("Rename…"), this, [this] { beginRename(); });
    if (!hasFile)
        m_menu->addAction(tr("Save…"), this, [this] { save(); });
    m_menu->addAction(tr("Duplicate"), this, [this] { duplicate(); });
    m_menu->addAction(tr("Move To…"), this, [this] { moveTo(); })->setEnabled(hasFile);
    m_menu->addSeparator();
    m_menu->addAction(tr("Show in File Manager"), this, [this] {
              if (m_path)
                  FileManager::showItems({*m_path});
          })->setEnabled(hasFile);
    m_menu->addSeparator();
    m_menu->addAction(hasFile ? tr("Move to Trash…") : tr("Delete…"), this, [this] { trash(); });
}

} // namespace vorla
