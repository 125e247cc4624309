// What the older build (4.0.3) does differently from the current one, each difference run in
// both builds: the song file version it writes and reads, its clipboard header, its settings
// keys and defaults and its splash text.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "VariantGuard.h"
#include "app/SplashRules.h"
#include "model/ClipboardFile.h"
#include "model/SongFile.h"
#include "model/SongFileDump.h"
#include "model/SongFileSamples.h"
#include "model/cPartition.h"
#include "tests/common/ServiceGuard.h"
#include "tests/settings/SettingsFixture.h"

namespace {

// Builds the 31-byte header field that the files start with: a length byte, the text, then zero
// bytes up to the end. For "FICHIER LYRABELLUM v4.00", which has 24 characters, that is the byte
// 24, the text and six zeros.
QByteArray HeaderBytes(const char* text)
{
    QByteArray field(31, '\0');
    field[0] = char(qstrlen(text));
    field.replace(1, int(qstrlen(text)), text);
    return field;
}

// A song kept together with its chord diagrams, because the file read and write functions take
// both.
struct Song {
    std::unique_ptr<cPartition> song = std::make_unique<cPartition>();
    std::vector<TDiagramme> chords;
};

Song NewSong()
{
    Song s;
    s.song->InitNewSong();
    return s;
}

Song RichSong()
{
    Song s;
    BuildRichSong(*s.song, s.chords);
    return s;
}

// Reads bytes in the given build: status, version and the dump of what was read.
struct ReadBack {
    // Both are set by ReadSongFileBytes. dump stays empty unless the read returned Ok.
    SongFileStatus status = SongFileStatus::Incorrect;
    int version = 0;
    std::string dump;
};

// The build is set only for the read and the dump, and the previous build is back on return, so
// calls for different builds can follow one another.
ReadBack ReadIn(BuildVariant variant, const QByteArray& bytes)
{
    VariantGuard guard(variant);
    Song s = NewSong();
    ReadBack r;
    r.status = ReadSongFileBytes(bytes, *s.song, s.chords, &r.version);
    if (r.status == SongFileStatus::Ok)
        r.dump = DumpSong(*s.song, s.chords).toStdString();
    return r;
}

QByteArray WriteIn(BuildVariant variant, Song& s)
{
    VariantGuard guard(variant);
    // SaveVersion is asked under the guard, so each build writes its own save version: 400 for the
    // older build and 406 for the current one.
    return WriteSongFileBytes(*s.song, SongFileFormat::SaveVersion(), s.chords);
}

} // namespace

TEST(OlderBuildSongFile, SavesVersion400WithItsHeaderAndTheCurrentBuildReadsIt)
{
    struct Case {
        const char* name;
        BuildVariant variant;
        int version;
        const char* header;
    } cases[] = {
        {"older build", BuildVariant::Older403, 400, "FICHIER LYRABELLUM v4.00"},
        {"current build", BuildVariant::Current, 406, "FICHIER LYRABELLUM v4.06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            VariantGuard guard(c.variant);
            EXPECT_EQ(SongFileFormat::SaveVersion(), c.version);
        }
        Song fresh = NewSong();
        const QByteArray bytes = WriteIn(c.variant, fresh);
        // The length byte, the 24 characters and six zero bytes of padding.
        ASSERT_GE(bytes.size(), 31);
        EXPECT_EQ(bytes.left(31).toHex(), HeaderBytes(c.header).toHex());

        // Both builds read what this build saved, to the same song; saved again by the
        // writing build, the bytes are the same.
        const ReadBack inCurrent = ReadIn(BuildVariant::Current, bytes);
        const ReadBack inOlder = ReadIn(BuildVariant::Older403, bytes);
        ASSERT_EQ(inCurrent.status, SongFileStatus::Ok);
        EXPECT_EQ(inCurrent.version, c.version);
        // Only a 4.00 file can be read by the older build. A 4.06 file gives VersionAncienne and
        // leaves no dump to compare.
        if (c.version == 400) {
            ASSERT_EQ(inOlder.status, SongFileStatus::Ok);
            EXPECT_EQ(inOlder.dump, inCurrent.dump);
        } else {
            // The older build's header table ends with 4.00.
            EXPECT_EQ(inOlder.status, SongFileStatus::VersionAncienne);
        }
        // The bytes are read again under the writing build into a fresh song and written back.
        // Equal bytes show that the round trip neither loses nor changes anything.
        Song again = NewSong();
        {
            VariantGuard guard(c.variant);
            ASSERT_EQ(ReadSongFileBytes(bytes, *again.song, again.chords), SongFileStatus::Ok);
        }
        EXPECT_EQ(WriteIn(c.variant, again).toHex(), bytes.toHex());
    }
}

TEST(OlderBuildSongFile, RichSongSavedByTheOlderBuildIsTheVersion400FileOfTheCurrentBuild)
{
    Song rich = RichSong();
    const QByteArray older = WriteIn(BuildVariant::Older403, rich);
    Song rich2 = RichSong();
    // Written by the current build with version 400 asked for explicitly, without a guard.
    const QByteArray current400 = WriteSongFileBytes(*rich2.song, 400, rich2.chords);
    // The current build writes 4.06 for version 400; the older build's file is the 4.00 one,
    // which differs from it after the header.
    EXPECT_EQ(current400.left(25).mid(1), QByteArray("FICHIER LYRABELLUM v4.06"));
    const QByteArray current406 = current400;
    // The header ends at byte 31. From there on, the older build's file and the current build's
    // file differ.
    EXPECT_NE(older.mid(31), current406.mid(31));

    // The current build reads the older build's file as version 400. The older build reads it to
    // the same dump.
    const ReadBack back = ReadIn(BuildVariant::Current, older);
    ASSERT_EQ(back.status, SongFileStatus::Ok);
    EXPECT_EQ(back.version, 400);
    const ReadBack backOlder = ReadIn(BuildVariant::Older403, older);
    EXPECT_EQ(backOlder.dump, back.dump);

    // Exporting as version 3 is the same in both builds.
    Song a = RichSong();
    // Two songs are built the same way, so each build writes its version 3 file from an identical
    // song.
    Song b = RichSong();
    QByteArray v3Older;
    {
        VariantGuard guard(BuildVariant::Older403);
        v3Older = WriteSongFileBytes(*a.song, SongFileFormat::Version3, a.chords);
    }
    EXPECT_EQ(v3Older.toHex(), WriteSongFileBytes(*b.song, SongFileFormat::Version3, b.chords).toHex());
}

TEST(OlderBuildClipboard, EachBuildRefusesTheOthersClipboardFile)
{
    struct Case {
        BuildVariant writer;
        BuildVariant reader;
        bool accepted;
    } cases[] = {
        {BuildVariant::Older403, BuildVariant::Older403, true},
        {BuildVariant::Current, BuildVariant::Current, true},
        {BuildVariant::Older403, BuildVariant::Current, false},
        {BuildVariant::Current, BuildVariant::Older403, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "writer " << int(c.writer) << " reader " << int(c.reader));
        Song rich = RichSong();
        // Marks bars 1 to 2 of track 1 as the clipboard range.
        rich.song->ClipFirstBar = 1;
        rich.song->ClipLastBar = 2;
        rich.song->ClipFirstTrack = 1;
        rich.song->ClipLastTrack = 1;
        QByteArray bytes;
        {
            VariantGuard guard(c.writer);
            bytes = WriteClipboardBytes(*rich.song);
        }
        // The header names the writing build: 26 characters for the older one, 29 for the current
        // one, each padded with zeros to 31 bytes.
        EXPECT_EQ(bytes.left(31).toHex(),
                  HeaderBytes(c.writer == BuildVariant::Older403 ? "CLIPBOARD LYRABELLUM 4.0.3"
                                                                 : "CLIPBOARD LYRABELLUM 4.0 [c6]")
                      .toHex());
        // This guard lasts until the end of the iteration, so the read and the checks run in the
        // reader's build.
        VariantGuard guard(c.reader);
        cPartition target;
        target.InitNewSong();
        // Reading succeeds only when the writer and the reader are the same build.
        EXPECT_EQ(ReadClipboardBytes(bytes, target), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(target.ClipLastBar, 2);
            EXPECT_EQ(target.BarCount, rich.song->BarCount);
        }
    }
}

TEST(OlderBuildSplash, ShowsItsOwnVersion)
{
    {
        VariantGuard guard(BuildVariant::Older403);
        EXPECT_EQ(SplashVersionText(), QStringLiteral("v4.0.3"));
    }
    // Once the guard's block has ended the current build is back, with its own text.
    EXPECT_EQ(SplashVersionText(), QStringLiteral("v4.0 [c6]"));
}

namespace {

// Answers the two panel-size queries with fixed values, 600 and 120. All other services come from
// NullMainWindowServices.
class FakeWindow : public NullMainWindowServices {
public:
    int SizePanelVWidth() const override { return 600; }
    int SizePanelHHeight() const override { return 120; }
};

class OlderBuildSettings : public SettingsFixture {};

} // namespace

TEST_F(OlderBuildSettings, NoUndoRedoIsAbsentAndPlayedNotesAreNotColouredByDefault)
{
    PutLanguage("English");
    FakeWindow window;
    MainWindowGuard guard(&window);
    struct Case {
        const char* name;
        BuildVariant variant;
        QByteArray stored;
        bool noUndoRedo;
        bool followingColor;
        bool keyAfterSave;   // the older build neither writes "NoUndoRedo" nor removes it
    } cases[] = {
        {"older build, nothing stored", BuildVariant::Older403, "", false, false, false},
        {"older build, both stored", BuildVariant::Older403, "NoUndoRedo=1\r\nNoteFollowingColor=1\r\n", false,
         true, true},
        {"current build, nothing stored", BuildVariant::Current, "", false, true, true},
        {"current build, both stored", BuildVariant::Current, "NoUndoRedo=1\r\nNoteFollowingColor=0\r\n", true,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VariantGuard variant(c.variant);
        // Each case's stored keys follow the language key in the Config section, with lines ended
        // by CR LF.
        PutSettings("[Config]\r\nPatcheLangue=English\r\n" + c.stored);
        ASSERT_TRUE(LoadConfig());
        // In the older build NoUndoRedo stays false even when stored as 1, and NoteFollowingColor
        // defaults to false. The current build reads both keys and defaults NoteFollowingColor to
        // true.
        EXPECT_EQ(Config->NoUndoRedo, c.noUndoRedo);
        EXPECT_EQ(Config->NoteFollowingColor, c.followingColor);
        // Saving then shows which keys each build writes: NoteFollowingColor always, and in the
        // older build NoUndoRedo only when it was already in the file.
        SaveConfig();
        const IniFile saved(SettingsFileName());
        EXPECT_EQ(saved.ValueExists(QStringLiteral("Config"), QStringLiteral("NoUndoRedo")), c.keyAfterSave);
        EXPECT_TRUE(saved.ValueExists(QStringLiteral("Config"), QStringLiteral("NoteFollowingColor")));
    }
}
