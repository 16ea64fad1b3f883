/*
 * Implements the chooser with the picture file dialog, worded for reference images. Each choose()
 * asks `startFolder` afresh, so the dialog opens in the folder that applies at that moment, and
 * hands `chosen` on to the dialog.
 */
#include "App/Window/ReferenceChooser.h"

#include "App/Shell/FileDialog/DocumentFileDialog.h"
#include "App/Shell/ReferenceImport.h"

#include <QPointer>

namespace vorla {

namespace {

class PanelChooser : public ReferenceChooser {
public:
    PanelChooser(QWidget *window, std::function<QString()> startFolder)
        : m_window(window), m_startFolder(std::move(startFolder)) {}

    void choose(std::function<void(const QString &path)> chosen) override {
        if (!m_window)
            return;
        DocumentFileDialog *panel = DocumentFileDialog::choosePicture(
            m_window, m_startFolder(), ReferenceImport::fileNameFilters(), std::move(chosen));
        panel->setWindowTitle(QDialog::tr("Add Reference Image"));
        panel->setMessage(QDialog::tr("Choose an image to trace or compare with. It's saved in the icon file, but "
                                      "never part of the icon."));
        panel->setAcceptLabel(QDialog::tr("Add"));
    }

private:
    // The chooser doesn't own the window and may outlive it; the pointer then reads null, and
    // choose() returns without calling `chosen` or asking for a folder.
    QPointer<QWidget> m_window;
    std::function<QString()> m_startFolder;
};

} // namespace

std::unique_ptr<ReferenceChooser> ReferenceChooser::panel(QWidget *window, std::function<QString()> startFolder) {
    return std::make_unique<PanelChooser>(window, std::move(startFolder));
}

} // namespace vorla
