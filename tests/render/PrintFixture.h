#pragma once
// Shared set-up of the print tests: a current song built bar by bar, the print settings at
// their factory values with the print metrics prepared, a fake view (multitrack and notation
// switches), a page of a chosen size and resolution, and a recording canvas; everything is put
// back after each test.

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/Globals.h"
#include "model/Services.h"
#include "model/Timing.h"
#include "model/cPartition.h"
#include "render/PrintLayout.h"
#include "render/RecordingCanvas.h"
#include "settings/LanguageFile.h"
#include "settings/LayoutSettings.h"
#include "settings/cConfig.h"
#include "tests/common/ServiceGuard.h"

namespace printtest {

struct FakeView : NullScoreViewServices {
    bool multiTrack = false;
    bool notation = false;
    bool MultiTrack() const override { return multiTrack; }
    bool ShowNotation() const override { return notation; }
};

// A page of w x h mm at the given resolution (dots per inch along each axis) as the print's
// page, its scale computed; the recording canvas measures its fonts at the vertical resolution.
inline void UseRecordedPage(RecordingCanvas& canvas, double wMm, double hMm, double dpiX, double dpiY)
{
    PrintPageWidthPx = int(std::nearbyint(wMm / 25.4 * dpiX));
    PrintPageHeightPx = int(std::nearbyint(hMm / 25.4 * dpiY));
    PrintDpiX = dpiX;
    PrintDpiY = dpiY;
    canvas.SetFontPixelsPerInch(int(std::nearbyint(dpiY)));
    ComputePrintScale();
}

struct BeatSpec {
    int duration = DurQuarter;
    bool dotted = false;
    int tuplet = 1;
    bool rest = false;
};

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedPrint_ = PrintSettings;
        PrintSettings = PrintSettingsDefaults();
        savedSong_ = std::move(CurrentSong);
        savedConfig_ = std::move(Config);
        savedChords_ = PrintChords;
        PrintChords.clear();
        savedLines_ = LanguageLines;
        savedTable_ = MessageTable;
        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
        song = CurrentSong.get();
        PreparePrintMetrics();
        PrintCanvas = nullptr;
        PrintLineStartBar = 1;
    }

    void TearDown() override
    {
        PrintCanvas = nullptr;
        PrintDpiX = PrintDpiY = 0;
        PrintPageWidthPx = PrintPageHeightPx = 0;
        CurrentSong = std::move(savedSong_);
        Config = std::move(savedConfig_);
        PrintChords = savedChords_;
        PrintSettings = savedPrint_;
        LanguageLines = savedLines_;
        MessageTable = savedTable_;
    }

    // The English language file and its message table.
    static void LoadEnglish()
    {
        ASSERT_TRUE(LoadLanguage(QStringLiteral("English")));
        BuildMessageTable();
    }

    // The fixture's recording canvas (when used) on a page of w x h mm.
    void UsePage(double wMm, double hMm, double dpiX = 600, double dpiY = 600)
    {
        UseRecordedPage(canvas, wMm, hMm, dpiX, dpiY);
    }
    void UseA4(double dpi = 600) { UsePage(210, 297, dpi, dpi); }

    void Record() { PrintCanvas = &canvas; }

    // Appends bars up to `count` bars in all.
    void SetBarCount(int count)
    {
        while (song->BarCount < count) {
            cMesure* bar = song->InsertBarAfter(song->LastBar());
            ASSERT_NE(bar, nullptr);
            song->ResetBarHeader(bar);
        }
    }

    // Appends tracks up to `count` tracks in all (six strings, shown in multitrack).
    void SetTrackCount(int count)
    {
        while (song->TrackCount < count) {
            cPiste* track = song->InsertTrackAfter(song->LastTrack());
            ASSERT_NE(track, nullptr);
            song->ResetTrack(track, false);
        }
    }

    // Gives a cell these beats: normal beats carry fret 3 on string 1 unless told otherwise.
    static std::vector<cAccord*> SetBeats(cMesurePiste& cell, std::initializer_list<BeatSpec> beats,
                                          int fret = 3)
    {
        std::vector<cAccord*> out;
        cell.DeleteAllBeats();
        cAccord* last = nullptr;
        for (const BeatSpec& s : beats) {
            cAccord* b = cell.InsertBeatAfter(last);
            cell.ResetBeat(*b, cell.Piste ? cell.Piste->StringCount : 6);
            b->Status = s.rest ? BeatRest : BeatNormal;
            b->Duration = int8_t(s.duration);
            b->Dotted = s.dotted;
            b->Tuplet = s.tuplet;
            b->ComputeTicks(false);
            b->ApplyDurationToNotes();
            if (!s.rest && b->Note(1)) {
                b->Note(1)->Type = NoteNormal;
                b->Note(1)->Fret = uint8_t(fret);
            }
            out.push_back(b);
            last = b;
        }
        cell.CheckDuration();
        return out;
    }

    // Four quarters in every cell of the song.
    void FillQuarters()
    {
        for (cMesure* b = song->FirstBar; b; b = b->Next)
            for (cMesurePiste* c = b->FirstCell; c; c = c->NextInBar)
                SetBeats(*c, {{}, {}, {}, {}});
    }

    // The texts drawn, in order.
    std::vector<QString> Texts() const { return canvas.Texts(); }
    bool Drew(const QString& text) const
    {
        for (const QString& t : canvas.Texts())
            if (t == text)
                return true;
        return false;
    }
    int CountText(const QString& text) const
    {
        int n = 0;
        for (const QString& t : canvas.Texts())
            n += t == text ? 1 : 0;
        return n;
    }

    RecordingCanvas canvas;
    FakeView view;
    ScoreViewGuard viewGuard{&view};
    cPartition* song = nullptr;

private:
    TZoneImpression savedPrint_;
    std::unique_ptr<cPartition> savedSong_;
    std::unique_ptr<cConfig> savedConfig_;
    std::vector<TDiagramme> savedChords_;
    QStringList savedLines_;
    QStringList savedTable_;
};

// A document that counts its sheets.
struct CountingDocument : PrintDocument {
    int newPages = 0;
    void NewPage() override { ++newPages; }
};

} // namespace printtest
