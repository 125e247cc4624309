// Song files of versions 1.00 to 2.21: files built by hand from the layout of those versions
// read into the song they describe, and damaged ones are refused without a crash.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstring>

#include "model/LegacySongFile.h"
#include "model/SongFile.h"
#include "model/cPartition.h"
#include "tests/model/ModelTestUtil.h"

namespace {

class Bytes {
public:
    Bytes& U8(int v) { data.append(char(uint8_t(v))); return *this; }
    Bytes& I32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.append(char((uint32_t(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& Real(double v)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            data.append(char((bits >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& Zeros(int n) { data.append(QByteArray(n, '\0')); return *this; }
    // A byte N, then a short string of N bytes (length byte and N - 1 characters).
    Bytes& Counted(const char* text)
    {
        const int n = int(std::strlen(text));
        return U8(n + 1).U8(n).Chars(text);
    }
    // A byte N and N characters.
    Bytes& ByteText(const char* text) { return U8(int(std::strlen(text))).Chars(text); }
    // A fixed field: length byte and max characters.
    Bytes& Field(const char* text, int max)
    {
        const int n = int(std::strlen(text));
        U8(n).Chars(text);
        return Zeros(max - n);
    }
    Bytes& Chars(const char* text) { data.append(text); return *this; }
    QByteArray data;
};

QByteArray Header(int version)
{
    const char* text = nullptr;
    switch (version) {
    case 100: text = "FICHIER LYRABELLUME v1"; break;
    case 101: text = "FICHIER LYRABELLUME v1.01"; break;
    case 102: text = "FICHIER LYRABELLUME v1.02"; break;
    case 103: text = "FICHIER LYRABELLUME v1.03"; break;
    case 104: text = "FICHIER LYRABELLUME v1.04"; break;
    case 220: text = "FICHIER LYRABELLUM v2.20"; break;
    default: text = "FICHIER LYRABELLUM v2.21"; break;
    }
    QByteArray h(31, '\0');
    h[0] = char(std::strlen(text));
    h.replace(1, int(std::strlen(text)), text);
    return h;
}

// One beat record of version v: flags F (and G from 2.20); the caller appends what the flags
// announce.
Bytes& BeatStart(Bytes& b, int v, int duration, int f, int g = 0)
{
    b.I32(0).U8(duration).U8(f);
    if (v >= 220)
        b.U8(g);
    return b;
}

// A note block: strings byte, effects byte, grace byte (2.20 on).
Bytes& Notes(Bytes& b, int v, int strings, int effects, int graces = 0)
{
    b.U8(strings).U8(effects);
    if (v >= 220)
        b.U8(graces);
    return b;
}

Bytes& Fret(Bytes& b, int v, int fret, int dynamic = 6)
{
    b.U8(fret);
    if (v >= 220)
        b.U8(dynamic);
    return b;
}

// Where a file puts the two parts whose place the programs of the time did not agree on.
struct Layout {
    bool sparePerTrack = false;      // the 10 spare bytes behind each track's settings
    bool gracesAfterNotes = false;   // a beat's grace notes after all its strings' notes
};

// A song of two bars. Track 1: six strings; from 1.03 on track 2 has five strings and notes,
// tracks 3 to 7 stay empty and track 8 (percussion) has a note.
QByteArray SampleFile(int v, Layout layout = {})
{
    Bytes b;
    b.data = Header(v);
    b.Counted("Old Song").Counted("Someone").Counted("Slowly");
    b.I32(100);                   // tempo
    if (v >= 101)
        b.I32(1);                 // triplet feel
    if (v >= 103)
        b.I32(2);                 // key: two sharps
    const int tracks = v >= 103 ? 8 : 1;
    for (int t = 1; t <= tracks; ++t) {
        if (t == 2)
            b.I32(5).I32(43).I32(38).I32(33).I32(28).I32(23);
        else
            b.I32(6).I32(64).I32(59).I32(55).I32(50).I32(45).I32(40);
    }
    b.I32(2);                     // bars
    if (v >= 103) {
        for (int t = 1; t <= tracks; ++t) {
            b.I32(t == 1 ? 25 : t == 2 ? 33 : 0).I32(t == 1 ? 22 : 24);
            b.Counted(t == 1 ? "Lead" : t == 2 ? "Bass" : "Other");
            b.U8(t == 1 ? 8 : 0);                          // bit 3: twelve strings
            b.I32(100).I32(64).I32(3).I32(12);             // volume, balance, chorus, reverb
            b.I32(t == 1 ? 2 : 0);                         // capo
            if (layout.sparePerTrack)
                b.Zeros(6).I32(0);
        }
        if (!layout.sparePerTrack)
            b.Zeros(6).I32(0);
    } else {
        b.I32(25);
    }

    // Bar 1: 4/4, repeat start.
    b.U8(4).U8(4).Zeros(8);
    for (int t = 1; t <= tracks; ++t)
        b.I32(t == 1 ? 2 : (t == 2 || t == 8) ? 1 : 0).Zeros(8);
    b.U8(1);
    // Track 1, beat 1: a quarter, frets 5 and 7 on strings 2 and 3, a hammer-on on string 2;
    // from 2.20 a mix change and a stroke; a tremolo bar of 1.5 tones.
    {
        const int g = v >= 220 ? 3 : 0;
        BeatStart(b, v, 0, 0x04, g);
        if (v >= 220) {
            b.U8(0x23);                        // tempo, volume, instrument
            b.I32(90).U8(2);                   // tempo and its transition
            b.U8(100).U8(1);                   // volume and its transition
            b.U8(40);                          // instrument
            b.U8(1).U8(8);                     // stroke down, an eighth
        }
        b.U8(3).Real(1.5);                     // tremolo bar
        Notes(b, v, 0x10 | 0x08, 0x10, v >= 220 ? 0x10 : 0);
        Fret(b, v, 5, 7).U8(1);                // string 2 and its hammer-on
        // String 2's grace note: fret 5, dynamic 4, duration 3; right behind string 2's note, or
        // behind the last note of the beat.
        const auto grace = [&] {
            if (v >= 220)
                b.U8(5).U8(4).U8(3);
        };
        if (!layout.gracesAfterNotes)
            grace();
        Fret(b, v, 7);                         // string 3
        if (layout.gracesAfterNotes)
            grace();
    }
    // Track 1, beat 2: an eighth, dotted, with a chord and a text; a dead note on string 1 and
    // a bend of one tone on string 6.
    {
        BeatStart(b, v, 1, 0x10 | 0x02 | 0x01);
        if (v >= 104) {
            b.ByteText("G/B").U8(1).I32(12);
            b.I32(3).I32(3).I32(5).I32(5).I32(4).I32(3).I32(3);
            b.ByteText("ring");
        } else {
            b.Field("G/B", 10);
            b.Field("ring", 40);
        }
        Notes(b, v, 0x20 | 0x01, 0x01);
        Fret(b, v, 100);                       // string 1: dead
        Fret(b, v, 3).U8(5).Real(1.0);         // string 6: bend
    }
    if (v >= 103) {
        // Track 2: a half note, fret 3 on string 5, a triplet.
        BeatStart(b, v, -1, 0x20).U8(3);
        Notes(b, v, 0x01, 0);
        Fret(b, v, 3);
        // Track 8: a quarter, fret 0 on string 6.
        BeatStart(b, v, 0, 0);
        Notes(b, v, 0x01, 0);
        Fret(b, v, 0);
    }

    // Bar 2: 3/4, repeat close twice, alternate ending 1.
    b.U8(3).U8(4).Zeros(8);
    for (int t = 1; t <= tracks; ++t)
        b.I32(t == 1 ? 3 : 0).Zeros(8);
    b.U8(2 | 4).U8(2).U8(1);
    // Track 1: a half rest, notes on strings 2 and 3, then a tied beat.
    BeatStart(b, v, -1, 0x08);
    BeatStart(b, v, 1, 0);
    Notes(b, v, 0x10 | 0x08, 0);
    Fret(b, v, 1);
    Fret(b, v, 2);
    BeatStart(b, v, 1, 0x40);

    if (v >= 104) {
        b.I32(1);
        b.ByteText("Am").U8(0).U8(9).U8(4).U8(0).I32(9).I32(0).U8(0).U8(0).U8(0).I32(1);
        b.I32(5).I32(5).I32(5).I32(5).I32(7).I32(7).I32(5);
    }
    return b.data;
}

class LegacySongFile : public ::testing::Test {
protected:
    void SetUp() override { InstallLegacySongFiles(); }
    void TearDown() override { InstallLegacySongReader(nullptr); }

    SongFileStatus Read(const QByteArray& data)
    {
        song = std::make_unique<cPartition>();
        song->InitNewSong();
        return ReadSongFileBytes(data, *song, chords);
    }
    std::unique_ptr<cPartition> song;
    std::vector<TDiagramme> chords;
};

} // namespace

TEST_F(LegacySongFile, EachVersionReadsIntoTheSongItDescribes)
{
    for (int v : {100, 101, 102, 103, 104, 220, 221}) {
        SCOPED_TRACE(v);
        ASSERT_EQ(Read(SampleFile(v)), SongFileStatus::Ok);
        cPartition& s = *song;
        EXPECT_EQ(modeltest::GridProblems(s), "");
        EXPECT_EQ(s.Informations->Title, QStringLiteral("Old Song"));
        EXPECT_EQ(s.Informations->Author, QStringLiteral("Someone"));
        EXPECT_EQ(s.Informations->Instructions, QStringLiteral("Slowly"));
        EXPECT_EQ(s.Tempo, 100);
        EXPECT_EQ(s.Informations->TripletFeel, v >= 101);
        ASSERT_EQ(s.BarCount, 2);
        EXPECT_EQ(s.BarAt(1)->Key, v >= 103 ? 2 : 0);
        EXPECT_EQ(s.BarAt(2)->Key, v >= 103 ? 2 : 0);

        // One track, or the three of the eight that hold notes.
        ASSERT_EQ(s.TrackCount, v >= 103 ? 3 : 1);
        const cPiste& lead = *s.TrackAt(1);
        EXPECT_EQ(lead.StringCount, 6);
        EXPECT_EQ(lead.Tuning, (std::array<int32_t, 7>{64, 59, 55, 50, 45, 40, -1}));
        EXPECT_EQ(lead.Port, 1);
        EXPECT_EQ(lead.Channel, 1);
        EXPECT_EQ(lead.EffectsChannel, 2);
        EXPECT_EQ(lead.Colour, 255u);
        EXPECT_EQ(s.Canal(1, 1).Instrument, 25);
        EXPECT_EQ(s.Canal(1, 2).Instrument, 25);
        if (v >= 103) {
            EXPECT_EQ(lead.Name, QStringLiteral("Lead"));
            EXPECT_EQ(lead.FretCount, 22);
            EXPECT_EQ(lead.Capo, 2);
            EXPECT_TRUE(lead.TwelveString);
            for (int ch : {1, 2}) {
                EXPECT_EQ(s.Canal(1, ch).Volume, 12);    // 100 / 8 = 12.5, to the even 12
                EXPECT_EQ(s.Canal(1, ch).Balance, 8);
                EXPECT_EQ(s.Canal(1, ch).Chorus, 0);     // 0.375
                EXPECT_EQ(s.Canal(1, ch).Reverb, 2);     // 1.5, to the even 2
            }
            const cPiste& bass = *s.TrackAt(2);
            EXPECT_EQ(bass.StringCount, 5);
            EXPECT_EQ(bass.Colour, 65535u);
            EXPECT_EQ(bass.Channel, 3);
            EXPECT_EQ(bass.EffectsChannel, 4);
            EXPECT_EQ(s.Canal(1, 3).Instrument, 33);
            const cPiste& drums = *s.TrackAt(3);
            EXPECT_TRUE(drums.Percussion);
            EXPECT_EQ(drums.Channel, 10);
            EXPECT_EQ(drums.EffectsChannel, 10);
            EXPECT_EQ(drums.Colour, 16711680u);
            EXPECT_EQ(s.CellAt(1, 2)->FirstBeat->Tuplet, 3);
            EXPECT_EQ(s.CellAt(1, 2)->FirstBeat->Notes[4].Fret, 3);
        } else {
            EXPECT_EQ(lead.FretCount, 24);
            EXPECT_EQ(lead.Capo, 0);
        }

        // Bars.
        EXPECT_TRUE(s.BarAt(1)->RepeatStart);
        EXPECT_EQ(s.BarAt(1)->Numerator, 4);
        EXPECT_EQ(s.BarAt(2)->Numerator, 3);
        EXPECT_EQ(s.BarAt(2)->Denominator, 4);
        EXPECT_EQ(s.BarAt(2)->RepeatClose, 2);
        EXPECT_EQ(s.BarAt(2)->AlternateEnding, 1);

        // Bar 1 of track 1.
        const cMesurePiste& c1 = *s.CellAt(1, 1);
        ASSERT_EQ(c1.BeatCount, 2);
        const cAccord& a = *c1.FirstBeat;
        EXPECT_EQ(a.Status, BeatNormal);
        EXPECT_EQ(a.Duration, DurQuarter);
        EXPECT_EQ(a.Notes[1].Type, NoteNormal);
        EXPECT_EQ(a.Notes[1].Fret, 5);
        ASSERT_TRUE(a.Notes[1].Effects);
        EXPECT_TRUE(a.Notes[1].Effects->Hammer);
        EXPECT_EQ(a.Notes[2].Fret, 7);
        ASSERT_TRUE(a.Effets && a.Effets->TremoloBar);
        EXPECT_EQ(a.Effets->TremoloBar->Type, 6);
        EXPECT_EQ(a.Effets->TremoloBar->Points[1].Value, -150);
        if (v >= 220) {
            EXPECT_EQ(a.Notes[1].Dynamic, 7);
            EXPECT_EQ(a.Effets->StrokeDown, 3);
            ASSERT_TRUE(a.MixEvent);
            EXPECT_EQ(a.MixEvent->Tempo, 90);
            EXPECT_EQ(a.MixEvent->Transitions[cTableMixEvent::TempoTransition], 2);
            EXPECT_EQ(a.MixEvent->Values[cTableMixEvent::Volume], 12);
            EXPECT_EQ(a.MixEvent->Transitions[cTableMixEvent::Volume], 1);
            EXPECT_EQ(a.MixEvent->Instrument, 40);
            EXPECT_EQ(a.MixEvent->Values[cTableMixEvent::Balance], -1);
            ASSERT_TRUE(a.Notes[1].Effects && a.Notes[1].Effects->GraceNote);
            EXPECT_EQ(a.Notes[1].Effects->GraceNote->Fret, 5);
            EXPECT_EQ(a.Notes[1].Effects->GraceNote->Dynamic, 4);
            EXPECT_EQ(a.Notes[1].Effects->GraceNote->Duration, 3);
            EXPECT_EQ(a.Notes[2].Dynamic, 6);
            EXPECT_FALSE(a.Notes[2].Effects);
        } else {
            EXPECT_FALSE(a.MixEvent);
            EXPECT_EQ(a.Notes[1].Dynamic, cNote::DefaultDynamic);
        }

        const cAccord& b = *a.Next;
        EXPECT_EQ(b.Duration, DurEighth);
        EXPECT_TRUE(b.Dotted);
        EXPECT_DOUBLE_EQ(b.Ticks, 360.0);
        EXPECT_EQ(b.Notes[0].Type, NoteDead);
        ASSERT_TRUE(b.Notes[5].Effects && b.Notes[5].Effects->Bend);
        EXPECT_EQ(b.Notes[5].Effects->Bend->Type, 1);
        EXPECT_EQ(b.Notes[5].Effects->Bend->Points,
                  (std::vector<cEffet_Forme>{{0, 0, 0}, {30, 100, 0}, {60, 100, 0}}));
        ASSERT_TRUE(b.Texte);
        EXPECT_EQ(b.Texte->Text, QStringLiteral("ring"));
        ASSERT_TRUE(b.Diagramme);
        const TDiagramme& chord = b.Diagramme->Record;
        EXPECT_EQ(chord.Name, QStringLiteral("G/B"));
        if (v >= 104) {
            EXPECT_EQ(chord.BaseFret, 3);
            EXPECT_EQ(chord.Frets, (std::array<int32_t, 7>{3, 5, 5, 4, 3, 3, -1}));
            ASSERT_EQ(chord.BarreCount, 1);
            EXPECT_EQ(chord.BarreFrets[0], 3);
            EXPECT_EQ(chord.BarreFirstStrings[0], 1);
            EXPECT_EQ(chord.BarreLastStrings[0], 6);
            ASSERT_EQ(chords.size(), 1u);
            EXPECT_EQ(chords[0].Name, QStringLiteral("Am"));
            EXPECT_EQ(chords[0].Root, 9);
            EXPECT_EQ(chords[0].Type, 4);
            EXPECT_EQ(chords[0].Frets, (std::array<int32_t, 7>{5, 5, 5, 7, 7, 5, -1}));
        } else {
            EXPECT_EQ(chord.Root, 12);
            EXPECT_EQ(chord.Frets[0], -1);
            EXPECT_TRUE(chords.empty());
        }

        // Bar 2 of track 1: a rest, a beat on strings 2 and 3 and its tied beat.
        const cMesurePiste& c2 = *s.CellAt(2, 1);
        ASSERT_EQ(c2.BeatCount, 3);
        EXPECT_EQ(c2.FirstBeat->Status, BeatRest);
        const cAccord& tied = *c2.LastBeat();
        EXPECT_EQ(tied.Status, BeatNormal);
        EXPECT_EQ(tied.Notes[1].Type, NoteTie);
        EXPECT_EQ(tied.Notes[2].Type, NoteTie);
        EXPECT_EQ(tied.Notes[0].Type, NoteNone);
        EXPECT_EQ(tied.Notes[3].Type, NoteNone);
        EXPECT_TRUE(c2.Full);   // 960 + 240 + 240 ticks of 3/4
    }
}

namespace {

struct Minimal {
    int strings = 6;
    int tuning = 64;
    int bars = 1;
    int beats = 1;
    int tempo = 120;
    int numerator = 4;
    int denominator = 4;
    int duration = 0;
    int beatEffect = 0;       // 0: none
    double real = 1.0;        // of the tremolo bar
    int noteEffect = 0;       // 0: none
    int fret = 3;
    int titleN = -1;          // the title's N when it is not its length + 1
    int titleLength = -1;     // the title's length byte when it is not its length
};

// A version 1.00 file: one track, every bar with `beats` beats of one note on string 1.
QByteArray MinimalFile(const Minimal& m)
{
    Bytes b;
    b.data = Header(100);
    if (m.titleN >= 0)
        b.U8(m.titleN).U8(m.titleLength).Chars("Tune");
    else
        b.Counted("Tune");
    b.Counted("").Counted("");
    b.I32(m.tempo).I32(m.strings);
    for (int s = 0; s < std::max(0, std::min(m.strings, 7)); ++s)
        b.I32(m.tuning - 5 * s);
    b.I32(m.bars).I32(0);
    for (int bar = 0; bar < std::max(0, std::min(m.bars, 3)); ++bar) {
        b.U8(m.numerator).U8(m.denominator).Zeros(8).I32(m.beats).Zeros(8).U8(0);
        for (int i = 0; i < std::max(0, std::min(m.beats, 3)); ++i) {
            b.I32(0).U8(m.duration).U8(m.beatEffect ? 4 : 0);
            if (m.beatEffect) {
                b.U8(m.beatEffect);
                if (m.beatEffect == 3)
                    b.Real(m.real);
            }
            const int bit = 1 << (std::max(1, std::min(m.strings, 7)) - 1);
            b.U8(bit).U8(m.noteEffect ? bit : 0).U8(m.fret);
            if (m.noteEffect) {
                b.U8(m.noteEffect);
                if (m.noteEffect == 5 || m.noteEffect == 6)
                    b.Real(m.real);
            }
        }
    }
    return b.data;
}

} // namespace

TEST_F(LegacySongFile, DamagedFilesAreRefused)
{
    ASSERT_EQ(Read(MinimalFile({})), SongFileStatus::Ok);
    EXPECT_EQ(song->CellAt(1, 1)->FirstBeat->Notes[0].Fret, 3);

    struct Case {
        const char* what;
        Minimal m;
    };
    auto with = [](auto change) {
        Minimal m;
        change(m);
        return m;
    };
    const Case cases[] = {
        {"no string", with([](Minimal& m) { m.strings = 0; })},
        {"eight strings", with([](Minimal& m) { m.strings = 8; })},
        {"a tuning beyond MIDI notes", with([](Minimal& m) { m.tuning = 200; })},
        {"no bar", with([](Minimal& m) { m.bars = 0; })},
        {"more bars than a song holds", with([](Minimal& m) { m.bars = 1025; })},
        {"more bars than the file holds", with([](Minimal& m) { m.bars = 500; })},
        {"a negative beat count", with([](Minimal& m) { m.beats = -1; })},
        {"more beats than a cell holds", with([](Minimal& m) { m.beats = 128; })},
        {"more beats than the file holds", with([](Minimal& m) { m.beats = 100; })},
        {"tempo 0", with([](Minimal& m) { m.tempo = 0; })},
        {"a denominator of 3", with([](Minimal& m) { m.denominator = 3; })},
        {"numerator 0", with([](Minimal& m) { m.numerator = 0; })},
        {"an unknown duration", with([](Minimal& m) { m.duration = 9; })},
        {"an unknown beat effect", with([](Minimal& m) { m.beatEffect = 10; })},
        {"a tremolo bar that is not a number", with([](Minimal& m) { m.beatEffect = 3; m.real = std::nan(""); })},
        {"a tremolo bar of a billion tones", with([](Minimal& m) { m.beatEffect = 3; m.real = 1e9; })},
        {"a bend of a billion tones", with([](Minimal& m) { m.noteEffect = 5; m.real = -1e9; })},
        {"an unknown note effect", with([](Minimal& m) { m.noteEffect = 8; })},
        {"a length byte beyond the string", with([](Minimal& m) { m.titleN = 5; m.titleLength = 9; })},
        {"a string beyond the file", with([](Minimal& m) { m.titleN = 255; m.titleLength = 4; })},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(MinimalFile(c.m)), SongFileStatus::Incorrect) << c.what;

    // Cut anywhere, a file of every version is refused.
    for (int v : {100, 103, 104, 221}) {
        const QByteArray whole = SampleFile(v);
        ASSERT_EQ(Read(whole), SongFileStatus::Ok) << v;
        for (int n = SongFileFormat::HeaderSize; n < whole.size(); ++n)
            ASSERT_EQ(Read(whole.left(n)), SongFileStatus::Incorrect) << v << " cut at " << n;
    }
}

TEST_F(LegacySongFile, ReadsTheSpareBytesAndTheGraceNotesInEitherPlace)
{
    // Each file reads into the song that the usual layout gives; cut anywhere it is refused.
    struct Case {
        int v;
        Layout layout;
    };
    const Case cases[] = {
        {103, {true, false}}, {104, {true, false}}, {220, {true, false}}, {221, {true, false}},
        {220, {false, true}}, {221, {false, true}}, {220, {true, true}},  {221, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " spare per track " << c.layout.sparePerTrack
                                        << ", graces after the notes " << c.layout.gracesAfterNotes);
        ASSERT_EQ(Read(SampleFile(c.v)), SongFileStatus::Ok);
        const std::unique_ptr<cPartition> usual = std::move(song);
        const std::vector<TDiagramme> usualChords = chords;
        const QByteArray file = SampleFile(c.v, c.layout);
        ASSERT_NE(file, SampleFile(c.v));
        ASSERT_EQ(Read(file), SongFileStatus::Ok);
        EXPECT_EQ(modeltest::GridProblems(*song), "");
        EXPECT_EQ(modeltest::SongDifference(*usual, *song), "");
        EXPECT_EQ(chords, usualChords);
        EXPECT_EQ(song->TrackAt(2)->Name, QStringLiteral("Bass"));
        EXPECT_EQ(song->Canal(1, 3).Instrument, 33);
        for (int n = SongFileFormat::HeaderSize; n < file.size(); ++n)
            ASSERT_EQ(Read(file.left(n)), SongFileStatus::Incorrect) << "cut at " << n;
        // A damaged byte that no layout reads: a track's string count of 9.
        QByteArray damaged = file;
        const int tunings = SongFileFormat::HeaderSize + 10 + 9 + 8 + 12;   // texts, tempo, feel, key
        ASSERT_EQ(damaged[tunings], char(6));
        damaged[tunings] = char(9);
        EXPECT_EQ(Read(damaged), SongFileStatus::Incorrect);
    }
}

TEST_F(LegacySongFile, ComputesTheBarresOfLegacyChords)
{
    struct Case {
        std::array<int32_t, 6> frets;
        int base;
        std::vector<std::array<int, 2>> barres;   // fret, last string (all start on string 1)
    };
    const Case cases[] = {
        {{3, 5, 5, 4, 3, 3}, 3, {{3, 6}}},              // the two strings at 5 are stopped by string 1
        {{1, 1, 2, 3, 3, 1}, 1, {{1, 6}}},              // F: one barre at the first fret
        {{5, 7, 7, 7, 5, -1}, 5, {{5, 5}}},             // the unplayed sixth string does not stop it
        {{0, 1, 0, 2, 3, -1}, 1, {}},                   // C: three fretted strings give no barre
        {{2, 2, 2, 2, 0, 0}, 2, {{2, 4}}},
        {{3, 3, 4, 4, 5, 5}, 3, {{3, 2}}},              // at fret 4 string 1 (fret 3) stops the scan
        {{7, 7, 7, 5, 5, 5}, 5, {{5, 6}, {7, 3}}},     // two barres
    };
    for (const Case& c : cases) {
        TDiagrammeV3 chord;
        chord.BaseFret = c.base;
        std::copy(c.frets.begin(), c.frets.end(), chord.Frets.begin());
        ComputeLegacyBarres(chord);
        ASSERT_EQ(chord.BarreCount, c.barres.size()) << c.frets[0] << c.frets[1] << c.frets[2];
        for (size_t i = 0; i < c.barres.size(); ++i) {
            EXPECT_EQ(chord.BarreFrets[i], c.barres[i][0]);
            EXPECT_EQ(chord.BarreFirstStrings[i], 1);
            EXPECT_EQ(chord.BarreLastStrings[i], c.barres[i][1]);
        }
    }
}

TEST_F(LegacySongFile, ATiedFirstBeatContinuesThePreviousBar)
{
    // Version 1.00, two bars of one beat: frets on strings 2 and 3, then a tied beat.
    Bytes b;
    b.data = Header(100);
    b.Counted("").Counted("").Counted("").I32(120);
    b.I32(6).I32(64).I32(59).I32(55).I32(50).I32(45).I32(40);
    b.I32(2).I32(0);
    b.U8(1).U8(4).Zeros(8).I32(1).Zeros(8).U8(0);
    b.I32(0).U8(0).U8(0).U8(0x18).U8(0).U8(5).U8(7);
    b.U8(1).U8(4).Zeros(8).I32(1).Zeros(8).U8(0);
    b.I32(0).U8(0).U8(0x40);
    ASSERT_EQ(Read(b.data), SongFileStatus::Ok);
    const cAccord& tied = *song->CellAt(2, 1)->FirstBeat;
    EXPECT_EQ(tied.Status, BeatNormal);
    EXPECT_EQ(tied.Notes[1].Type, NoteTie);
    EXPECT_EQ(tied.Notes[2].Type, NoteTie);
    EXPECT_EQ(tied.Notes[0].Type, NoteNone);
    EXPECT_TRUE(song->CellAt(1, 1)->Full);   // 1/4
}

TEST_F(LegacySongFile, OpenedThroughTheSongFileRoutinesAndWrittenAsTheCurrentVersion)
{
    const QByteArray old = SampleFile(221);
    ASSERT_EQ(Read(old), SongFileStatus::Ok);
    const QByteArray current = WriteSongFileBytes(*song, SongFileFormat::CurrentVersion, chords);
    cPartition again;
    again.InitNewSong();
    std::vector<TDiagramme> againChords;
    ASSERT_EQ(ReadSongFileBytes(current, again, againChords), SongFileStatus::Ok);
    EXPECT_EQ(modeltest::SongDifference(*song, again), "");
    EXPECT_EQ(againChords, chords);
}

TEST(LegacySongFileHook, WithoutTheReaderOldFilesAreStillCalledTooOld)
{
    InstallLegacySongReader(nullptr);
    cPartition song;
    song.InitNewSong();
    std::vector<TDiagramme> chords;
    EXPECT_EQ(ReadSongFileBytes(SampleFile(104), song, chords), SongFileStatus::VersionAncienne);
}

TEST_F(LegacySongFile, ABeatWithoutANoteIsARestAndKeepsItsTime)
{
    // Two beats whose only fret is 255 (no note): they stay in the bar as rests, also after
    // the song is saved and read again.
    Minimal m;
    m.beats = 2;
    m.fret = 255;
    ASSERT_EQ(Read(MinimalFile(m)), SongFileStatus::Ok);
    const cMesurePiste& cell = *song->CellAt(1, 1);
    ASSERT_EQ(cell.BeatCount, 2);
    EXPECT_EQ(cell.FirstBeat->Status, BeatRest);
    EXPECT_EQ(cell.LastBeat()->Status, BeatRest);

    const QByteArray saved = WriteSongFileBytes(*song, SongFileFormat::CurrentVersion, chords);
    cPartition again;
    again.InitNewSong();
    std::vector<TDiagramme> none;
    ASSERT_EQ(ReadSongFileBytes(saved, again, none), SongFileStatus::Ok);
    EXPECT_EQ(again.CellAt(1, 1)->BeatCount, 2);
    EXPECT_DOUBLE_EQ(again.CellAt(1, 1)->Total, 960.0);
}
