#pragma once
// The keyboard view's state and logic, without widgets: seven octaves of keys (MIDI 12..95)
// drawn by the program from its own octave picture, the pitches of the cursor beat, the bar,
// the next beat and the scale, where their marks go, the key under a point (through the
// black-and-white key mask), the note entered or deleted by a click, and the drawing of the
// whole view into an image.

#include <QImage>
#include <QPoint>
#include <vector>

class cAccord;
class cMesurePiste;
class cPartition;
class cPiste;

struct TKeyMark {
    int Pitch = 0;
    QPoint At;
    bool Filled = false;
    bool operator==(const TKeyMark&) const = default;
};

class TKeyBoardModel {
public:
    static constexpr int OctaveWidth = 84;      // neighbouring octaves share their border column
    static constexpr int WhiteKeyWidth = 12;
    static constexpr int LowestPitch = 12;
    static constexpr int HighestPitch = 95;

    int DisplayMode = 2;   // 1 beat, 2 + bar, 4 + next beat, 5 + scale (KeyBoard_DisplayMode)
    std::vector<int> BeatPitches;
    std::vector<int> NextPitches;
    std::vector<int> BarPitches;
    std::vector<int> ScalePitches;
    const cMesurePiste* BarCell = nullptr;
    int HoverPitch = -1;

    // The octave picture (85 x 54) and its key mask (black keys pure black).
    static const QImage& OctavePicture();
    static const QImage& OctaveMask();
    static int Width() { return 7 * (OctavePicture().width() - 1) + 1; }
    static int Height() { return OctavePicture().height(); }

    // Centre of the mark of a key (pitches 12..95).
    static QPoint KeyMark(int pitch);
    // The pitch under a point of the keyboard.
    static int HitTest(int x, int y);

    // Beat, next-beat and bar pitches emptied, hover cleared; the scale pitches stay.
    void ClearMarks();
    void UpdateBeat(const cPartition& song);
    std::vector<TKeyMark> Marks(const cPartition& song) const;
    QImage Render(const cPartition& song) const;

    // A click on a key: deletes the note already sounding that pitch in the cursor beat, or puts
    // the pitch on the free string that needs the lowest fret. False when nothing changed.
    bool Click(cPartition& song, int x, int y);
    // The name of the key under the mouse; empty when ignored.
    QString HoverName(const cPartition& song, int x, int y);

private:
    static void ReadBeat(const cAccord* beat, const cPiste& track, std::vector<int>& pitches);
};
