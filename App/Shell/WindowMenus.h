#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;

namespace vorla {

class CanvasCommandTarget;
class DocumentController;
class IconFileDocument;
class Settings;
class WindowCommands;

// The menu bar of one document window: File, Edit, View, Insert, Arrange and Help, bound to that window's
// commands, its canvas, its document and the shared settings. Titles, check marks and enabled states follow
// their signals; every key sequence is set here, never taken from the platform's standard keys. F10 opens the
// first menu.
class WindowMenus : public QObject {
    Q_OBJECT
public:
    struct Context {
        WindowCommands *commands = nullptr;
        Settings *settings = nullptr;
        DocumentController *documents = nullptr;
        IconFileDocument *document = nullptr;
        // The window's canvas, asked at each use; none while it has none.
        std::function<CanvasCommandTarget *()> canvas = [] { return nullptr; };
    };

    // Fills the window's menu bar; the menus belong to the window.
    WindowMenus(QMainWindow *window, Context context);

    // The item of a menu by its title, for tests and for the window's own toolbar; none when absent.
    QAction *item(const QString &menu, const QString &title) const;

    // The canvas scale at which its 1024 points measure 9.939130434782609 mm on a screen with this many points
    // per millimetre.
    static double homeScreenScale(double pointsPerMillimeter);

private:
    void buildFile();
    void buildEdit();
    void buildView();
    void buildInsert();
    void buildArrange();
    // Enables what follows the focus and the canvas: the Edit menu's standard items and the canvas items.
    void updateFocusedItems();

    QPointer<QMainWindow> m_window;
    Context m_context;
    QList<QAction *> m_canvasItems;
    struct StandardEditItem {
        QAction *action;
        int kind;
    };
    QList<StandardEditItem> m_standardEditItems;
};

} // namespace vorla
