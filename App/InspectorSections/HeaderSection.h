#pragma once

#include "App/Inspector/InspectorSection.h"

#include <optional>

class QLabel;

namespace vorla {

class CommitField;
class GroupLink;
class WrappingLabel;

// Names the selection: a Name field that renames the one selected element, or "N selected" for several; and,
// when the selection is layers of one group, a Group row whose link selects that group. Under the name, a layer
// whose picture is not drawn (too large, or unreadable) says so and why, for as long as it is selected: the canvas
// shows nothing of it.
class HeaderSection : public InspectorSection {
public:
    explicit HeaderSection(InspectorController &inspector);
    ~HeaderSection() override;

    QWidget *makeView() override;
    bool shows(const InspectorContext &context) override;
    void update(const InspectorContext &context) override;

    CommitField *nameField() const { return m_name; }
    InspectorRow *nameRow() const { return m_nameRow; }
    InspectorRow *countRow() const { return m_countRow; }
    WrappingLabel *countLabel() const { return m_countLabel; }
    GroupLink *groupLink() const { return m_groupLink; }
    InspectorRow *groupRow() const { return m_groupRow; }
    InspectorRow *pictureRow() const { return m_pictureRow; }
    WrappingLabel *pictureNote() const { return m_pictureNote; }

private:
    void rename(const QString &name);
    void openGroup();

    std::optional<ElementID> m_element;
    std::optional<GroupID> m_group;
    GroupLink *m_groupLink;
    InspectorRow *m_groupRow = nullptr;
    CommitField *m_name = nullptr;
    InspectorRow *m_nameRow = nullptr;
    InspectorRow *m_countRow = nullptr;
    WrappingLabel *m_countLabel = nullptr;
    InspectorRow *m_pictureRow = nullptr;
    WrappingLabel *m_pictureNote = nullptr;
};

} // namespace vorla
