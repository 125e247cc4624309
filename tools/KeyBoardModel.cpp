/*
 * Draws a keyboard of seven octaves repeated from one octave picture made in code, with a
 * border-free copy of that drawing used as a mask that tells black keys from white in HitTest.
 * UpdateBeat turns the cursor beat, the bar and the next beat into MIDI pitches through the
 * track's tuning and capo, Marks places them on their keys with KeyMark, and Render draws them.
 * Click maps a key back to a string and fret to delete or enter a note.
 */
#include "tools/KeyBoardModel.h"

#include <QPainter>
#include <algorithm>

#include "model/Services.h"
#include "model/cAccord.h"
#include "model/cPartition.h"
#include "tools/FretBoardModel.h"
#include "tools/NoteNames.h"

namespace {

// Black keys cover rows 0..32; below them only the white keys are hit.
constexpr int kBlackKeyBottom = 33;
// Black keys of an octave: pitch class and left and right columns.
struct BlackKey {
    int Class;
    int Left;
    int Right;
};
constexpr BlackKey kBlackKeys[5] = {{1, 8, 14}, {3, 22, 28}, {6, 44, 50}, {8, 57, 63}, {10, 69, 75}};

QImage MakeOctave(bool mask)
{
    // 85 columns fit the eight key borders at 0, 12, …, 84; the next octave, 84 pixels on, draws
    // over column 84.
    QImage img(85, 54, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // The mask has no grey borders, so its only pure-black pixels are the black keys.
    if (!mask) {
        p.setPen(QColor(96, 96, 96));
        for (int k = 0; k <= 7; ++k)
            p.drawLine(k * 12, 0, k * 12, 53);
        p.drawLine(0, 53, 84, 53);
        p.drawLine(0, 0, 84, 0);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const BlackKey& b : kBlackKeys)
        p.drawRect(b.Left, 0, b.Right - b.Left + 1, kBlackKeyBottom);
    return img;
}

} // namespace

const QImage& TKeyBoardModel::OctavePicture()
{
    static const QImage picture = MakeOctave(false);
    return picture;
}

const QImage& TKeyBoardModel::OctaveMask()
{
    static const QImage mask = MakeOctave(true);
    return mask;
}

QPoint TKeyBoardModel::KeyMark(int pitch)
{
    const int W = WhiteKeyWidth;
    const int xs[12] = {7, 13, W + 7, 25, 2 * W + 7, 3 * W + 7, 49, 4 * W + 7, 61, 5 * W + 7, 73, 6 * W + 7};
    const int ys[12] = {45, 20, 45, 20, 45, 45, 20, 45, 20, 45, 20, 45};
    // Expects 12..95, as Marks filters. Pitch 48 gives octave 3 and class 0, so x = 7 + 3 * 84 =
    // 259 and y = 45; black keys take row 20, white keys row 45 below the black ones.
    const int o = (pitch - 12) / 12;
    const int c = (pitch - 12) - 12 * o;
    return QPoint(xs[c] + OctaveWidth * o, ys[c]);
}

int TKeyBoardModel::HitTest(int x, int y)
{
    // Points right of the last octave stay in octave 6, column 84 or beyond, which reads as its
    // last white key.
    const int o = std::clamp(x / OctaveWidth, 0, 6);
    const int xx = x - OctaveWidth * o;
    const QImage& mask = OctaveMask();
    // Outside the mask, or on any non-black pixel, the point counts as a white key.
    const bool black = mask.valid(xx, y) && mask.pixel(xx, y) == qRgb(0, 0, 0);
    int c;
    if (black)
        c = xx <= 14 ? 1 : xx <= 29 ? 3 : xx <= 50 ? 6 : xx <= 63 ? 8 : 10;
    else
        c = xx <= 12 ? 0 : xx <= 24 ? 2 : xx <= 36 ? 4 : xx <= 48 ? 5 : xx <= 60 ? 7 : xx <= 72 ? 9 : 11;
    // Example: x = 100, y = 10 gives octave 1 and column 16, white there, so class 2 and pitch 2 +
    // 12 + 12 = 26.
    return c + 12 * o + 12;
}

void TKeyBoardModel::ClearMarks()
{
    BeatPitches.clear();
    NextPitches.clear();
    BarPitches.clear();
    BarCell = nullptr;
    HoverPitch = -1;
}

// Appends without clearing, so callers clear first; the bar gathers the pitches of every beat,
// duplicates kept. Dead notes count with the pitch of their fret, and the capo is added.
void TKeyBoardModel::ReadBeat(const cAccord* beat, const cPiste& track, std::vector<int>& pitches)
{
    if (!beat)
        return;
    const int strings = std::clamp<int>(track.StringCount, 0, 7);
    for (int s = 1; s <= strings; ++s) {
        const cNote* note = beat->Note(s);
        if (note && (note->Type == NoteNormal || note->Type == NoteDead))
            pitches.push_back(track.StringPitch(s, note->Fret) + track.Capo);
    }
}

void TKeyBoardModel::UpdateBeat(const cPartition& song)
{
    const cPiste* track = song.CursorTrack();
    // Percussion or no track leaves every pitch list as it was.
    if (!track || track->Percussion)
        return;
    BeatPitches.clear();
    ReadBeat(song.Cursor.Beat, *track, BeatPitches);
    if (DisplayMode == 4) {
        NextPitches.clear();
        TCurseur copy;
        song.SaveCursor(copy);
        ReadBeat(song.NextBeatOnString(copy).Beat, *track, NextPitches);
    }
    // The bar is reread only when the cursor changes cell, or after ClearMarks resets BarCell.
    if (DisplayMode == 2 && song.Cursor.Cell != BarCell) {
        BarCell = song.Cursor.Cell;
        BarPitches.clear();
        for (int b = 1; BarCell && b <= BarCell->BeatCount; ++b)
            ReadBeat(BarCell->Beat(b), *track, BarPitches);
    }
}

std::vector<TKeyMark> TKeyBoardModel::Marks(const cPartition& song) const
{
    std::vector<TKeyMark> marks;
    const cPiste* track = song.CursorTrack();
    if (!track || track->Percussion)
        return marks;
    auto add = [&](const std::vector<int>& pitches, bool filled) {
        for (int p : pitches)
            if (p >= LowestPitch && p <= HighestPitch)
                marks.push_back({p, KeyMark(p), filled});
    };
    if (DisplayMode == 2)
        add(BarPitches, false);
    else if (DisplayMode == 4)
        add(NextPitches, false);
    else if (DisplayMode == 5)
        add(ScalePitches, false);
    // Beat pitches come last, so their filled marks are drawn on top.
    add(BeatPitches, true);
    return marks;
}

QImage TKeyBoardModel::Render(const cPartition& song) const
{
    QImage img(Width(), Height(), QImage::Format_RGB32);
    QPainter p(&img);
    for (int o = 0; o < 7; ++o)
        p.drawImage(o * OctaveWidth, 0, OctavePicture());
    // The reference mark of middle C's octave below (MIDI 48).
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    const int cx = KeyMark(48).x();
    // QRect from two corners includes both, so the box covers 5 by 5 pixels below the key's mark
    // row.
    p.drawRect(QRect(QPoint(cx - 2, 36), QPoint(cx + 2, 40)));
    const QColor red(255, 0, 0);
    for (const TKeyMark& m : Marks(song)) {
        p.setPen(QPen(red, 1));
        p.setBrush(m.Filled ? QBrush(red) : QBrush(Qt::NoBrush));
        // Each mark covers 7 by 7 pixels around its centre.
        p.drawRoundedRect(QRect(QPoint(m.At.x() - 3, m.At.y() - 3), QPoint(m.At.x() + 3, m.At.y() + 3)), 2, 2,
                          Qt::AbsoluteSize);
    }
    return img;
}

bool TKeyBoardModel::Click(cPartition& song, int x, int y)
{
    const cPiste* track = song.CursorTrack();
    if (Midi().Playing() || !track || track->Percussion || !song.Cursor.Beat)
        return false;
    const int pitch = HitTest(x, y);
    const int strings = std::clamp<int>(track->StringCount, 0, 7);
    const int capo = track->Capo;
    cAccord* beat = song.Cursor.Beat;
    if (beat->Status == BeatNormal) {
        for (int s = 1; s <= strings; ++s) {
            const cNote* note = beat->Note(s);
            // The capo is taken off first, so the fret is counted from the capo like the frets
            // stored in notes.
            const int f = track->FretForPitch(s, pitch - capo);
            // Deletion is tried only on a normal beat: the first string, from string 1 up, whose
            // note already sounds this pitch loses it.
            if (note && (note->Type == NoteNormal || note->Type == NoteDead) && track->HasFret(s, f, 30) &&
                note->Fret == f) {
                song.SetCursorString(s);
                song.DeleteNoteAtCursor(false);
                song.PlayCursorBeat();
                return true;
            }
        }
    }
    int string = 0;
    int fret = 0;
    for (int s = 1; s <= strings; ++s) {
        const cNote* note = beat->Note(s);
        const int f = track->FretForPitch(s, pitch - capo);
        // Otherwise the empty string needing the lowest fret gets the pitch; strict < keeps the
        // lower-numbered string on a tie, and frets the string cannot reach are skipped.
        if (note && note->Type == NoteNone && track->HasFret(s, f, 30) && (string == 0 || f < fret)) {
            string = s;
            fret = f;
        }
    }
    // No empty string can play the pitch, so nothing is entered.
    if (string == 0)
        return false;
    song.SetCursorString(string);
    if (!song.CursorOnRealNote())
        return false;
    song.StoreCursorForUndo();
    beat->Status = BeatNormal;
    cNote& note = *song.Cursor.Note;
    // Unlike the fretboard, any note with dynamic 0 gets the default, not only a new one.
    if (note.Dynamic == 0)
        note.Dynamic = cNote::DefaultDynamic;
    note.Type = NoteNormal;
    note.Fret = int8_t(fret);
    song.ClearCursorFlags();
    song.SetCursorString(string);
    song.FinishCellEdit(true);
    return true;
}

QString TKeyBoardModel::HoverName(const cPartition& song, int x, int y)
{
    const cPiste* track = song.CursorTrack();
    if (Midi().Playing() || !track || track->Percussion)
        return QString();
    HoverPitch = HitTest(x, y);
    // The key's pitch is already absolute, so no capo is added here.
    return PitchClassName(HoverPitch, CursorBarUsesFlats(song));
}
