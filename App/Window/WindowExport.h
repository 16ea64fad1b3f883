#pragma once

#include "App/Export/ExportSession.h"
#include "App/Previews/Wallpaper.h"
#include "App/Shell/SingleShotTimer.h"
#include "App/Window/ExportDialogs.h"
#include "IconFormat/IconBundle.h"
#include "Rendering/ExportBackdrop.h"
#include "Rendering/ExportPlan.h"
#include "Rendering/Tint.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vorla {

class WindowState;

// A window's road from "Export…" to a running export: it checks the stored choices, asks for the folder (starting
// in the one remembered for the document), asks whether files already there are replaced or kept beside the new
// ones, works out what wallpaper images are drawn on, and starts the window's export session. What the panel opened
// on (plan, document, tint, tool) is what gets exported. The folder is remembered for the document once the export
// has written its files there: one that could not be written is not proposed again.
//
// GUI thread only; the folder checks run on a thread of their own that quitting does not wait for, the banner says so
// when the folder's disk has not answered in a moment, and their answers are dropped when the window is gone.
class WindowExport : public QObject {
    Q_OBJECT
public:
    // The exporter that runs the renderer tool at this path.
    using ExporterFactory = std::function<ExportSession::Exporter(const QString &ictool)>;

    struct Surroundings {
        // Both outlive this object.
        WindowState *state = nullptr;
        ExportSession *session = nullptr;
        std::unique_ptr<ExportDialogs> dialogs;
        // The wallpaper picture shown behind the canvas now, null when there is none.
        std::function<QImage()> shownWallpaper = [] { return QImage(); };
        ExporterFactory exporter = &WindowExport::toolExporter;
    };

    static constexpr double customWallpaperSide = 3.0;
    static constexpr double builtInWallpaperSide = 7.8;

    WindowExport(Surroundings surroundings, QObject *parent = nullptr);
    ~WindowExport() override;

    // "Export…" and the Export button: empties the selection and shows the inspector, so the export section is in
    // view, then tells why nothing can be exported, or asks for the folder.
    void exportFromMenu();
    // The same checks without a word, then the folder panel.
    void exportNow();

    // The tool run as a child process of utility priority.
    static ExportSession::Exporter toolExporter(const QString &ictool);
    // A wallpaper picture on opaque black, as large as the wallpaper's kind draws it.
    static ExportBackdrop pictureBackdrop(const QImage &image, const Wallpaper &wallpaper);
    // The plain colour, else grey 0.15, with no picture.
    static ExportBackdrop plainBackdrop(const std::optional<QColor> &color);

private:
    // What the panel opened on.
    struct Capture {
        ExportPlan plan;
        IconBundle bundle;
        Tint tint;
        QString ictool;
        // The disk the folder was chosen on, which the files are written on; none where it was not told.
        std::optional<Volume> chosenOn;
    };

    ExportPlan plan() const;
    void exportInto(const Capture &capture, const QString &folder);
    // Runs `look` at the folder's disk and hands what it gives to `then` on the GUI thread.
    template <typename Look, typename Then> void lookInto(const QString &folder, Look look, Then then);
    void goAhead(Capture capture, const QString &folder);
    void start(const Capture &capture, const QString &folder, const ExportBackdrop &backdrop);
    // Gives the backdrop of wallpaper images, asking the library for the picture when the wallpaper shows.
    void backdrop(std::function<void(const ExportBackdrop &)> give);
    // Remembers the folder of the export this flow started once it has finished, under the document's path then.
    void sessionChanged();

    WindowState *m_state;
    QPointer<ExportSession> m_session;
    std::unique_ptr<ExportDialogs> m_dialogs;
    std::function<QImage()> m_shownWallpaper;
    ExporterFactory m_exporter;
    // Where the export this flow started writes, until it ends.
    std::optional<QString> m_exportingInto;
    // The last look into a folder, and what the banner says once it has waited a moment for the folder's disk.
    quint64 m_looks = 0;
    QString m_lookNotice;
    std::unique_ptr<SingleShotTimer> m_lookWait = SingleShotTimer::make();
};

} // namespace vorla
