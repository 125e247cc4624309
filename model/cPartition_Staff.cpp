// Standard notation derived from the tablature: staff positions, accidentals and displaced
// noteheads of every beat of a cell, the octave shift of bass-range tracks, and the placement
// of lyrics lines over the beats of a track.

#include <algorithm>
#include <utility>
#include <vector>

#include "model/BusyCursor.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "settings/Notation.h"

namespace {

// A grace note's fret byte read as signed, like a note's (a dead grace note is -1).
int SignedFret(uint8_t fret)
{
    return int(int8_t(fret));
}

// The accidental last drawn (or implied by the key) at each staff position of a bar. Any
// staff position can occur, so it is kept as a small list rather than a fixed table.
class AccidentalMemory {
public:
    // Previous value at the position, -1 when none yet.
    int Get(int position) const
    {
        for (const auto& e : entries)
            if (e.first == position)
                return e.second;
        return -1;
    }
    void Set(int position, int value)
    {
        for (auto& e : entries) {
            if (e.first == position) {
                e.second = value;
                return;
            }
        }
        entries.emplace_back(position, value);
    }

private:
    std::vector<std::pair<int, int>> entries;
};

// A character that Trim removes: blanks and control characters.
bool IsTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

QString TrimText(const QString& s)
{
    int begin = 0;
    int end = int(s.size());
    while (begin < end && IsTrimmed(s[begin]))
        ++begin;
    while (end > begin && IsTrimmed(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

// The lyrics text as it is spread: bracketed comments removed, blank lines dropped, no line
// ends at the start. Line ends become CR LF whatever form they came in.
QString PrepareLyricsText(const QString& text)
{
    QString t;
    t.reserve(text.size());
    for (int i = 0; i < int(text.size()); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            t += QStringLiteral("\r\n");
            if (i + 1 < int(text.size()) && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            t += QStringLiteral("\r\n");
        } else {
            t += c;
        }
    }

    // Each "[" and the text up to the first "]" after it; a "[" without "]" goes alone.
    for (;;) {
        const int open = int(t.indexOf(QLatin1Char('[')));
        if (open < 0)
            break;
        const int close = int(t.indexOf(QLatin1Char(']'), open + 1));
        t.remove(open, close < 0 ? 1 : close - open + 1);
    }
    while (t.contains(QStringLiteral("\r\n\r\n")))
        t.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
    while (t.startsWith(QStringLiteral("\r\n")))
        t.remove(0, 2);
    return t;
}

// A walk over the beats of one track, across bar lines.
struct TrackWalk {
    cMesurePiste* cell = nullptr;
    cAccord* beat = nullptr;

    bool AtEnd() const { return beat == nullptr; }
    void Step()
    {
        if (!beat)
            return;
        beat = beat->Next;
        while (!beat && cell) {
            cell = cell->NextInTrack;
            beat = cell ? cell->FirstBeat : nullptr;
        }
    }
};

// A beat that takes a lyrics syllable: a normal beat that is not made of ties alone.
bool TakesSyllable(const cAccord& beat)
{
    return beat.Status == BeatNormal && !beat.OnlyTies();
}

} // namespace

int cPartition::NotationOctaveShift(const cPiste* track) const
{
    if (!track || track->Percussion || track->StringCount < 1)
        return 0;
    const int lowest = track->Tuning[std::min(track->StringCount, cPiste::MaxStrings) - 1];
    return lowest >= 35 ? 0 : 12;
}

void cPartition::ComputeStaffPositions(cMesurePiste* cell)
{
    if (!cell || !cell->Piste || !cell->Mesure)
        return;
    const cPiste& track = *cell->Piste;
    const int key = cell->Mesure->Key;

    for (cAccord* beat = cell->FirstBeat; beat; beat = beat->Next) {
        cStaffRecords& staff = beat->EnsureStaff();
        staff.Count = 0;
        const int strings = std::min({track.StringCount, beat->NoteCount, cAccord::MaxStrings});
        for (int s = 1; s <= strings; ++s) {
            const cNote& n = beat->Notes[s - 1];
            if (n.Type == NoteNone)
                continue;
            TNotePortee& r = staff.Notes[staff.Count++];

            int base = n.Fret;
            if (n.Type == NoteDead) {
                base = 0;
            } else if (n.Type == NoteTie) {
                TCurseur p;
                p.Cell = cell;
                p.Beat = beat;
                p.Note = &beat->Notes[s - 1];
                const TCurseur struck = PrevStruckNoteOnString(p);
                if (struck.Note)
                    base = struck.Note->Fret;
            }
            // A drum key is the plain sum; an instrument's fret sounds as the string's rules say.
            const auto drumKey = [&](int fret) { return fret + track.Tuning[s - 1] + track.Capo; };
            const int pitch = track.Percussion ? drumKey(base) : track.StringPitch(s, base) + track.Capo;

            if (track.Percussion) {
                r.StaffPosition = DrumKeyStaffPosition(pitch, n.PercussionVariant);
                r.KeyAccidental = 0;
                r.AccidentalState = 0;
            } else {
                const StaffStep step = PitchToStaffStep(pitch, key);
                r.StaffPosition = step.position;
                r.KeyAccidental = step.accidentalInKey;
                r.AccidentalState = step.accidentalState;
            }
            r.GraceStaffPosition = -1;
            r.DrawAccidental = 0;
            r.Pitch = pitch;
            r.String = s;
            r.Displaced = 0;
            if (n.Effects && n.Effects->GraceNote) {
                const cEffet_Appogiature& grace = *n.Effects->GraceNote;
                if (track.Percussion) {
                    // The drum the grace note strikes (a dead one as fret 0, as it sounds), on
                    // the drum staff beside the note it leads into.
                    const int fret = grace.Fret == cEffet_Appogiature::DeadNote ? 0 : grace.Fret;
                    r.GraceStaffPosition =
                        DrumGraceStaffPosition(drumKey(fret), n.PercussionVariant, r.StaffPosition);
                } else {
                    const int gracePitch = track.StringPitch(s, SignedFret(grace.Fret));
                    r.GraceStaffPosition = PitchToStaffStep(gracePitch, key).position;
                }
            }
        }

        // Lowest first; equal positions keep their string order.
        for (int i = 1; i < staff.Count; ++i) {
            for (int j = 0; j < staff.Count - i; ++j) {
                if (staff.Notes[j].StaffPosition > staff.Notes[j + 1].StaffPosition) {
                    staff.Work = staff.Notes[j];
                    staff.Notes[j] = staff.Notes[j + 1];
                    staff.Notes[j + 1] = staff.Work;
                }
            }
        }

        // A second (or unison) above the previous head goes to the other side of the stem.
        for (int k = 0; k < staff.Count; ++k) {
            TNotePortee& r = staff.Notes[k];
            if (k == 0) {
                r.Displaced = 0;
            } else {
                const TNotePortee& below = staff.Notes[k - 1];
                r.Displaced = r.StaffPosition - below.StaffPosition <= 1 ? (below.Displaced ? 0 : 1) : 0;
            }
        }
    }

    // Accidentals to draw, remembered along the bar per staff position.
    AccidentalMemory memory;
    for (cAccord* beat = cell->FirstBeat; beat; beat = beat->Next) {
        if (!beat->Staff)
            continue;
        for (int k = 0; k < beat->Staff->Count; ++k) {
            TNotePortee& r = beat->Staff->Notes[k];
            const int a = r.KeyAccidental;
            int t = r.AccidentalState;
            if (t == AccidentalSharp && key < 0)
                t = AccidentalFlat;
            else if (t == AccidentalFlat && key > 0)
                t = AccidentalSharp;

            const int prev = memory.Get(r.StaffPosition);
            memory.Set(r.StaffPosition, a);
            int draw = 0;
            if (prev >= 0 && prev != a) {
                draw = prev == t ? 0 : t;
                if (t == 0 && prev != AccidentalNatural)
                    draw = AccidentalNatural;
                memory.Set(r.StaffPosition, draw);
            } else {
                draw = prev == -1 ? a : 0;
            }
            r.DrawAccidental = draw;
        }
    }
}

void cPartition::ClearTrackLyrics(cPiste* track)
{
    if (!track)
        return;
    for (cMesurePiste* cell = track->FirstCell; cell; cell = cell->NextInTrack)
        for (cAccord* beat = cell->FirstBeat; beat; beat = beat->Next)
            beat->ClearLyrics();
}

void cPartition::PlaceLyrics(const QString& text, int trackNo, int startBar, int line)
{
    const cPiste* track = TrackAt(trackNo);
    if (!track || line < 1 || line > cAccord::LyricsLineCount)
        return;
    BusyCursor busy;

    if (startBar > BarCount || startBar < 1)
        startBar = 1;

    TrackWalk walk;
    walk.cell = track->FirstCell;
    walk.beat = walk.cell ? walk.cell->FirstBeat : nullptr;
    while (!walk.AtEnd() && walk.cell->Mesure && walk.cell->Mesure->Number < startBar) {
        walk.beat->SetLyricsSyllable(line, QString());
        walk.Step();
    }

    QString t = PrepareLyricsText(text);
    for (;;) {
        if (TrimText(t).isEmpty()) {
            for (; !walk.AtEnd(); walk.Step())
                walk.beat->SetLyricsSyllable(line, QString());
            return;
        }
        while (!walk.AtEnd() && !TakesSyllable(*walk.beat))
            walk.Step();
        if (walk.AtEnd())
            return;

        // The syllable ends at the first blank, hyphen or line end.
        int end = int(t.size());
        bool hyphen = false;
        const int space = int(t.indexOf(QLatin1Char(' ')));
        const int dash = int(t.indexOf(QLatin1Char('-')));
        const int lineEnd = int(t.indexOf(QStringLiteral("\r\n")));
        for (int candidate : {space, dash, lineEnd}) {
            if (candidate >= 0 && candidate < end) {
                end = candidate;
                hyphen = candidate == dash;
            }
        }
        QString syllable = TrimText(t.left(end));
        if (hyphen)
            syllable += QLatin1Char('-');
        if (syllable == QStringLiteral("-"))
            syllable.clear();

        walk.beat->SetLyricsSyllable(line, syllable);
        walk.Step();
        t.remove(0, std::min(end + 1, int(t.size())));
    }
}
