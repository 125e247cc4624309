#pragma once
// Fixture of the bar drawing tests: the factory screen layout and fonts, a settings object,
// fake neighbours (view controller, MIDI engine, main window, tool views), a song built in
// place as CurrentSong, a small layout of its bars and beats, and drawing into a recording
// canvas or into an image saved under artefacts/.
//
// The fake view controller runs the track-layout step with the geometry the view controller
// gives a track block (tablature above, notation staff below); the beams of the beats and
// their staff records are set by the tests themselves.

#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "render/BackingImage.h"
#include "render/BarDrawing.h"
#include "render/BarDrawingContext.h"
#include "render/BeamGrouping.h"
#include "render/MusicFont.h"
#include "render/PainterCanvas.h"
#include "render/RecordingCanvas.h"
#include "settings/FontHolders.h"
#include "settings/LanguageFile.h"
#include "settings/LayoutSettings.h"
#include "settings/Notation.h"
#include "settings/cConfig.h"
#include "tests/common/ServiceGuard.h"
#include "tests/model/ModelTestUtil.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace drawtest {

inline int Round(double v)
{
    return int(std::nearbyint(v));
}

// Track-block geometry of a track (what the view controller's track-layout step sets).
inline void TrackGeometry(const cPiste* track, bool showNotation)
{
    TParamEcran& p = ScreenSettings;
    const int strings = track ? track->StringCount : 6;
    p.TabAboveStaff = 1;
    p.TabBlockHeight = p.EspPortees + (showNotation ? 100 : 70);
    p.StaffBlockHeight = 80;
    p.TrackBlockHeight = p.TabBlockHeight + (showNotation ? p.StaffBlockHeight : 0);
    p.TabTop = Round(p.EspPortees / 2.0) + 20;
    p.TabBottom = p.TabTop + p.EspLignes * (strings - 1);
    p.TabRhythmY = p.TabBottom + 20;
    p.TabBelowY = p.TabBottom + 27;
    p.StaffTop = showNotation ? p.TabBlockHeight + 10 : 0;
    p.StaffBottom = p.StaffTop + 28;
    p.StaffStepBase = p.StaffTop + 133;
    p.RowHeight = p.TrackBlockHeight;
}

class FakeView : public NullScoreViewServices {
public:
    bool Notation = true;
    bool RealBeaming = false;   // beam with the view's beam grouping; else keep the beats' values
    int LayoutCalls = 0;
    std::vector<cMesurePiste*> Beamed;
    TBeamGroups Groups;
    void ComputeTrackLayout(cPiste* track) override
    {
        ++LayoutCalls;
        TrackGeometry(track, Notation);
    }
    void ApplyBeaming(cMesurePiste* cell) override
    {
        Beamed.push_back(cell);
        if (RealBeaming)
            ::ApplyBeaming(*cell, Groups);
    }
    bool ShowNotation() const override { return Notation; }
};

class FakeMidi : public NullMidiServices {
public:
    bool IsPlaying = false;
    bool Playing() const override { return IsPlaying; }
};

class FakeMainWindow : public NullMainWindowServices {
public:
    bool Exporting = false;
    QStringList VisibleToolbars;
    bool ExportBmpWindowOpen() const override { return Exporting; }
    bool ToolbarVisible(const QString& toolbar) const override { return VisibleToolbars.contains(toolbar); }
};

class FakeTools : public NullToolServices {
public:
    QStringList Calls;
    void UpdateFretBoardBeat() override { Calls << QStringLiteral("UpdateFretBoardBeat"); }
    void RefreshFretBoard() override { Calls << QStringLiteral("RefreshFretBoard"); }
    void UpdateKeyBoardBeat() override { Calls << QStringLiteral("UpdateKeyBoardBeat"); }
    void RefreshKeyBoard() override { Calls << QStringLiteral("RefreshKeyBoard"); }
};

// One staff record to put on a beat.
struct StaffNote {
    int Position;
    int String;
    int Accidental = 0;
    int Displaced = 0;
    int Grace = -1;
};

class DrawFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MusicFontRegistered() || RegisterMusicFont());
        savedScreen_ = ScreenSettings;
        savedFonts_ = std::make_unique<cFontHolders>(FontHolders);
        ScreenSettings = ScreenSettingsDefaults(false);
        ApplyConfigFonts();
        savedMessages_ = MessageTable;
        hadConfig_ = Config != nullptr;
        if (!Config)
            Config = std::make_unique<cConfig>();
        savedConfig_.NoteFollowingColor = Config->NoteFollowingColor;
        savedConfig_.NoteFollowingRectangle = Config->NoteFollowingRectangle;
        savedConfig_.NoteFollowingTriangle = Config->NoteFollowingTriangle;
        savedConfig_.ShowDynamic = Config->ShowDynamic;
        savedConfig_.ShowLetRingNotes = Config->ShowLetRingNotes;
        Config->NoteFollowingColor = false;
        Config->NoteFollowingRectangle = false;
        Config->NoteFollowingTriangle = false;
        Config->ShowDynamic = false;
        Config->ShowLetRingNotes = false;
        savedSong_ = std::move(CurrentSong);
        CurrentSong = std::make_unique<cPartition>();
        TrackGeometry(nullptr, view_.Notation);
    }

    void TearDown() override
    {
        CurrentSong = std::move(savedSong_);
        if (hadConfig_) {
            Config->NoteFollowingColor = savedConfig_.NoteFollowingColor;
            Config->NoteFollowingRectangle = savedConfig_.NoteFollowingRectangle;
            Config->NoteFollowingTriangle = savedConfig_.NoteFollowingTriangle;
            Config->ShowDynamic = savedConfig_.ShowDynamic;
            Config->ShowLetRingNotes = savedConfig_.ShowLetRingNotes;
        } else {
            Config.reset();
        }
        MessageTable = savedMessages_;
        ScreenSettings = savedScreen_;
        FontHolders = *savedFonts_;
    }

    cPartition& Song() { return *CurrentSong; }

    // A song of one track (six strings in standard tuning unless told otherwise) and the given
    // number of 4/4 bars, each cell emptied of beats.
    cPiste& MakeSong(int bars, int strings = 6)
    {
        cPartition& song = Song();
        cPiste* track = song.InsertTrackBefore(nullptr);
        song.ResetTrack(track, false);
        track->StringCount = strings;
        track->Tuning = cPiste::StandardTuningOf(strings);
        cMesure* bar = nullptr;
        for (int i = 0; i < bars; ++i) {
            bar = song.InsertBarAfter(bar);
            song.ResetBarHeader(bar);
        }
        for (cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack)
            c->DeleteAllBeats();
        TrackGeometry(track, view_.Notation);
        return *track;
    }

    // Adds a track after the last one, with the same bars.
    cPiste& AddTrack(int strings = 6)
    {
        cPartition& song = Song();
        cPiste* track = song.InsertTrackAfter(song.LastTrack());
        song.ResetTrack(track, false);
        track->StringCount = strings;
        for (cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack)
            c->DeleteAllBeats();
        return *track;
    }

    cMesurePiste& Cell(int bar, int track = 1) { return *Song().CellAt(bar, track); }

    // Appends a beat of a duration; frets lists (string, fret) pairs of normal notes; with no
    // fret the beat stays empty unless made a rest.
    cAccord& Beat(cMesurePiste& cell, int8_t duration,
                  std::initializer_list<std::pair<int, int>> frets = {}, bool rest = false)
    {
        cAccord& beat = modeltest::AppendBeat(cell, duration);
        for (const auto& [s, f] : frets)
            modeltest::PutNote(beat, s, f);
        if (rest)
            beat.Status = BeatRest;
        cell.CheckDuration();
        return beat;
    }

    // Gives the beat staff records (lowest first).
    static void SetStaff(cAccord& beat, std::initializer_list<StaffNote> notes)
    {
        cStaffRecords& r = beat.EnsureStaff();
        r.Count = 0;
        for (const StaffNote& n : notes) {
            TNotePortee& t = r.Notes[size_t(r.Count++)];
            t = TNotePortee();
            t.StaffPosition = n.Position;
            t.String = n.String;
            t.DrawAccidental = n.Accidental;
            t.Displaced = n.Displaced;
            t.GraceStaffPosition = n.Grace;
        }
    }

    // Staff records of every beat of a cell from its notes, as the song computes them.
    void ComputeStaff(cMesurePiste& cell) { Song().ComputeStaffPositions(&cell); }

    // A plain layout: every beat `unit` pixels per quarter note (at least 20), bars side by
    // side from x = 0 with the fixed width of their header, stretch 1.
    void Layout(double unit = 40)
    {
        double x = 0;
        for (cMesure* bar = Song().FirstBar; bar; bar = bar->Next) {
            double width = 0;
            int header = 0;
            for (cMesurePiste* c = bar->FirstCell; c; c = c->NextInBar) {
                double r = 0;
                for (cAccord* b = c->FirstBeat; b; b = b->Next) {
                    b->LayoutX = Round(r);
                    r += std::max(20.0, unit * b->Ticks / 480.0);
                }
                width = std::max(width, r);
                header = std::max(header, c->TabHeaderWidth(view_.Notation));
            }
            bar->BeatsWidth = width;
            bar->FixedWidth = 23 + (bar->RepeatStart ? 10 : (bar->Prev ? 0 : 5))
                + (bar->RepeatClose > 0 ? 10 : 0) + header;
            bar->Stretch = 1.0;
            bar->PosX = x;
            bar->PosY = 0;
            bar->LineNo = 1;
            x += bar->BeatsWidth + bar->FixedWidth;
        }
    }

    // Puts the edit cursor on a beat and string (a negative string: on the staff).
    void CursorAt(int bar, int beat, int string, int track = 1)
    {
        cPartition& song = Song();
        song.Cursor.BarNo = bar;
        song.Cursor.TrackNo = track;
        song.Cursor.BeatNo = beat;
        song.Cursor.StringNo = string;
        song.Cursor.Cell = song.CellAt(bar, track);
        song.Cursor.Beat = song.Cursor.Cell ? song.Cursor.Cell->Beat(beat) : nullptr;
        song.Cursor.Note = song.Cursor.Beat && string > 0 ? song.Cursor.Beat->Note(string) : &song.ScratchNote;
    }

    // The cursor somewhere no test looks.
    void CursorAway() { Song().Cursor = TCurseur(); }

    // Draws one cell into the recording canvas (cleared first).
    const std::vector<CanvasCall>& Record(cMesurePiste& cell, int xo = 0)
    {
        rec_.Clear();
        DrawBarTrack(rec_, cell, xo);
        return rec_.Calls();
    }

    // The context the drawing builds for a cell, after the track-layout step.
    std::unique_ptr<bardraw::BarDrawContext> Context(cMesurePiste& cell, Canvas& canvas)
    {
        view_.ComputeTrackLayout(cell.Piste);
        return std::make_unique<bardraw::BarDrawContext>(canvas, cell, 0);
    }

    // Paints every cell of a track the way the view does in page mode into a new image of
    // the given width and one track block high.
    QImage Paint(int track = 1, int width = 0)
    {
        cPiste* t = Song().TrackAt(track);
        TrackGeometry(t, view_.Notation);
        if (width <= 0) {
            const cMesure* last = Song().LastBar();
            width = Round(last->PosX + last->FixedWidth + last->BeatsWidth * last->Stretch)
                + ScreenSettings.MargeGaucheLignes + ScreenSettings.MargeDroiteLignes + 2;
        }
        const int height = ScreenSettings.TrackBlockHeight;
        QImage image = NewCanvasImage(width + 1, height + 1, Qt::white);
        {
            PainterCanvas canvas(&image);
            ClearViewBitmap(canvas, width + 1, height + 1);
            DrawTrackLines(canvas, width + 1, *t->FirstCell, 0);
            for (cMesurePiste* c = t->FirstCell; c; c = c->NextInTrack)
                DrawBarTrack(canvas, *c, 0);
        }
        return image;
    }

    // Saves an image as artefacts/draw-<name>.png under the working directory, and a copy
    // three times as large (pixels kept sharp) as draw-<name>-x3.png for looking at.
    static void SaveArtefact(const QImage& image, const QString& name)
    {
        QDir().mkpath(QStringLiteral("artefacts"));
        image.save(QStringLiteral("artefacts/draw-") + name + QStringLiteral(".png"));
        image.scaled(image.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .save(QStringLiteral("artefacts/draw-") + name + QStringLiteral("-x3.png"));
    }

    // Calls of one kind with the given text.
    std::vector<CanvasCall> TextCalls(const QString& text) const
    {
        std::vector<CanvasCall> out;
        for (const CanvasCall& c : rec_.Calls())
            if (c.Op == CanvasOp::Text && c.Text == text)
                out.push_back(c);
        return out;
    }
    // The pixels set by the drawing, as points.
    std::vector<QPoint> PixelPoints() const
    {
        std::vector<QPoint> out;
        for (const CanvasCall& c : rec_.Calls())
            if (c.Op == CanvasOp::Pixel)
                out.push_back(c.Points.front());
        return out;
    }
    bool HasPixel(int x, int y) const
    {
        for (const QPoint& p : PixelPoints())
            if (p == QPoint(x, y))
                return true;
        return false;
    }
    bool HasLine(QPoint from, QPoint to) const
    {
        for (const CanvasCall& c : rec_.Calls())
            if (c.Op == CanvasOp::Line && c.Points.size() == 2 && c.Points[0] == from && c.Points[1] == to)
                return true;
        return false;
    }
    bool HasRect(CanvasOp op, CanvasRect r) const
    {
        for (const CanvasCall& c : rec_.Calls())
            if (c.Op == op && c.Rect() == r)
                return true;
        return false;
    }

    // Measures a text in a font the way the canvas does.
    static int Width(const QString& font, int size, unsigned style, const QString& text)
    {
        RecordingCanvas m;
        CanvasFont f;
        f.Name = font;
        f.Size = size;
        f.Style = style;
        m.SetFont(f);
        return m.TextWidth(text);
    }
    static int Height(const QString& font, int size, unsigned style, const QString& text)
    {
        RecordingCanvas m;
        CanvasFont f;
        f.Name = font;
        f.Size = size;
        f.Style = style;
        m.SetFont(f);
        return m.TextHeight(text);
    }

    FakeView view_;
    FakeMidi midi_;
    FakeMainWindow main_;
    FakeTools tools_;
    ScoreViewGuard viewGuard_{&view_};
    MidiGuard midiGuard_{&midi_};
    MainWindowGuard mainGuard_{&main_};
    ToolGuard toolGuard_{&tools_};
    RecordingCanvas rec_;

private:
    struct SavedConfig {
        bool NoteFollowingColor, NoteFollowingRectangle, NoteFollowingTriangle, ShowDynamic,
            ShowLetRingNotes;
    };
    TParamEcran savedScreen_;
    std::unique_ptr<cFontHolders> savedFonts_;
    QStringList savedMessages_;
    bool hadConfig_ = false;
    SavedConfig savedConfig_{};
    std::unique_ptr<cPartition> savedSong_;
};

} // namespace drawtest
