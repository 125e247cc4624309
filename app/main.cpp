// Program entry of the editor.
#include "app/ProgramBlock.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}
