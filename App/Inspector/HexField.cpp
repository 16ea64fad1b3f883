/*
 * Lets a colour be read and typed as hex text. The field stores no colour: it asks color()
 * whenever it needs the current one and hands changes to write(), so the owner must set both.
 * Edits, Return and loss of focus come in as callbacks of the text field, and refresh brings in
 * changes made elsewhere.
 */
#include "App/Inspector/HexField.h"

#include "App/Inspector/FieldBackground.h"
#include "App/Inspector/FieldText.h"
#include "App/Inspector/InspectorStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace vorla {

HexField::HexField(QWidget *parent) : QWidget(parent), m_text(new FieldText) {
    setFixedHeight(30);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(4);
    auto *hash = new QLabel(QStringLiteral("#"));
    QPalette secondary = hash->palette();
    secondary.setColor(QPalette::WindowText, InspectorStyle::secondaryLabel(palette()));
    hash->setPalette(secondary);
    m_text->setPlaceholderText(QStringLiteral("Hex"));
    m_text->setAccessibleName(QStringLiteral("Hex"));
    m_text->setFont(InspectorStyle::digitsFont());
    m_text->onKey = [this](QKeyEvent *key) {
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Write comes first, so color() below already gives the new colour; unreadable text skips
        // the write and is replaced by the current hex.
        if (const auto next = parsed())
            write(*next);
        m_text->showText(color().hex());
        return true;
    };
    m_text->onFocus = [this] {
        m_text->selectAllLater();
        update();
    };
    // Nothing is written here, as readable text was already written while it was typed.
    m_text->onFocusOut = [this] {
        m_text->showText(color().hex());
        update();
    };
    layout->addWidget(hash);
    layout->addWidget(m_text, 1);
    connect(m_text, &FieldText::edited, this, [this] {
        const auto next = parsed();
        if (next && next->hex() != color().hex())
            write(*next);
    });
}

std::optional<PickerColor> HexField::parsed() const {
    // The current opacity goes in with the text, so typing a hex keeps it.
    return PickerColor::fromHex(m_text->text(), color().opacity);
}

void HexField::refresh() {
    const QString hex = color().hex();
    // Typing leads back here through write; replacing text that already names the colour would
    // disturb the entry under the user's cursor.
    if (m_text->hasFocus()) {
        const auto current = parsed();
        if (current && current->hex() == hex)
            return;
    }
    m_text->showText(hex);
}

void HexField::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    FieldBackground::draw(painter, rect(), palette(), m_text->hasFocus());
}

} // namespace vorla
