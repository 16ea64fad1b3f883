#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace vorla::test {

// A small disk made for real and mounted in a temporary folder, for the few tests that need a file system which the
// temporary folder is not: exFAT or NTFS through FUSE on a loop device, as a stick is mounted (names compared without
// case, each spelling numbered apart), FAT through fusefat (which keeps no modes or owners and names itself, not the
// device, as the mount's source), a read-only squashfs, or a tmpfs (a disk without a Trash, which can be made
// read-only). Only root can make one, on a machine with loop devices (and /dev/fuse for FUSE) and the tools; where it
// cannot be made, unavailable() says why and the test skips. Every command has a time limit, so that a stuck mount
// fails a test rather than hanging it; the disk is unmounted (lazily where it is busy) and its loop device freed when
// it goes.
class ScratchDisk {
public:
    enum class Kind { exfatFuse, ntfsFuse, fatFuse, squashfs, tmpfs };

    // A squashfs holds `contents`, a folder copied in as it is; the others start empty.
    explicit ScratchDisk(Kind kind, const QString &contents = {}) : m_kind(kind) { m_unavailable = make(contents); }
    ~ScratchDisk() {
        if (m_mounted && !unmount())
            run("umount", {"-l", m_mountPoint});
        if (!m_device.isEmpty())
            run("losetup", {"-d", m_device});
    }
    ScratchDisk(const ScratchDisk &) = delete;
    ScratchDisk &operator=(const ScratchDisk &) = delete;

    // Why the disk could not be made; none when it is mounted.
    const std::optional<QString> &unavailable() const { return m_unavailable; }
    QString mountPoint() const { return m_mountPoint; }
    QString path(const QString &relative) const { return m_mountPoint + u'/' + relative; }

    // As when the stick is pulled out: its mount point stays, an empty folder of the disk it is on.
    bool unmount() {
        m_mounted = !run("umount", {m_mountPoint});
        return !m_mounted;
    }
    // As when it is plugged in again and mounted at the same place.
    bool mount() {
        QStringList arguments;
        QString program;
        switch (m_kind) {
        case Kind::exfatFuse:
            program = "mount.exfat-fuse";
            arguments = {m_device, m_mountPoint};
            break;
        case Kind::ntfsFuse:
            program = "ntfs-3g";
            arguments = {m_device, m_mountPoint};
            break;
        case Kind::fatFuse:
            program = "fusefat";
            arguments = {"-o", "rw+", m_device, m_mountPoint};
            break;
        case Kind::squashfs:
            program = "mount";
            arguments = {"-t", "squashfs", "-o", "ro", m_device, m_mountPoint};
            break;
        case Kind::tmpfs:
            program = "mount";
            arguments = {"-t", "tmpfs", "-o", "size=8m,mode=0755,nosuid,nodev", "tmpfs", m_mountPoint};
            break;
        }
        m_mounted = run(program, arguments);
        return m_mounted;
    }

    // Moves the mount to the folder `place` (mount --move), in a mount namespace whose mounts are private: what was
    // opened on the disk stays open, and the disk answers at `place` from then on.
    bool moveTo(const QString &place) {
        if (!run("mount", {"--move", m_mountPoint, place}))
            return false;
        m_mountPoint = place;
        return true;
    }

    // Mounts the disk again read-only, keeping what it holds.
    bool makeReadOnly() { return run("mount", {"-o", "remount,ro", m_mountPoint}); }

    // The last command's output, for a failure message.
    const QString &lastOutput() const { return m_output; }

private:
    std::optional<QString> make(const QString &contents) {
        if (::geteuid() != 0)
            return QStringLiteral("making a disk on a loop device needs root");
        if ((m_kind == Kind::exfatFuse || m_kind == Kind::ntfsFuse || m_kind == Kind::fatFuse) &&
            !QFile::exists("/dev/fuse"))
            return QStringLiteral("no /dev/fuse");
        const QStringList tools = m_kind == Kind::exfatFuse  ? QStringList{"mkfs.exfat", "mount.exfat-fuse"}
                                  : m_kind == Kind::ntfsFuse ? QStringList{"mkntfs", "ntfs-3g"}
                                  : m_kind == Kind::fatFuse  ? QStringList{"mkfs.vfat", "fusefat"}
                                  : m_kind == Kind::squashfs ? QStringList{"mksquashfs"}
                                                             : QStringList{};
        for (const QString &tool : tools + QStringList{"losetup", "mount", "umount"})
            if (executable(tool).isEmpty())
                return tool + QStringLiteral(" is not installed");
        // Reachable by every user, as a stick's mount point is.
        if (!m_folder.isValid() || !QDir().mkpath(m_folder.filePath("mount")) ||
            ::chmod(QFile::encodeName(m_folder.path()).constData(), 0755) != 0)
            return QStringLiteral("no temporary folder");
        m_mountPoint = m_folder.filePath("mount");
        if (m_kind == Kind::tmpfs)
            return mount() ? std::nullopt : std::optional("a tmpfs could not be mounted: " + m_output);
        const QString image = m_folder.filePath("disk.img");
        if (m_kind == Kind::squashfs) {
            if (!run("mksquashfs", {contents, image, "-quiet", "-noappend", "-no-progress"}))
                return "mksquashfs failed: " + m_output;
        } else {
            QFile file(image);
            if (!file.open(QIODevice::WriteOnly) || !file.resize(32 << 20))
                return QStringLiteral("no room for a disk image");
            file.close();
            const bool made = m_kind == Kind::exfatFuse ? run("mkfs.exfat", {image})
                              : m_kind == Kind::fatFuse ? run("mkfs.vfat", {image})
                                                        : run("mkntfs", {"-F", "-Q", "-q", image});
            if (!made)
                return "the file system could not be made: " + m_output;
        }
        if (!run("losetup", {"-f", "--show", image}))
            return "no loop device: " + m_output;
        m_device = m_output.trimmed();
        if (!mount())
            return "the disk could not be mounted: " + m_output;
        return std::nullopt;
    }

    static QString executable(const QString &name) {
        const QString found = QStandardPaths::findExecutable(name);
        return found.isEmpty() ? QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"})
                               : found;
    }

    // Runs the tool, for 30 seconds at most; true when it ended well.
    bool run(const QString &tool, const QStringList &arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(executable(tool), arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished(5000);
            m_output = tool + QStringLiteral(" did not finish");
            return false;
        }
        m_output = QString::fromLocal8Bit(process.readAll());
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    Kind m_kind;
    QTemporaryDir m_folder;
    QString m_mountPoint;
    QString m_device;
    bool m_mounted = false;
    std::optional<QString> m_unavailable;
    QString m_output;
};

} // namespace vorla::test
