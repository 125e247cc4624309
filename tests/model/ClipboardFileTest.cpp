// The clipboard file: bars copied in one run (or instance) are pasted from the file in another.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ModelTestUtil.h"
#include "SongFileExpected.h"
#include "TempAppDirFixture.h"
#include "model/ClipboardFile.h"
#include "model/Globals.h"
#include "model/SongFile.h"
#include "model/SongFileSamples.h"
#include "model/cPartition.h"
#include "platform/AppDir.h"

using filetest::ReadFile;
using filetest::WriteFile;
using songfiletest::Bytes;

namespace {

class ClipboardFile : public filetest::TempAppDirTest {
protected:
    void TearDown() override
    {
        ClipboardSong.reset();
        TempAppDirTest::TearDown();
    }

    // ClipboardSong holding the rich song with the given bounds.
    void CopyRich(int firstBar, int lastBar, int firstTrack, int lastTrack)
    {
        ClipboardSong = std::make_unique<cPartition>();
        std::vector<TDiagramme> chords;
        BuildRichSong(*ClipboardSong, chords);
        ClipboardSong->ClipFirstBar = firstBar;
        ClipboardSong->ClipLastBar = lastBar;
        ClipboardSong->ClipFirstTrack = firstTrack;
        ClipboardSong->ClipLastTrack = lastTrack;
    }

    // ClipboardSong is still the very object CopyRich made, with the rich song's grid and the
    // bounds it was given.
    void ExpectClipboardSongKept(const cPartition* kept, int lastBar)
    {
        ASSERT_TRUE(ClipboardSong);
        EXPECT_EQ(ClipboardSong.get(), kept);
        EXPECT_EQ(ClipboardSong->BarCount, 6);
        EXPECT_EQ(ClipboardSong->TrackCount, 6);
        EXPECT_EQ(ClipboardSong->ClipLastBar, lastBar);
        EXPECT_EQ(modeltest::GridProblems(*ClipboardSong), "");
    }
};

} // namespace

TEST_F(ClipboardFile, RoundTripWithItsBounds)
{
    CopyRich(2, 5, 3, 4);
    ASSERT_TRUE(WriteClipboardFile());
    const QByteArray file = ReadFile(ClipboardFilePath());
    EXPECT_EQ(ClipboardFilePath(), AppDir + QStringLiteral("tmp/clipboard.tmp"));
    // Header, bounds, then a 4.06 body without chord list.
    EXPECT_EQ(file.left(31).toHex(), Bytes().u8(29).raw("CLIPBOARD LYRABELLUM 4.0 [c6]").u8(0).data.toHex());
    EXPECT_EQ(file.mid(31, 16).toHex(), Bytes().i32(2).i32(5).i32(3).i32(4).data.toHex());
    const QByteArray songFile = WriteSongFileBytes(*ClipboardSong, 406, {});
    EXPECT_TRUE(file.mid(47) == songFile.mid(31, songFile.size() - 31 - 4));

    ClipboardSong.reset();
    ASSERT_TRUE(ReadClipboardFile());
    EXPECT_EQ(ClipboardSong->ClipFirstBar, 2);
    EXPECT_EQ(ClipboardSong->ClipLastBar, 5);
    EXPECT_EQ(ClipboardSong->ClipFirstTrack, 3);
    EXPECT_EQ(ClipboardSong->ClipLastTrack, 4);
    EXPECT_EQ(modeltest::GridProblems(*ClipboardSong), "");
    // Written again it gives the same bytes.
    EXPECT_TRUE(WriteClipboardBytes(*ClipboardSong) == file);
}

TEST_F(ClipboardFile, WhatCannotBePastedIsRefused)
{
    CopyRich(1, 6, 1, 6);
    const QByteArray good = WriteClipboardBytes(*ClipboardSong);
    cPartition song;
    std::vector<TDiagramme> chords;
    BuildRichSong(song, chords);
    const QByteArray songFile = WriteSongFileBytes(song, 406, chords);

    const auto withBounds = [&good](int32_t a, int32_t b, int32_t c, int32_t d) {
        QByteArray f = good;
        f.replace(31, 16, Bytes().i32(a).i32(b).i32(c).i32(d).data);
        return f;
    };
    struct Case {
        const char* what;
        QByteArray file;
    };
    const Case cases[] = {
        {"a song file named clipboard.tmp", songFile},
        {"the older build's clipboard", Bytes().u8(26).raw("CLIPBOARD LYRABELLUM 4.0.3").zeros(4).data + good.mid(31)},
        {"an empty file", QByteArray()},
        {"a header alone", good.left(31)},
        {"bars beyond the song", withBounds(1, 7, 1, 6)},
        {"tracks beyond the song", withBounds(1, 6, 1, 7)},
        {"bar 0", withBounds(0, 2, 1, 1)},
        {"bounds in the wrong order", withBounds(4, 3, 1, 1)},
        {"negative track", withBounds(1, 1, -1, 1)},
        {"body cut short", good.left(good.size() - 10)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFile(ClipboardFilePath(), c.file));
        CopyRich(1, 1, 1, 1);
        const cPartition* kept = ClipboardSong.get();
        EXPECT_FALSE(ReadClipboardFile()) << c.what;
        ExpectClipboardSongKept(kept, 1);
    }
    // Every truncation is refused.
    for (int cut = 0; cut < good.size(); ++cut) {
        cPartition target;
        target.InitNewSong();
        EXPECT_FALSE(ReadClipboardBytes(good.left(cut), target)) << cut;
    }
    // The padding byte after the header text does not count.
    QByteArray padded = good;
    padded[30] = 'x';
    ASSERT_TRUE(WriteFile(ClipboardFilePath(), padded));
    EXPECT_TRUE(ReadClipboardFile());
}

TEST_F(ClipboardFile, NoFileLeavesTheClipboardSongAsItWas)
{
    CopyRich(1, 2, 1, 1);
    const cPartition* kept = ClipboardSong.get();
    ASSERT_FALSE(QFile::exists(ClipboardFilePath()));
    EXPECT_FALSE(ReadClipboardFile());
    ExpectClipboardSongKept(kept, 2);
    // With none at all, a failed read leaves a new empty song.
    ClipboardSong.reset();
    EXPECT_FALSE(ReadClipboardFile());
    ASSERT_TRUE(ClipboardSong);
    EXPECT_EQ(ClipboardSong->BarCount, 1);
    EXPECT_EQ(ClipboardSong->TrackCount, 1);
}

TEST_F(ClipboardFile, AWriteThatFailsKeepsTheFileThatWasThere)
{
    CopyRich(1, 2, 1, 1);
    ASSERT_TRUE(WriteClipboardFile());
    const QByteArray before = ReadFile(ClipboardFilePath());
    // The tmp folder replaced by a file: nothing can be written below it.
    ASSERT_TRUE(QDir(AppDir + QStringLiteral("tmp")).removeRecursively());
    EXPECT_FALSE(WriteClipboardFile());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("tmp")));
    ASSERT_TRUE(WriteFile(ClipboardFilePath(), before));
    // A clipboard file that is a folder cannot be replaced either; nothing is lost.
    ASSERT_TRUE(QFile::remove(ClipboardFilePath()));
    ASSERT_TRUE(QDir(AppDir + QStringLiteral("tmp")).mkdir(QStringLiteral("clipboard.tmp")));
    EXPECT_FALSE(WriteClipboardFile());
    EXPECT_TRUE(QFileInfo(ClipboardFilePath()).isDir());
}
