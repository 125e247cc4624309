// Reading what was written: the rich song survives version 4.06 unchanged, and version 3.00
// keeps what its records hold and loses or converts the rest as the records say.
#include <gtest/gtest.h>

#include "ModelTestUtil.h"
#include "model/SongFile.h"
#include "model/SongFileDump.h"
#include "model/SongFileRecords.h"
#include "model/SongFileSamples.h"
#include "model/SongStream.h"
#include "model/Timing.h"
#include "model/cPartition.h"

namespace {

// One read's outcome. The song is held through a unique_ptr, so Read can return a Loaded by moving
// the pointer. status starts as Incorrect.
struct Loaded {
    std::unique_ptr<cPartition> song = std::make_unique<cPartition>();
    std::vector<TDiagramme> chords;
    SongFileStatus status = SongFileStatus::Incorrect;
};

// Like ReadStatus in the malformed tests, but keeps the song and chords for comparison.
Loaded Read(const QByteArray& bytes)
{
    Loaded l;
    l.song->InitNewSong();
    l.status = ReadSongFileBytes(bytes, *l.song, l.chords);
    return l;
}

// Building the sample in the constructor means two Rich objects are equal, independent copies. One
// can be altered to form an expectation while the other is written.
struct Rich {
    std::unique_ptr<cPartition> song = std::make_unique<cPartition>();
    std::vector<TDiagramme> chords;
    Rich() { BuildRichSong(*song, chords); }
};

// Drops the entry beats (a trailing empty beat after other beats), which files do not store.
void DropEntryBeats(cPartition& song)
{
    // Bars and tracks are numbered from 1.
    for (int b = 1; b <= song.BarCount; ++b)
        for (int t = 1; t <= song.TrackCount; ++t) {
            cMesurePiste& cell = *song.CellAt(b, t);
            // Only a cell with more than one beat loses its trailing empty beat, so a cell holding
            // a single empty beat is left alone. CheckDuration runs after each deletion.
            if (cell.BeatCount > 1 && cell.LastBeat()->Status == BeatEmpty) {
                cell.DeleteBeat(cell.LastBeat());
                cell.CheckDuration();
            }
        }
}

// What the version 3.00 records keep of a chord.
TDiagramme ChordAfterVersion3(const TDiagramme& d)
{
    // "Unplayed" means all seven frets are -1. The short form is used only when Root is 12 and the
    // chord is either unplayed or has a positive BaseFret. It keeps the name, plus the base fret
    // and the first six frets when played; the seventh fret stays at its default.
    const bool unplayed = std::all_of(d.Frets.begin(), d.Frets.end(), [](int32_t f) { return f == -1; });
    if (d.Root == 12 && (unplayed || d.BaseFret > 0)) {
        TDiagramme kept;   // the short form: the name, and base fret and six frets when played
        kept.Name = d.Name;
        if (!unplayed) {
            kept.BaseFret = d.BaseFret;
            for (int s = 0; s < 6; ++s)
                kept.Frets[s] = d.Frets[s];
        }
        return kept;
    }
    // Any other chord goes through the version 3 long record and back, so the expectation converts
    // exactly as the converters do.
    TDiagrammeV3 v3;
    ConvertChordRecordV4ToV3(d, v3);
    TDiagramme back;
    ConvertChordRecordV3ToV4(v3, back);
    return back;
}

// The song as a version 3.00 file gives it back, worked out from the record rules.
void ApplyVersion3Losses(cPartition& song, std::vector<TDiagramme>& chords)
{
    // Entry beats are dropped first, so the per-beat loops below walk the beats a file actually
    // stores.
    DropEntryBeats(song);
    song.Informations->ResetLyrics();   // no lyrics in version 3
    song.Reserved = 0;                  // no reserved byte
    // The first bar's key becomes the song's key and every bar's key.
    // Version300ReadsTheSongKeyIntoEveryBar shows this: a second bar's -2 and the first bar's
    // minor flag come back as 3 and 0.
    const int8_t key = song.FirstBar->Key;
    song.Key = key;
    for (int b = 1; b <= song.BarCount; ++b) {
        cMesure& bar = *song.BarAt(b);
        bar.Key = key;                  // every bar takes the song's key ...
        bar.Minor = 0;
        bar.DoubleBar = false;          // ... and no double bars
    }
    for (TDiagramme& d : chords)
        d = ChordAfterVersion3(d);
    for (int b = 1; b <= song.BarCount; ++b)
        for (int t = 1; t <= song.TrackCount; ++t) {
            cMesurePiste& cell = *song.CellAt(b, t);
            for (int i = 1; i <= cell.BeatCount; ++i) {
                cAccord& beat = *cell.Beat(i);
                if (beat.Diagramme)
                    beat.Diagramme->Record = ChordAfterVersion3(beat.Diagramme->Record);
                // Mix events lose their all-tracks settings.
                if (beat.MixEvent)
                    beat.MixEvent->AllTracks = {};
                // Beat-level carriers of harmonics and vibrato, as the writer works them out.
                bool natural = false, artificial = false, vibrato = false;
                for (int s = 1; s <= beat.NoteCount; ++s) {
                    const cNote& n = beat.Notes[s - 1];
                    if (n.Type != NoteNone && n.Effects) {
                        natural = natural || n.Effects->Harmonic == 1;
                        artificial = artificial || n.Effects->Harmonic > 1;
                        vibrato = vibrato || n.Effects->Vibrato;
                    }
                }
                // On a beat with a tremolo bar, wide vibrato, fade-in or tap/slap/pop, no carrier
                // survives. Its notes get no harmonic or vibrato back.
                if (beat.Effets && (beat.Effets->TremoloBar || beat.Effets->WideVibrato || beat.Effets->FadeIn
                                    || beat.Effets->TapSlapPop))
                    natural = artificial = vibrato = false;
                if (beat.Effets) {
                    cEffets_Accord& e = *beat.Effets;
                    e.Rasgueado = false;
                    e.PickStroke = 0;
                    if (e.TremoloBar)
                        e.TremoloBar = e.TremoloBar->Value > 0 ? MakeLegacyTremoloBar(e.TremoloBar->Value) : nullptr;
                    // Runs after the fields above are cleared, so emptiness is judged on what
                    // version 3 keeps.
                    beat.DropEmptyBeatEffects();
                }
                for (int s = 1; s <= beat.NoteCount; ++s) {
                    cNote& n = beat.Notes[s - 1];
                    // Only notes with a type or a grace note are stored, so only they lose fields.
                    // Other slots stay as they are.
                    const bool stored = n.Type != NoteNone || (n.Effects && n.Effects->GraceNote);
                    if (!stored)
                        continue;
                    n.Accent = false;
                    n.LeftFinger = -1;
                    n.RightFinger = -1;
                    if (n.Effects) {
                        cEffets_Note& e = *n.Effects;
                        e.Staccato = false;
                        e.PalmMute = false;
                        e.Vibrato = false;
                        e.TremoloPicking = 0;
                        e.TrillFret = -1;
                        e.TrillPeriod = 0;
                        e.Harmonic = 0;
                        // Any positive slide becomes SlideShift; anything else becomes SlideNone.
                        e.Slide = e.Slide > 0 ? SlideShift : SlideNone;
                    }
                    // Carriers flow back into every stored note of the beat, and natural wins over
                    // artificial. EnsureEffects gives a note an effects record if it had none.
                    // Artificial always returns as 22, matching
                    // Version3CarriersComeBackIntoTheNotes, where 15 and 17 read back as 22.
                    if (natural || artificial || vibrato) {
                        cEffets_Note& e = n.EnsureEffects();
                        if (natural)
                            e.Harmonic = 1;
                        else if (artificial)
                            e.Harmonic = 22;
                        e.Vibrato = vibrato;
                    }
                }
            }
        }
}

} // namespace

TEST(SongFileRoundTrip, RichSongSurvivesVersion406ByteForByte)
{
    Rich rich;
    // Writes, reads and writes again; the two writes must match byte for byte.
    const QByteArray first = WriteSongFileBytes(*rich.song, 406, rich.chords);
    Loaded back = Read(first);
    ASSERT_EQ(back.status, SongFileStatus::Ok);
    EXPECT_EQ(modeltest::GridProblems(*back.song), "");
    const QByteArray second = WriteSongFileBytes(*back.song, 406, back.chords);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_TRUE(second == first);

    // The content read is the content written, less the entry beats files do not store.
    DropEntryBeats(*rich.song);
    EXPECT_EQ(DumpSong(*back.song, back.chords).toStdString(), DumpSong(*rich.song, rich.chords).toStdString());
}

TEST(SongFileRoundTrip, RichSongUsesEveryRecordAndFlag)
{
    // Guards the sample: each bit that the 4.06 writer can set appears somewhere in its file.
    Rich rich;
    // Each variable ORs together the flag bytes of one record kind across the whole sample.
    uint32_t barFlags = 0, beatFlags = 0, noteFlags = 0, noteFxA = 0, noteFxB = 0, beatFxA = 0, beatFxB = 0;
    int chordLong = 0, trackFlags = 0;
    for (int b = 1; b <= rich.song->BarCount; ++b) {
        SongWriter w(406);
        // Each bar is written together with the bar before it, as the writer is given it.
        WriteToFile(*rich.song->BarAt(b), rich.song->BarAt(b - 1), w);
        barFlags |= uint8_t(w.Data()[0]);
    }
    for (int t = 1; t <= rich.song->TrackCount; ++t) {
        SongWriter w(406);
        WriteToFile(*rich.song->TrackAt(t), w);
        trackFlags |= uint8_t(w.Data()[0]);
    }
    for (int b = 1; b <= rich.song->BarCount; ++b)
        for (int t = 1; t <= rich.song->TrackCount; ++t) {
            const cMesurePiste& cell = *rich.song->CellAt(b, t);
            for (int i = 1; i <= cell.BeatCount; ++i) {
                const cAccord& beat = *cell.Beat(i);
                SongWriter w(406);
                WriteToFile(beat, w);
                beatFlags |= uint8_t(w.Data()[0]);
                if (beat.Diagramme)
                    chordLong += 1;
                if (beat.Effets) {
                    SongWriter e(406);
                    WriteToFile(*beat.Effets, false, false, false, e);
                    beatFxA |= uint8_t(e.Data()[0]);
                    beatFxB |= uint8_t(e.Data()[1]);
                }
                for (int s = 1; s <= beat.NoteCount; ++s) {
                    const cNote& n = beat.Notes[s - 1];
                    SongWriter nw(406);
                    WriteToFile(n, nw);
                    // Note flags are counted only for notes that have a type or effects.
                    if (n.Type != NoteNone || n.Effects)
                        noteFlags |= uint8_t(nw.Data()[0]);
                    if (n.Effects) {
                        SongWriter ew(406);
                        WriteToFile(*n.Effects, ew);
                        noteFxA |= uint8_t(ew.Data()[0]);
                        noteFxB |= uint8_t(ew.Data()[1]);
                    }
                }
            }
        }
    // Each expected mask is the set of bits the 4.06 writer can set in that flag byte. Any bit
    // missing means the sample no longer exercises it.
    EXPECT_EQ(barFlags, 0xFFu);
    EXPECT_EQ(trackFlags, 0x07);
    EXPECT_EQ(beatFlags, 0x7Fu);
    EXPECT_EQ(noteFlags, 0xFFu);
    EXPECT_EQ(noteFxA, 0x1Fu);
    EXPECT_EQ(noteFxB, 0x7Fu);
    EXPECT_EQ(beatFxA & 0x72u, 0x72u);   // bits 0, 2 and 3 are the carriers (their own test)
    EXPECT_EQ(beatFxB, 0x07u);
    // At least five beats must carry a chord record.
    EXPECT_GE(chordLong, 5);
}

TEST(SongFileRoundTrip, Version300KeepsWhatItsRecordsHoldAndConvertsTheRest)
{
    Rich rich;
    const QByteArray v3 = WriteSongFileBytes(*rich.song, 300, rich.chords);
    // left(25).mid(1) is the 24 header characters after the length byte.
    ASSERT_EQ(v3.left(25).mid(1), QByteArray("FICHIER LYRABELLUM v3.00"));
    Loaded back = Read(v3);
    ASSERT_EQ(back.status, SongFileStatus::Ok);
    EXPECT_EQ(modeltest::GridProblems(*back.song), "");

    // A second sample provides the expectation, since ApplyVersion3Losses changes the song it is
    // given.
    Rich expected;
    ApplyVersion3Losses(*expected.song, expected.chords);
    EXPECT_EQ(DumpSong(*back.song, back.chords).toStdString(),
              DumpSong(*expected.song, expected.chords).toStdString());
    // Read and written again as 3.00, the content stays what it is. (The bytes may grow: a
    // note that received a harmonic from its beat now has a note effects record of its own.)
    Loaded again = Read(WriteSongFileBytes(*back.song, 300, back.chords));
    ASSERT_EQ(again.status, SongFileStatus::Ok);
    EXPECT_EQ(DumpSong(*again.song, again.chords).toStdString(), DumpSong(*back.song, back.chords).toStdString());
}

TEST(SongFileRoundTrip, Version3CarriersComeBackIntoTheNotes)
{
    struct Case {
        const char* what;
        uint8_t harmonic;
        bool vibrato;
        uint8_t harmonicBack;
        bool vibratoBack;
    };
    const Case cases[] = {
        {"natural", 1, false, 1, false},
        {"artificial at 5 semitones", 15, false, 22, false},
        {"artificial at 7 semitones", 17, false, 22, false},
        {"artificial at 12 semitones", 22, false, 22, false},
        {"vibrato", 0, true, 0, true},
    };
    for (const Case& c : cases) {
        // At 406 the harmonic comes back unchanged; at 300 it comes back as harmonicBack. In both
        // versions the beat ends with no effects record after reading.
        for (int version : {300, 406}) {
            cPartition song;
            song.InitNewSong();
            cAccord& beat = *song.CellAt(1, 1)->FirstBeat;
            beat.Status = BeatNormal;
            cNote& n = beat.Notes[0];
            n.Type = NoteNormal;
            n.Fret = 12;
            n.EnsureEffects().Harmonic = c.harmonic;
            n.Effects->Vibrato = c.vibrato;
            Loaded back = Read(WriteSongFileBytes(song, version, {}));
            ASSERT_EQ(back.status, SongFileStatus::Ok) << c.what;
            const cAccord& read = *back.song->CellAt(1, 1)->FirstBeat;
            EXPECT_EQ(read.Effets, nullptr) << c.what << " " << version;
            ASSERT_NE(read.Notes[0].Effects, nullptr) << c.what;
            EXPECT_EQ(read.Notes[0].Effects->Harmonic, version == 300 ? c.harmonicBack : c.harmonic) << c.what;
            EXPECT_EQ(read.Notes[0].Effects->Vibrato, c.vibratoBack) << c.what;
        }
    }
}

TEST(SongFileRoundTrip, Version300ReadsTheSongKeyIntoEveryBar)
{
    cPartition song;
    song.InitNewSong();
    // The inserted bar gets a reset header before the keys below are set.
    cMesure* second = song.InsertBarAfter(song.FirstBar);
    song.ResetBarHeader(second);
    song.FirstBar->Key = 3;
    song.FirstBar->Minor = 1;
    second->Key = -2;
    Loaded back = Read(WriteSongFileBytes(song, 300, {}));
    ASSERT_EQ(back.status, SongFileStatus::Ok);
    EXPECT_EQ(back.song->Key, 3);
    for (int b = 1; b <= 2; ++b) {
        EXPECT_EQ(back.song->BarAt(b)->Key, 3) << b;
        EXPECT_EQ(back.song->BarAt(b)->Minor, 0) << b;
    }
}

TEST(SongFileRoundTrip, ASevenStringTrackGivesEveryBeatSevenSlots)
{
    cPartition song;
    song.InitNewSong();
    cPiste& t = *song.FirstTrack;
    // StringCount is set first and SetStringCount is passed the old count. The cell test below
    // uses the same order.
    t.StringCount = 7;
    t.Tuning[6] = 35;
    t.SetStringCount(6);
    cAccord& beat = *song.CellAt(1, 1)->FirstBeat;
    beat.Status = BeatNormal;
    beat.Notes[6].Type = NoteNormal;
    beat.Notes[6].Fret = 2;
    Loaded back = Read(WriteSongFileBytes(song, 406, {}));
    ASSERT_EQ(back.status, SongFileStatus::Ok);
    const cAccord& read = *back.song->CellAt(1, 1)->FirstBeat;
    // After reading, the beat has seven note slots, and the seventh string's note is intact.
    EXPECT_EQ(read.NoteCount, 7);
    EXPECT_EQ(read.Notes[6].Type, NoteNormal);
    EXPECT_EQ(read.Notes[6].Fret, 2);
}

TEST(SongFileRoundTrip, AFileWithoutChordListReadsWithAnEmptyList)
{
    Rich rich;
    QByteArray bytes = WriteSongFileBytes(*rich.song, 406, {});
    // Drops the four trailer bytes. A file ending where the chord list would start still reads,
    // with an empty list and the sample's six bars.
    bytes.chop(4);   // the trailer of an empty list
    Loaded back = Read(bytes);
    ASSERT_EQ(back.status, SongFileStatus::Ok);
    EXPECT_TRUE(back.chords.empty());
    EXPECT_EQ(back.song->BarCount, 6);
}

TEST(SongFileRoundTrip, ShortFormChordsOfVersion3)
{
    TDiagramme unplayed;
    unplayed.Name = QStringLiteral("Riff");
    TDiagramme played = unplayed;
    played.BaseFret = 3;
    played.Frets = {3, 5, 5, 4, 3, 3, -1};
    for (const TDiagramme& chord : {unplayed, played}) {
        SongWriter w(300);
        WriteToFile(chord, w);
        const QByteArray data = w.Data();
        SongReader r(data, 300);
        TDiagramme back;
        ASSERT_TRUE(ReadFromFile(back, r));
        // Nothing may be left over after reading either short form.
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(back, chord);
    }
    // Seven frets follow a short form only from version 4.06 on.
    SongWriter w(300);
    w.U8(0);
    w.CountedShortString(QStringLiteral("X"), 20);
    w.I32(2);
    for (int f = 1; f <= 7; ++f)
        w.I32(f);
    const QByteArray data = w.Data();
    // At 400 only six frets are read, leaving 4 bytes and Frets[6] at -1. At 406 the seventh fret
    // (7) is read too.
    for (int version : {400, 406}) {
        SongReader r(data, version);
        TDiagramme back;
        ASSERT_TRUE(ReadFromFile(back, r));
        EXPECT_EQ(back.Frets[6], version == 406 ? 7 : -1);
        EXPECT_EQ(r.Remaining(), version == 406 ? 0 : 4);
    }
}

TEST(SongFileRoundTrip, SongsAtTheModelsLimitsAndLongCellsReadBack)
{
    struct Case {
        const char* what;
        int bars;
        int tracks;
        int beats;   // in the first cell
    };
    // 1024 bars and 256 tracks are the largest counts the malformed tests accept. 130 beats
    // exceeds 127.
    const Case cases[] = {
        {"1024 bars", 1024, 1, 1},
        {"256 tracks", 1, 256, 1},
        {"a cell of 130 beats (beyond 127)", 1, 1, 130},
    };
    for (const Case& c : cases) {
        cPartition song;
        song.InitNewSong();
        for (int b = 2; b <= c.bars; ++b)
            song.ResetBarHeader(song.InsertBarAfter(song.LastBar()));
        for (int t = 2; t <= c.tracks; ++t)
            song.ResetTrack(song.InsertTrackAfter(song.LastTrack()), false);
        cMesurePiste& cell = *song.CellAt(1, 1);
        cAccord* beat = cell.FirstBeat;
        // Every beat is a sixty-fourth with a note on the first string. The fret is i % 24, so the
        // last of 130 beats has fret 10.
        for (int i = 1; i <= c.beats; ++i) {
            if (i > 1) {
                beat = cell.InsertBeatAfter(beat);
                cell.ResetBeat(*beat, 6);
            }
            beat->Status = BeatNormal;
            beat->Duration = DurSixtyFourth;
            beat->ComputeTicks(false);
            beat->ApplyDurationToNotes();
            beat->Notes[0].Type = NoteNormal;
            beat->Notes[0].Fret = uint8_t(i % 24);
        }
        // The cell's duration is checked once, after all its beats are filled.
        cell.CheckDuration();
        ASSERT_EQ(song.BarCount, c.bars) << c.what;
        ASSERT_EQ(song.TrackCount, c.tracks) << c.what;
        const QByteArray bytes = WriteSongFileBytes(song, 406, {});
        Loaded back = Read(bytes);
        ASSERT_EQ(back.status, SongFileStatus::Ok) << c.what;
        EXPECT_EQ(back.song->BarCount, c.bars) << c.what;
        EXPECT_EQ(back.song->TrackCount, c.tracks) << c.what;
        const cMesurePiste& read = *back.song->CellAt(1, 1);
        ASSERT_EQ(read.BeatCount, c.beats) << c.what;
        EXPECT_EQ(read.Beat(c.beats)->Notes[0].Fret, c.beats % 24) << c.what;
        EXPECT_EQ(modeltest::GridProblems(*back.song), "") << c.what;
        // The song read back must also write back to identical bytes.
        EXPECT_TRUE(WriteSongFileBytes(*back.song, 406, {}) == bytes) << c.what;
    }
}

TEST(SongFileRoundTrip, TheFirstBarKeepsEvenUnusualSignaturesAndKeys)
{
    // 255 and 100 are no placeholders: the first bar stores its values whatever they are.
    cPartition song;
    song.InitNewSong();
    cMesure& first = *song.FirstBar;
    // These values go well beyond ordinary signatures and keys. ComputeDuration follows the
    // signature change.
    first.Numerator = 255;
    first.Denominator = 255;
    first.Key = 100;
    first.Minor = 255;
    first.ComputeDuration();
    const QByteArray bytes = WriteSongFileBytes(song, 406, {});
    Loaded back = Read(bytes);
    ASSERT_EQ(back.status, SongFileStatus::Ok);
    const cMesure& read = *back.song->FirstBar;
    EXPECT_EQ(read.Numerator, 255);
    EXPECT_EQ(read.Denominator, 255);
    EXPECT_EQ(read.Key, 100);
    EXPECT_EQ(read.Minor, 255);
    EXPECT_TRUE(WriteSongFileBytes(*back.song, 406, {}) == bytes);
}

TEST(SongFileRoundTrip, ACellStoredWithoutBeatsReadsBackAsOneEmptyBeat)
{
    // Three tracks of 6, 7 and 4 strings; bar 1 of each stored with no beat at all, bar 2 with
    // one note. Every track must come back with one empty beat (no rest) in bar 1, its slots
    // matching its strings, whatever its place and string count.
    const int strings[] = {6, 7, 4};
    cPartition song;
    song.InitNewSong();
    song.ResetBarHeader(song.InsertBarAfter(song.LastBar()));
    for (int t = 2; t <= 3; ++t)
        song.ResetTrack(song.InsertTrackAfter(song.LastTrack()), false);
    for (int t = 1; t <= 3; ++t) {
        cPiste& track = *song.TrackAt(t);
        // Same order as the seven-string test: set StringCount, set the seventh string's tuning,
        // then pass the previous count. Every track gets Tuning[6], including those with 6 or 4
        // strings.
        const int previous = track.StringCount;
        track.StringCount = strings[t - 1];
        track.Tuning[6] = 35;
        track.SetStringCount(previous);
        // Leaves bar 1 of each track with no beats at all. The assertion after the loop confirms
        // it for track 1.
        song.CellAt(1, t)->DeleteAllBeats();
        cAccord& beat = *song.CellAt(2, t)->FirstBeat;
        beat.Status = BeatNormal;
        beat.Notes[0].Type = NoteNormal;
        beat.Notes[0].Fret = uint8_t(t);
    }
    ASSERT_EQ(song.CellAt(1, 1)->BeatCount, 0);
    Loaded back = Read(WriteSongFileBytes(song, 406, {}));
    ASSERT_EQ(back.status, SongFileStatus::Ok);
    for (int t = 1; t <= 3; ++t) {
        // Tags every failure in this block with its track.
        SCOPED_TRACE(testing::Message() << "track " << t);
        const cMesurePiste& empty = *back.song->CellAt(1, t);
        ASSERT_EQ(empty.BeatCount, 1);
        EXPECT_EQ(empty.FirstBeat->Status, BeatEmpty);
        // The empty beat's slots must follow its own track's string count: 6, 7 or 4.
        EXPECT_EQ(empty.FirstBeat->NoteCount, strings[t - 1]);
        for (int s = 0; s < empty.FirstBeat->NoteCount; ++s)
            EXPECT_EQ(empty.FirstBeat->Notes[s].Type, NoteNone) << "string " << s + 1;
        const cAccord& played = *back.song->CellAt(2, t)->FirstBeat;
        EXPECT_EQ(played.Status, BeatNormal);
        EXPECT_EQ(played.Notes[0].Fret, t);
        EXPECT_EQ(played.NoteCount, strings[t - 1]);
    }
    // Every cell rebuilt from a beatless one must pass the grid checks.
    EXPECT_EQ(modeltest::GridProblems(*back.song), "");
}
