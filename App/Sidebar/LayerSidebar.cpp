/*
 * Builds the layer list's view, model, coordinator and delegate, wires them together and puts the
 * view in a layout without margins. State comes in through setState and goes to the coordinator,
 * while the coordinator's selection and hover signals are passed on as the sidebar's own.
 */
#include "App/Sidebar/LayerSidebar.h"

#include "App/Sidebar/LayerCellDelegate.h"
#include "App/Sidebar/LayerOutlineCoordinator.h"
#include "App/Sidebar/LayerOutlineModel.h"
#include "App/Sidebar/LayerOutlineView.h"
#include "App/Sidebar/LayerTree.h"
#include "Editor/EditorDocument.h"

#include <QVBoxLayout>

namespace vorla {

LayerSidebar::LayerSidebar(QWidget *parent)
    : QWidget(parent), m_outline(new LayerOutlineView(this)), m_model(new LayerOutlineModel(this)) {
    // The order counts: the view gets its model, and with it a selection model, before the
    // coordinator is built around both, and the delegate needs the finished coordinator.
    m_outline->setModel(m_model);
    m_coordinator = new LayerOutlineCoordinator(m_outline, m_model, this);
    m_delegate = new LayerCellDelegate(m_model, m_coordinator, this);
    m_outline->setItemDelegate(m_delegate);
    m_outline->setCoordinator(m_coordinator);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outline);
    // Giving the sidebar the focus gives it to the outline, where the keys are handled.
    setFocusProxy(m_outline);
    connect(m_coordinator, &LayerOutlineCoordinator::selectionChosen, this, &LayerSidebar::selectionChosen);
    connect(m_coordinator, &LayerOutlineCoordinator::hoverChanged, this, &LayerSidebar::hovered);
}

void LayerSidebar::setState(const EditorDocument &shown, const QList<ElementID> &soloed,
                            const Appearance &appearance, const Selection &selection, const LayerActions &actions,
                            const QHash<LayerID, QString> &notDrawn) {
    // The actions and the document are in place before show receives the new tree and selection,
    // so the coordinator does not show new rows with the old actions.
    m_coordinator->setActions(actions);
    m_coordinator->setDocument(shown);
    m_coordinator->show(LayerTree(shown, soloed, appearance, notDrawn), selection);
}

void LayerSidebar::setCanvas(QWidget *canvas) { m_coordinator->setCanvas(canvas); }

void LayerSidebar::showHover(const std::optional<ElementID> &element) { m_coordinator->showHover(element); }

} // namespace vorla
