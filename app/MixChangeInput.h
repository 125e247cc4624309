#pragma once
// The rules of the mix-change dialog apart from its window: what it shows for the cursor's
// beat (the channel's values, overridden by the beat's own mix change), the record it builds
// from its rows, the slider scale and the tempo field (whose range, length and spin steps are
// those of the tempo dialog, TempoInput.h).

#include <QString>
#include <array>
#include <memory>

#include "model/cEffets.h"

class cPartition;

namespace MixChangeInput {

// Rows: the instrument, the six controller values in cTableMixEvent::Param order, the tempo.
enum Row { RowInstrument = 0, RowFirstParam = 1, RowTempo = 7, RowCount = 8 };

inline constexpr int SliderMax = 48;     // a channel value v (0..16) sits at 3 v
inline constexpr int TransitionCount = 17;

// What the dialog's rows hold.
struct TState {
    std::array<bool, RowCount> Checked{};
    int Instrument = -1;                               // list index, -1 none
    std::array<int, cTableMixEvent::ParamCount> Slider{};
    QString TempoText;
    std::array<int, 7> Transition{};                   // by Param, then the tempo
    std::array<bool, cTableMixEvent::ParamCount> AllTracks{};
};

// The channel value a slider position stands for: position / 3 rounded (halves to even).
int SliderValue(int position);

// The rows for the song's cursor beat: the cursor track's channel values and the song tempo,
// every transition "at once"; then each parameter of the beat's mix change that is set ticks
// its row and shows its own value, transition and all-tracks flag. Rows already ticked stay
// ticked (state keeps its Checked flags; a new state starts with none).
void Load(const cPartition& song, TState& state);

// The record the rows make: none when no row is ticked.
std::unique_ptr<cTableMixEvent> Build(const TState& state);

// OK's check of the tempo field: a whole number other than 0, and within 1..400 when the tempo
// row is ticked.
bool ValidTempo(const QString& text, bool tempoChecked);

} // namespace MixChangeInput
