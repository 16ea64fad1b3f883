#include "Support/WindowThreadDisks.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each event the application handles is the window's code at work: a disk asked meanwhile on its thread fails the
// test (WindowThreadDisks).
class TestApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override {
        const vorla::test::WindowThreadDisks::Scope window;
        return QApplication::notify(receiver, event);
    }
};

} // namespace

// The application's suites build widgets, which need a QApplication; linked as objects, this main is the one
// the suite gets.
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The trash and whatever else the tests keep in the user's data folder go to one of the run's own, never the
    // user's. Set before anything reads it.
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    // Likewise settings: Qt's file dialog keeps its folders and views in the user's configuration.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    TestApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    vorla::test::WindowThreadDisks::watch();
    return RUN_ALL_TESTS();
}
