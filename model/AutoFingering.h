#pragma once
// Automatic choice of the strings on which the notes of a track are played.

class cPiste;

// Re-places the notes of bars firstBar..lastBar of the track on strings and frets, keeping
// every pitch. Nothing for a percussion track.
void OptimiseFingerPlacement(cPiste* track, int firstBar, int lastBar);
