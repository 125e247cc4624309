#pragma once
// Shared pieces of the MIDI import tests: a file on disk, the imported track as text, as (start,
// pitch) pairs and as the notes it sounds, the kinds of track the generated files hold, and a new
// song with fake neighbours to import into.

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MidiFileTestUtil.h"
#include "midi/import/MidiImport.h"
#include "settings/AppMessageBox.h"

namespace importtest {

using namespace enginetest;
using namespace miditest;

// How many generated files a test of them reaches: as many as the environment variable asks for
// (a longer run by hand), otherwise its own number.
inline uint32_t GeneratedFilesAsked(const char* variable, uint32_t byDefault)
{
    const int asked = qEnvironmentVariableIntValue(variable);
    return asked > 0 ? uint32_t(asked) : byDefault;
}

// The generated files from `first` to `last` checked in one test, each under its name, up to the
// first that fails.
template <class PlanOf, class Check>
void CheckGeneratedFiles(uint32_t first, uint32_t last, PlanOf planOf, Check check)
{
    for (uint32_t seed = first; seed <= last; ++seed) {
        const auto f = planOf(seed);
        SCOPED_TRACE(f.name);
        check(f);
        if (testing::Test::HasFailure())
            break;
    }
}

// What a coverage test wants its generated files to reach: each case named by calling it, those
// not among `reached` kept in Missing().
class WantedCases {
public:
    explicit WantedCases(const std::set<std::string>& reached) : reached_(reached) {}
    void operator()(const std::string& what)
    {
        if (!reached_.count(what))
            missing_.push_back(what);
    }
    const std::vector<std::string>& Missing() const { return missing_; }

private:
    const std::set<std::string>& reached_;
    std::vector<std::string> missing_;
};

// A file on disk for the life of a test.
class MidiFixture {
public:
    explicit MidiFixture(const QByteArray& bytes, const QString& name = QStringLiteral("test.mid"))
    {
        path_ = dir_.filePath(name);
        QFile f(path_);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    const QString& Path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

// Pitch of a slot of a beat (a drum key on a percussion track).
inline int Pitch(const cPiste& track, int slot, const cNote& n)
{
    if (track.Percussion)
        return n.Fret;
    return track.StringPitch(slot, n.Fret);
}

// A band of six tracks over 100 bars of 4/4 at 480 ticks a quarter, played with uneven timing:
// every start and end a few ticks off its place (up to 24 either way), lengths cut short or held
// on. A lead of eighths, sixteenths and dotted values (whose uneven gaps now and then match a
// triplet or quintuplet length exactly), chords struck loosely on the first and third beats, a
// bass of quarters, drums on channel 10, long notes held over bar lines, and a line of real
// eighth-note triplets. Every chord of the second track starts on a first or third beat.
inline QByteArray UnevenBand(int bars = 100)
{
    constexpr uint64_t kBar = 1920;
    uint32_t seed = 20261214u;
    auto next = [&seed](int n) {   // a small fixed generator: the same file everywhere
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    auto jitter = [&](int most) { return next(2 * most + 1) - most; };
    FileBuilder b(1, 480, 7);
    b.Tempo(0, 0, 500000).Signature(0, 0, 4, 2).Name(0, QStringLiteral("Uneven band"));
    const QString names[] = {QStringLiteral("Lead"), QStringLiteral("Rhythm"), QStringLiteral("Bass"),
                             QStringLiteral("Drums"), QStringLiteral("Pad"), QStringLiteral("Triplets")};
    for (int t = 1; t <= 6; ++t)
        b.Name(t, names[t - 1]);
    const int64_t fileEnd = int64_t(bars) * int64_t(kBar);
    auto note = [&](int track, int channel, int64_t at, int64_t length, int key) {
        at = std::max<int64_t>(at, 0);
        length = std::clamp<int64_t>(length, 5, fileEnd - 1 - at);   // nothing sounds after the last bar
        b.Note(track, channel, uint64_t(at), uint64_t(length), key, 50 + next(70));
    };
    for (int bar = 0; bar < bars; ++bar) {
        const int64_t s = int64_t(bar) * int64_t(kBar);
        // Lead: a rhythm of the bar chosen from a few, every value played a bit early or late.
        static const std::vector<int> rhythms[] = {
            {240, 240, 240, 240, 240, 240, 240, 240},
            {360, 120, 480, 180, 60, 240, 480},
            {120, 120, 240, 360, 120, 480, 180, 180, 120},
            {720, 240, 180, 180, 120, 480},
        };
        int64_t at = 0;
        for (int v : rhythms[next(4)]) {
            note(1, 1, s + at + jitter(24), v * (60 + next(40)) / 100 + jitter(12), 60 + next(19));
            at += v;
        }
        // Rhythm: two chords, their notes struck a few ticks apart, held nearly to the next.
        for (int half = 0; half < 2; ++half) {
            const int root = 48 + next(9);
            for (int i : {0, 4, 7})
                note(2, 2, s + half * 960 + jitter(10), 900 + jitter(40), root + i);
        }
        // Bass: quarters.
        for (int k = 0; k < 4; ++k)
            note(3, 3, s + k * 480 + jitter(20), 400 + jitter(60), 33 + next(14));
        // Drums: eighths of bass drum, snare and hi-hat on channel 10.
        for (int k = 0; k < 8; ++k)
            note(4, 10, s + k * 240 + jitter(15), 100 + jitter(30), k % 2 ? 42 : (k % 4 ? 38 : 36));
        // Pad: a note over two bars every other bar, let go a little before or after the line.
        if (bar % 2 == 0)
            note(5, 4, s + jitter(12), 2 * int64_t(kBar) - 20 + jitter(18), 55 + next(10));
        // Triplets: eighth-note triplets on the first two beats, then a half note.
        for (int k = 0; k < 6; ++k)
            note(6, 5, s + k * 160 + jitter(6), 140 + jitter(10), 64 + next(12));
        note(6, 5, s + 960 + jitter(6), 900 + jitter(20), 64 + next(12));
    }
    return b.Build();
}

// The track as text: cells split by " | ", beats as N/R/E and their ticks, the notes of a normal
// beat in brackets by pitch ("~" before a tie, ":ticks" after a note of its own length).
inline QString Layout(const cPartition& song, int trackNo)
{
    const cPiste& track = *song.TrackAt(trackNo);
    QStringList cells;
    for (const cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack) {
        QStringList beats;
        for (const cAccord* b = cell->FirstBeat; b; b = b->Next) {
            QString s = QString(b->Status == BeatNormal ? 'N' : b->Status == BeatRest ? 'R' : 'E')
                        + QString::number(b->Ticks);
            if (b->Status == BeatNormal) {
                std::vector<std::pair<int, QString>> notes;
                for (int k = 1; k <= b->NoteCount; ++k) {
                    const cNote& n = *b->Note(k);
                    if (n.Type == NoteNone)
                        continue;
                    const int p = Pitch(track, k, n);
                    QString t = (n.Type == NoteTie ? QStringLiteral("~") : QString()) + QString::number(p);
                    if (n.OwnDuration)
                        t += QLatin1Char(':') + QString::number(n.Ticks);
                    notes.emplace_back(p, t);
                }
                std::sort(notes.begin(), notes.end());
                QStringList parts;
                for (const auto& n : notes)
                    parts << n.second;
                s += QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
            }
            beats << s;
        }
        cells << beats.join(QLatin1Char(' '));
    }
    return cells.join(QStringLiteral(" | "));
}

// Struck notes (not ties) as (start time, pitch), in time then pitch order.
inline std::vector<std::pair<double, int>> Onsets(const cPartition& song, int trackNo)
{
    const cPiste& track = *song.TrackAt(trackNo);
    std::vector<std::pair<double, int>> out;
    double barStart = 0;
    for (const cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack) {
        double t = barStart;
        for (const cAccord* b = cell->FirstBeat; b; b = b->Next) {
            if (b->Status == BeatNormal)
                for (int k = 1; k <= b->NoteCount; ++k)
                    if (b->Note(k)->Type == NoteNormal)
                        out.emplace_back(t, Pitch(track, k, *b->Note(k)));
            t += b->Ticks;
        }
        barStart += cell->Mesure->Duration;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The kinds of track the quick import makes from a part's name (a guitar for any other name).
enum class Kind { Guitar, Bass, Banjo, Drums };
constexpr int kKinds = 4;

inline const char* KindName(Kind k)
{
    static const char* names[] = {"guitar", "bass", "banjo", "drums"};
    return names[int(k)];
}

// The part names that make each kind.
inline QString PartName(Kind k)
{
    static const char* names[] = {"Lead", "Bass", "Banjo", "Drums"};
    return QString::fromLatin1(names[int(k)]);
}

// The keys of a kind's lines and chords, and the most of them struck at once: any few of them
// lie on strings of their own, so that no note is left out.
inline std::vector<int> KeysOf(Kind k)
{
    switch (k) {
    case Kind::Guitar: return {57, 60, 62, 64, 65, 67, 69, 71, 72, 76};
    case Kind::Bass: return {43, 45, 47, 48, 50, 52};
    case Kind::Banjo: return {59, 60, 62, 64, 65, 67, 69, 71};
    default: return {36, 38, 42, 44, 46, 49, 51};
    }
}

inline int MostAtOnce(Kind k)
{
    return k == Kind::Bass ? 2 : 3;
}

inline bool IsNoteValue(double ticks)
{
    const DurationCode c = DurationFromTicks(ticks, true);
    return DurationTicks(c.Duration, c.Dotted, c.Tuplet) == ticks;
}

// Whether a note of a figure whose slot lasts `value` and that ends `early` ticks before it
// lasts its value: it ends less than half a length step before, and its length is no note value
// of its own (a sixteenth in a triplet sixteenth's slot is a sixteenth, a 32nd triplet a 32nd
// triplet).
inline bool LastsItsValue(double value, double early, double D)
{
    return early < D / 2 && !IsNoteValue(value - early);
}

// A struck note as it sounds: its start, pitch, and length with its ties.
struct Sounding {
    double at = 0;
    int pitch = 0;
    double length = 0;
    auto operator<=>(const Sounding&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Sounding& s)
{
    return os << s.pitch << " at " << s.at << " for " << s.length;
}

// The struck notes of a track (not ties), each with the length of its tie chain, in time, pitch
// and length order.
inline std::vector<Sounding> SoundingNotes(const cPartition& song, int trackNo)
{
    const cPiste& track = *song.TrackAt(trackNo);
    std::vector<std::pair<double, const cAccord*>> beats;
    double barStart = 0;
    for (const cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack) {
        double t = barStart;
        for (const cAccord* b = cell->FirstBeat; b; b = b->Next) {
            beats.emplace_back(t, b);
            t += b->Ticks;
        }
        barStart += cell->Mesure->Duration;
    }
    std::vector<Sounding> out;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const cAccord& b = *beats[i].second;
        if (b.Status != BeatNormal)
            continue;
        for (int k = 1; k <= b.NoteCount; ++k) {
            const cNote& n = *b.Note(k);
            if (n.Type != NoteNormal)
                continue;
            double length = n.Ticks;
            for (std::size_t j = i + 1; j < beats.size(); ++j) {
                const cAccord& tied = *beats[j].second;
                if (k > tied.NoteCount || tied.Note(k)->Type != NoteTie)
                    break;
                length += tied.Note(k)->Ticks;
            }
            out.push_back({beats[i].first, Pitch(track, k, n), length});
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A new song (one 4/4 bar, one standard guitar on channels 1 and 2) and the neighbours' fakes.
struct ImportRig {
    ImportRig()
    {
        song = std::make_unique<cPartition>();
        song->InitNewSong();
    }
    // The quick import of every entry of the file on the grids; the song's track count.
    int QuickImport(const QByteArray& bytes, int p = 60, int d = 60)
    {
        fixture = std::make_unique<MidiFixture>(bytes, QStringLiteral("quick.mid"));
        import.FileName = fixture->Path();
        import.PositionGrid = p;
        import.DurationGrid = d;
        EXPECT_TRUE(import.LoadMidiTrackList());
        EXPECT_TRUE(import.QuickImportInto(*song));
        return song->TrackCount;
    }
    // Imports every entry of the file merged into track 1 (step 1 first when asked).
    int Import(const QByteArray& bytes, int p = 60, int d = 60, bool stepOne = false, bool transpose = false)
    {
        fixture = std::make_unique<MidiFixture>(bytes);
        import.FileName = fixture->Path();
        import.PositionGrid = p;
        import.DurationGrid = d;
        import.TransposeOctave = transpose;
        EXPECT_TRUE(import.LoadMidiTrackList());
        if (stepOne) {
            EXPECT_TRUE(import.ImportTitleAndSignatures(*song));
        }
        EXPECT_TRUE(import.OpenMidiFile());
        const int notes = import.ImportMidiTracks(*song, import.CheckedCount(), 0);
        import.CloseMidiFile();
        return notes;
    }

    ConfigGuard config;
    EnglishTexts english;
    FakeMainWindow window;
    FakeView view;
    MainWindowGuard windowGuard{&window};
    ScoreViewGuard viewGuard{&view};
    MessageBoxScript boxes;
    std::unique_ptr<cPartition> song;
    std::unique_ptr<MidiFixture> fixture;
    cMidiImport import;
};

} // namespace importtest
