// Writing song files: the exact bytes of a new song in both written versions, and the record
// rules that decide what each record holds.
#include <gtest/gtest.h>

#include "SongFileExpected.h"
#include "model/SongFile.h"
#include "model/SongFileRecords.h"
#include "model/SongStream.h"
#include "model/Timing.h"
#include "model/cPartition.h"
#include "settings/TextLookup.h"

using songfiletest::Bytes;
using songfiletest::ExpectedNewSongFile;

namespace {

QString FirstTrackName()
{
    // The translated track label plus " 1", cut to 40 characters. The expected new-song bytes are
    // built with this name.
    return (TranslateKey(QStringLiteral("Gene-Piste")) + QStringLiteral(" 1")).left(40);
}

std::unique_ptr<cPartition> NewSong()
{
    auto song = std::make_unique<cPartition>();
    song->InitNewSong();
    return song;
}

// Bytes of one record written for a version.
template <class Record>
QByteArray Written(const Record& record, int version)
{
    SongWriter w(version);
    WriteToFile(record, w);
    return w.Data();
}

// Writes one beat alone for the given version and returns its bytes.
QByteArray WrittenBeat(const cAccord& beat, int version)
{
    SongWriter w(version);
    WriteToFile(beat, w);
    return w.Data();
}

} // namespace

TEST(SongFileWrite, NewSongMatchesTheRecordLayoutsByteForByte)
{
    struct Case {
        int version;
        int size;
    };
    // Both versions must match their expected layout byte for byte: 1020 bytes for 4.06 and 973
    // for version 3. Comparing hex makes a failure show where the bytes differ.
    for (const Case c : {Case{406, 1020}, Case{300, 973}}) {
        auto song = NewSong();
        const QByteArray written = WriteSongFileBytes(*song, c.version, {});
        const QByteArray expected = ExpectedNewSongFile(c.version, FirstTrackName());
        EXPECT_EQ(expected.size(), c.size) << c.version;
        EXPECT_EQ(written.size(), c.size) << c.version;
        EXPECT_EQ(written.toHex(), expected.toHex()) << c.version;
        // After a write, the global FileVersion holds the version just written.
        EXPECT_EQ(FileVersion, c.version);
    }
}

TEST(SongFileWrite, AnyOtherVersionIsWrittenAsTheCurrentOne)
{
    auto song = NewSong();
    // Versions other than 406 and 300 produce exactly the 4.06 bytes.
    EXPECT_EQ(WriteSongFileBytes(*song, 400, {}), ExpectedNewSongFile(406, FirstTrackName()));
}

TEST(SongFileWrite, BarRecordsCarryOnlyWhatChanged)
{
    auto song = NewSong();
    // Both bars get key 3, so the second bar starts out the same as the first.
    cMesure* second = song->InsertBarAfter(song->FirstBar);
    song->ResetBarHeader(second);
    song->FirstBar->Key = 3;
    second->Key = 3;
    cMesure& first = *song->FirstBar;

    struct Case {
        const char* what;
        std::function<void(cMesure&)> change;
        int version;
        QByteArray expected;
    };
    // A bar record is a flags byte followed only by the values that differ from the previous bar.
    // 0x01 with the numerator and 0x02 with the denominator stand alone. 0x40 always brings the
    // key and the minor flag together: minor only gives 40 03 01, and key -4 gives 40 FC 00. 0x1C
    // sets the repeat start, close and ending bits, followed by close 3 and ending 2. Double bar
    // 0x80 has no value. Version 3 writes neither key nor double bar, so those changes write 0.
    const Case cases[] = {
        {"same signature and key", [](cMesure&) {}, 406, Bytes().u8(0).data},
        {"version 3: no keys, no double bar", [](cMesure& b) { b.Key = -2; b.DoubleBar = true; }, 300, Bytes().u8(0).data},
        {"repeat start, close and ending", [](cMesure& b) { b.RepeatStart = true; b.RepeatClose = 3; b.AlternateEnding = 2; },
         406, Bytes().u8(0x1C).u8(3).u8(2).data},
        {"double bar", [](cMesure& b) { b.DoubleBar = true; }, 406, Bytes().u8(0x80).data},
        {"numerator only", [](cMesure& b) { b.Numerator = 7; }, 406, Bytes().u8(0x01).u8(7).data},
        {"denominator only", [](cMesure& b) { b.Denominator = 8; }, 406, Bytes().u8(0x02).u8(8).data},
        {"minor only", [](cMesure& b) { b.Minor = 1; }, 406, Bytes().u8(0x40).u8(3).u8(1).data},
        {"key in flats", [](cMesure& b) { b.Key = -4; }, 406, Bytes().u8(0x40).u8(0xFC).u8(0).data},
    };
    for (const Case& c : cases) {
        // The header is reset and its key set back to 3 before each case. Without this, changes
        // from earlier cases would pile up and the case's one change would not be the only
        // difference.
        song->ResetBarHeader(second);
        second->Key = 3;
        c.change(*second);
        SongWriter w(c.version);
        // The previous bar is passed in so the writer can tell which values changed.
        WriteToFile(*second, &first, w);
        EXPECT_EQ(w.Data().toHex(), c.expected.toHex()) << c.what;
    }

    // A marker: name as a counted string, then the colour.
    auto marker = std::make_unique<cMarker>();
    marker->Bar = second;
    marker->Name = QStringLiteral("Refrain");
    marker->Colour = 0x00112233;
    song->ResetBarHeader(second);
    second->Key = 3;
    song->AddMarker(std::move(marker));
    SongWriter w(406);
    WriteToFile(*second, &first, w);
    // The marker bit is 0x20. The name follows as a counted string, then the colour as an int32.
    EXPECT_EQ(w.Data().toHex(), Bytes().u8(0x20).counted(QStringLiteral("Refrain")).i32(0x00112233).data.toHex());
}

TEST(SongFileWrite, TheFirstBarAlwaysCarriesItsSignatureAndKey)
{
    auto song = NewSong();
    song->FirstBar->Key = 3;
    SongWriter w406(406);
    // A null previous bar makes the writer store everything. 0x43 is numerator, denominator and
    // key, so the bytes are 4, 4, key 3 and minor 0.
    WriteToFile(*song->FirstBar, nullptr, w406);
    EXPECT_EQ(w406.Data().toHex(), Bytes().u8(0x43).u8(4).u8(4).u8(3).u8(0).data.toHex());

    // Version 3 keeps the key in the song record only: the writer copies the first bar's key.
    const QByteArray file = WriteSongFileBytes(*song, 300, {});
    EXPECT_EQ(song->Key, 3);
    // In the version-3 file, the song key is the int32 at this offset.
    const int keyOffset = 31 + 45 + 4;
    EXPECT_EQ(file.mid(keyOffset, 4).toHex(), Bytes().i32(3).data.toHex());
}

TEST(SongFileWrite, CellsLeaveOutTheTrailingEntryBeat)
{
    auto song = NewSong();
    cMesurePiste& cell = *song->CellAt(1, 1);
    // Rewrites the cell on every call, so each check sees the cell's current beats.
    const auto written = [&cell] {
        SongWriter w(406);
        WriteToFile(cell, w);
        return w.Data();
    };
    // One empty beat: count 1.
    EXPECT_EQ(written().left(4).toHex(), Bytes().i32(1).data.toHex());
    // A normal beat and an empty entry beat after it: count 1 and only the first beat.
    cAccord& first = *cell.FirstBeat;
    first.Status = BeatNormal;
    first.Notes[0].Type = NoteNormal;
    first.Notes[0].Fret = 3;
    cAccord* entry = cell.InsertBeatAfter(&first);
    // The empty beat added after the normal beat is left out. The count stays 1, and the record
    // holds only the first beat's bytes.
    cell.ResetBeat(*entry, 6);
    const QByteArray bytes = written();
    EXPECT_EQ(bytes.left(4).toHex(), Bytes().i32(1).data.toHex());
    EXPECT_EQ(bytes.mid(4), WrittenBeat(first, 406));
    // An empty beat that is not the last is kept.
    cell.DeleteBeat(entry);
    cell.InsertBeatBefore(&first);
    // The empty beat now comes before the normal beat, so it is not trailing, and both beats are
    // counted.
    EXPECT_EQ(written().left(4).toHex(), Bytes().i32(2).data.toHex());
}

TEST(SongFileWrite, BeatAndNoteRecords)
{
    auto song = NewSong();
    cAccord& beat = *song->CellAt(1, 1)->FirstBeat;
    beat.Status = BeatNormal;
    beat.Duration = DurEighth;
    beat.Dotted = true;
    beat.Tuplet = 3;
    // The ticks and the notes' durations are worked out before writing, so the note's own duration
    // and tuplet are what get written.
    beat.ComputeTicks(false);
    beat.ApplyDurationToNotes();
    cNote& n = beat.Notes[1];   // string 2
    n.Type = NoteNormal;
    n.Fret = 15;
    n.Dynamic = 3;
    n.Ghost = true;
    n.Accent = true;
    n.LeftFinger = 2;
    n.OwnDuration = true;
    n.Duration = DurSixteenth;
    n.Tuplet = 5;
    // flags: dotted, tuplet; duration; tuplet; strings byte (string 2 = 0x20); note record.
    const QByteArray note406 = Bytes().u8(0x01 | 0x02 | 0x04 | 0x10 | 0x20 | 0x40 | 0x80).u8(1).u8(2).u8(5).u8(3).u8(15)
                                   .u8(2).u8(0xFF).data;
    // The flags byte is 0xF7. The 4.06 record ends with 2 and 0xFF. Version 3 drops flags 0x40 and
    // 0x80 and those two bytes.
    EXPECT_EQ(Written(n, 406).toHex(), note406.toHex());
    // Version 3 has no accent and no fingering.
    const QByteArray note300 = Bytes().u8(0x01 | 0x02 | 0x04 | 0x10 | 0x20).u8(1).u8(2).u8(5).u8(3).u8(15).data;
    EXPECT_EQ(Written(n, 300).toHex(), note300.toHex());
    EXPECT_EQ(WrittenBeat(beat, 406).toHex(),
              (Bytes().u8(0x21).u8(1).i32(3).u8(0x20).data + note406).toHex());
}

TEST(SongFileWrite, ASlotWithoutNoteIsWrittenOnlyForItsGraceNote)
{
    auto song = NewSong();
    cAccord& beat = *song->CellAt(1, 1)->FirstBeat;
    beat.Status = BeatNormal;
    cNote& slot = beat.Notes[6 - 1];
    slot.EnsureEffects().LetRing = true;        // effects alone do not make the slot stored
    EXPECT_EQ(WrittenBeat(beat, 406).right(1).toHex(), QByteArray("00"));
    slot.Effects->GraceNote = std::make_unique<cEffet_Appogiature>();
    slot.Effects->GraceNote->Fret = 255;
    slot.Effects->GraceNote->Dynamic = 7;
    slot.Effects->GraceNote->Transition = 3;
    slot.Effects->GraceNote->Duration = 1;
    // strings byte: string 6 = 0x02; note: effects only; effects: let ring and grace note.
    const QByteArray expected = Bytes().u8(0x00).u8(0).u8(0x02).u8(0x08).u8(0x18).u8(0x00).u8(255).u8(7).u8(3).u8(1).data;
    EXPECT_EQ(WrittenBeat(beat, 406).toHex(), expected.toHex());
}

TEST(SongFileWrite, NoteEffectsInBothVersions)
{
    struct Case {
        const char* what;
        std::function<void(cEffets_Note&)> set;
        QByteArray v406;
        QByteArray v300;
    };
    // Effects byte A comes first. Version 4.06 adds byte B and the values its bits call for, and
    // version 3 keeps only what byte A can say. A trill needs its fret, so a period alone writes
    // nothing. Harmonic, vibrato and the others combine in B as 0x57, followed by tremolo picking
    // 2 and harmonic 17. A bend gives its type, an int32 value, an int32 point count, and each
    // point as two int32s and a byte.
    const Case cases[] = {
        {"shift slide", [](cEffets_Note& e) { e.Slide = SlideShift; }, Bytes().u8(0x04).u8(0x08).u8(1).data, Bytes().u8(0x04).data},
        {"slide in from below is lost in version 3", [](cEffets_Note& e) { e.Slide = SlideInFromBelow; },
         Bytes().u8(0x00).u8(0x08).u8(0xFF).data, Bytes().u8(0x00).data},
        {"trill", [](cEffets_Note& e) { e.TrillFret = 7; e.TrillPeriod = 3; }, Bytes().u8(0).u8(0x20).u8(7).u8(3).data,
         Bytes().u8(0).data},
        {"trill period alone", [](cEffets_Note& e) { e.TrillPeriod = 2; }, Bytes().u8(0).u8(0).data, Bytes().u8(0).data},
        {"harmonic, vibrato, staccato, palm mute, tremolo picking",
         [](cEffets_Note& e) { e.Harmonic = 17; e.Vibrato = true; e.Staccato = true; e.PalmMute = true; e.TremoloPicking = 2; },
         Bytes().u8(0).u8(0x57).u8(2).u8(17).data, Bytes().u8(0).data},
        {"bend curve", [](cEffets_Note& e) {
             e.Bend = std::make_unique<cEffet_Bend>();
             e.Bend->Type = 2;
             e.Bend->Value = 150;
             e.Bend->Points = {{0, 0, 0}, {60, 150, 3}};
         },
         Bytes().u8(0x01).u8(0).u8(2).i32(150).i32(2).i32(0).i32(0).u8(0).i32(60).i32(150).u8(3).data,
         Bytes().u8(0x01).u8(2).i32(150).i32(2).i32(0).i32(0).u8(0).i32(60).i32(150).u8(3).data},
        {"hammer and let ring", [](cEffets_Note& e) { e.Hammer = true; e.LetRing = true; }, Bytes().u8(0x0A).u8(0).data,
         Bytes().u8(0x0A).data},
    };
    for (const Case& c : cases) {
        cEffets_Note e;
        c.set(e);
        EXPECT_EQ(Written(e, 406).toHex(), c.v406.toHex()) << c.what;
        EXPECT_EQ(Written(e, 300).toHex(), c.v300.toHex()) << c.what;
    }
}

TEST(SongFileWrite, BeatEffectsAndTheirVersion3Form)
{
    cEffets_Accord e;
    e.TremoloBar = std::make_unique<cEffet_Bend>();
    e.TremoloBar->Type = 7;
    e.TremoloBar->Value = 200;
    e.TremoloBar->Points = {{0, 0, 0}, {60, -200, 0}};
    e.StrokeDown = 2;
    e.Rasgueado = true;
    e.PickStroke = 1;
    SongWriter w406(406);
    WriteToFile(e, false, false, false, w406);
    // Byte A 0x40 marks the stroke. Byte B 0x07 covers the tremolo bar, whose type, value and
    // points follow. The stroke values come next (down 2, up 0), and last the pick stroke 1.
    EXPECT_EQ(w406.Data().toHex(), Bytes().u8(0x40).u8(0x07).u8(7).i32(200).i32(2).i32(0).i32(0).u8(0).i32(60).i32(-200)
                                       .u8(0).u8(2).u8(0).u8(1).data.toHex());
    // Version 3: the tremolo bar travels as its value behind the tap/slap/pop byte; rasgueado
    // and pick stroke are not stored.
    SongWriter w300(300);
    WriteToFile(e, false, false, false, w300);
    EXPECT_EQ(w300.Data().toHex(), Bytes().u8(0x60).u8(0).i32(200).u8(2).u8(0).data.toHex());
}

TEST(SongFileWrite, HarmonicsAndVibratoTravelAsBeatCarriers)
{
    auto song = NewSong();
    cAccord& beat = *song->CellAt(1, 1)->FirstBeat;
    beat.Status = BeatNormal;
    beat.Notes[0].Type = NoteNormal;
    cEffets_Note& fx = beat.Notes[0].EnsureEffects();

    struct Case {
        const char* what;
        uint8_t harmonic;
        bool vibrato;
        int carriers;   // byte A of the beat effects written, -1 for none written
    };
    // A note's harmonic and vibrato are raised onto the beat as bits of byte A: natural 0x04,
    // artificial 0x08 and vibrato 0x01. Harmonic 4 is written as artificial too. With neither set,
    // the beat writes no effects at all.
    const Case cases[] = {
        {"natural harmonic", 1, false, 0x04},
        {"artificial harmonic", 22, false, 0x08},
        {"pinch harmonic counts as artificial", 4, false, 0x08},
        {"vibrato", 0, true, 0x01},
        {"natural harmonic and vibrato", 1, true, 0x05},
        {"nothing", 0, false, -1},
    };
    for (const Case& c : cases) {
        fx.Harmonic = c.harmonic;
        fx.Vibrato = c.vibrato;
        for (int version : {406, 300}) {
            const QByteArray bytes = WrittenBeat(beat, version);
            // Beat flag 0x08 says beat effects follow. In that case byte 2 of the beat is effects
            // byte A, after the flags and duration bytes.
            const bool effectsWritten = (uint8_t(bytes[0]) & 0x08) != 0;
            EXPECT_EQ(effectsWritten, c.carriers >= 0) << c.what << " " << version;
            if (effectsWritten) {
                EXPECT_EQ(uint8_t(bytes[2]), c.carriers) << c.what << " " << version;
            }
        }
    }
    // Beside a fade-in the carriers stay off; writing changes nothing in the beat.
    fx.Harmonic = 1;
    beat.Effets = std::make_unique<cEffets_Accord>();
    beat.Effets->FadeIn = true;
    const QByteArray bytes = WrittenBeat(beat, 300);
    // Byte A holds only the fade-in 0x10. The carriers are worked out for the bytes alone and
    // never stored back into the beat.
    EXPECT_EQ(uint8_t(bytes[2]), 0x10);
    EXPECT_FALSE(beat.Effets->BeatNaturalHarmonic);

    // A tremolo bar and a vibrato note in 4.06: the curve and no carrier in the beat record,
    // the vibrato in byte B of the note effects.
    fx.Harmonic = 0;
    fx.Vibrato = true;
    beat.Effets->FadeIn = false;
    beat.Effets->TremoloBar = std::make_unique<cEffet_Bend>();
    beat.Effets->TremoloBar->Type = 6;
    beat.Effets->TremoloBar->Value = 50;
    const QByteArray tremolo = WrittenBeat(beat, 406);
    EXPECT_EQ(uint8_t(tremolo[2]), 0x00);   // byte A: no carrier
    EXPECT_EQ(uint8_t(tremolo[3]), 0x04);   // byte B: tremolo bar present
    EXPECT_EQ(tremolo.right(2).toHex(), QByteArray("0040"));   // note effects: A = 0, B = vibrato
}

TEST(SongFileWrite, MixChangeWritesTransitionsOnlyForChangedValues)
{
    cTableMixEvent tempoOnly;
    tempoOnly.Tempo = 132;
    tempoOnly.Transitions[cTableMixEvent::TempoTransition] = 4;
    // The first seven bytes stay 0xFF when nothing changes. Next come the tempo as an int32 and
    // its transition 4. Version 4.06 then adds one more byte, which is 0 here.
    const QByteArray sevenUnchanged = Bytes().u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).data;
    EXPECT_EQ(Written(tempoOnly, 406).toHex(), (sevenUnchanged + Bytes().i32(132).u8(4).u8(0).data).toHex());
    EXPECT_EQ(Written(tempoOnly, 300).toHex(), (sevenUnchanged + Bytes().i32(132).u8(4).data).toHex());

    cTableMixEvent mix;
    mix.Instrument = 40;
    mix.Values = {12, -1, 0, -1, -1, 16};
    mix.Transitions = {1, 9, 2, 9, 9, 3, 9};
    mix.AllTracks = {true, false, true, false, false, true};
    // -1 means unchanged and is written as 0xFF, while 0 counts as a change. Transitions follow
    // only the changed values (12, 0 and 16, giving 1, 2 and 3). The unchanged tempo writes none.
    // The last byte sets bit i for each true AllTracks entry: 0, 2 and 5 give 0x25.
    EXPECT_EQ(Written(mix, 406).toHex(),
              Bytes().u8(40).u8(12).u8(0xFF).u8(0).u8(0xFF).u8(0xFF).u8(16).i32(-1).u8(1).u8(2).u8(3).u8(0x25).data.toHex());
}

TEST(SongFileWrite, ChordForms)
{
    TDiagramme named;
    named.Name = QStringLiteral("N.C.");
    // Root 12 without played strings in version 3: form byte, N, name, int32 0.
    EXPECT_EQ(Written(named, 300).toHex(), Bytes().u8(0).counted(QStringLiteral("N.C.")).i32(0).data.toHex());
    // Form byte 0, then the name as a counted string (N = 5, the length byte and 4 characters),
    // then base fret 0 as an int32: 1 + 4 + 5 + 4 bytes.
    EXPECT_EQ(Written(named, 300).size(), 1 + 4 + 5 + 4);
    // With played strings: base fret and six frets.
    named.BaseFret = 5;
    named.Frets = {5, 7, 7, -1, -1, -1, 9};
    // Frets holds seven entries, but the short form writes the base fret and only the first six.
    EXPECT_EQ(Written(named, 300).toHex(), Bytes().u8(0).counted(QStringLiteral("N.C.")).i32(5).i32(5).i32(7).i32(7)
                                               .i32(-1).i32(-1).i32(-1).data.toHex());
    // Version 4.06 always uses the long form: form byte 1 and the 106-byte record.
    const QByteArray long406 = Written(named, 406);
    ASSERT_EQ(long406.size(), 1 + 106);
    EXPECT_EQ(long406[0], 1);
    const auto record = named.ToBytes();
    EXPECT_EQ(long406.mid(1), QByteArray(reinterpret_cast<const char*>(record.data()), 106));
    // A chord with a root in version 3: the 124-byte record.
    TDiagramme c;
    c.Root = 0;
    // With a root in version 3, the chord goes through the version-3 conversion and is written as
    // the 124-byte record after form byte 1.
    const QByteArray long300 = Written(c, 300);
    ASSERT_EQ(long300.size(), 1 + 124);
    TDiagrammeV3 v3;
    ConvertChordRecordV4ToV3(c, v3);
    const auto record3 = v3.ToBytes();
    EXPECT_EQ(long300.mid(1), QByteArray(reinterpret_cast<const char*>(record3.data()), 124));
    // Played strings on base fret 0 cannot be read back from the short form: long form.
    named.BaseFret = 0;
    EXPECT_EQ(Written(named, 300).size(), 1 + 124);
}

TEST(SongFileWrite, TheChordListHoldsAtMostFiftyChords)
{
    // Of the 60 chords, the count says 50 and only 50 records follow. Each is the form byte plus
    // the 106-byte 4.06 record.
    std::vector<TDiagramme> chords(60);
    SongWriter w(406);
    WriteChordList(chords, w);
    EXPECT_EQ(w.Size(), 4 + 50 * 107);
    EXPECT_EQ(w.Data().left(4).toHex(), Bytes().i32(50).data.toHex());
}
