// Program entry of the older build (4.0.3).
#include "app/ProgramBlock.h"
#include "legacy/OlderBuild.h"

int main(int argc, char** argv)
{
    InstallOlderBuild();
    return RunProgram(argc, argv);
}
