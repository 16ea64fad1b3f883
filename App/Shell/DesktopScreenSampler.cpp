/*
 * Picks a colour from the screen through the desktop portal over D-Bus, or through an overlay on
 * each screen. pick() stores the caller's context and answer and starts one route; either route
 * ends in finish(), which closes the overlays and hands the result over at most once. A portal
 * call that fails clears m_portal, so this pick and later ones use the overlays, or end with no
 * colour where the platform is not xcb. A portal response without a colour ends the pick and does
 * not fall back.
 */
#include "App/Shell/DesktopScreenSampler.h"

#include "App/Shell/ScreenGrabOverlay.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

bool portalPresent() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(portalService))
        return true;
    // A portal that is not running yet still counts when the bus can start it on demand.
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(portalService);
}

} // namespace

DesktopScreenSampler::DesktopScreenSampler(QObject *parent)
    : ScreenSampler(parent), m_portal(portalPresent()),
      m_canGrab(QGuiApplication::platformName() == QLatin1String("xcb")) {}

// A pick still waiting is dropped without an answer; the overlays are closed because their
// callbacks hold this object.
DesktopScreenSampler::~DesktopScreenSampler() { closeOverlays(); }

void DesktopScreenSampler::pick(QObject *context, Answer answer) {
    // A new pick replaces one still waiting: its caller hears nothing more.
    closeOverlays();
    m_context = context;
    m_answer = std::move(answer);
    if (m_portal)
        askPortal(parentWindowHandle(parentWindow(context), QGuiApplication::platformName()));
    else if (m_canGrab)
        grab();
    else
        finish(std::nullopt);
}

QString DesktopScreenSampler::parentWindowHandle(const QWindow *window, QStringView platform) {
    if (!window || platform != QLatin1String("xcb"))
        return {};
    // Hexadecimal without a prefix: window id 255 gives "x11:ff".
    return QStringLiteral("x11:") + QString::number(quintptr(window->winId()), 16);
}

QWindow *DesktopScreenSampler::parentWindow(QObject *context) {
    QWindow *window = QGuiApplication::focusWindow();
    if (auto *widget = qobject_cast<QWidget *>(context); widget && widget->window()->windowHandle())
        window = widget->window()->windowHandle();
    // A pop-up or dialog is followed up to the window at the top of its chain, which outlasts it
    // as a parent for the portal's dialog.
    while (window && window->transientParent())
        window = window->transientParent();
    return window;
}

void DesktopScreenSampler::askPortal(const QString &parentWindow) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = QStringLiteral("vorla_pick_%1").arg(++m_requests);
    // The request path is worked out in advance from the connection's unique name: ":1.42" becomes
    // "1_42", so the first pick listens at
    // "/org/freedesktop/portal/desktop/request/1_42/vorla_pick_1".
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    // Without this, a late response to the previous request would be taken as the answer to the
    // new pick.
    if (!m_requestPath.isEmpty())
        bus.disconnect(portalService, m_requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                       QStringLiteral("Response"), this, SLOT(portalResponse(uint, QVariantMap)));
    // Subscribed before the call, so an answer cannot come before we listen.
    m_requestPath = portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    bus.connect(portalService, m_requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), this, SLOT(portalResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath,
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("PickColor"));
    call << parentWindow << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        // A call that succeeds only means the request was accepted; the colour arrives later in
        // portalResponse().
        if (!finished->isError())
            return;
        m_portal = false;
        if (m_canGrab)
            grab();
        else
            finish(std::nullopt);
    });
}

void DesktopScreenSampler::portalResponse(uint code, const QVariantMap &results) {
    if (code != 0 || !results.contains(QStringLiteral("color"))) {
        finish(std::nullopt);
        return;
    }
    const QDBusArgument argument = results.value(QStringLiteral("color")).value<QDBusArgument>();
    double red = 0, green = 0, blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    finish(portalColor(red, green, blue));
}

std::optional<PlatformColor> DesktopScreenSampler::portalColor(double red, double green, double blue) {
    QList<double> components{red, green, blue};
    for (double &component : components) {
        // Tested before clamping, since std::clamp returns a NaN unchanged. Other values are
        // brought into range: 1.2, 0.5, -0.1 become 1, 0.5, 0.
        if (std::isnan(component))
            return std::nullopt;
        component = std::clamp(component, 0.0, 1.0);
    }
    components.append(1);
    return PlatformColor::make(PlatformColor::Space::sRGB, components);
}

// The overlays share one outcome: the first to report, with a colour or without, ends the pick and
// closes those on the other screens.
void DesktopScreenSampler::grab() {
    for (QScreen *screen : QGuiApplication::screens()) {
        auto *overlay = new ScreenGrabOverlay(screen, [this](std::optional<QColor> color) {
            if (!color) {
                finish(std::nullopt);
                return;
            }
            finish(PlatformColor::make(PlatformColor::Space::sRGB,
                                       {color->redF(), color->greenF(), color->blueF(), 1}));
        });
        m_overlays.append(overlay);
        overlay->show();
        overlay->activateWindow();
    }
}

void DesktopScreenSampler::closeOverlays() {
    for (const auto &overlay : std::as_const(m_overlays)) {
        // The list holds guarded pointers, so an overlay already destroyed reads as null and is
        // skipped.
        if (overlay)
            overlay->close();
    }
    m_overlays.clear();
}

void DesktopScreenSampler::finish(std::optional<PlatformColor> color) {
    closeOverlays();
    // Taken out of the member before it is called, so a second finish() finds nothing to call, and
    // an answer that starts another pick does not have its new m_answer wiped. When the context
    // has been destroyed, the answer is dropped uncalled.
    Answer answer = std::exchange(m_answer, nullptr);
    if (answer && m_context)
        answer(color);
}

} // namespace vorla
