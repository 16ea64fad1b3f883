#pragma once

#include "Platform/FileName.h"
#include "Platform/Volume.h"
#include "Support/OpenFolderPath.h"
#include "Support/WritesInThisProcess.h"

#include <QDir>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace vorla::test {

// Stick A swapped for stick B at one folder, as when A's mount is moved aside and B's moved onto the folder, at a
// moment a test chooses: until then the folder `place` holds A's files and lies on A; the swap renames it to `aside`
// and puts the folder `prepared` (B's files) at `place`, which lies on B from then on, while `aside` lies on A. The
// swap comes as the `swapAt`-th question about the volume of a path or an open folder in either is asked (0: never),
// and that question is answered as it would have been a moment before, its answer on its way: a test swaps between
// any two steps of an action by choosing the question. Questions are counted on every thread; saves are written in
// this process meanwhile, where the stand-in reaches them.
class SwappedSticks {
public:
    SwappedSticks(const QString &place, const QString &prepared, int swapAt)
        : m_state(std::make_shared<State>(FileName::absolute(place), FileName::absolute(prepared), swapAt)),
          m_previous(Volume::replaceProbe([state = m_state, system = Volume::probe()](const QString &path) {
              const std::optional<Volume> answer = state->answer(FileName::absolute(path));
              return answer ? answer : system(path);
          })),
          m_previousFolders(Volume::replaceFolderProbe([state = m_state, system = Volume::folderProbe()](int folder) {
              const std::optional<Volume> answer = state->answer(openFolderPath(folder));
              return answer ? answer : system(folder);
          })) {}
    ~SwappedSticks() {
        Volume::replaceFolderProbe(std::move(m_previousFolders));
        Volume::replaceProbe(std::move(m_previous));
    }
    SwappedSticks(const SwappedSticks &) = delete;
    SwappedSticks &operator=(const SwappedSticks &) = delete;

    // Where A is once swapped.
    QString aside() const { return m_state->aside; }
    // A's volume, where the document read its bundle.
    Volume a() const { return m_state->volumeOf(State::aDisk, m_state->place, 1); }
    // B's volume, once swapped in.
    Volume b() const { return m_state->volumeOf(State::bDisk, m_state->place, 2); }
    // Swaps now, between two actions.
    void swap() {
        const std::lock_guard lock(m_state->mutex);
        m_state->swap();
    }
    // How many questions have been asked, and whether the swap has been made.
    int asked() const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->asked;
    }
    bool swapped() const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->swapped;
    }

private:
    struct State {
        State(QString place, QString prepared, int swapAt)
            : place(place), aside(place + "-A"), prepared(std::move(prepared)), swapAt(swapAt) {}

        static constexpr const char *aDisk = "UUID=AAAA-AAAA";
        static constexpr const char *bDisk = "UUID=BBBB-BBBB";
        const QString place;
        const QString aside;
        const QString prepared;
        const int swapAt;
        std::mutex mutex;
        int asked = 0;
        bool swapped = false;

        Volume volumeOf(const QByteArray &disk, const QString &mountPoint, quint64 mount) const {
            return Volume{mountPoint, "fuseblk", false, disk, Volume::Identity::known, mount};
        }
        // The volume of a path in either folder; none elsewhere.
        std::optional<Volume> answer(const QString &path) {
            const std::lock_guard lock(mutex);
            if (FileName::isWithin(path, aside))
                return volumeOf(aDisk, aside, 1);
            if (!FileName::isWithin(path, place))
                return std::nullopt;
            const Volume before = swapped ? volumeOf(bDisk, place, 2) : volumeOf(aDisk, place, 1);
            if (++asked == swapAt)
                swap();
            return before;
        }
        void swap() {
            if (!swapped)
                swapped = QDir().rename(place, aside) && QDir().rename(prepared, place);
        }
    };

    WritesInThisProcess m_writes;
    std::shared_ptr<State> m_state;
    Volume::Probe m_previous;
    Volume::FolderProbe m_previousFolders;
};

} // namespace vorla::test
