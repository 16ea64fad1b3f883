#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorla::test {

// A disk image attached to a loop device, which the kernel numbers as it numbers each stick put in a device. Every
// command has a time limit; the device is freed when it goes.
class LoopDevice {
public:
    LoopDevice() = default;
    ~LoopDevice() { detach(); }
    LoopDevice(const LoopDevice &) = delete;
    LoopDevice &operator=(const LoopDevice &) = delete;
    // Attaches `image` to the first free device, or to `device` where one is named; true when it is attached.
    bool attach(const QString &image, const QString &device = {}) {
        const std::optional<QString> output =
            run(device.isEmpty() ? QStringList{"-f", "--show", image} : QStringList{device, image});
        if (output)
            m_device = device.isEmpty() ? output->trimmed() : device;
        return output.has_value();
    }
    void detach() {
        if (!m_device.isEmpty())
            run({"-d", m_device});
        m_device.clear();
    }
    const QString &device() const { return m_device; }

private:
    static std::optional<QString> run(const QStringList &arguments) {
        const QString losetup = QStandardPaths::findExecutable("losetup", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
        if (losetup.isEmpty())
            return std::nullopt;
        QProcess process;
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(losetup, arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished(5000);
            return std::nullopt;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    QString m_device;
};

} // namespace vorla::test
