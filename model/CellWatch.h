#pragma once
// How a grid cell tells the song that holds it that its beats were inserted or deleted, without
// the cell knowing the song's class: the song then keeps its edit cursor on a live beat.

class cPartition;
class cMesurePiste;

// Defined with the song's cursor routines.
void SongCellBeatsChanged(cPartition& song, const cMesurePiste& cell);
