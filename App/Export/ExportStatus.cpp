/*
 * Turns the session's state into a banner and the banner's buttons into calls on the session. Each
 * stateChanged runs follow(), which picks the visible parts and the words for the phase;
 * cancelling or dismissing acts on the session alone, and the banner hides when that change comes
 * back through follow(). m_phase holds the phase last seen, so that the timer that takes a
 * finished banner away starts on entering that phase and stops on leaving it.
 */
#include "App/Export/ExportStatus.h"

#include "App/Export/ExportWords.h"
#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/CloseButton.h"
#include "App/Shell/FileManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>

namespace vorla {

using Phase = ExportSession::State::Phase;

ExportStatus::ExportStatus(ExportSession *session, QWidget *parent)
    : ExportStatus(session, SingleShotTimer::make(), &FileManager::showItems, parent) {}

ExportStatus::ExportStatus(ExportSession *session, std::unique_ptr<SingleShotTimer> dismissal, Revealer reveal,
                           QWidget *parent)
    : BannerFrame(parent), m_session(session), m_dismissal(std::move(dismissal)), m_revealFiles(std::move(reveal)),
      m_bar(new QProgressBar), m_text(new QLabel),
      m_cancel(new CloseButton(QStringLiteral("Cancel Export"), std::nullopt,
                               [this] {
                                   if (m_session)
                                       m_session->cancel();
                               })),
      m_reveal(new QPushButton(QStringLiteral("Show in File Manager"))),
      m_close(new CloseButton(QStringLiteral("Close"), std::nullopt, [this] { dismiss(); })) {
    row()->setSpacing(10);
    m_bar->setFixedWidth(120);
    m_bar->setTextVisible(false);
    for (QWidget *part :
         {static_cast<QWidget *>(m_bar), static_cast<QWidget *>(m_text), static_cast<QWidget *>(m_cancel),
          static_cast<QWidget *>(m_reveal), static_cast<QWidget *>(m_close)})
        row()->addWidget(part);
    connect(m_reveal, &QPushButton::clicked, this, [this] {
        if (!m_session)
            return;
        m_revealFiles(m_session->exported());
        dismiss();
    });
    connect(session, &ExportSession::stateChanged, this, &ExportStatus::follow);
    follow();
}

ExportStatus::~ExportStatus() {
    // A finished banner that goes away early still ends as its timer would have.
    if (m_phase == Phase::finished) {
        m_dismissal->stop();
        dismiss();
    }
}

QString ExportStatus::text() const {
    return isShown() ? m_said : QString();
}

// Not while a run is under way: idle would hide the banner without stopping the exporter, and the
// session drops progress reports outside the running phase.
void ExportStatus::dismiss() {
    if (m_session && !m_session->isRunning())
        m_session->setState(ExportSession::State::idle());
}

void ExportStatus::follow() {
    const ExportSession::State state = m_session ? m_session->state() : ExportSession::State::idle();
    const Phase previous = std::exchange(m_phase, state.phase());

    // A timer left going could cut short the banner of a later export.
    if (previous == Phase::finished && m_phase != Phase::finished) {
        m_dismissal->stop();
        dismiss();
    } else if (m_phase == Phase::finished && previous != Phase::finished) {
        // A failure gets no timer and stays until it is closed or another run starts.
        m_dismissal->start(dismissalDelay, [this] { dismiss(); });
    }
    // Going away, the banner keeps what it said while it fades out.
    if (m_phase == Phase::idle) {
        setShown(false);
        return;
    }

    m_bar->setVisible(m_phase == Phase::running);
    m_cancel->setVisible(m_phase == Phase::running);
    m_reveal->setVisible(m_phase == Phase::finished);
    m_close->setVisible(m_phase == Phase::finished || m_phase == Phase::failed);
    switch (m_phase) {
    case Phase::idle:
        break;
    case Phase::running:
        // A range of 0 to 0 makes QProgressBar show a busy indicator, so a total of 0 counts as 1.
        // The total is clamped to fit an int, and the value to the range, outside which setValue()
        // does nothing.
        m_bar->setRange(0, int(std::clamp<qint64>(std::max<qint64>(state.total(), 1), 1, INT_MAX)));
        m_bar->setValue(int(std::clamp<qint64>(state.completed(), 0, m_bar->maximum())));
        say(state.isWaitingForDisk() ? ExportWords::progressWaitingForDisk(state.completed(), state.total())
                                     : ExportWords::progress(state.completed(), state.total()),
            true);
        break;
    case Phase::finished:
        say(ExportWords::exported(state.files()), false);
        break;
    case Phase::failed:
        say(firstLines(state.message(), font(), messageWidth, messageLines), false);
        break;
    }
    setShown(true);
}

void ExportStatus::say(const QString &text, bool evenDigits) {
    m_said = text;
    // Counting digits of one width keep the line from jittering; the words stay in the banner's font.
    const QFont digits = InspectorStyle::digitsFont(font());
    if (!evenDigits || digits.family() == font().family()) {
        // The format is set explicitly, since QLabel would otherwise guess it, and a message
        // holding tags could be drawn as markup.
        m_text->setTextFormat(Qt::PlainText);
        m_text->setText(text);
        return;
    }
    static const QRegularExpression runs(QStringLiteral("\\d+"));
    const QString digitsStart =
        QStringLiteral("<span style=\"font-family: '%1'\">").arg(digits.family().toHtmlEscaped());
    QString rich;
    qsizetype done = 0;
    // For "3 of 12", `done` goes from 0 to 1 to 7: the digits get spans, and the " of " between
    // them is copied escaped.
    for (const QRegularExpressionMatch &run : runs.globalMatch(text)) {
        rich += text.mid(done, run.capturedStart() - done).toHtmlEscaped() + digitsStart + run.captured() +
                QStringLiteral("</span>");
        done = run.capturedEnd();
    }
    rich += text.mid(done).toHtmlEscaped();
    m_text->setTextFormat(Qt::RichText);
    m_text->setText(rich);
}

QString ExportStatus::firstLines(const QString &text, const QFont &font, int width, int lines) {
    // No line holds more characters than it has pixels: the rest of megabytes of tool output is never laid out.
    QString shown = text.left(qsizetype(width) * lines + 1);
    // QTextLayout breaks lines at the separator, not at a newline. One character replaces one, so
    // the length check below still tells whether the text was cut.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font);
    layout.beginLayout();
    QStringList kept;
    int lastStart = 0;
    bool more = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // One line past the limit is begun only to learn that there is more.
        if (kept.size() == lines) {
            more = true;
            break;
        }
        lastStart = line.textStart();
        kept.append(shown.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    more = more || shown.size() < text.size();
    if (more && !kept.isEmpty()) {
        // The last line is rebuilt from all that follows its start, so that it fills the width.
        // With a limit of two, the short lines a, b and c keep a, and the rest from b on becomes
        // "b c …". The ellipsis is appended because elidedText() adds one only when the text is
        // too wide.
        QString rest = shown.mid(lastStart);
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        kept.last() = QFontMetrics(font).elidedText(rest.trimmed() + QStringLiteral(" \u2026"), Qt::ElideRight, width);
    }
    return kept.join(QLatin1Char('\n'));
}

} // namespace vorla
