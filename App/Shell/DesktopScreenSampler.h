#pragma once

#include "App/Shell/ScreenSampler.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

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

private slots:
    void portalResponse(uint code, const QVariantMap &results);

private:
    void askPortal();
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
