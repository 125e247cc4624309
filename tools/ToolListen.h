#pragma once
// Sounding a few notes from a tool window without starting playback: the channels set up from
// the song, the cursor track's port queues rebuilt for one track, the events put into its first
// queue, merged and sent at once through the MIDI engine.

#include <vector>

#include "tools/ScaleTable.h"

class cPartition;

// Sends the events on the cursor track's port; tempo > 0 sets the playback tempo first.
// Does nothing without an engine or a cursor track.
void PlayListenEvents(cPartition& song, const std::vector<TListenEvent>& events, int tempo);
