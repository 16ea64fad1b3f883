#include <QApplication>
#include <gtest/gtest.h>

// A real application object, so that tests see the locale and image plugins the program sees; a widget
// application, so that the application's own suites can make widgets.
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
