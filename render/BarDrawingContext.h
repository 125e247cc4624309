#pragma once
// What every routine of the bar drawing shares while one cell is drawn: the canvas, the cell
// with its bar and track, the song whose cursor is shown, the playing and export states, the
// colour rule and the derived coordinates (bar left and right, beat-area start, string y).

#include "model/cMesure.h"
#include "model/cMesurePiste.h"
#include "model/cPiste.h"
#include "render/Canvas.h"
#include "settings/LayoutSettings.h"

#include <QColor>
#include <QString>
#include <cmath>

class cPartition;
class cAccord;
class cNote;

namespace bardraw {

// Rounds to the nearest integer, halves to the even neighbour.
inline int Round(double v)
{
    return int(std::nearbyint(v));
}

// Fixed colours of the drawing.
inline const QColor Red(255, 0, 0);
inline const QColor Yellow(255, 255, 0);
inline const QColor Silver(192, 192, 192);
inline const QColor Black(0, 0, 0);

// A colour of the screen layout record (0x00BBGGRR) as a QColor.
inline QColor Colour(int32_t col)
{
    return WinColorToQColor(col);
}

// The music font's face name.
QString MusicFace();
// Sets the canvas font to the music font at the given size, plain, keeping the font colour.
void SetMusicFont(Canvas& canvas, int size);

// Sets the canvas font to a font holder's font ("FontNotes", "FontNum" ...) with the holder's
// colour.
void UseHolderFont(Canvas& canvas, const char* holderName);
// The colour of a font holder.
QColor HolderColour(const char* holderName);

struct BarDrawContext {
    BarDrawContext(Canvas& canvas, cMesurePiste& cell, int xo);

    Canvas& C;
    cMesurePiste& Cell;
    cMesure& Bar;
    cPiste& Track;
    const cPartition* Song = nullptr;   // CurrentSong: the edit cursor, walks along strings
    int Xo = 0;
    bool Playing = false;               // the MIDI engine plays
    bool Exporting = false;             // a bitmap export runs
    bool ShowNotation = false;
    int OctaveShift = 0;                // the track's notation octave shift (0 or 12)
    bool Flagged = false;               // the cell's beats do not fill the bar (see below)
    int StringCount = 0;                // the track's strings, 1..7
    double Stretch = 1;
    int BarLeft = 0;
    int BarRight = 0;
    int BeatAreaStart = 0;

    // The edit cursor.
    bool IsCursorCell() const;
    bool IsCursorBeat(const cAccord* beat) const;
    bool IsCursorNote(const cNote* note) const;
    bool CursorOnStaff() const;          // negative string number
    int CursorStaffStep() const;         // staff step of the cursor on the staff (before the shift)
    // The beat being played: the cursor's beat during playback.
    bool IsPlayedBeat(const cAccord* beat) const { return Playing && IsCursorBeat(beat); }
    // Cursor boxes are shown when nothing plays and no bitmap export runs.
    bool CursorBoxesShown() const { return !Playing && !Exporting; }

    // normal in an unflagged cell, ColBadBar in a flagged one.
    QColor CellColour(int32_t normal) const;
    // ColEff, or ColBadBar in a flagged cell.
    QColor EffectColour() const { return CellColour(ScreenSettings.ColEff); }
    // ColRythm, or ColBadBar in a flagged cell.
    QColor RhythmColour() const { return CellColour(ScreenSettings.ColRythm); }

    // round(LayoutX x Stretch) + beat-area start: where the beat is (or will be) drawn.
    int BeatX(const cAccord& beat) const;
    // y of string s (1 = top).
    int StringY(int s) const { return ScreenSettings.TabTop + (s - 1) * ScreenSettings.EspLignes; }
    // y of a staff step given before the octave shift.
    int ShiftedStaffY(int position) const;
};

// x where the signatures of the cell start: bar left, plus 10 when the bar opens a repeat, plus
// 5 when it does not and the cell is the first of its track.
int SignatureStart(const BarDrawContext& ctx);

} // namespace bardraw
