/*
 * Hosts a replaceable colour picker and filters what it reports. Each start() builds a new picker
 * around m_start, and each report goes through written(), which returns a colour only for a real
 * move. A written colour becomes the new m_start before colorChosen is emitted.
 */
#include "App/Previews/ColorChoices.h"

#include "App/Shell/ColorStep.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vorla {
namespace {

QList<double> displayP3(const PlatformColor &color) {
    QList<double> components = color.converted(PlatformColor::Space::displayP3).components();
    for (double &component : components)
        component = std::isfinite(component) ? std::clamp(component, 0.0, 1.0) : 0.0;
    return components;
}

} // namespace

ColorChoices::ColorChoices(ColorPickerFactory factory, QWidget *parent)
    : QWidget(parent), m_factory(std::move(factory)), m_start(startColor(std::nullopt)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
}

PlatformColor ColorChoices::startColor(const std::optional<CanvasColor> &color) {
    return color ? color->platformColor() : *PlatformColor::make(PlatformColor::Space::sRGB, {0.15, 0.15, 0.15, 1.0});
}

std::optional<CanvasColor> ColorChoices::written(const PlatformColor &start, const PlatformColor &picked) {
    if (ColorStep::isClose(displayP3(start), displayP3(picked)))
        return std::nullopt;
    const QList<double> srgb = picked.converted(PlatformColor::Space::sRGB).components();
    // A component that did not convert to a finite number drops the whole report, so nothing
    // non-finite is written from here.
    if (!std::all_of(srgb.begin(), srgb.end(), [](double c) { return std::isfinite(c); }))
        return std::nullopt;
    return CanvasColor(srgb[0], srgb[1], srgb[2]);
}

void ColorChoices::start(const std::optional<CanvasColor> &color) {
    // Deleting the old picker also clears the QPointer and takes the widget out of the layout.
    delete m_picker;
    m_start = startColor(color);
    m_picker = m_factory(m_start, [this](const PlatformColor &picked) {
        const std::optional<CanvasColor> chosen = written(m_start, picked);
        if (!chosen)
            return;
        // Later reports in the same drag are measured from the last written colour, not from the
        // opening one.
        m_start = startColor(chosen);
        emit colorChosen(*chosen);
    }, this);
    if (m_picker)
        layout()->addWidget(m_picker);
}

} // namespace vorla
