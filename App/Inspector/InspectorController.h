#pragma once

#include "App/Inspector/InspectorPanel.h"
#include "App/Shell/DocumentEditing.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/LiveEditSession.h"
#include "App/Shell/ScreenSampler.h"
#include "App/Shell/Settings.h"
#include "App/Shell/SingleShotTimer.h"
#include "Editor/EditorDocument.h"
#include "Editor/ElementID.h"
#include "IconFormat/Appearance.h"
#include "IconFormat/IconGroup.h"
#include "IconFormat/IconLayer.h"
#include "Platform/Signposter.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vorla {

class ColorPickerPopover;
class InspectorContext;
class InspectorSection;

// The inspector column's coordinator: its panel, its sections in their fixed order, the window's values the
// sections use, the one colour popover, and the edit path for groups and layers.
//
// On every update it asks each section in order whether it applies: a section that does gets its view (made
// now, or taken from those made ahead of time) at its place in the stack and is updated; one that no longer
// does has its view hidden and is told so once. Views are never rebuilt. One second after the first update it
// makes the views of the sections not shown yet, one every 20 milliseconds.
class InspectorController : public QObject {
    Q_OBJECT
public:
    // The window makes the sections; each is given this controller.
    using SectionFactory = std::function<std::vector<std::unique_ptr<InspectorSection>>(InspectorController &)>;

    InspectorController(const EditorDocument &document, Settings *settings, ScreenSampler *sampler,
                        const SectionFactory &makeSections, QObject *parent = nullptr);
    ~InspectorController() override;

    InspectorPanel *panel() const { return m_panel; }
    const std::vector<std::unique_ptr<InspectorSection>> &sections() const { return m_sections; }

    void update(const InspectorContext &context, const DocumentEditing &editing);
    // Stops premaking for good, closes the colour popover (committing) and tells every section with a view
    // that it is hidden. The window calls it when the column goes away.
    void tearDown();

    // The live preview while a live edit runs, else the document; before the first update the one given.
    const EditorDocument &document() const;
    const Appearance &appearance() const { return m_appearance; }
    const std::optional<DocumentEditing> &editing() const { return m_editing; }
    Settings *settings() const { return m_settings; }
    ScreenSampler *sampler() const { return m_sampler; }
    ColorPickerPopover *colorPicker() const { return m_colorPicker; }

    // The window's values.
    QPointer<QWidget> canvasView;
    std::function<void(const QList<LayerID> &)> addGlow = [](const QList<LayerID> &) {};
    std::function<void(const GroupID &)> selectGroup = [](const GroupID &) {};
    bool snapsToPixels = true;
    QPointer<QWidget> exportSection;

    // Edits copies of the groups (or layers) that exist: a changed copy becomes a command, several one batch;
    // the undo name takes the appearance suffix. Live steps go to the live edit; a final edit first commits
    // the pending live steps, even when it changes nothing. Nothing happens before the first update.
    void editGroups(const QList<GroupID> &ids, const QString &name, bool live,
                    const std::function<void(IconGroup &)> &mutation);
    void editLayers(const QList<LayerID> &ids, const QString &name, bool live,
                    const std::function<void(IconLayer &)> &mutation);
    // Sends a command made by a section down the edit path under the name as it is.
    void perform(const std::optional<EditorCommand> &command, const QString &name, bool live);

    void commitLiveEdit();
    // A popover of the inspector opens (held) or closes: its picks are one undo entry (DocumentEditing).
    void holdLiveEdit(bool held);
    // Gives the keys back to the canvas when it is still in a window.
    void focusCanvas();

    bool isPremaking() const { return m_premaking == Premaking::running; }

private:
    enum class Premaking { notStarted, running, done };

    void premakeFrom(std::size_t index);
    void send(const std::optional<EditorCommand> &command, const QString &name, bool live);

    QPointer<InspectorPanel> m_panel;
    QPointer<Settings> m_settings;
    QPointer<ScreenSampler> m_sampler;
    std::optional<DocumentEditing> m_editing;
    EditorDocument m_latest;
    Appearance m_appearance{Appearance::Kind::light};
    ColorPickerPopover *m_colorPicker;
    std::vector<std::unique_ptr<InspectorSection>> m_sections;
    Premaking m_premaking = Premaking::notStarted;
    std::unique_ptr<SingleShotTimer> m_premakeTimer = SingleShotTimer::make();
};

} // namespace vorla
