#pragma once

#include <QList>
#include <QWidget>

#include <initializer_list>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace vorla {

class InspectorBox;
class SectionHeaderView;

// A section as shown: a header with its title and accessories above a rounded box of rows. A section that is
// switched off hides its box, leaving the header alone. The header hides when it has neither title nor
// accessory.
class InspectorSectionView : public QWidget {
    Q_OBJECT
public:
    explicit InspectorSectionView(const std::optional<QString> &title, QWidget *parent = nullptr);

    std::optional<QString> title() const;
    void setTitle(const std::optional<QString> &title);
    // Replaces the accessories, right-aligned.
    void setAccessories(const QList<QWidget *> &accessories);
    // Appends rows to the box at full width.
    void add(std::initializer_list<QWidget *> rows);

    InspectorBox *box() const { return m_box; }
    QLabel *titleLabel() const { return m_titleLabel; }
    SectionHeaderView *header() const { return m_header; }
    const QList<QWidget *> &accessories() const { return m_accessories; }

private:
    void refreshHeader();

    InspectorBox *m_box;
    QLabel *m_titleLabel;
    QHBoxLayout *m_accessoryStack;
    SectionHeaderView *m_header;
    QList<QWidget *> m_accessories;
};

} // namespace vorla
