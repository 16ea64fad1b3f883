#pragma once

#include <QString>

#include <optional>

namespace vorla {

// What a path chosen in the document dialog means. A ".icon" folder is a document there: it is opened or saved
// over, never shown as a folder, and never a folder to move another document into.
class DocumentChoice {
public:
    enum class Purpose {
        open,         // a bundle to open
        save,         // where to save a bundle
        chooseFolder, // a folder to move a bundle or export images into
        chooseFile,   // a file to read (a picture): a bundle is a folder like any other here
    };
    enum class Step {
        choose,     // the dialog ends with `path`
        showFolder, // the dialog shows the folder `path`
        refuse,     // the dialog stays and says `problem`
    };

    Step step = Step::refuse;
    QString path;
    QString problem;

    // `path` is absolute and clean. Opening, a bundle missing from its folder is chosen where an interrupted save left
    // a copy of it that opening it puts back.
    static DocumentChoice of(Purpose purpose, const QString &path);
    // A path to go into: a completion of the path typed taken with Return, or a folder's row activated. A folder is
    // gone into whatever the purpose, as it is where a name is typed to be completed; anything else means what it
    // means typed.
    static DocumentChoice ofGoingInto(Purpose purpose, const QString &path);
    // Why the folder at the path cannot be shown: the user may not see what is in it. None when it can, or is no
    // folder.
    static std::optional<QString> listingDenial(const QString &path);
    // The bundle a path names: the ".icon" folder itself (links followed), or the one an "icon.json" is in.
    static std::optional<QString> bundleOf(const QString &path);
    // The folder to show first: `wanted`, else its nearest enclosing folder, else home; one the user may see into.
    static QString startFolder(const QString &wanted);

private:
    static DocumentChoice ofFile(const QString &path);

public:
    friend bool operator==(const DocumentChoice &, const DocumentChoice &) = default;
};

} // namespace vorla
