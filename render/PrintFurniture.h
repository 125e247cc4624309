#pragma once
// What surrounds the music on a printed page: the header of page 1 (title, the printed
// track's name, author, instructions, the triplet-feel symbol and the capo), the footer with
// the page number, and the tuning label left of the first printed line. Drawn on PrintCanvas
// with the layout of PrintLayout.h.

#include <QString>

class cMesurePiste;

// Page 1 header, placed from PrintSettings.CurY (the top margin).
void DrawPageHeader();

// Footer of one page: the title, the track name in single-track view, " - " and the page.
void DrawPageFooter(int page);
// Its text.
QString PageFooterText(int page);

// Note names of the open strings left of the first bar (nothing for the standard tunings).
void DrawTuningLabel(cMesurePiste& cell, double x);
// True when the track's tuning is one of those that get no label.
bool IsStandardPrintTuning(const cMesurePiste& cell);

// Name of a MIDI pitch class, sharps only ("C", "C#" .. "B"); a negative pitch leaves text
// unchanged.
void PitchNoteName(int pitch, QString& text);
