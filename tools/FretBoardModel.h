#pragma once
// The fretboard view's state and logic, without widgets: the neck geometry of each style, the
// program's own neck pictures, the marks of the cursor beat, the bar, the next beat, the chord
// diagram and the scale, where each mark goes and what name it carries, the hit test of a
// point, the note entered or deleted by a click, and the drawing of the whole view into an
// image.

#include <QImage>
#include <QPoint>
#include <QString>
#include <array>
#include <vector>

#include "tools/ScaleTable.h"

class cAccord;
class cMesurePiste;
class cPartition;
class cPiste;

// Where strings and frets lie on a neck picture.
struct TFretGeometry {
    int Width = 624;
    int Height = 83;
    int MarkHalf = 5;
    int XOrigin = 5;
    int YOrigin = 5;
    int Spacing = 14;
    std::array<int, 31> FretX{};       // frets 0..30; -100 for frets beyond the picture
};

// The geometry of a style (1..4) for a picture of `strings` (4..7) strings.
TFretGeometry FretGeometry(int style, int strings);
// The neck picture of a string count (4..7) and style (1 electric, 2 acoustic, 3 classic, 4 basic).
QImage NeckPicture(int strings, int style);

// One mark as drawn.
struct TFretMark {
    int String = 0;
    int Fret = 0;        // shown fret (above the capo already added)
    QPoint At;           // centre
    bool Filled = false;
    QString Name;        // empty when no name is drawn
    bool operator==(const TFretMark&) const = default;
};

class TFretBoardModel {
public:
    static constexpr int MaxFret = 30;
    static constexpr int DeadNote = -100;

    // Settings (FretBoard_DisplayMode, _DisplayGammeMode, _DisplayNom, _DisplayManche, _DisplaySens).
    int DisplayMode = 2;       // 1 beat, 2 + bar, 3 + diagram, 4 + next beat, 5 + scale
    int ScaleLabelMode = 1;    // 1 note name, 2 interval, 3 degree
    int NameDisplay = 2;       // 0 none, 1 on the beat's marks, 2 on every mark
    int Style = 1;             // 1 electric, 2 acoustic, 3 classic, 4 basic
    int Orientation = 1;       // 1 normal, 2 mirrored

    int PictureStrings = 6;    // string count of the picture in use
    TFretGeometry Geometry = FretGeometry(1, 6);

    std::array<int, 7> BeatFrets{};
    std::array<int, 7> NextFrets{};
    std::array<int, 7> DiagramFrets{};
    std::array<std::array<int, 31>, 7> BarMarks{};
    const cMesurePiste* BarCell = nullptr;
    std::vector<TNoteGamme> ScaleNotes;
    int HoverString = -1;
    int HoverFret = -1;

    TFretBoardModel();

    // Takes the picture of the track's string count (4..7; any other count keeps the one in use)
    // in the style and orientation set: the geometry and the neck image Render draws on.
    void LoadPicture(const cPiste* track);
    // Beat, next-beat and diagram frets to -1, bar marks to 0, hover cleared; scale notes stay.
    void ClearMarks();
    // Reads the marks of the cursor beat (nothing on a percussion track).
    void UpdateBeat(const cPartition& song);

    // Centre of the mark for string s and fret value v (-100 a dead note) on a track with a capo.
    QPoint MarkPosition(int s, int v, int capo) const;
    // The marks drawn for the song's cursor track, in drawing order (none on percussion).
    std::vector<TFretMark> Marks(const cPartition& song) const;
    // The whole view: the neck picture (mirrored in orientation 2), the capo bar and the marks.
    QImage Render(const cPartition& song) const;

    // String (1..n) and fret (counted from the capo) under a point.
    struct Hit {
        int String = 0;
        int Fret = 0;
        bool operator==(const Hit&) const = default;
    };
    Hit HitTest(int x, int y, const cPiste& track) const;
    // A click on the neck: enters the fret on the string found, or deletes the note there when it
    // already has that fret. False when ignored (playing, percussion, no beat).
    bool Click(cPartition& song, int x, int y);
    // The name shown under the mouse; empty when ignored.
    QString HoverName(const cPartition& song, int x, int y);

private:
    // The neck image of the picture in use, mirrored in orientation 2, made once per change of
    // string count, style or orientation rather than at every paint.
    struct NeckImage {
        QImage Image;
        int Strings = 0;
        int Style = 0;
        int Orientation = 0;
    };
    const QImage& Neck() const;
    mutable NeckImage neck_;

    void ReadBeat(const cAccord* beat, int strings, std::array<int, 7>& frets) const;
};

// Name of a pitch for the views: flats when the cursor bar's key is negative.
bool CursorBarUsesFlats(const cPartition& song);
