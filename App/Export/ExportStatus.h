#pragma once

#include "App/Export/ExportSession.h"
#include "App/Shell/BannerFrame.h"
#include "App/Shell/SingleShotTimer.h"

#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vorla {

class CloseButton;

// The banner that tells how a window's export goes: progress with "Cancel Export" while it runs, the number of
// files written with "Show in File Manager" once it has finished (gone by itself 8 seconds later), the message
// when it has failed (kept until closed). Hidden while the session is idle. Closing, revealing and the timer
// never end the banner of an export that is running.
class ExportStatus : public BannerFrame {
    Q_OBJECT
public:
    using Revealer = std::function<void(const QStringList &files)>;

    static constexpr std::chrono::milliseconds dismissalDelay{8000};
    // The width a failure's message wraps at, and the lines it keeps.
    static constexpr int messageWidth = 420;
    static constexpr int messageLines = 3;

    // The session outlives the banner.
    explicit ExportStatus(ExportSession *session, QWidget *parent = nullptr);
    ExportStatus(ExportSession *session, std::unique_ptr<SingleShotTimer> dismissal, Revealer reveal,
                 QWidget *parent = nullptr);
    ~ExportStatus() override;

    // What the banner says now; empty while idle.
    QString text() const;
    QLabel *textLabel() const { return m_text; }
    QProgressBar *progressBar() const { return m_bar; }
    CloseButton *cancelButton() const { return m_cancel; }
    QPushButton *revealButton() const { return m_reveal; }
    CloseButton *closeButton() const { return m_close; }

    // The text cut after `lines` lines when laid out `width` wide in the font, the last kept line ending in "…".
    static QString firstLines(const QString &text, const QFont &font, int width, int lines);

private:
    void follow();
    // The finished banner's timer, or a change that cut it short: back to nothing unless a run goes on.
    void dismiss();
    // Shows the text; with evenDigits, its digits in digits of one width.
    void say(const QString &text, bool evenDigits);

    QPointer<ExportSession> m_session;
    std::unique_ptr<SingleShotTimer> m_dismissal;
    Revealer m_revealFiles;
    ExportSession::State::Phase m_phase = ExportSession::State::Phase::idle;
    QProgressBar *m_bar;
    QLabel *m_text;
    QString m_said;
    CloseButton *m_cancel;
    QPushButton *m_reveal;
    CloseButton *m_close;
};

} // namespace vorla
