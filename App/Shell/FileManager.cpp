/*
 * Turns paths into percent-encoded addresses and hands them to the file manager service in one
 * asynchronous D-Bus call. With no session bus, or on an error reply, the first path's folder is
 * opened through the desktop's URL handler instead.
 */
#include "App/Shell/FileManager.h"

#include "Platform/FileName.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace vorla {

QString FileManager::addressOf(const QString &path) {
    const QString absolute = FileName::absolute(path);
    const std::optional<QByteArray> native = FileName::encode(absolute);
    if (!native)
        return QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded);
    return QString::fromLatin1("file://" + native->toPercentEncoding("/"));
}

void FileManager::showItems(const QStringList &paths) {
    if (paths.isEmpty())
        return;
    const QString folder = QFileInfo(paths.constFirst()).absolutePath();
    // Holds its own copy of the folder, because the reply handler may run after this function has
    // returned.
    const auto openFolder = [folder] { QDesktopServices::openUrl(QUrl(addressOf(folder))); };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder();
        return;
    }
    QStringList uris;
    for (const QString &path : paths)
        uris.append(addressOf(path));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // The service is often started on demand, so the call is made without asking for an owner first.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [openFolder](QDBusPendingCallWatcher *done) {
        if (done->isError())
            openFolder();
        // The watcher has no parent, so it must delete itself, whether the call succeeded or
        // failed.
        done->deleteLater();
    });
}

} // namespace vorla
