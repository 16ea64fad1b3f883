#pragma once

#include "App/Inspector/InspectorSection.h"

#include <optional>

class QLabel;

namespace vorla {

class WrappingLabel;

// While an appearance other than Default is edited, says so above everything else: "Editing Dark" with a
// symbol and a sentence on what the edits apply to. Hidden for Default and for a selection of reference images
// only, which have no appearances. Refilled only when the edited appearance changes.
class BannerSection : public InspectorSection {
public:
    explicit BannerSection(InspectorController &inspector);
    ~BannerSection() override;

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;

    // The explanation under the headline.
    static QString explanation(const Appearance &appearance);

    QLabel *symbol() const { return m_symbol; }
    const QString &symbolName() const { return m_symbolName; }
    QLabel *headline() const { return m_headline; }
    WrappingLabel *text() const { return m_text; }

private:
    QLabel *m_symbol;
    QString m_symbolName;
    QLabel *m_headline;
    WrappingLabel *m_text = nullptr;
    std::optional<Appearance> m_shown;
};

} // namespace vorla
