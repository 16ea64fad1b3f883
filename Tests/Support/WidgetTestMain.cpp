#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The application's suites build widgets, which need a QApplication; linked as objects, this main is the one
// the suite gets.
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The trash and whatever else the tests keep in the user's data folder go to one of the run's own, never the
    // user's. Set before anything reads it: GLib keeps the first value it reads for the whole run.
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    // Likewise settings: Qt's file dialog keeps its folders and views in the user's configuration.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
