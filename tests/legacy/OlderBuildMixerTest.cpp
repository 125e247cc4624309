// The older build's mixer: the narrow slider's number without MinValue, and the six value
// columns writing the automatic backup like every other edit.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "VariantGuard.h"
#include "midi/LB_Common.h"
#include "midi/LB_Jauge.h"
#include "platform/AppDir.h"
#include "settings/cConfig.h"
#include "tests/midi/MixerTestUtil.h"

TEST(OlderBuildMixer, NarrowSliderShowsThePositionWithoutMinValue)
{
    struct Case {
        BuildVariant variant;
        int position;
        int minValue;
        int narrow;
        int wide;
    } cases[] = {
        {BuildVariant::Current, 24, -24, 0, 0},   {BuildVariant::Older403, 24, -24, 8, 0},
        {BuildVariant::Current, 48, -24, 8, 8},   {BuildVariant::Older403, 48, -24, 16, 8},
        {BuildVariant::Older403, 40, 0, 13, 13},  {BuildVariant::Current, 40, 0, 13, 13},
        {BuildVariant::Older403, 7, -24, 2, -6},  // half to even: 7 / 3 = 2.33, -17 / 3 = -5.67
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.variant) << " at " << c.position << " from " << c.minValue);
        VariantGuard guard(c.variant);
        // In the older build the narrow slider divides the position alone by 3, so 24 gives 8. The
        // current build divides position plus MinValue, so 24 - 24 gives 0. The wide slider uses
        // both in either build.
        EXPECT_EQ(NarrowJaugeShownValue(c.position, c.minValue), c.narrow);
        EXPECT_EQ(JaugeShownValue(c.position, c.minValue), c.wide);
    }
}

TEST(OlderBuildMixer, ValueColumnsWriteTheAutomaticBackupInTheOlderBuildOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // AppDir is a global. It is saved here and put back at the end so that later tests see the
    // program's folder.
    const QString savedAppDir = AppDir;
    AppDir = dir.path() + QLatin1Char('/');
    // The backup is expected at tmp/backup.tmp under AppDir, so that folder has to exist first.
    QDir(dir.path()).mkpath(QStringLiteral("tmp"));

    struct Case {
        BuildVariant variant;
        bool backup;
    } cases[] = {{BuildVariant::Older403, true}, {BuildVariant::Current, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.variant));
        VariantGuard guard(c.variant);
        // Removed before each case, so a file left by the older build's case cannot count for the
        // current one.
        QFile::remove(AppDir + QStringLiteral("tmp/backup.tmp"));
        mixertest::MixerRig m(1);   // with settings of its own
        Config->AutoBackup = true;
        Config->AutoBackupEvery = 2;
        m.song->EditCounter = 0;
        // With automatic backup on, AutoBackupEvery at 2 and the edit counter at 0, six slider
        // moves, one per column, are enough for the older build to write the backup.
        for (TMixList column : {mVolume, mPan, mChorus, mReverb, mPhaser, mTremolo})
            m.table.Row(1)->Slider(column)->SetPosition(45);
        EXPECT_TRUE(m.song->Modified);
        EXPECT_EQ(QFile::exists(AppDir + QStringLiteral("tmp/backup.tmp")), c.backup);
        if (c.backup) {
            QFile f(AppDir + QStringLiteral("tmp/backup.tmp"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The backup is a version 4.00 song file: bytes 1 to 24 hold the header text after its
            // length byte.
            EXPECT_EQ(f.read(25).mid(1), QByteArray("FICHIER LYRABELLUM v4.00"));
        }
    }
    AppDir = savedAppDir;
}
