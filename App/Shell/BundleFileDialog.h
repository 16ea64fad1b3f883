#pragma once

#include <QFileDialog>

namespace vorla {

// Qt's own file dialog choosing where to save a ".icon" folder, or the folder to move one to. Saving, an existing
// ".icon" folder is the place to replace (after asking), not a folder to step into.
class BundleFileDialog : public QFileDialog {
    Q_OBJECT
public:
    enum class Purpose { save, chooseFolder };

    BundleFileDialog(QWidget *parent, Purpose purpose, const QString &proposedName = {});

    // The chosen path, once accepted.
    QString chosenPath() const { return m_chosen; }

public slots:
    void accept() override;

private:
    // Saving, the accept button reads "Save" whatever the name names.
    void keepSaveLabel();

    Purpose m_purpose;
    QString m_chosen;
};

} // namespace vorla
