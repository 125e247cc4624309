#pragma once
#include <QString>

// The program directory: the folder of the executable, ending with '/'. Run-time files
// (lbl/, data/, lbp/, hlp/, tmp/) live below it.
extern QString AppDir;

// Sets AppDir from the running executable's folder (call once the application object exists).
void InitAppDir();
