#pragma once

#include "App/Shell/ScreenSampler.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

class QWindow;

namespace vorla {

class ScreenGrabOverlay;

// The screen sampler of a Linux desktop: the desktop portal's colour picker, answered asynchronously over
// D-Bus; where the portal is missing or refuses, on X11 a grab of every screen under a crosshair.
class DesktopScreenSampler : public ScreenSampler {
    Q_OBJECT
public:
    explicit DesktopScreenSampler(QObject *parent = nullptr);
    ~DesktopScreenSampler() override;

    bool isAvailable() const override { return m_portal || m_canGrab; }
    void pick(QObject *context, Answer answer) override;

    // The portal's answer as an sRGB colour: components outside 0...1 are clamped into it; none when one is not
    // a number.
    static std::optional<PlatformColor> portalColor(double red, double green, double blue);
    // How the portal is told which window a pick belongs to, so its dialog is that window's: "x11:" and the window's
    // id in hex on X11; empty (no parent) elsewhere, as Qt gives no exported Wayland handle.
    static QString parentWindowHandle(const QWindow *window, QStringView platform);
    // The application window a pick started from `context` belongs to: the context widget's window (the window a
    // pop-up belongs to, for a pop-up), else the window with the keyboard.
    static QWindow *parentWindow(QObject *context);

private slots:
    void portalResponse(uint code, const QVariantMap &results);

private:
    void askPortal(const QString &parentWindow);
    void grab();
    void finish(std::optional<PlatformColor> color);
    void closeOverlays();

    bool m_portal = false;
    bool m_canGrab = false;
    QPointer<QObject> m_context;
    Answer m_answer;
    QString m_requestPath;
    QList<QPointer<ScreenGrabOverlay>> m_overlays;
    int m_requests = 0;
};

} // namespace vorla
