#pragma once
// Shared pieces of the MIDI import tests: a file on disk, the imported track as text and as
// (start, pitch) pairs, and a new song with fake neighbours to import into.

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "MidiFileTestUtil.h"
#include "midi/MidiImport.h"
#include "settings/AppMessageBox.h"

namespace importtest {

using namespace enginetest;
using namespace miditest;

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

// Pitch of a slot of a beat: the open string plus the fret, as a byte sum.
inline int Pitch(const cPiste& track, int slot, const cNote& n)
{
    return track.Percussion ? n.Fret : (track.Tuning[std::size_t(slot - 1)] + n.Fret) & 0xFF;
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

// A new song (one 4/4 bar, one standard guitar on channels 1 and 2) and the neighbours' fakes.
struct ImportRig {
    ImportRig()
    {
        song = std::make_unique<cPartition>();
        song->InitNewSong();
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
