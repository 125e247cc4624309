#pragma once
// What the let-ring, palm-mute and dynamics assistants do to the notes of a range of bars of
// one track, string by string, apart from their windows.

#include <array>

class cNote;
class cPartition;
class cPiste;

// One of the seven string rows of an assistant (row 1 at the top): whether it is chosen, Yes
// or No for the let-ring and palm-mute assistants, the dynamic (1..8) for the dynamics one.
struct TAssistantRow {
    bool Checked = false;
    bool Yes = true;
    int Dynamic = 6;
};
using TAssistantRows = std::array<TAssistantRow, 7>;

// The string a row stands for on a track of stringCount strings (the rows are aligned at the
// bottom: row 7 is the lowest string); 0 for a row that stands for no string.
int AssistantRowString(int row, int stringCount);

// The notes the assistants may change: no effect that rules the option out. The let-ring test
// refuses bends, hammer-ons and pull-offs, slides, staccato, palm mute, trills and tremolo
// picking; the palm-mute test the same with let ring in place of palm mute.
bool NoteAllowsLetRing(const cNote& note);
bool NoteAllowsPalmMute(const cNote& note);

// Sets (Yes) or clears (No) let ring, or palm mute, on every eligible normal note of the
// checked rows' strings over bars first..last of the track.
void ApplyLetRingAssistant(cPiste& track, int first, int last, const TAssistantRows& rows);
void ApplyPalmMuteAssistant(cPiste& track, int first, int last, const TAssistantRows& rows);

// Gives every slot of the checked rows' strings over bars first..last its row's dynamic,
// whatever the slot holds.
void ApplyDynamicAssistant(cPiste& track, int first, int last, const TAssistantRows& rows);
