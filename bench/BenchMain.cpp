// Entry of the benchmarks: a QApplication on the offscreen platform (so that font and drawing
// code can run) and the program directory, then every registered benchmark.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "platform/AppDir.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitAppDir();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
