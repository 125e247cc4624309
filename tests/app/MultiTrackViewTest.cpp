// The multitrack view as the program's own objects answer it, with nothing standing in: a song of
// three tracks (lead, bass, drums) opened in the main window, View > Multitrack View, a track
// unticked in the mixer's view column. What the print lays out (the cells of each bar, the line
// height, the header), what the mixer allows, where the cursor's track moves go, and the PDF and
// preview of the print.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "app/MainForm.h"
#include "app/MainWindowServicesImpl.h"
#include "app/SongSteps.h"
#include "midi/LB_Mix1Piste.h"
#include "midi/LB_MixCheckBox.h"
#include "midi/LB_MixLabel.h"
#include "midi/LB_MixTable.h"
#include "midi/cMidi.h"
#include "model/SongFileIO.h"
#include "render/PrintPreview.h"
#include "render/Printer.h"
#include "render/cAffichage.h"
#include "tests/app/AppFixture.h"
#include "tests/common/BandSong.h"
#include "tests/midi/MixerTestUtil.h"
#include "tests/render/InkBox.h"
#include "tests/render/PdfTools.h"
#include "tests/render/PrintFixture.h"
#include "tools/ToolWindows.h"

using namespace bandsong;

namespace {

constexpr int Lead = 1;
constexpr int Bass = 2;
constexpr int Drums = 3;

class MultiTrackViewTest : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        savedPrint_ = PrintSettings;
        savedChords_ = PrintChords;
        form = std::make_unique<TMainForm>();
        apptest::ShowMainWindow(*form);
        ASSERT_TRUE(SaveSongFile(*MakeBandSong(10), Path(QStringLiteral("band.lb4")), 406, false));
        Open();
        PrintSettings = PrintSettingsDefaults();
        PreparePrintMetrics();
    }

    void TearDown() override
    {
        PrintCanvas = nullptr;
        PrintDpiX = PrintDpiY = 0;
        PrintPageWidthPx = PrintPageHeightPx = 0;
        form.reset();
        PrintSettings = savedPrint_;
        PrintChords = savedChords_;
        AppFixture::TearDown();
    }

    // The song opened as the one named on the command line: every track shown in the multitrack
    // view, the cursor on the lead.
    void Open()
    {
        ASSERT_TRUE(OpenCommandLineSong(Path(QStringLiteral("band.lb4"))));
        song = CurrentSong.get();
        ASSERT_EQ(song->TrackCount, 3);
    }

    QAction* Action(const char* name) const { return form->Action(QString::fromLatin1(name)); }

    // A view command of the View menu, on or off.
    void SetView(const char* action, bool on)
    {
        QAction* a = Action(action);
        if (a->isChecked() != on)
            a->trigger();
        QApplication::processEvents();
        ASSERT_EQ(a->isChecked(), on) << action;
    }
    void SetMultiTrack(bool on) { SetView("Affichage_Vue_Multipiste", on); }

    // A click on a track's box of the mixer's view column.
    void ClickViewBox(int track)
    {
        TLB_Mix1Piste* row = form->TableMixage()->Row(track);
        ASSERT_NE(row, nullptr) << "the mixer shows track " << track;
        mixertest::Press(row->Box(mView), {4, 4});
        mixertest::Release(row->Box(mView), {4, 4});
        QApplication::processEvents();
    }
    bool ViewBoxTicked(int track) const { return form->TableMixage()->Row(track)->Box(mView)->Checked(); }
    // A click on a track's number in the mixer.
    void ClickTrackNumber(int track)
    {
        mixertest::Press(form->TableMixage()->Row(track)->Label(mNumPiste), {3, 3});
        QApplication::processEvents();
    }

    // The tracks whose cells the print lays out in each bar (the same for every bar: one list).
    std::vector<int> PrintedTracks() const
    {
        std::vector<int> first;
        for (cMesure* bar = song->FirstBar; bar; bar = bar->Next) {
            std::vector<int> tracks;
            for (cMesurePiste* c = FirstPrintedCell(*bar); c; c = NextPrintedCell(c))
                tracks.push_back(c->Piste->Number);
            if (bar == song->FirstBar)
                first = tracks;
            else if (tracks != first)
                return {-1};
        }
        return first;
    }

    // Lays the song out on an A4 page into the recording canvas: the string lines of page 1
    // grouped into tracks (their tops in pixels), and the texts.
    std::vector<std::vector<int>> PrintToCanvas()
    {
        canvas.Clear();
        printtest::UseRecordedPage(canvas, 210, 297, 600, 600);
        PrintCanvas = &canvas;
        const PrintRunResult run = RunPrintLayout(1, 1, 1, nullptr);
        PrintCanvas = nullptr;
        EXPECT_EQ(run.NextBar, song->BarCount + 1);
        // A string line is a black band as tall as the staff line weight, wider than a bar.
        const int weight = prt::Y(PrintSettings.Metrics.StaffLineWeight) + 1;
        std::set<int> tops;
        for (const CanvasCall& c : canvas.CallsOf(CanvasOp::FillRect))
            if (c.Rect().Bottom - c.Rect().Top == weight && c.Rect().Right - c.Rect().Left > prt::W(20))
                tops.insert(c.Rect().Top);
        const double gap = PrintSettings.Metrics.StringGap * PrintSettings.PxPerMm;
        std::vector<std::vector<int>> groups;
        for (int y : tops) {
            if (groups.empty() || std::abs(y - groups.back().back() - gap) > 1.5)
                groups.emplace_back();
            groups.back().push_back(y);
        }
        return groups;
    }

    bool Drew(const QString& text) const
    {
        const std::vector<QString> texts = canvas.Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    std::unique_ptr<TMainForm> form;
    cPartition* song = nullptr;
    RecordingCanvas canvas;

private:
    TZoneImpression savedPrint_;
    std::vector<TDiagramme> savedChords_;
};

} // namespace

TEST_F(MultiTrackViewTest, TheProgramsOwnObjectsAnswerTheNeighbourCalls)
{
    EXPECT_NE(dynamic_cast<TMainWindowServices*>(&MainWindow()), nullptr);
    EXPECT_EQ(&Midi(), static_cast<MidiServices*>(MidiEngine.get()));
    EXPECT_NE(dynamic_cast<TToolWindows*>(&Tools()), nullptr);
    EXPECT_EQ(dynamic_cast<NullScoreViewServices*>(&View()), nullptr);

    // The view's answers are the View menu's state.
    for (bool on : {true, false, true}) {
        SetMultiTrack(on);
        EXPECT_EQ(ScoreView->MultiTrack != 0, on);
        EXPECT_EQ(View().MultiTrack(), on);
        SetView("Affichage_StandardNotation", !on);
        EXPECT_EQ(ScoreView->ShowNotation != 0, !on);
        EXPECT_EQ(View().ShowNotation(), !on);
    }
}

TEST_F(MultiTrackViewTest, PrintLaysOutTheTracksShownInTheMultitrackViewElseTheCurrentTrack)
{
    SetView("Affichage_StandardNotation", false);
    const double lead = PrintTrackHeight(*song->TrackAt(Lead), false);
    const double bass = PrintTrackHeight(*song->TrackAt(Bass), false);
    const double drums = PrintTrackHeight(*song->TrackAt(Drums), false);
    struct Case {
        const char* name;
        bool multiTrack;
        int cursorTrack;
        bool bassShown;
        std::vector<int> printed;
        std::vector<size_t> strings;   // string lines of each track block, the first line of bars
        double lineHeight;
        const char* header;            // the track's name under the title, or none
    };
    const Case cases[] = {
        {"multitrack, every track shown", true, Lead, true, {Lead, Bass, Drums}, {6, 4, 6}, lead + bass + drums, nullptr},
        {"multitrack, the bass unticked", true, Lead, false, {Lead, Drums}, {6, 6}, lead + drums, nullptr},
        {"multitrack, cursor on the drums, the bass unticked", true, Drums, false, {Lead, Drums}, {6, 6}, lead + drums, nullptr},
        {"single track, the lead", false, Lead, true, {Lead}, {6}, lead, "(Lead)"},
        {"single track, the bass", false, Bass, true, {Bass}, {4}, bass, "(Bass)"},
        {"single track, the bass unticked in multitrack", false, Bass, false, {Bass}, {4}, bass, "(Bass)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        SetMultiTrack(true);
        if (!c.bassShown)
            ClickViewBox(Bass);
        ASSERT_EQ(song->TrackAt(Bass)->ShownInMultitrack, c.bassShown);
        SetMultiTrack(c.multiTrack);
        song->Navigate(1, 4, c.cursorTrack);
        ASSERT_EQ(song->Cursor.TrackNo, c.cursorTrack);
        ASSERT_EQ(song->TrackAt(Bass)->ShownInMultitrack, c.bassShown);

        EXPECT_EQ(PrintedTracks(), c.printed);
        const std::vector<std::vector<int>> groups = PrintToCanvas();
        ASSERT_EQ(groups.size(), 2 * c.strings.size()) << "two lines of bars";
        const std::vector<size_t> sizes = GroupSizes(groups);
        EXPECT_EQ(std::vector<size_t>(sizes.begin(), sizes.begin() + long(c.strings.size())), c.strings);
        const int lineHeight = groups[c.strings.size()].front() - groups.front().front();
        EXPECT_NEAR(lineHeight, c.lineHeight * PrintSettings.PxPerMm, 1.0);
        for (const char* name : {"(Lead)", "(Bass)", "(Drums)"})
            EXPECT_EQ(Drew(QString::fromLatin1(name)), c.header && QLatin1String(name) == QLatin1String(c.header)) << name;
        // The lead's capo is printed only when the lead alone is printed.
        EXPECT_EQ(Drew(QStringLiteral("Capo 2")), !c.multiTrack && c.cursorTrack == Lead);
    }
}

TEST_F(MultiTrackViewTest, MultitrackPrintGivesBeatsRoomInProportionToTheirLength)
{
    // The lead's first bar: a half note and two quarters; the drums keep four quarters.
    cMesurePiste& cell = *song->CellAt(1, Lead);
    cell.DeleteBeat(cell.Beat(2));
    cAccord& half = *cell.Beat(1);
    half.Duration = DurHalf;
    half.ComputeTicks(false);
    half.ApplyDurationToNotes();
    cell.CheckDuration();
    ASSERT_EQ(cell.BeatCount, 3);
    cMesure& bar = *song->BarAt(1);

    // Alone, the half note gets 1.5 times a quarter's room before the minimum widths; in the
    // multitrack view twice, whatever the proportion setting says.
    SetMultiTrack(false);
    MeasureBarPrint(bar);
    EXPECT_NEAR(bar.PrintBeatsWidth, 24.5, 1e-9);
    EXPECT_NEAR(cell.Beat(2)->PrintX, 10.5, 1e-9);
    SetMultiTrack(true);
    MeasureBarPrint(bar);
    EXPECT_NEAR(bar.PrintBeatsWidth, 28.0, 1e-9);
    EXPECT_NEAR(cell.Beat(2)->PrintX, 14.0, 1e-9);
}

TEST_F(MultiTrackViewTest, TheMixersViewColumnShowsAndHidesTracksOnlyInTheMultitrackView)
{
    SetMultiTrack(true);
    ASSERT_TRUE(InSet(form->TableMixage()->VisibleMix(), mView));
    ASSERT_EQ(ScoreView->VisibleTrackCount, 3);

    // The cursor's track cannot be unticked.
    ClickViewBox(Lead);
    EXPECT_TRUE(ViewBoxTicked(Lead));
    EXPECT_TRUE(song->TrackAt(Lead)->ShownInMultitrack);

    // Unticking the bass takes it out of the score: the drums come second in each line.
    ClickViewBox(Bass);
    EXPECT_FALSE(ViewBoxTicked(Bass));
    EXPECT_FALSE(song->TrackAt(Bass)->ShownInMultitrack);
    EXPECT_EQ(ScoreView->VisibleTrackCount, 2);
    EXPECT_EQ(song->TrackAt(Drums)->ShownRank, 2);
    EXPECT_EQ(song->TrackAt(Drums)->RowTop, ScreenSettings.RowHeight);
    EXPECT_FALSE(song->Modified);

    // A track not shown cannot be made current from the mixer; a shown one can.
    ClickTrackNumber(Bass);
    EXPECT_EQ(song->Cursor.TrackNo, Lead);
    ClickTrackNumber(Drums);
    EXPECT_EQ(song->Cursor.TrackNo, Drums);

    // Without the multitrack view every track can be made current, and the cursor's own view
    // box (the column is back when the view is) can then be unticked.
    SetMultiTrack(false);
    ClickTrackNumber(Bass);
    EXPECT_EQ(song->Cursor.TrackNo, Bass);
    ClickTrackNumber(Lead);
    ASSERT_EQ(song->Cursor.TrackNo, Lead);
    form->TableMixage()->SetVisibleMix(form->TableMixage()->VisibleMix() | MixBit(mView));
    ClickViewBox(Lead);
    EXPECT_FALSE(song->TrackAt(Lead)->ShownInMultitrack);
}

TEST_F(MultiTrackViewTest, TrackMovesInTheMultitrackViewGoToTheNearestShownTrack)
{
    struct Case {
        const char* action;
        int from;
        std::vector<int> hidden;
        bool multiTrack;
        int to;
    };
    const Case cases[] = {
        {"Track_GoToN", Lead, {Bass}, true, Drums},
        {"Track_GoToP", Drums, {Bass}, true, Lead},
        {"Track_First", Drums, {Lead}, true, Bass},
        {"Track_Last", Lead, {Drums}, true, Bass},
        {"Track_GoToN", Bass, {Drums}, true, Bass},   // nothing shown below: back up to the bass
        {"Track_GoToN", Lead, {Bass}, false, Bass},   // the single-track view reaches every track
        {"Track_GoToP", Drums, {Bass}, false, Bass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.action << " from " << c.from << (c.multiTrack ? " multitrack" : ""));
        Open();
        SetMultiTrack(true);
        song->Navigate(1, 4, c.from);
        for (int t : c.hidden)
            ClickViewBox(t);
        for (int t = 1; t <= 3; ++t)
            ASSERT_EQ(song->TrackAt(t)->ShownInMultitrack,
                      std::find(c.hidden.begin(), c.hidden.end(), t) == c.hidden.end()) << t;
        SetMultiTrack(c.multiTrack);
        ASSERT_EQ(song->Cursor.TrackNo, c.from);
        QAction* move = Action(c.action);
        ASSERT_TRUE(move->isEnabled());
        move->trigger();
        EXPECT_EQ(song->Cursor.TrackNo, c.to);
        EXPECT_EQ(song->Cursor.Cell, song->CellAt(song->Cursor.BarNo, c.to));
        EXPECT_EQ(form->TableMixage()->SelectedPiste(), c.to);
    }
}

TEST_F(MultiTrackViewTest, PdfAndPreviewOfTheBandWithTheBassUntickedHoldLeadAndDrums)
{
    using namespace pdftools;
    if (!HavePdfTools())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm, pdfinfo) are not installed";
    SetView("Affichage_StandardNotation", false);
    SetMultiTrack(true);
    ClickViewBox(Bass);
    ASSERT_FALSE(song->TrackAt(Bass)->ShownInMultitrack);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    const QString pdf = ArtefactDir() + QStringLiteral("/print-band-without-bass.pdf");
    QFile::remove(pdf);
    printer.setOutputFileName(pdf);
    ASSERT_EQ(PrintSongPages(printer, 0, 0), 1);
    ASSERT_EQ(PdfPageCount(pdf), 1);

    // The lead's and the drums' notes, not the bass's; no track name and no capo in the header.
    const QString text = PageText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Band Song"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::number(LeadFret))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::number(DrumsKey))) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::number(BassFret))) << text.toStdString();
    for (const char* absent : {"(Lead)", "(Bass)", "(Drums)", "Capo"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(absent))) << absent;

    // On the page: two lines of bars, each of the lead's and the drums' six strings.
    constexpr int dpi = 150;
    const QString prefix = ArtefactDir() + QStringLiteral("/print-band-without-bass");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, prefix});
    const QImage page(prefix + QStringLiteral("-1.png"));
    ASSERT_FALSE(page.isNull());
    const double gap = PrintSettings.Metrics.StringGap * dpi / 25.4;
    EXPECT_EQ(GroupSizes(StringLineGroups(page, gap)), (std::vector<size_t>{6, 6, 6, 6}));

    // The preview shows the same page.
    const QSizeF pageMm = PrinterPageMm(printer);
    PrintSettings.Zoom = 1.0;
    QImage preview(PreviewImageSize(PreviewPageSizePx(pageMm), 1.0), QImage::Format_RGB32);
    EXPECT_EQ(RenderPreviewPage(preview, pageMm, 1), 1);
    preview.save(ArtefactDir() + QStringLiteral("/print-band-without-bass-preview.png"));
    const double previewGap = PrintSettings.Metrics.StringGap * preview.width() / pageMm.width();
    const QImage inside = preview.copy(preview.rect().adjusted(2, 2, -2, -2));   // without the page's border
    EXPECT_EQ(GroupSizes(StringLineGroups(inside, previewGap)), (std::vector<size_t>{6, 6, 6, 6}));
}
