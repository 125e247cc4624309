#pragma once
// The spin buttons of the number fields live in settings/, shared by the main window's dialogs
// and the tool dialogs.
#include "settings/SpinRepeat.h"
