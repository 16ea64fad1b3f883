/*
 * Builds a quoted label followed by whichever distinguishing details the volume carries, in
 * parentheses.
 */
#include "App/Shell/DiskName.h"

#include "Platform/FileName.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>

namespace vorla {

QString DiskName::of(const Volume &volume) {
    // The system's own disk, mounted at "/", has no folder name: it goes by "/".
    const QString folder = QFileInfo(volume.mountPoint).fileName();
    const QString label = !volume.label.isEmpty() ? volume.label
                          : folder.isEmpty()      ? FileName::displayed(volume.mountPoint)
                                                  : FileName::displayed(folder);
    QStringList apart;
    // A size of 0 counts as unknown and is left out. Units are decimal: 8,000,000,000 bytes read
    // as 8.0 GB in an English locale.
    if (volume.size > 0)
        apart.append(QLocale().formattedDataSize(qint64(volume.size), 1, QLocale::DataSizeSIFormat));
    if (!volume.device.isEmpty())
        apart.append(FileName::displayed(FileName::decode(volume.device)));
    // Only an identifier of the form "UUID=1A2B-3C4D" is shown, without its five-character prefix.
    if (volume.disk.startsWith("UUID="))
        apart.append(QObject::tr("UUID %1").arg(QString::fromUtf8(volume.disk.mid(5))));
    const QString name = QStringLiteral("“") + label + QStringLiteral("”");
    // Both values go in with one arg() call, so a label containing "%2" is not taken for a
    // placeholder.
    return apart.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, apart.join(QStringLiteral(", ")));
}

} // namespace vorla
