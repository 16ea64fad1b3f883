#pragma once

#include "App/Sidebar/LayerActions.h"
#include "Editor/ElementID.h"
#include "Editor/Selection.h"
#include "IconFormat/Appearance.h"

#include <QWidget>

#include <optional>

namespace vorla {

class EditorDocument;
class LayerCellDelegate;
class LayerOutlineCoordinator;
class LayerOutlineModel;
class LayerOutlineView;

// The layer list of a document window: the outline of groups, layers and reference images. The window pushes
// its state on every update; the list changes only what differs, writes the user's selection back through
// selectionChosen and edits nothing itself: every command goes through the window's LayerActions.
class LayerSidebar : public QWidget {
    Q_OBJECT
public:
    explicit LayerSidebar(QWidget *parent = nullptr);

    // The shown document (the live preview while a live edit runs), the soloed elements, the appearance of the
    // chosen rendition, the window's selection and its actions, and why each layer whose picture is not drawn is
    // not.
    void setState(const EditorDocument &shown, const QList<ElementID> &soloed, const Appearance &appearance,
                  const Selection &selection, const LayerActions &actions,
                  const QHash<LayerID, QString> &notDrawn = {});
    // The widget that takes the focus with Tab, Shift+Tab and the arrow keys, and gets those keys.
    void setCanvas(QWidget *canvas);

    LayerOutlineView *outline() const { return m_outline; }
    LayerOutlineCoordinator *coordinator() const { return m_coordinator; }

public slots:
    // The element under the canvas's pointer: its row is marked; nothing is sent back.
    void showHover(const std::optional<vorla::ElementID> &element);

signals:
    // The rows the user selected, as the window's selection.
    void selectionChosen(const vorla::Selection &selection);
    // The element under the list's pointer, for the canvas's outline of it.
    void hovered(const std::optional<vorla::ElementID> &element);

private:
    LayerOutlineView *m_outline;
    LayerOutlineModel *m_model;
    LayerOutlineCoordinator *m_coordinator;
    LayerCellDelegate *m_delegate;
};

} // namespace vorla
