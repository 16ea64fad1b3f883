#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/mount.h>
#include <unistd.h>

namespace vorla::test {

// A small disk of a test's own, mounted in a temporary folder: a tmpfs (a disk without a Trash, which can be made
// read-only) or an exFAT image through FUSE on a loop device (names compared without case, each spelling numbered
// apart, as removable disks have them). Only root can make one, and only where the machine has the tools and lets it
// mount; otherwise it is not mounted and `skipReason()` says why, for GTEST_SKIP. Unmounted and removed when it goes.
class ScratchDisk {
public:
    enum class Kind { tmpfs, exfat };

    explicit ScratchDisk(Kind kind) {
        if (::geteuid() != 0) {
            m_skipReason = QStringLiteral("mounting a disk needs root");
            return;
        }
        if (!m_scratch.isValid() || !QDir(m_scratch.path()).mkdir(QStringLiteral("disk"))) {
            m_skipReason = QStringLiteral("no temporary folder for the disk");
            return;
        }
        m_mountPoint = m_scratch.filePath(QStringLiteral("disk"));
        if (kind == Kind::tmpfs)
            mountTmpfs();
        else
            mountExfat();
    }
    ~ScratchDisk() {
        if (m_mounted && ::umount2(QFile::encodeName(m_mountPoint).constData(), 0) != 0)
            ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
        if (!m_loopDevice.isEmpty())
            run(QStringLiteral("losetup"), {QStringLiteral("-d"), m_loopDevice});
    }
    ScratchDisk(const ScratchDisk &) = delete;
    ScratchDisk &operator=(const ScratchDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    const QString &skipReason() const { return m_skipReason; }
    // Its top folder.
    const QString &path() const { return m_mountPoint; }
    QString filePath(const QString &name) const { return m_mountPoint + u'/' + name; }

    // Mounts a tmpfs again read-only; false when that was refused.
    bool makeReadOnly() {
        return ::mount(nullptr, QFile::encodeName(m_mountPoint).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }

private:
    void mountTmpfs() {
        if (::mount("tmpfs", QFile::encodeName(m_mountPoint).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=8m,mode=0755") != 0) {
            m_skipReason =
                QStringLiteral("a tmpfs could not be mounted: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
    }

    void mountExfat() {
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
            m_skipReason = QStringLiteral("the machine has no /dev/fuse");
            return;
        }
        const QString image = m_scratch.filePath(QStringLiteral("disk.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(16 << 20)) {
            m_skipReason = QStringLiteral("no room for a disk image");
            return;
        }
        file.close();
        if (const std::optional<QString> failure = run(QStringLiteral("mkfs.exfat"), {image})) {
            m_skipReason = *failure;
            return;
        }
        QString loopDevice;
        if (const std::optional<QString> failure =
                run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, &loopDevice)) {
            m_skipReason = *failure;
            return;
        }
        m_loopDevice = loopDevice;
        if (const std::optional<QString> failure =
                run(QStringLiteral("mount.exfat-fuse"), {m_loopDevice, m_mountPoint})) {
            m_skipReason = *failure;
            return;
        }
        m_mounted = true;
    }

    // Runs a system tool, bounded in time; why it failed, or none. Its output (trimmed) goes to `output`.
    std::optional<QString> run(const QString &tool, const QStringList &arguments, QString *output = nullptr) const {
        // Where the system keeps its tools, which a user's PATH may leave out.
        QString program = QStandardPaths::findExecutable(tool);
        if (program.isEmpty())
            program = QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (program.isEmpty())
            return tool + QStringLiteral(" is not installed");
        QProcess process;
        process.setStandardInputFile(QProcess::nullDevice());
        // A file, not a pipe: the FUSE daemon that a mount leaves running would hold a pipe open.
        process.setStandardErrorFile(m_scratch.filePath(QStringLiteral("errors.txt")));
        if (!output)
            process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return tool + QStringLiteral(" did not finish");
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            QFile errors(m_scratch.filePath(QStringLiteral("errors.txt")));
            errors.open(QIODevice::ReadOnly);
            return tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(errors.readAll()).trimmed();
        }
        if (output)
            *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        return std::nullopt;
    }

    QTemporaryDir m_scratch;
    QString m_mountPoint;
    QString m_loopDevice;
    QString m_skipReason;
    bool m_mounted = false;
};

} // namespace vorla::test
