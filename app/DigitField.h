#pragma once
// The reading of the dialogs' number fields lives in settings/, shared by the main window's
// dialogs and the tool dialogs.
#include "settings/DigitField.h"
