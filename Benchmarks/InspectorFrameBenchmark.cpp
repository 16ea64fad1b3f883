// What the inspector frame spends on the user's behalf. A section view made ahead of time should show at a small
// fraction of the cost of making one on demand; an update that changes nothing should cost far less than one
// that changes every shown value, since views are only touched when their value differs; and a step of a hue-bar
// drag should cost little beyond the repaint it causes. Compare, in one run: premadeSectionShows against
// sectionMadeOnDemandShows (at most 0.2×), unchangedUpdate against updateChangingEveryValue (at most 0.25×), and
// hueBarDragStep against pickerRepaint (at most 1.5×).
#include "App/Inspector/InlineColorPicker.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorController.h"
#include "App/Inspector/InspectorPanel.h"
#include "App/Inspector/InspectorSection.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Shell/IconFileDocument.h"
#include "IconFormat/IconBundle.h"
#include "IconFormat/IconDocument.h"
#include "Benchmarks/Support/OffscreenBenchmarks.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

using namespace vorla;

namespace {

constexpr int rowsPerSection = 8;

// A section of number rows and a pop-up, as the property sections are, showing a value that the benchmark sets.
class RowsSection : public InspectorSection {
public:
    using InspectorSection::InspectorSection;

    double shown = 0;

    QWidget *makeView() override {
        auto *view = new InspectorSectionView(QStringLiteral("Rows"));
        for (int index = 0; index < rowsPerSection; ++index) {
            NumberRow row = numberRow(QStringLiteral("Value %1").arg(index), QStringLiteral("circle"),
                                      NumberFormat{100, QStringLiteral("%"), 0, 1, 0}, QString(), [](double, bool) {});
            m_rows.append(row);
            view->add({row.row});
        }
        m_choice = choiceRow(QStringLiteral("Mode"), QStringLiteral("circle"), [](int) {});
        m_choice.popUp->setChoices({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        view->add({m_choice.row});
        return view;
    }
    bool shows(const InspectorContext &) override { return true; }
    void update(const InspectorContext &) override {
        for (int index = 0; index < m_rows.size(); ++index)
            m_rows[index].field->show(shown + index * 0.01, false);
        m_choice.popUp->select(int(shown * 100) % 3);
    }

private:
    QList<NumberRow> m_rows;
    ChoiceRow m_choice{};
};

InspectorController::SectionFactory oneSection() {
    return [](InspectorController &controller) {
        std::vector<std::unique_ptr<InspectorSection>> sections;
        sections.push_back(std::make_unique<RowsSection>(controller));
        return sections;
    };
}

EditorDocument blank() { return EditorDocument(IconBundle(IconDocument(), {}, {})); }

InspectorContext emptyContext(const EditorDocument &document) {
    return InspectorContext(document, Selection(), Appearance(Appearance::Kind::light), {}, {}, {}, {});
}

void showSection(benchmark::State &state, bool premade) {
    IconFileDocument file(blank());
    for (auto _ : state) {
        state.PauseTiming();
        auto inspector = std::make_unique<InspectorController>(file.editor(), nullptr, nullptr, oneSection());
        if (premade)
            inspector->sections().front()->prepare();
        state.ResumeTiming();
        inspector->update(emptyContext(file.editor()), file.editing());
        state.PauseTiming();
        inspector.reset();
        state.ResumeTiming();
    }
}

void premadeSectionShows(benchmark::State &state) { showSection(state, true); }
void sectionMadeOnDemandShows(benchmark::State &state) { showSection(state, false); }
BENCHMARK(premadeSectionShows);
BENCHMARK(sectionMadeOnDemandShows);

void updateSection(benchmark::State &state, bool changing) {
    IconFileDocument file(blank());
    InspectorController inspector(file.editor(), nullptr, nullptr, oneSection());
    inspector.panel()->resize(270, 600);
    inspector.panel()->show();
    auto &section = static_cast<RowsSection &>(*inspector.sections().front());
    const InspectorContext context = emptyContext(file.editor());
    inspector.update(context, file.editing());
    int round = 0;
    for (auto _ : state) {
        if (changing)
            section.shown = (++round % 2) * 0.5;
        inspector.update(context, file.editing());
    }
}

void unchangedUpdate(benchmark::State &state) { updateSection(state, false); }
void updateChangingEveryValue(benchmark::State &state) { updateSection(state, true); }
BENCHMARK(unchangedUpdate);
BENCHMARK(updateChangingEveryValue);

void paintPicker(InlineColorPicker &picker, QImage &image) {
    image.fill(Qt::transparent);
    picker.render(&image);
}

void hueBarDragStep(benchmark::State &state) {
    InlineColorPicker picker(nullptr, nullptr, true);
    picker.onChange = [&picker](const PickerColor &color) { picker.setColor(color); };
    picker.setColor(PickerColor{0.8, 0.3, 0.2, 1});
    picker.resize(picker.sizeHint());
    QImage image(picker.size(), QImage::Format_ARGB32_Premultiplied);
    QWidget *bar = picker.hueBar();
    int round = 0;
    for (auto _ : state) {
        const QPointF at(bar->width() * (0.2 + 0.6 * (++round % 2)), bar->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        paintPicker(picker, image);
    }
}

void pickerRepaint(benchmark::State &state) {
    InlineColorPicker picker(nullptr, nullptr, true);
    picker.setColor(PickerColor{0.8, 0.3, 0.2, 1});
    picker.resize(picker.sizeHint());
    QImage image(picker.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        paintPicker(picker, image);
}

BENCHMARK(hueBarDragStep);
BENCHMARK(pickerRepaint);

} // namespace

int main(int argc, char **argv) { return vorla::benchmarks::runOffscreen(argc, argv); }
