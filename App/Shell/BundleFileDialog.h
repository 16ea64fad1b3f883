#pragma once

#include <QFileDialog>

namespace vorla {

// Qt's own file dialog choosing a ".icon" folder. In folder mode Qt refuses to accept while a file is
// selected and steps into a folder typed by name; this one takes a selected "icon.json" as its folder and, when
// saving, an existing ".icon" folder as the place to replace (after asking).
class BundleFileDialog : public QFileDialog {
    Q_OBJECT
public:
    enum class Purpose { open, save, chooseFolder };

    BundleFileDialog(QWidget *parent, Purpose purpose, const QString &proposedName = {});

    // The chosen path, once accepted.
    QString chosenPath() const { return m_chosen; }

    // The ".icon" folder a chosen path means: the path itself, or the folder of a chosen "icon.json".
    static QString bundleFolder(const QString &path);

public slots:
    void accept() override;

private:
    // Saving, the accept button reads "Save" whatever the name names.
    void keepSaveLabel();

    Purpose m_purpose;
    QString m_chosen;
};

} // namespace vorla
