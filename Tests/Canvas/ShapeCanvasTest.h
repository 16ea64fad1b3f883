/*
 * Sets up a canvas around a document with one inserted shape and gives tests short calls for
 * sending it events. Events go through QCoreApplication::sendEvent, so the canvas has handled each
 * one when the call returns. The constructor shows nothing in the canvas yet: a derived fixture
 * installs its callbacks and then calls show. Later changes to doc reach the canvas by calling
 * show again.
 */
#pragma once

#include "App/Canvas/CanvasWidget.h"
#include "FakeGlassRenderer.h"
#include "FakeTimers.h"

#include "Editor/Operations/Insertion.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace vorla::test {

// A canvas at scale 1 showing one inserted shape layer, selected, with its glass renders held by a fake; the
// editing-mode tests drive it with mouse and key events.
class ShapeCanvasTest : public testing::Test {
protected:
    explicit ShapeCanvasTest(ParametricShape::Preset preset)
        : doc(EditorDocument(IconBundle(IconDocument::fromJsonData(R"({"groups": []})"), {}, {}))),
          renderer(std::make_shared<FakeGlassRenderer>()) {
        const NewLayer inserted = insertShapeCommand(doc, preset, Selection());
        // The insertion only returns a command and the new layer's ID; the layer exists once the
        // command is applied.
        doc.apply(inserted.command);
        layer = inserted.layer;
        canvas = std::make_unique<CanvasWidget>(nullptr, timers.factory(), &pool);
        // At 1024 × 1024 and scale 1 widget positions equal canvas positions, so tests can pass
        // canvas points straight to the mouse calls.
        canvas->resize(1024, 1024);
        canvas->show();
        canvas->zoomToScale(1);
        canvas->snaps = false;
    }
    ~ShapeCanvasTest() override {
        // The canvas goes first, while the timers, renderer and pool it was given still exist.
        // Jobs already running are then waited for before the other members are destroyed.
        canvas.reset();
        pool.waitForDone();
    }
    void show() { canvas->update(doc, Selection(ElementID(layer)), renderer, Rendition::default_, Tint::standard()); }
    // Finishes every glass render asked for so far, so the glass shows.
    void finishGlass() {
        // The size is read again on every pass, so a render asked for while another finishes is
        // finished too.
        for (qsizetype i = 0; i < renderer->renders.size(); ++i)
            renderer->finish(i);
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
        // Qt names the button that caused an event apart from the buttons held. A move is caused
        // by none, and a release no longer lists the left button as held.
        QMouseEvent event(type, at, canvas->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, modifiers);
        QCoreApplication::sendEvent(canvas.get(), &event);
    }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    }
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        // A stop halfway gives the canvas two moves, as a real drag would, instead of one jump to
        // the end.
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    }
    void key(int k, Qt::KeyboardModifiers modifiers = {}, QEvent::Type type = QEvent::KeyPress) {
        QKeyEvent event(type, k, modifiers);
        QCoreApplication::sendEvent(canvas.get(), &event);
    }

    const Appearance light{Appearance::Kind::light};
    EditorDocument doc;
    LayerID layer;
    FakeTimers timers;
    std::shared_ptr<FakeGlassRenderer> renderer;
    QThreadPool pool;
    std::unique_ptr<CanvasWidget> canvas;
};

} // namespace vorla::test
