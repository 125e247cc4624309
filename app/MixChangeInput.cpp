/*
 * Moves the mix-change dialog's rows between the song and a cTableMixEvent, in which -1 marks
 * anything left unchanged. Load fills a TState from the cursor track's channel and then from the
 * cursor beat's own mix change. Build turns the ticked rows back into a record. Sliders run three
 * positions per channel value, so the 3 v of Load and SliderValue in Build convert between the two
 * scales.
 */
#include "app/MixChangeInput.h"

#include <algorithm>
#include <cmath>

#include "app/BarPropertyInput.h"
#include "app/TempoInput.h"
#include "model/cPartition.h"

namespace MixChangeInput {

int SliderValue(int position)
{
    // Positions outside 0..48 are clamped first. For example, 39 gives 13, 40 gives 13.33 and so
    // 13, and 41 gives 13.67 and so 14.
    return int(std::nearbyint(std::clamp(position, 0, SliderMax) / 3.0));
}

void Load(const cPartition& song, TState& state)
{
    // The cursor cell's own track wins; without a cell, the track is looked up by the cursor's
    // track number.
    const cPiste* track = song.Cursor.Cell ? song.Cursor.Cell->Piste : song.TrackAt(song.Cursor.TrackNo);
    TCanalMidi channel;
    // A missing track, or a port or channel outside the song's range, leaves the
    // default-constructed channel values in place.
    if (track && track->Port >= 1 && track->Port <= cPartition::PortCount && track->Channel >= 1 &&
        track->Channel <= cPartition::ChannelsPerPort)
        channel = song.Canal(track->Port, track->Channel);
    state.Instrument = channel.Instrument;
    const std::array<int, cTableMixEvent::ParamCount> values{channel.Volume, channel.Balance, channel.Chorus,
                                                              channel.Reverb, channel.Phaser, channel.Tremolo};
    for (int p = 0; p < cTableMixEvent::ParamCount; ++p)
        state.Slider[p] = std::clamp(3 * values[p], 0, SliderMax);
    state.TempoText = QString::number(song.Tempo);
    // Every transition starts at index 0, "at once"; only a set parameter of the beat overrides
    // its own transition.
    state.Transition.fill(0);

    const cAccord* beat = song.Cursor.Beat;
    if (!beat || !beat->MixEvent)
        return;
    const cTableMixEvent& mix = *beat->MixEvent;
    if (mix.Instrument != -1) {
        state.Checked[RowInstrument] = true;
        state.Instrument = mix.Instrument;
    }
    for (int p = 0; p < cTableMixEvent::ParamCount; ++p) {
        if (mix.Values[p] == -1)
            continue;
        state.Checked[RowFirstParam + p] = true;
        state.Slider[p] = std::clamp(3 * int(mix.Values[p]), 0, SliderMax);
        // Stored transitions above the last list entry (16) are shown as that entry.
        state.Transition[p] = std::min<int>(mix.Transitions[p], TransitionCount - 1);
        state.AllTracks[p] = mix.AllTracks[p];
    }
    if (mix.Tempo != -1) {
        state.Checked[RowTempo] = true;
        state.TempoText = QString::number(mix.Tempo);
        state.Transition[cTableMixEvent::TempoTransition] =
            std::min<int>(mix.Transitions[cTableMixEvent::TempoTransition], TransitionCount - 1);
    }
}

std::unique_ptr<cTableMixEvent> Build(const TState& state)
{
    // Returning null lets the caller tell "no mix change" apart from a record whose every field is
    // -1.
    if (std::none_of(state.Checked.begin(), state.Checked.end(), [](bool b) { return b; }))
        return nullptr;
    auto mix = std::make_unique<cTableMixEvent>();
    if (state.Checked[RowInstrument])
        mix->Instrument = int8_t(state.Instrument >= 0 && state.Instrument <= 127 ? state.Instrument : -1);
    for (int p = 0; p < cTableMixEvent::ParamCount; ++p) {
        if (!state.Checked[RowFirstParam + p])
            continue;
        mix->Values[p] = int8_t(SliderValue(state.Slider[p]));
        mix->Transitions[p] = uint8_t(std::clamp(state.Transition[p], 0, TransitionCount - 1));
        mix->AllTracks[p] = state.AllTracks[p];
    }
    if (state.Checked[RowTempo]) {
        // For example, text "500" or "abc" stores -1, while "120" stores 120 when 120 lies within
        // TempoInput's range.
        int tempo = -1;
        // Only a tempo within the range is stored; anything else leaves the tempo unchanged.
        if (BarPropertyInput::ReadInteger(state.TempoText, tempo) && tempo >= TempoInput::MinTempo &&
            tempo <= TempoInput::MaxTempo)
            mix->Tempo = tempo;
        else
            mix->Tempo = -1;
        // The tempo transition is stored even when the tempo itself was rejected.
        mix->Transitions[cTableMixEvent::TempoTransition] =
            uint8_t(std::clamp(state.Transition[cTableMixEvent::TempoTransition], 0, TransitionCount - 1));
    }
    return mix;
}

bool ValidTempo(const QString& text, bool tempoChecked)
{
    int tempo = 0;
    // Zero or unreadable text always fails; when the tempo row is unticked, any other whole
    // number, even a negative one, passes.
    if (!BarPropertyInput::ReadInteger(text, tempo) || tempo == 0)
        return false;
    return !tempoChecked || (tempo >= TempoInput::MinTempo && tempo <= TempoInput::MaxTempo);
}

} // namespace MixChangeInput
