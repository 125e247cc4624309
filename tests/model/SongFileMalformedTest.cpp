// Damaged and foreign files: every one is refused with the right status, nothing is read past
// the data, and no count or length from the file reaches the model unchecked.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <functional>

#include "ModelTestUtil.h"
#include "SongFileExpected.h"
#include "model/SongFile.h"
#include "model/SongFileRecords.h"
#include "model/SongFileSamples.h"
#include "model/SongStream.h"
#include "model/cPartition.h"
#include "settings/TextLookup.h"

using songfiletest::Bytes;

namespace {

// Reads the bytes into a freshly initialised song and returns only the status. When chordsOut is
// given, it receives the chord list whatever the status, so a caller can inspect what a successful
// read produced.
SongFileStatus ReadStatus(const QByteArray& bytes, std::vector<TDiagramme>* chordsOut = nullptr)
{
    cPartition song;
    song.InitNewSong();
    std::vector<TDiagramme> chords;
    const SongFileStatus status = ReadSongFileBytes(bytes, song, chords);
    if (chordsOut)
        *chordsOut = chords;
    return status;
}

// Writes a default new song at version 406 with no chords. The field test relies on this being
// exactly 1020 bytes with a fixed layout.
QByteArray NewSongFile()
{
    cPartition song;
    song.InitNewSong();
    return WriteSongFileBytes(song, 406, {});
}

// The BuildRichSong sample, with its chord list, written at the requested version.
QByteArray RichFile(int version)
{
    cPartition song;
    std::vector<TDiagramme> chords;
    BuildRichSong(song, chords);
    return WriteSongFileBytes(song, version, chords);
}

// Builds the 31-byte header field: a length byte, then up to 30 text bytes padded with zeros.
// lengthByte overrides the stated length to forge mismatches. For example, "FICHIER LYRABELLUM
// v4.06" is 24 characters and normally gets length byte 24; passing 23 makes it one short.
QByteArray HeaderOf(const QByteArray& text, int lengthByte = -1)
{
    QByteArray field(31, '\0');
    field[0] = char(lengthByte >= 0 ? lengthByte : text.size());
    // Text longer than 30 bytes is cut, so the field stays 31 bytes long. The length byte still
    // states the full text size.
    field.replace(1, std::min<qsizetype>(text.size(), 30), text.left(30));
    return field;
}

// Overwrites four bytes at offset with v, encoded as Bytes().i32 encodes it. Patches therefore use
// the same encoding as the fixtures they patch.
void PutI32(QByteArray& data, int offset, int32_t v)
{
    const QByteArray b = Bytes().i32(v).data;
    data.replace(offset, 4, b);
}

// Overwrites one byte. Negative values wrap through uint8_t, so -3 becomes 0xFD.
void PutU8(QByteArray& data, int offset, int v)
{
    data[offset] = char(uint8_t(v));
}

} // namespace

TEST(SongFileMalformed, HeadersAreMatchedExactly)
{
    // The new-song file without its 31-byte header. Every case below shares this body, so only the
    // header differs.
    const QByteArray body = NewSongFile().mid(31);
    struct Case {
        const char* what;
        QByteArray file;
        SongFileStatus status;
    };
    // Incorrect marks a file refused outright. VersionAncienne marks a header that names a version
    // the reader cannot read. The length byte must match the text exactly: 23 or 31 turns a good
    // 4.06 header into VersionAncienne. In the padding case, left(25) keeps the length byte and
    // all 24 text bytes, and six 'x' bytes replace the zero padding; it still reads Ok.
    const Case cases[] = {
        {"empty file", QByteArray(), SongFileStatus::Incorrect},
        {"a text file", QByteArray("Title: my song\r\nArtist: me\r\n\r\ne|---0---|\r\nB|---1---|\r\n"), SongFileStatus::Incorrect},
        {"a header cut short", HeaderOf("FICHIER LYRABELLUM v4.06").left(20), SongFileStatus::Incorrect},
        {"unknown version", HeaderOf("FICHIER LYRABELLUM v5.00") + body, SongFileStatus::VersionAncienne},
        {"unknown old version", HeaderOf("FICHIER LYRABELLUME v1.05") + body, SongFileStatus::VersionAncienne},
        {"length byte one short", HeaderOf("FICHIER LYRABELLUM v4.06", 23) + body, SongFileStatus::VersionAncienne},
        {"length byte beyond the field", HeaderOf("FICHIER LYRABELLUM v4.06", 31) + body, SongFileStatus::VersionAncienne},
        {"lower case", HeaderOf("fichier lyrabellum v4.06") + body, SongFileStatus::Incorrect},
        {"another program's file", HeaderOf("FICHIER LYRA v4.06") + body, SongFileStatus::Incorrect},
        {"the clipboard header", HeaderOf("CLIPBOARD LYRABELLUM 4.0 [c6]") + body, SongFileStatus::Incorrect},
        {"version 4.00", HeaderOf("FICHIER LYRABELLUM v4.00") + body, SongFileStatus::Ok},
        {"padding bytes are not significant", HeaderOf("FICHIER LYRABELLUM v4.06").left(25) + QByteArray(6, 'x') + body,
         SongFileStatus::Ok},
    };
    // Each failure is labelled with its case description.
    for (const Case& c : cases)
        EXPECT_EQ(ReadStatus(c.file), c.status) << c.what;
}

TEST(SongFileMalformed, OlderVersionsGoToTheLegacyReaderWhenOneIsInstalled)
{
    // Runs in parallel with versions: each entry is the number SongReader::Version() must report
    // for the header at the same index, e.g. "v1.02" gives 102 and a bare "v1" gives 100.
    const char* legacy[] = {"FICHIER LYRABELLUME v1",    "FICHIER LYRABELLUME v1.01", "FICHIER LYRABELLUME v1.02",
                            "FICHIER LYRABELLUME v1.03", "FICHIER LYRABELLUME v1.04", "FICHIER LYRABELLUM v2.20",
                            "FICHIER LYRABELLUM v2.21"};
    const int versions[] = {100, 101, 102, 103, 104, 220, 221};
    // With no legacy reader installed, every one of these headers is VersionAncienne, even with a
    // body after it.
    for (const char* header : legacy)
        EXPECT_EQ(ReadStatus(HeaderOf(header) + QByteArray(40, '\0')), SongFileStatus::VersionAncienne) << header;

    // Static, so the lambda below can use them while staying captureless.
    static int seenVersion;
    static bool answer;
    InstallLegacySongReader([](SongReader& r, cPartition&, std::vector<TDiagramme>&) {
        seenVersion = r.Version();
        r.Skip(4);
        return answer;
    });
    // Each header is tried with both answers. The reader's true or false must become Ok or
    // Incorrect, and the version must reach it unchanged.
    for (int i = 0; i < 7; ++i) {
        for (bool a : {true, false}) {
            answer = a;
            seenVersion = 0;
            EXPECT_EQ(ReadStatus(HeaderOf(legacy[i]) + QByteArray(4, '\0')),
                      a ? SongFileStatus::Ok : SongFileStatus::Incorrect) << legacy[i];
            EXPECT_EQ(seenVersion, versions[i]);
        }
    }
    // Uninstalls the reader so this global setting does not leak into later tests.
    InstallLegacySongReader(nullptr);
}

TEST(SongFileMalformed, FieldsBeyondTheModelsLimitsAreRefused)
{
    const QByteArray good = NewSongFile();
    // The offsets below are absolute positions in this exact file, so a change in its size stops
    // the test here.
    ASSERT_EQ(good.size(), 1020);
    ASSERT_EQ(ReadStatus(good), SongFileStatus::Ok);

    // Offsets in the new-song file (layout in SongFileExpected.h).
    enum : int {
        // Positions of the patched fields in the new-song file, as documented in
        // SongFileExpected.h.
        Title = 31, NoticeCount = 71, LyricsTrack = 76, StartBar1 = 80, LyricsLine1 = 84, Tempo = 120,
        BarCount = 897, TrackCount = 901, Numerator = 906, Denominator = 907, TrackName = 911, StringCount = 952,
        Tuning1 = 956, Port = 984, Channel = 988, EffectsChannel = 992, Frets = 996, Capo = 1000, CellCount = 1008,
        BeatStatus = 1013, BeatDuration = 1014, Strings = 1015, ChordCount = 1016,
    };
    // The layout as written: check a few values where the cases below patch.
    ASSERT_EQ(good.mid(BarCount, 4), Bytes().i32(1).data);
    ASSERT_EQ(good.mid(StringCount, 4), Bytes().i32(6).data);
    // Port, Channel and EffectsChannel are three consecutive 4-byte values at 984, 988 and 992,
    // holding 1, 1 and 2.
    ASSERT_EQ(good.mid(Port, 12), Bytes().i32(1).i32(1).i32(2).data);
    ASSERT_EQ(good.mid(ChordCount, 4), Bytes().i32(0).data);

    // byte chooses a one-byte patch (PutU8) over a four-byte one (PutI32).
    struct Case {
        const char* what;
        int offset;
        int64_t value;
        bool byte;
    };
    // Every case must give Incorrect. The cases are values outside the model's ranges, negative
    // counts, and counts the remaining bytes cannot hold. Some values are within range but
    // unsupported by the data: "1024 bars without their bytes" is an allowed count, yet the file
    // stores one bar, so reading runs out. 1025 bars is refused here, while the limits round-trip
    // test accepts 1024.
    const Case cases[] = {
        {"text length 0", Title, 0, false},
        {"text length beyond 256", Title, 257, false},
        {"negative text length", Title, -1, false},
        {"negative notice count", NoticeCount, -1, false},
        {"notice count beyond the bytes", NoticeCount, 1000, false},
        {"huge notice count", NoticeCount, INT32_MAX, false},
        {"lyrics track beyond 256", LyricsTrack, 257, false},
        {"negative lyrics track", LyricsTrack, -1, false},
        {"lyrics start bar 0", StartBar1, 0, false},
        {"lyrics start bar beyond 1024", StartBar1, 1025, false},
        {"negative lyrics line length", LyricsLine1, -1, false},
        {"lyrics line beyond the bytes", LyricsLine1, 100000, false},
        {"tempo 0", Tempo, 0, false},
        {"negative tempo", Tempo, -120, false},
        {"no bars", BarCount, 0, false},
        {"negative bar count", BarCount, -1, false},
        {"1025 bars", BarCount, 1025, false},
        {"1024 bars without their bytes", BarCount, 1024, false},
        {"two bars, one stored", BarCount, 2, false},
        {"no tracks", TrackCount, 0, false},
        {"257 tracks", TrackCount, 257, false},
        {"256 tracks without their bytes", TrackCount, 256, false},
        {"negative track count", TrackCount, INT32_MIN, false},
        {"numerator 0", Numerator, 0, true},
        {"denominator 0", Denominator, 0, true},
        {"track name longer than its field", TrackName, 41, true},
        {"no strings", StringCount, 0, false},
        {"eight strings", StringCount, 8, false},
        {"negative string count", StringCount, -6, false},
        {"tuning beyond MIDI", Tuning1, 128, false},
        {"negative tuning of a string in use", Tuning1, -1, false},
        {"port 5", Port, 5, false},
        {"channel 17", Channel, 17, false},
        {"negative effects channel", EffectsChannel, -1, false},
        {"fret count 128", Frets, 128, false},
        {"negative capo", Capo, -1, false},
        {"negative beat count", CellCount, -1, false},
        {"beat count beyond the bytes", CellCount, 3, false},
        {"huge beat count", CellCount, INT32_MAX, false},
        {"beat status 3", BeatStatus, 3, true},
        {"duration code 5", BeatDuration, 5, true},
        {"duration code -3", BeatDuration, -3, true},
        {"a note on string 7 of a 6-string track", Strings, 0x01, true},
        {"51 chords", ChordCount, 51, false},
        {"negative chord count", ChordCount, -1, false},
        {"a chord without its bytes", ChordCount, 1, false},
    };
    // Each case patches its own copy of the good file, so exactly one field differs.
    for (const Case& c : cases) {
        QByteArray bad = good;
        if (c.byte)
            PutU8(bad, c.offset, int(c.value));
        else
            PutI32(bad, c.offset, int32_t(c.value));
        EXPECT_EQ(ReadStatus(bad), SongFileStatus::Incorrect) << c.what;
    }
}

TEST(SongFileMalformed, EveryRecordReaderChecksItsValues)
{
    struct Case {
        const char* what;
        int version;
        QByteArray bytes;
        // Runs a single record reader on a SongReader and returns that reader's result.
        std::function<bool(SongReader&)> read;
    };
    const auto curve = [](SongReader& r) { cEffet_Bend c; return ReadFromFile(c, r); };
    const auto chord = [](SongReader& r) { TDiagramme d; return ReadFromFile(d, r); };
    const auto mix = [](SongReader& r) { cTableMixEvent m; return ReadFromFile(m, r); };
    const auto note = [](SongReader& r) { cNote n; n.Dynamic = 6; return ReadFromFile(n, r); };
    const auto noteFx = [](SongReader& r) { cEffets_Note e; return ReadFromFile(e, r); };
    const auto beatFx = [](SongReader& r) { cEffets_Accord e; return ReadFromFile(e, r); };
    const auto text = [](SongReader& r) { cTexte t; return ReadFromFile(t, r); };
    // A beat given six note slots, so its reader works with six strings. The "note on string 7 of
    // six" case depends on this.
    const auto beat = [](SongReader& r) {
        cAccord b;
        for (int s = 0; s < 6; ++s)
            b.AddNoteSlot(nullptr);
        return ReadFromFile(b, r);
    };
    // A 106-byte chord record with one byte changed.
    const auto chord106 = [](int offset, int value) {
        TDiagramme d;
        auto bytes = d.ToBytes();
        bytes[size_t(offset)] = uint8_t(value);
        return Bytes().u8(1).raw(QByteArray(reinterpret_cast<const char*>(bytes.data()), 106)).data;
    };
    // The same construction for the 124-byte TDiagrammeV3 record, used with version 300.
    const auto chord124 = [](int offset, int value) {
        TDiagrammeV3 d;
        auto bytes = d.ToBytes();
        bytes[size_t(offset)] = uint8_t(value);
        return Bytes().u8(1).raw(QByteArray(reinterpret_cast<const char*>(bytes.data()), 124)).data;
    };
    // One curve point is 9 bytes: two 4-byte values and one byte. "curve of 62 points" stores all
    // 62 points in full, so it is refused for its count, not for missing bytes.
    const QByteArray point = Bytes().i32(30).i32(100).u8(0).data;
    const Case cases[] = {
        {"curve of 62 points", 406, Bytes().u8(1).i32(100).i32(62).raw(point.repeated(62)).data, curve},
        {"negative point count", 406, Bytes().u8(1).i32(100).i32(-1).data, curve},
        {"points beyond the bytes", 406, Bytes().u8(1).i32(100).i32(3).raw(point).data, curve},
        {"point at position 61", 406, Bytes().u8(1).i32(100).i32(1).i32(61).i32(0).u8(0).data, curve},
        {"point at a negative position", 406, Bytes().u8(1).i32(100).i32(1).i32(-1).i32(0).u8(0).data, curve},
        {"vibrato level 4", 406, Bytes().u8(1).i32(100).i32(1).i32(0).i32(0).u8(4).data, curve},
        {"curve type 12", 406, Bytes().u8(12).i32(100).i32(0).data, curve},
        {"six barres", 406, chord106(74, 6), chord},
        {"root 13", 406, chord106(4, 13), chord},
        {"chord type 15", 406, chord106(5, 15), chord},
        {"chord name of 21 characters", 406, chord106(16, 21), chord},
        {"three barres in a version 3 record", 300, chord124(88, 3), chord},
        {"version 3 root 13", 300, chord124(4, 13), chord},
        {"version 3 chord name of 21 characters", 300, chord124(25, 21), chord},
        {"a record cut short", 406, chord106(0, 1).left(50), chord},
        {"short-form name of 21 characters", 300, Bytes().u8(0).i32(22).u8(21).raw(QByteArray(21, 'a')).i32(0).data, chord},
        {"short-form frets cut short", 300, Bytes().u8(0).counted(QStringLiteral("A")).i32(1).i32(0).data, chord},
        {"text of 51 characters", 406, Bytes().counted(QString(51, QLatin1Char('x'))).data, text},
        {"instrument 128", 406, Bytes().u8(128).raw(QByteArray(6, char(0xFF))).i32(-1).u8(0).data, mix},
        {"volume 17", 406, Bytes().u8(0xFF).u8(17).raw(QByteArray(5, char(0xFF))).i32(-1).u8(0).u8(0).data, mix},
        {"mix tempo 0", 406, Bytes().raw(QByteArray(7, char(0xFF))).i32(0).u8(0).u8(0).data, mix},
        {"mix cut before its flags", 406, Bytes().raw(QByteArray(7, char(0xFF))).i32(-1).data, mix},
        {"note type 4", 406, Bytes().u8(0x20).u8(4).u8(0).data, note},
        {"own duration code 5", 406, Bytes().u8(0x01).u8(5).u8(1).data, note},
        {"own tuplet 14", 406, Bytes().u8(0x01).u8(0).u8(14).data, note},
        {"dynamic 0", 406, Bytes().u8(0x10).u8(0).data, note},
        {"dynamic 9", 406, Bytes().u8(0x10).u8(9).data, note},
        {"left finger 5", 406, Bytes().u8(0x80).u8(5).u8(0xFF).data, note},
        {"right finger -2", 406, Bytes().u8(0x80).u8(0xFF).u8(0xFE).data, note},
        {"slide 5", 406, Bytes().u8(0).u8(0x08).u8(5).data, noteFx},
        {"slide -3", 406, Bytes().u8(0).u8(0x08).u8(0xFD).data, noteFx},
        {"harmonic 2", 406, Bytes().u8(0).u8(0x10).u8(2).data, noteFx},
        {"tremolo picking 4", 406, Bytes().u8(0).u8(0x04).u8(4).data, noteFx},
        {"trill period 4", 406, Bytes().u8(0).u8(0x20).u8(3).u8(4).data, noteFx},
        {"grace note dynamic 0", 406, Bytes().u8(0x10).u8(0).u8(2).u8(0).u8(1).u8(1).data, noteFx},
        {"grace note transition 4", 406, Bytes().u8(0x10).u8(0).u8(2).u8(6).u8(4).u8(1).data, noteFx},
        {"grace note cut short", 300, Bytes().u8(0x10).u8(2).u8(6).data, noteFx},
        {"tap/slap/pop 4", 406, Bytes().u8(0x20).u8(0).u8(4).data, beatFx},
        {"stroke 7", 406, Bytes().u8(0x40).u8(0).u8(7).u8(0).data, beatFx},
        {"pick stroke 3", 406, Bytes().u8(0).u8(0x02).u8(3).data, beatFx},
        {"version 3 tremolo bar cut short", 300, Bytes().u8(0x20).u8(0).u8(0).data, beatFx},
        {"beat status 3", 406, Bytes().u8(0x40).u8(3).u8(0).u8(0).data, beat},
        {"beat tuplet 14", 406, Bytes().u8(0x20).u8(0).i32(14).u8(0).data, beat},
        {"negative beat tuplet", 406, Bytes().u8(0x20).u8(0).i32(-3).u8(0).data, beat},
        {"a note on string 7 of six", 406, Bytes().u8(0).u8(0).u8(0x01).u8(0).data, beat},
        {"notes announced, none stored", 406, Bytes().u8(0).u8(0).u8(0x60).data, beat},
    };
    // Both checks are needed. A reader must return false and also leave the SongReader in its
    // failed state.
    for (const Case& c : cases) {
        SongReader r(c.bytes, c.version);
        EXPECT_FALSE(c.read(r)) << c.what;
        EXPECT_FALSE(r.Ok()) << c.what;
    }
}

TEST(SongFileMalformed, EveryTruncationIsRefused)
{
    for (int version : {406, 300}) {
        // Both versions are checked so that each writer's layout is cut at every byte.
        const QByteArray file = RichFile(version);
        ASSERT_EQ(ReadStatus(file), SongFileStatus::Ok);
        // Where the chord-list trailer starts: a file that ends there is a valid older file.
        std::vector<TDiagramme> chords;
        // Reads the full file to get its chords. Requiring four of them makes sure the trailer cut
        // really drops data, yet is still accepted.
        ReadStatus(file, &chords);
        ASSERT_EQ(chords.size(), 4u);
        // Stays -1 until the single prefix that reads Ok is found.
        int trailer = -1;
        // Every prefix shorter than the file is read. Only one may be Ok; every other must be
        // Incorrect, never VersionAncienne.
        for (int cut = 0; cut < file.size(); ++cut) {
            const SongFileStatus status = ReadStatus(file.left(cut));
            if (status == SongFileStatus::Ok) {
                EXPECT_EQ(trailer, -1) << "a second valid cut at " << cut;
                trailer = cut;
                continue;
            }
            EXPECT_EQ(status, SongFileStatus::Incorrect) << "cut at " << cut << " of " << version;
        }
        // The accepted cut must lie past the 31-byte header, inside the song data.
        EXPECT_GT(trailer, 31) << version;
    }
}

TEST(SongFileMalformed, DamagedBytesNeverBreakTheReaderAndWhatItAcceptsIsStable)
{
    const QByteArray files[] = {RichFile(406), RichFile(300), NewSongFile()};
    // A fixed seed makes every round repeatable, so a failure reported by round number can be
    // replayed.
    QRandomGenerator random(20240611);
    int accepted = 0;
    int refused = 0;
    // 1500 rounds, cycling through the three files in turn.
    for (int round = 0; round < 1500; ++round) {
        QByteArray bad = files[round % 3];
        // Between one and four damages per round.
        const int changes = 1 + int(random.bounded(4));
        for (int i = 0; i < changes; ++i) {
            // Positions start at 31, so the header is never touched and every damaged file reaches
            // the song data.
            const int at = 31 + int(random.bounded(int(bad.size()) - 31));
            // Three kinds of damage: a random byte value, the byte 0xFF, or removal of 1 to 8
            // bytes, which shifts everything after it.
            switch (random.bounded(3)) {
            case 0: bad[at] = char(random.bounded(256)); break;
            case 1: bad[at] = char(0xFF); break;
            default: bad.remove(at, 1 + int(random.bounded(8))); break;
            }
        }
        cPartition song;
        song.InitNewSong();
        std::vector<TDiagramme> chords;
        // Refusal is an acceptable outcome here; only the count is kept.
        if (ReadSongFileBytes(bad, song, chords) != SongFileStatus::Ok) {
            ++refused;
            continue;
        }
        ++accepted;
        // Any song the reader accepts must pass the model's grid checks.
        ASSERT_EQ(modeltest::GridProblems(song), "") << "round " << round;
        // Whatever was accepted writes and reads back to the same bytes.
        const QByteArray once = WriteSongFileBytes(song, 406, chords);
        cPartition again;
        again.InitNewSong();
        std::vector<TDiagramme> againChords;
        ASSERT_EQ(ReadSongFileBytes(once, again, againChords), SongFileStatus::Ok) << "round " << round;
        ASSERT_TRUE(WriteSongFileBytes(again, 406, againChords) == once) << "round " << round;
    }
    // Both counts must be non-zero, so the damage mix reaches both the accepting and the refusing
    // paths.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}
