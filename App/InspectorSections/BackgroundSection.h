#pragma once

#include "App/Inspector/InspectorSection.h"

#include <memory>

namespace vorla {

class PaintRows;
class WrappingLabel;

// With nothing selected, the icon's background fill in the edited appearance, in the paint rows. Default can
// give the icon its first background; another appearance edits it only once there is one, and a note says so.
// On Dark a second note tells that Apple's dark background shows until Dark has a fill of its own.
class BackgroundSection : public InspectorSection {
public:
    explicit BackgroundSection(InspectorController &inspector);
    ~BackgroundSection() override;

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;
    void didHide() override;

    // The note shown where the appearance cannot have a background yet.
    static QString defaultFirstText(const Appearance &appearance);

    PaintRows *paint() const { return m_paint.get(); }
    InspectorRow *defaultFirstRow() const { return m_defaultFirst; }
    WrappingLabel *defaultFirstLabel() const { return m_defaultFirstLabel; }
    InspectorRow *darkNote() const { return m_darkNote; }

private:
    void set(const std::optional<Fill> &fill, bool live);
    void reset();

    std::unique_ptr<PaintRows> m_paint;
    InspectorRow *m_defaultFirst = nullptr;
    WrappingLabel *m_defaultFirstLabel = nullptr;
    InspectorRow *m_darkNote = nullptr;
};

} // namespace vorla
