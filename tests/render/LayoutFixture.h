#pragma once
// Shared set-up of the score view tests: a current song built bar by bar, a fake paint box
// (size, scroll bars, keep-visible button, a canvas that records what is copied into it), a
// fake bar drawing that records its calls and stores the beats' drawn x as the real drawing
// does, and default screen settings, all put back after each test.

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/Globals.h"
#include "model/Services.h"
#include "model/Timing.h"
#include "model/cPartition.h"
#include "render/RecordingCanvas.h"
#include "render/ScorePaintBox.h"
#include "render/cAffichage.h"
#include "settings/LayoutSettings.h"
#include "settings/cConfig.h"
#include "tests/common/ServiceGuard.h"

namespace layouttest {

// A canvas whose calls end up in the paint box's log when it closes.
class LoggedCanvas : public RecordingCanvas {
public:
    explicit LoggedCanvas(std::vector<CanvasCall>& sink) : sink_(sink) {}
    ~LoggedCanvas() override { sink_.insert(sink_.end(), Calls().begin(), Calls().end()); }

private:
    std::vector<CanvasCall>& sink_;
};

class FakePaintBox : public ScorePaintBox {
public:
    int width = 800;
    int height = 600;
    int vPos = 0, vMax = 0, vLarge = 0;
    bool vEnabled = false;
    int hPos = 0, hMax = 0, hLarge = 0;
    bool hEnabled = false;
    bool keepVisible = true;
    int trackPanelHeight = -1;
    QImage exportImage;
    bool exportOpen = false;
    std::vector<CanvasCall> log;   // every call made on the paint box's canvases

    int Width() const override { return width; }
    int Height() const override { return height; }
    std::unique_ptr<Canvas> OpenCanvas() override { return std::make_unique<LoggedCanvas>(log); }
    int VerticalPosition() const override { return vPos; }
    int VerticalMaximum() const override { return vMax; }
    void SetVerticalPosition(int p) override { vPos = std::clamp(p, 0, std::max(0, vMax)); }
    void SetVerticalRange(int maximum, int largeChange, bool enabled) override
    {
        vMax = maximum;
        vLarge = largeChange;
        vEnabled = enabled;
        vPos = std::clamp(vPos, 0, std::max(0, vMax));
    }
    int HorizontalPosition() const override { return hPos; }
    int HorizontalMaximum() const override { return hMax; }
    void SetHorizontalPosition(int p) override { hPos = std::clamp(p, 0, std::max(0, hMax)); }
    void SetHorizontalRange(int maximum, int largeChange, bool enabled) override
    {
        hMax = maximum;
        hLarge = largeChange;
        hEnabled = enabled;
        hPos = std::clamp(hPos, 0, std::max(0, hMax));
    }
    bool KeepCurrentBarVisible() const override { return keepVisible; }
    void SetTrackPanelHeight(int h) override { trackPanelHeight = h; }
    QImage* ExportImage() override { return exportOpen ? &exportImage : nullptr; }

    // y of every image copied into the paint box, in order.
    std::vector<int> CopiedBlockTops() const
    {
        std::vector<int> tops;
        for (const CanvasCall& c : log)
            if (c.Op == CanvasOp::Image)
                tops.push_back(c.Points.at(0).y());
        return tops;
    }
};

struct DrawCall {
    std::string Kind;   // "clear", "lines", "linesToEnd", "bar", "below"
    int Bar = 0;
    int Track = 0;
    int Xo = 0;
    double Stretch = 0;
    int Y = 0;          // "below": the y passed
};

// Records the drawing calls; "bar" also stores every beat's drawn x as the bar drawing does
// (round(LayoutX x Stretch) + the beat-area start).
class RecordingDrawing : public ScoreDrawing {
public:
    std::vector<DrawCall>* calls;
    explicit RecordingDrawing(std::vector<DrawCall>* sink) : calls(sink) {}

    void ClearViewBitmap(DrawTarget&) override { calls->push_back({"clear"}); }
    void DrawTrackLines(DrawTarget&, cMesurePiste& cell, int xo) override
    {
        View().ComputeTrackLayout(cell.Piste);
        calls->push_back({"lines", cell.Mesure->Number, cell.Piste->Number, xo});
    }
    void DrawTrackLinesToEnd(DrawTarget&, cMesurePiste& cell, int xo) override
    {
        calls->push_back({"linesToEnd", cell.Mesure->Number, cell.Piste->Number, xo});
    }
    void DrawBarTrack(DrawTarget&, cMesurePiste& cell, int xo) override
    {
        const cMesure& bar = *cell.Mesure;
        int start = int(std::nearbyint(bar.PosX)) + ScreenSettings.MargeGaucheLignes + xo + 23;
        if (bar.RepeatStart)
            start += 10;
        else if (!bar.Prev)
            start += 5;
        start += cell.TabHeaderWidth(View().ShowNotation());
        for (cAccord* b = cell.FirstBeat; b; b = b->Next)
            b->DrawnX = int(std::nearbyint(b->LayoutX * bar.Stretch)) + start;
        calls->push_back({"bar", bar.Number, cell.Piste->Number, xo, bar.Stretch});
    }
    void ClearPaintBoxBelow(DrawTarget&, int y) override
    {
        DrawCall c{"below"};
        c.Y = y;
        calls->push_back(c);
    }
};

// A MIDI engine that only says whether it plays and records starts and stops.
struct FakeMidi : NullMidiServices {
    bool playing = false;
    int starts = 0;
    int stops = 0;
    int stopsWhilePlaying = 0;   // StopPlayback called with the flag still set
    int mixerSyncs = 0;
    bool Playing() const override { return playing; }
    void SetPlaying(bool p) override { playing = p; }
    void StartPlayback(cPartition&) override { ++starts; playing = true; }
    void StopPlayback() override
    {
        ++stops;
        stopsWhilePlaying += playing ? 1 : 0;
    }
    void MixTableSyncSelected() override { ++mixerSyncs; }
};

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedScreen_ = ScreenSettings;
        ScreenSettings = ScreenSettingsDefaults(false);
        ScreenSettings.RowHeight = 0;
        savedSong_ = std::move(CurrentSong);
        savedConfig_ = std::move(Config);
        view = std::make_unique<cAffichage>();
        view->SetPaintBox(&box);
        view->SetDrawing(std::make_unique<RecordingDrawing>(&drawn));
        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
        song = CurrentSong.get();
        drawn.clear();
    }

    void TearDown() override
    {
        CurrentSong = std::move(savedSong_);
        Config = std::move(savedConfig_);
        view.reset();
        ScreenSettings = savedScreen_;
    }

    // Appends bars up to `count` bars in all (each taking the previous bar's signature).
    void SetBarCount(int count)
    {
        while (song->BarCount < count) {
            cMesure* bar = song->InsertBarAfter(song->LastBar());
            ASSERT_NE(bar, nullptr);
            song->ResetBarHeader(bar);
        }
    }

    // Appends tracks up to `count` tracks in all; every new track gets six strings and one
    // empty beat per cell, and is not shown in the multitrack view.
    void SetTrackCount(int count)
    {
        while (song->TrackCount < count) {
            cPiste* track = song->InsertTrackAfter(song->LastTrack());
            ASSERT_NE(track, nullptr);
            song->ResetTrack(track, false);
            track->ShownInMultitrack = false;
            for (cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack)
                ClearCell(*c);
        }
    }

    // Gives the cell normal beats of the given duration codes (one note on string 1 each).
    static void SetBeats(cMesurePiste& cell, std::initializer_list<int> durations,
                         uint8_t status = BeatNormal)
    {
        cell.DeleteAllBeats();
        cAccord* last = nullptr;
        for (int d : durations) {
            cAccord* b = cell.InsertBeatAfter(last);
            cell.ResetBeat(*b, cell.Piste ? cell.Piste->StringCount : 6);
            b->Status = status;
            b->Duration = int8_t(d);
            b->Dotted = false;
            b->Tuplet = 1;
            b->ComputeTicks(false);
            if (status == BeatNormal && b->Note(1)) {
                b->Note(1)->Type = NoteNormal;
                b->Note(1)->Fret = 3;
            }
            last = b;
        }
        cell.CheckDuration();
    }

    // Every cell of every bar gets four quarters; the cursor, whose beats were replaced, is
    // put back on the first beat of bar 1 of track 1.
    void FillQuarters()
    {
        for (cMesure* b = song->FirstBar; b; b = b->Next)
            for (cMesurePiste* c = b->FirstCell; c; c = c->NextInBar)
                SetBeats(*c, {DurQuarter, DurQuarter, DurQuarter, DurQuarter});
        song->ResetCursor();
    }

    // An 800 x 600 view of `bars` bars of four quarters, the cursor on bar 1 of track 1.
    void QuarterBarsIn800x600(int bars)
    {
        box.width = 800;
        box.height = 600;
        SetBarCount(bars);
        FillQuarters();
        PutCursor(1, 1);
    }

    void PutCursor(int bar, int track, int beat = 1)
    {
        song->Cursor.TrackNo = track;
        song->Cursor.BarNo = bar;
        song->Cursor.Cell = song->CellAt(bar, track);
        song->SetCursorBeat(beat);
        song->SetCursorString(1);
    }

    std::vector<std::string> Kinds() const
    {
        std::vector<std::string> k;
        for (const DrawCall& c : drawn)
            k.push_back(c.Kind);
        return k;
    }

    std::vector<int> BarsDrawn() const
    {
        std::vector<int> bars;
        for (const DrawCall& c : drawn)
            if (c.Kind == "bar")
                bars.push_back(c.Bar);
        return bars;
    }

    FakePaintBox box;
    std::vector<DrawCall> drawn;
    std::unique_ptr<cAffichage> view;
    cPartition* song = nullptr;

private:
    TParamEcran savedScreen_;
    std::unique_ptr<cPartition> savedSong_;
    std::unique_ptr<cConfig> savedConfig_;
};

} // namespace layouttest
