#pragma once
// What the instrument picker does besides showing its tree: the program of the selected item
// and a click on a program, which is heard at once (written into the track's channel records
// and, while the engine plays, sent as a program change).

#include <QString>

class cPartition;
class cPiste;

// -1 for a top-level item of a family tree (a family heading); otherwise the whole number
// before the first blank of the item's text.
int SelectedProgramNumber(const QString& text, bool topLevel, bool familyTree);

// Writes the program into the records (port, main channel) and (port, effects channel) of the
// track and sends it while playing; nothing for -1.
void PickerProgramClicked(cPartition& song, const cPiste& track, int program);
