/*
 * Defines both program-state flags, each off at start.
 */
#include "app/ProgramFlags.h"

bool StartingUp = false;
bool BrowserMode = false;
