/*
 * Rules for the splash timer with no window state of their own: SplashTick turns flags and elapsed
 * time into hide and free decisions, and SplashSoundFile picks the sound to play.
 */
#include "app/SplashRules.h"

#include "platform/AppDir.h"
#include "platform/BuildVariant.h"

TSplashStep SplashTick(int startingMusic, bool mayClose, bool visible, bool soundEnded, int64_t elapsedMs)
{
    TSplashStep step;
    if (!mayClose)
        return step;
    if (visible && elapsedMs > 4000) {
        step.Hide = true;
        // The local copy is cleared so that the same tick can also free the window: with closing
        // allowed and StartingMusic 3, a tick at 4001 ms sets both Hide and Free.
        visible = false;
    }
    if (!visible) {
        switch (startingMusic) {
        case 1: step.Free = elapsedMs > 11000; break;
        case 2: step.Free = soundEnded; break;
        default: step.Free = true; break;
        }
    }
    return step;
}

QString SplashSoundFile(int startingMusic, const QString& startingFile)
{
    if (startingMusic == 1)
        return AppDir + QStringLiteral("data/jingle.wav");
    if (startingMusic == 2)
        return startingFile;
    return QString();
}

QString SplashVersionText()
{
    return OlderBuild() ? QStringLiteral("v4.0.3") : QStringLiteral("v4.0 [c6]");
}
