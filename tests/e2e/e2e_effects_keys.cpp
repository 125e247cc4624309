// Effects switched on the score as a user does it: the effect keys on the note and the beat
// under the cursor, refused on empty slots, rests and empty beats, conflicting effects
// replaced, the marks drawn on the score and everything found again in the saved file.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "model/SongFile.h"
#include "model/cPartition.h"
#include "tests/e2e/E2EDriver.h"
#include "tests/e2e/e2e_effects_support.h"

using namespace e2eeffects;

TEST(E2EEffects, EffectKeysActOnTheCursorAndReachTheFile)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    const QString main = StartWithSong(program);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // Beat 1, string 1 (fret 5): let ring, then a shift slide replaces it, vibrato replaces the
    // slide, and let ring goes with vibrato; fade in on the beat.
    SendKeys(main, {QStringLiteral("i"), QStringLiteral("s"), QStringLiteral("v"), QStringLiteral("i"),
                    QStringLiteral("f")});
    // Beat 2 holds no note on string 1 (its note is on string 2): no vibrato, no hammer-on.
    // Beat 3 is a rest: neither note nor beat effects (fade in, vibrato).
    SendKeys(main, {QStringLiteral("Right"), QStringLiteral("v"), QStringLiteral("h"), QStringLiteral("Right"),
                    QStringLiteral("f"), QStringLiteral("v")});
    // Bar 2 holds only an empty beat: fade in is refused there too.
    SendKeys(main, {QStringLiteral("ctrl+Right"), QStringLiteral("f")});
    SendKeys(main, {QStringLiteral("ctrl+Left"), QStringLiteral("Home")});
    Screenshot(QStringLiteral("1-effects-on-the-score"));

    SaveAndWait(program, main);
    const QString dump = Dump(program.Path(kSongName));
    ASSERT_FALSE(dump.isEmpty());
    const QString beat1 = BeatOf(dump, 1, 1, 1);
    EXPECT_TRUE(beat1.contains(QRegularExpression(QStringLiteral("s1 normal fret 5 .*effects\\{ letring vibrato \\}"))))
        << beat1.toStdString();
    EXPECT_TRUE(beat1.contains(QStringLiteral("beat effects{ fadein }"))) << beat1.toStdString();
    EXPECT_FALSE(BeatOf(dump, 1, 1, 2).contains(QStringLiteral("effects"))) << BeatOf(dump, 1, 1, 2).toStdString();
    EXPECT_FALSE(BeatOf(dump, 1, 1, 3).contains(QStringLiteral("effects")));
    EXPECT_FALSE(BeatOf(dump, 2, 1, 1).contains(QStringLiteral("effects")));
}
