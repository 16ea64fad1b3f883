#pragma once

#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorController.h"
#include "App/InspectorSections/InspectorSectionList.h"
#include "App/Shell/IconFileDocument.h"
#include "IconFormat/JSONParser.h"
#include "IconFormat/JSONWriter.h"
#include "Shell/ShellFixtures.h"
#include "Support/Appearances.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vorla::test {

// A window's worth of inspector over a document read from short JSON: the real edit path with its undo stack,
// and every section of the column.
class SectionsTest : public testing::Test {
protected:
    void open(const QByteArray &json) { open(EditorDocument(IconBundle(IconDocument::fromJsonData(json), {}, {}))); }
    void open(EditorDocument document) {
        inspector.reset();
        file =
            std::make_unique<IconFileDocument>(std::move(document), std::nullopt, std::make_unique<ManualTimer>(idle));
        inspector =
            std::make_unique<InspectorController>(
            file->editor(), nullptr, nullptr,
            [](InspectorController &controller) { return InspectorSectionList::make(controller, nullptr); });
    }

    InspectorContext context(const QList<ElementID> &elements, const Appearance &appearance = light) const {
        Selection selection;
        selection.elements = elements;
        const ArtworkSizes known = sizes;
        return InspectorContext(file->editor(), selection, appearance, {}, {}, {},
                                [known](const IconBundle &) { return known; });
    }
    void select(const QList<ElementID> &elements, const Appearance &appearance = light) {
        inspector->update(context(elements, appearance), file->editing());
    }

    template <typename Section> Section &section() const {
        for (const auto &each : inspector->sections()) {
            if (auto *found = dynamic_cast<Section *>(each.get()))
                return *found;
        }
        throw std::logic_error("no such section");
    }
    // Whether the section's view is in the column and showing.
    template <typename Section> bool showing() const {
        QWidget *view = section<Section>().view();
        return view && !view->isHidden();
    }

    const EditorDocument &document() const { return file->editor(); }
    GroupID groupID(qsizetype index) const { return document().groupIDs().at(index); }
    LayerID layerID(qsizetype group, qsizetype index) const { return document().layerIDs().at(group).at(index); }
    IconGroup group(qsizetype index) const { return *document().group(groupID(index)); }
    IconLayer layer(qsizetype group, qsizetype index) const { return *document().layer(layerID(group, index)); }

    // The group's own keys as "icon.json" holds them, layers left out.
    static QByteArray compact(IconGroup group) {
        group.layers.clear();
        return JSONWriter::write(group.toJSON(), {JSONWriter::Layout::compact, false, JSONWriter::NonFinite::fail});
    }
    // A group's keys written the way compact(IconGroup) writes them.
    static QByteArray compact(const char *json) { return compact(IconGroup::fromJSON(JSONParser::parse(json))); }

    // Puts the inspector column into a shown window, so that its views lay out as on screen.
    void showColumn() {
        column = std::make_unique<QWidget>();
        column->setLayout(new QVBoxLayout);
        column->layout()->addWidget(inspector->panel());
        column->show();
    }

    // The layout requests that `again` causes in the shown column, counted once the views it had settled.
    int relayoutsOf(const std::function<void()> &again) {
        struct Counter : QObject {
            int requests = 0;
            bool eventFilter(QObject *, QEvent *event) override {
                requests += event->type() == QEvent::LayoutRequest;
                return false;
            }
        } counter;
        QCoreApplication::sendPostedEvents();
        for (QWidget *widget : inspector->panel()->findChildren<QWidget *>())
            widget->installEventFilter(&counter);
        // Laying out the views just made travels up the tree one level per round.
        for (int round = 0; round < 10; ++round) {
            counter.requests = 0;
            QCoreApplication::sendPostedEvents();
            if (counter.requests == 0)
                break;
        }
        EXPECT_EQ(counter.requests, 0) << "the column never settled";
        again();
        QCoreApplication::sendPostedEvents();
        return counter.requests;
    }

    int undoCount() const { return file->undoStack()->count(); }
    QString lastUndoName() const { return file->undoStack()->text(file->undoStack()->count() - 1); }

    // The artwork's natural sizes, as the window measures them.
    ArtworkSizes sizes;
    ManualTimer::State idle;
    std::unique_ptr<IconFileDocument> file;
    std::unique_ptr<InspectorController> inspector;
    // Goes before the inspector, taking the panel with it.
    std::unique_ptr<QWidget> column;
};

} // namespace vorla::test
