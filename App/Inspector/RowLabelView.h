#pragma once

#include "App/Inspector/OverrideMarker.h"
#include "App/Inspector/ScrubbingView.h"
#include "Editor/AppearanceOverrides.h"
#include "IconFormat/Appearance.h"

#include <QPointer>
#include <QString>

namespace vorla {

// A row's label: its symbol in an 18-point column, then the title; dragging it scrubs the row's value. The
// override marker is made on first use and sits as a badge on the symbol's upper-right corner, reaching above
// the label: a child is clipped to its parent, so once shown the marker lives beside the label, in the label's
// parent, and follows the label's place, visibility and parent.
class RowLabelView : public ScrubbingView {
    Q_OBJECT
public:
    RowLabelView(const QString &title, const QString &symbol, QWidget *parent = nullptr);
    ~RowLabelView() override;

    const QString &title() const { return m_title; }
    const QString &symbol() const { return m_symbol; }
    // A new title; the label's size follows.
    void setTitle(const QString &title);
    // Made on first use; shown only once showOverrides() has added it.
    OverrideMarker *marker();
    bool hasMarker() const { return m_marker && m_markerAdded; }

    // Shows the marker while the edited appearance has its own value or others differ; a label that never
    // needed one gets none.
    void showOverrides(const AppearanceOverrides &overrides, const Appearance &edited, std::function<void()> reset);

    QSize sizeHint() const override;

protected:
    void enabledChanged() override { update(); }
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The label's parent when it has one, else the label itself.
    QWidget *markerHost();
    void placeMarker();

    QString m_title;
    QString m_symbol;
    QPointer<OverrideMarker> m_marker;
    bool m_markerAdded = false;
    bool m_markerWanted = false;
};

} // namespace vorla
