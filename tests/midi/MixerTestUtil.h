#pragma once
// Shared pieces of the mixer tests: the English texts for the life of a test, mouse events sent
// to a widget, a virtual clock for the controls' press-and-hold repeat, and a rig that ties a
// mixer table to a song and an engine on a virtual-time library.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "EngineTestUtil.h"
#include "MidiFileTestUtil.h"
#include "midi/LB_Mix1Piste.h"
#include "midi/LB_MixTable.h"
#include "midi/uTableMixage.h"
#include "settings/LanguageFile.h"

namespace mixertest {

// The English texts of the MIDI tests, with the mixer's caption words.
class EnglishTexts {
public:
    EnglishTexts() : words_(MixWords())
    {
        MixWords() = {QStringLiteral("unknown"), QStringLiteral("no instrument list"), QStringLiteral("Drum Kit")};
    }
    ~EnglishTexts() { MixWords() = words_; }

private:
    miditest::EnglishTexts texts_;
    MixCaptionWords words_;
};

inline void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void Press(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(w, QEvent::MouseButtonPress, pos, button);
}
inline void Move(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(w, QEvent::MouseMove, pos, button);
}
inline void Release(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(w, QEvent::MouseButtonRelease, pos, button);
}

// Virtual time for a press-and-hold control: the control's repeat runs `interval()` ms between
// ticks; Run advances the clock by ms, firing every tick that falls due on the way.
class VirtualRepeat {
public:
    VirtualRepeat(std::function<int()> interval, std::function<void()> tick)
        : interval_(std::move(interval))
        , tick_(std::move(tick))
        , due_(interval_())
    {
    }
    void Run(int ms)
    {
        const int end = now_ + ms;
        while (due_ <= end) {
            now_ = due_;
            tick_();
            due_ = now_ + interval_();
        }
        now_ = end;
    }
    int Now() const { return now_; }

private:
    std::function<int()> interval_;
    std::function<void()> tick_;
    int now_ = 0;
    int due_;
};

// A recorded table action.
struct Act {
    int track;
    TMixList qui;
    TMixActionQuoi quoi;
    int valeur;
    bool operator==(const Act&) const = default;
};

// A view controller fake: the multitrack flag and what the binding asks of it.
struct MixView : NullScoreViewServices {
    bool multiTrack = false;
    int counted = 0;
    int forced = 0;
    std::vector<cPiste*> trackChanged;
    bool MultiTrack() const override { return multiTrack; }
    void CountVisibleTracks() override { ++counted; }
    void ForceRepaint() override { ++forced; }
    void TrackChanged(cPiste* t) override { trackChanged.push_back(t); }
};

// The engine on recording devices, a song of `tracks` tracks (track k on port 1, channels
// 2k - 1 and 2k), a 600 x 400 mixer table and the binding between them.
struct MixerRig {
    explicit MixerRig(int tracks = 3)
        : song(enginetest::MakeSong(2, tracks))
        , viewGuard(&view)
        , windowGuard(&window)
    {
        table.resize(900, 400);
        binding = std::make_unique<cTableMixage>(table, *rig.engine);
        binding->Song = [this] { return song.get(); };
        rig.engine->Mixer = binding.get();
        for (int port = 1; port <= 4; ++port)
            for (int ch = 1; ch <= 16; ++ch)
                song->Canal(port, ch) = {24, 13, 8, 0, 0, 0, 0, {}};
        binding->MixTableFill();
        table.show();
        song->Modified = false;
    }
    ~MixerRig() { rig.engine->Mixer = nullptr; }

    // Port 1 open and the engine marked playing: what the binding sends reaches recorder A.
    void Play()
    {
        rig.engine->CountPortTracks(*song);
        EXPECT_TRUE(rig.engine->OpenPorts());
        rig.engine->SetPlaying(true);
        rig.lib.StartSync(rig.engine->Sync);
    }
    std::vector<enginetest::EngineRig::Seen> Sent()
    {
        rig.lib.AdvanceClock(1000 * enginetest::kMs);
        return enginetest::EngineRig::Received(*rig.recorder);
    }

    enginetest::ConfigGuard config;
    EnglishTexts english;
    enginetest::EngineRig rig;
    std::unique_ptr<cPartition> song;
    MixView view;
    ScoreViewGuard viewGuard;
    enginetest::FakeMainWindow window;
    MainWindowGuard windowGuard;
    TLB_MixTable table;
    std::unique_ptr<cTableMixage> binding;
};

} // namespace mixertest
