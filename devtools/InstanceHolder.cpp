// Test tool: stands for a running instance of the program. It leaves its instance mark in the
// folder given as argument, prints "ready" and stays until its standard input closes (or it is
// killed, which leaves the mark behind as a crash would).
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: InstanceHolder <folder>\n");
        return 2;
    }
    SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    if (!instance.Register()) {
        std::fprintf(stderr, "cannot register in %s\n", argv[1]);
        return 1;
    }
    std::printf("ready %lld\n", static_cast<long long>(SingleInstance::CurrentPid()));
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
