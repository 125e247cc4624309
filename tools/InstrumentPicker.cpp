// Instrument picker logic.

#include "tools/InstrumentPicker.h"

#include <algorithm>

#include "midi/InstrumentTree.h"
#include "midi/cMidi.h"
#include "model/cPartition.h"

// A family heading gives -1, which PickerProgramClicked ignores; any other item is parsed by
// ProgramOfItemText.
int SelectedProgramNumber(const QString& text, bool topLevel, bool familyTree)
{
    if (topLevel && familyTree)
        return -1;
    return ProgramOfItemText(text);
}

void PickerProgramClicked(cPartition& song, const cPiste& track, int program)
{
    // Only MIDI programs 0..127 are written.
    if (program < 0 || program > 127)
        return;
    // Port and channels are clamped into range, so a track with unset values still writes a valid
    // record.
    const int port = std::clamp<int>(track.Port, 1, cMidi::PortCount);
    song.Canal(port, std::clamp<int>(track.Channel, 1, 16)).Instrument = program;
    song.Canal(port, std::clamp<int>(track.EffectsChannel, 1, 16)).Instrument = program;
    if (MidiEngine && MidiEngine->Playing())
        MidiEngine->SendProgramChange(track, program);
}
