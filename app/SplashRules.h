#pragma once
// When the splash window hides and when it goes: it stays at least 4 seconds and until the main
// window's first activation allows it to close; then, hidden, it waits for the start sound: a
// jingle (StartingMusic 1) is given 11 seconds from the splash's creation, a sound of the
// user's (2) plays to its end, and with no sound (3) it goes at once.

#include <QString>
#include <cstdint>

struct TSplashStep {
    bool Hide = false;   // hide the window now
    bool Free = false;   // stop the timer and free the window now
};

// One timer tick. elapsedMs: time since the splash was created. A StartingMusic value outside
// 1..3 plays nothing and is treated as 3, so the window never waits for ever.
TSplashStep SplashTick(int startingMusic, bool mayClose, bool visible, bool soundEnded, int64_t elapsedMs);

// The version label at the top right: "v4.0 [c6]", or "v4.0.3" in the older build.
QString SplashVersionText();

// The sound file of StartingMusic (1 the jingle AppDir + "data/jingle.wav", 2 the user's file),
// empty for none. Whether it exists is the caller's check.
QString SplashSoundFile(int startingMusic, const QString& startingFile);
