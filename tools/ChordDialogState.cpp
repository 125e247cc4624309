/*
 * Keeps the chord dialog's state for the whole run in globals and does the plain work of its
 * handlers. Those steps read a beat's notes into a diagram, write a chord selection into a record
 * and lay out the diagram editor and the solution grid in pixels. They also move the base fret,
 * recompute barres and build the listen notes. Frets are indexed string 1 first; -1 means not
 * played and 0 open. Only the editor geometry and the grid's column count scale with Ppi.
 */
#include "tools/ChordDialogState.h"

#include "model/cAccord.h"
#include "model/cPiste.h"
#include "render/ChordDiagramPainter.h"

#include <algorithm>
#include <cmath>

std::vector<TDiagramme> DiagramSearchResults;
int DiagramSearchCount = 0;
int SelectedSolution = 0;
int HighlightedSolution = 0;
std::vector<ChordNameCandidate> ChordNameCandidates;

namespace {

// nearbyint follows the current rounding mode, by default halves to even: 2.5 gives 2, 3.5 gives
// 4.
int Round(double v)
{
    return int(std::nearbyint(v));
}

} // namespace

TDiagramme DiagramFromBeat(const cAccord& beat, const cPiste& track)
{
    TDiagramme d;
    d.Frets.fill(-1);
    // Clamping keeps a track with more strings than the record holds from indexing past Frets.
    const int strings = std::clamp<int>(track.StringCount, 0, TDiagramme::StringCount);
    int highest = -1;
    int lowest = 0;
    for (int s = 1; s <= strings; ++s) {
        const cNote* note = beat.Note(s);
        if (!note || note->Type != NoteNormal)
            continue;
        const int fret = int(note->Fret);
        if (fret < 0)
            continue;
        d.Frets[size_t(s - 1)] = fret;
        highest = std::max(highest, fret);
        // lowest is the smallest fret above 0, with 0 meaning none seen yet. For frets 0, 8, 13
        // the highest exceeds 5, so the base becomes 8; 13 is past 8 + 4 and dropped, while the
        // open 0 stays.
        if (fret > 0 && (lowest == 0 || fret < lowest))
            lowest = fret;
    }
    d.BaseFret = 1;
    if (highest > 5) {
        d.BaseFret = lowest;
        for (int32_t& f : d.Frets) {
            if (f > d.BaseFret + 4)
                f = -1;
        }
    }
    return d;
}

TDiagramme RecordFromSelection(const TDiagramme& diagram, const ChordSelection& s, const QString& name,
                               const DegreeFlags& unchecked, bool sharp)
{
    TDiagramme d = diagram;
    // The name is fitted to MaxNameLength; each unchecked degree is stored as 1, and
    // StoreSelection then writes the chord fields.
    d.Name = FitChordName(name, TDiagramme::MaxNameLength);
    for (int i = 0; i < DegreeCount; ++i)
        d.DegreeFlags[size_t(i)] = unchecked[size_t(i)] ? 1 : 0;
    d.Sharps = sharp ? 1 : 0;
    StoreSelection(d, s);
    return d;
}

void StoreSelection(TDiagramme& d, const ChordSelection& s)
{
    // Fields are narrowed to int8_t; MinusPlus and Bass take their values without a cast.
    d.Root = int8_t(s.Root);
    d.Type = int8_t(s.Type);
    d.Extension = int8_t(s.Extension);
    d.MinusPlus = s.ExtensionAlteration;
    d.Add = s.Add ? 1 : 0;
    d.Fifth = int8_t(s.Fifth);
    d.Ninth = int8_t(s.Ninth);
    d.Eleventh = int8_t(s.Eleventh);
    d.Bass = s.Bass;
}

bool DiagramSounds(const TDiagramme& d)
{
    // An open string (0) counts as played.
    return std::any_of(d.Frets.begin(), d.Frets.end(), [](int32_t f) { return f >= 0; });
}

int DiagramEditorGeometry::R(double n) const
{
    // At 144 dots per inch, R(33) = 49.5, which rounds to 50.
    return Round(Ppi * n / 96.0);
}

int DiagramEditorGeometry::L() const
{
    // Each string below six shifts the grid right by half a spacing. At 96 dots per inch, 4
    // strings give 33 + 20 = 53 and 7 strings give 33 - 10 = 23.
    return R(33) + Round(S() * (6 - Strings) / 2.0);
}

bool DiagramEditorGeometry::Hit(int x, int y, int& string, int& row) const
{
    const int s = S();
    const int half = Round(s / 2.0);
    // The area reaches half a spacing beyond the outer strings, and from a full spacing above the
    // top (row 0, open) to half a spacing below the fifth row. Strings count from the right. At 96
    // dots per inch with 6 strings, x = 69 and y = 60 give xx = 73, string 6 - 2 = 4 and row
    // Round(0.85) + 1 = 2.
    const int xx = x + R(4);
    if (xx < L() - half || xx > L() + (Strings - 1) * s + half)
        return false;
    if (y < T() - s - half || y > T() + 5 * s + half)
        return false;
    string = std::clamp(Strings - Round(double(xx - L()) / s), 1, Strings);
    row = std::clamp(Round(double(y - T() - half) / s) + 1, 0, 5);
    return true;
}

int SolutionGridGeometry::Columns() const
{
    // The list width of 362 scaled to Ppi holds one column per 50 pixels: 7 at 96 dots per inch,
    // never fewer than 1.
    return std::max(1, Round(Ppi * 362 / 96.0) / 50);
}

QPoint SolutionGridGeometry::EntryPos(int k) const
{
    const int c = Columns();
    // Entries are 1-based; with 7 columns, entry 8 starts the second row at (15, 47).
    return QPoint(((k - 1) % c) * 50 + 15, ((k - 1) / c) * 37 + 10);
}

int SolutionGridGeometry::EntryAt(int x, int y, int count) const
{
    const int c = Columns();
    // Points right of the last column select that column; a cell past the last entry gives 0.
    const int column = std::clamp((x - 3) / 50, 0, c - 1);
    const int row = std::max(0, (y - 3) / 37);
    const int k = column + c * row + 1;
    return k > count ? 0 : k;
}

QRect SolutionGridGeometry::HighlightBox(int k, int strings) const
{
    const int c = Columns();
    // The box spans 5 pixels per string gap plus 1, and 26 down, shifted right to centre fewer
    // strings. Entry 1 with 6 strings gives (15,10)-(41,36).
    const int x0 = Round((6 - strings) * 5 / 2.0) + ((k - 1) % c) * 50 + 15;
    const int y0 = ((k - 1) / c) * 37 + 10;
    return QRect(QPoint(x0, y0), QPoint(x0 + (strings - 1) * 5 + 1, y0 + 26));
}

int SolutionGridGeometry::ScrollToShow(int k, int position) const
{
    // Only the box top matters, so the 6-string box is used. The view is taken as position + 10 to
    // position + 151. Entry 36 of 7 columns has top 195; from position 0 its bottom 225 is past
    // 151, so the result is 195 - 121 = 74.
    const int y0 = HighlightBox(k, 6).top();
    if (y0 + 30 > position + 151)
        return y0 - 121;
    if (y0 < position + 10)
        return std::max(0, y0 - 10);
    return position;
}

int SolutionGridGeometry::ScrollRange(int count, int panelHeight) const
{
    // At least one row; 15 entries in 7 columns make 3 rows, giving max(114, panel height), never
    // above 2000.
    const int rows = (std::max(count, 1) - 1) / Columns() + 1;
    return std::min(2000, std::max(rows * 37 + 3, panelHeight));
}

void MoveDiagramBaseFret(TDiagramme& d, int newBaseFret)
{
    // Only fretted strings move: frets 0, 2, 3 with the base moved from 1 to 3 become 0, 4, 5.
    const int shift = newBaseFret - d.BaseFret;
    d.BaseFret = newBaseFret;
    for (int32_t& f : d.Frets) {
        if (f > 0)
            f += shift;
    }
    for (int i = 0; i < std::min<int>(d.BarreCount, TDiagramme::MaxBarres); ++i)
        d.BarreFrets[size_t(i)] = int8_t(d.BarreFrets[size_t(i)] + shift);
}

void SetDiagramBarres(TDiagramme& d, bool useChecks)
{
    const DiagramBarres b = ComputeDiagramBarres(d.Frets, d.BaseFret, useChecks);
    d.BarreCount = uint8_t(b.Count);
    // Every barre slot is written, those past Count too, so no old barre data remains.
    for (int i = 0; i < TDiagramme::MaxBarres; ++i) {
        d.BarreFrets[size_t(i)] = int8_t(b.Frets[size_t(i)]);
        d.BarreFirstStrings[size_t(i)] = int8_t(b.FirstStrings[size_t(i)]);
        d.BarreLastStrings[size_t(i)] = int8_t(b.LastStrings[size_t(i)]);
    }
}

std::vector<ChordListenEvent> ChordListenEvents(const TDiagramme& d, const cPiste& track)
{
    std::vector<ChordListenEvent> events;
    // The channel is clamped to 1..16 so the status byte stays within note-on 0x90..0x9F and
    // note-off 0x80..0x8F.
    const int channel = std::clamp<int>(track.Channel, 1, 16);
    double t = 0;
    for (int s = TDiagramme::StringCount; s >= 1; --s) {
        const int fret = d.Frets[size_t(s - 1)];
        // Strings beyond the track's count are skipped without leaving a gap in time.
        if (fret < 0 || s > track.StringCount)
            continue;
        const int key = std::clamp(track.Tuning[size_t(s - 1)] + fret + track.Capo, 0, 127);
        events.push_back({t, uint8_t(0x90 + channel - 1), uint8_t(key), 127});
        events.push_back({t + 1920, uint8_t(0x80 + channel - 1), uint8_t(key), 50});
        t += 480;
    }
    // The stable sort keeps push order for equal times. With six strings the first note's off at
    // 1920 was pushed before the fifth note's on at 1920, so the off comes first.
    std::stable_sort(events.begin(), events.end(),
                     [](const ChordListenEvent& a, const ChordListenEvent& b) { return a.Time < b.Time; });
    return events;
}
