#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

namespace vorla::benchmarks {

// The main of a benchmark of widgets: an application on the offscreen platform unless one is chosen.
inline int runOffscreen(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vorla::benchmarks
