#include "App/Window/ReferenceChooser.h"

#include "App/Shell/ReferenceImport.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace vorla {

namespace {

class PanelChooser : public ReferenceChooser {
public:
    PanelChooser(QWidget *window, std::function<QString()> startFolder)
        : m_window(window), m_startFolder(std::move(startFolder)) {}

    void choose(std::function<void(const QString &path)> chosen) override {
        if (!m_window)
            return;
        // The file dialog has no place for a message: it sits inside a sheet that shows one above it.
        auto *sheet = new QDialog(m_window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowModality(Qt::WindowModal);
        auto *layout = new QVBoxLayout(sheet);
        auto *message = new QLabel(QDialog::tr("Choose an image to trace or compare with. It's saved in the icon "
                                               "file, but never part of the icon."));
        message->setWordWrap(true);
        layout->addWidget(message);
        auto *files = new QFileDialog;
        files->setOption(QFileDialog::DontUseNativeDialog);
        files->setWindowFlags(Qt::Widget);
        files->setFileMode(QFileDialog::ExistingFile);
        files->setDirectory(m_startFolder());
        files->setNameFilter(QFileDialog::tr("Images (%1)").arg(ReferenceImport::fileNameFilters().join(u' ')));
        files->setLabelText(QFileDialog::Accept, QFileDialog::tr("Add"));
        layout->addWidget(files);
        QObject::connect(files, &QFileDialog::finished, sheet, [sheet, files, chosen = std::move(chosen)](int result) {
            const QStringList paths = files->selectedFiles();
            sheet->close();
            if (result == QDialog::Accepted && !paths.isEmpty())
                chosen(paths.first());
        });
        sheet->resize(720, 480);
        sheet->open();
    }

private:
    QPointer<QWidget> m_window;
    std::function<QString()> m_startFolder;
};

} // namespace

std::unique_ptr<ReferenceChooser> ReferenceChooser::panel(QWidget *window, std::function<QString()> startFolder) {
    return std::make_unique<PanelChooser>(window, std::move(startFolder));
}

} // namespace vorla
