#pragma once
// Action states and status bar: which editing commands of the main window apply to the beat and
// note under the edit cursor, which options show a check mark, how the toolbar split buttons
// look, and what the status bar says about the cursor's place.
//
// The routines only read the song. They write the main window's components by name through
// MainWindowTarget, which the main window implements over its actions, submenus, split buttons
// and status panes and which tests replace with a plain table.

#include <QString>

#include "app/MainWindowTarget.h"

class cPartition;

// What the action states read besides the song.
struct ActionStateContext {
    bool Playing = false;      // the MIDI engine exists and plays
    bool NoUndoRedo = false;   // the settings' "NoUndoRedo"
    int SnapshotCount = 0;     // snapshots held by the undo history
    int UndoneCount = 0;       // snapshots undone
};

// Enabled and checked states of the actions, and the looks of the toolbar split buttons, for
// the cursor's note and beat. Nothing while the song is busy, while playing, or when the cursor
// has no note slot.
void UpdateActionStates(MainWindowTarget& target, const cPartition& song, const ActionStateContext& context);

// Playback start (enable false) switches the editing commands off; the stop (true) switches
// the ones back on that the next UpdateActionStates does not set.
void SetEditingEnabled(MainWindowTarget& target, const cPartition& song, bool enable);

// The status bar panes (position, time, track, completeness of the cursor's bar) and the track
// selector's actions.
void UpdateStatusBar(MainWindowTarget& target, const cPartition& song);

// Texts of the status panes, as UpdateStatusBar writes them.
// "007 : 032": the bar number and the bar count, zero-padded to 3 digits.
QString StatusPositionText(int barNumber, int barCount);
// "3.750 : 4.000": the cell's total and the bar's length, in quarter notes.
QString StatusTimeText(double cellTicks, double barTicks);
// The picture of Status_BarIs for the cell's total and the bar's length (both compared in
// quarter notes rounded to 3 decimals) and the cell's full flag; nullptr when none applies.
const char* StatusBarGlyph(double cellTicks, double barTicks, bool full);
