#include "tools/ToolListen.h"

#include <algorithm>

#include "midi/cMidi.h"
#include "midi/cPile.h"
#include "model/cPartition.h"
#include "platform/MidiLibrary.h"

// Sets up the channels, rebuilds the cursor track's port queues, puts the events into the first
// queue, merges and flushes them at once, then marks the engine as not playing.
void PlayListenEvents(cPartition& song, const std::vector<TListenEvent>& events, int tempo)
{
    cMidi* engine = MidiEngine.get();
    const cPiste* track = song.CursorTrack();
    if (!engine || !track || events.empty())
        return;
    // The track's port is clamped into 1..PortCount, so port 0 becomes 1.
    const int port = std::clamp<int>(track->Port, 1, cMidi::PortCount);
    engine->InitChannels(song, true);
    cPile& out = engine->Port(port);
    out.BuildTrackQueues(song, true);
    if (tempo > 0)
        engine->SetPlaybackTempo(tempo);
    if (out.Queues.empty())
        return;
    cBasePile& queue = *out.Queues.front();
    for (const TListenEvent& e : events)
        queue.AddEvent(e.Status, e.Data1, e.Time, e.Data2);
    out.MergeQueues();
    engine->Library().StartSync(engine->Sync);
    out.FlushAll();
    engine->SetPlaying(false);
}
