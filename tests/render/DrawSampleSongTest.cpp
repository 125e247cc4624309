// A sample song painted the way the view paints a line of bars: the picture is saved under
// artefacts/ and checked by its pixels (lines, bar lines, numbers, staff heads, stems and
// beams, the cursor box, the mix-change mark, the bad-bar colour).
#include "tests/render/DrawFixture.h"
#include "tests/render/InkBox.h"

using namespace drawtest;

namespace {

class DrawSampleSong : public DrawFixture {
protected:
    // Five bars of a guitar track in G major, with most of what the tablature and the staff
    // show; bar 4 does not add up.
    void BuildSong()
    {
        MakeSong(5);
        cPartition& song = Song();
        for (int b = 1; b <= 5; ++b)
            song.BarAt(b)->Key = 1;
        song.BarAt(2)->RepeatStart = true;
        song.BarAt(3)->RepeatClose = 2;
        song.BarAt(3)->AlternateEnding = 1;
        song.BarAt(4)->AlternateEnding = 2;
        song.BarAt(5)->Key = 0;
        song.BarAt(5)->Numerator = 3;
        song.BarAt(5)->DoubleBar = true;
        for (int b = 1; b <= 5; ++b)
            song.BarAt(b)->ComputeDuration();

        // Bar 1: a G chord with its diagram and a text, two beamed eighths with a hammer-on,
        // a bend, a rest.
        cAccord& g = Beat(Cell(1), DurQuarter, {{1, 3}, {2, 0}, {3, 0}, {4, 0}, {5, 2}, {6, 3}});
        g.Diagramme = std::make_unique<cDiagramme>();
        g.Diagramme->Record.Name = QStringLiteral("G");
        g.Diagramme->Record.Root = 7;
        g.Diagramme->Record.Frets = {3, 0, 0, 0, 2, 3, -1};
        g.Texte = std::make_unique<cTexte>();
        g.Texte->SetText(QStringLiteral("Intro"));
        cAccord& h1 = Beat(Cell(1), DurEighth, {{3, 2}});
        h1.Note(3)->EnsureEffects().Hammer = true;
        Beat(Cell(1), DurEighth, {{3, 4}});
        cAccord& bend = Beat(Cell(1), DurQuarter, {{2, 8}});
        bend.Note(2)->EnsureEffects().Bend = std::make_unique<cEffet_Bend>();
        bend.Note(2)->Effects->Bend->Type = 1;
        bend.Note(2)->Effects->Bend->Value = 100;
        Beat(Cell(1), DurQuarter, {}, true);

        // Bar 2: a triplet with a slide, a held half note with vibrato, lyrics.
        for (int f : {5, 7, 8}) {
            cAccord& t = Beat(Cell(2), DurEighth, {{1, f}});
            modeltest::SetDuration(t, DurEighth, false, 3);
            t.SetLyricsSyllable(1, f == 5 ? QStringLiteral("la") : QStringLiteral("-"));
        }
        Cell(2).FirstBeat->Note(1)->EnsureEffects().Slide = SlideShift;
        Beat(Cell(2), DurQuarter, {{2, 5}, {3, 5}});
        cAccord& held = Beat(Cell(2), DurHalf, {{1, 7}});
        held.Note(1)->EnsureEffects().Vibrato = true;
        Cell(2).CheckDuration();

        // Bar 3: a tie across the bar line, palm-muted sixteenths, a dotted quarter with a
        // natural harmonic, an eighth.
        cAccord& tie = Beat(Cell(3), DurQuarter, {{1, 0}});
        tie.Note(1)->Type = NoteTie;
        for (int f : {0, 3, 5, 3}) {
            cAccord& s = Beat(Cell(3), DurSixteenth, {{5, f}});
            s.Note(5)->EnsureEffects().PalmMute = true;
        }
        cAccord& harm = Beat(Cell(3), DurQuarter, {{3, 12}});
        modeltest::SetDuration(harm, DurQuarter, true);
        harm.Note(3)->EnsureEffects().Harmonic = 1;
        Beat(Cell(3), DurEighth, {{4, 2}});

        // Bar 4 (three quarters in 4/4): grace note, dead and ghost notes, trill, tremolo
        // picking, mix change, stroke and tapping.
        cAccord& q1 = Beat(Cell(4), DurQuarter, {{2, 3}, {3, 0}});
        q1.Note(2)->EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>();
        q1.Note(2)->Effects->GraceNote->Fret = 1;
        q1.Note(2)->Effects->GraceNote->Duration = 2;
        q1.Note(3)->Type = NoteDead;
        q1.MixEvent = std::make_unique<cTableMixEvent>();
        cAccord& q2 = Beat(Cell(4), DurQuarter, {{1, 7}, {2, 8}});
        q2.Note(2)->Ghost = true;
        q2.Note(1)->EnsureEffects().TrillFret = 9;
        q2.Effets = std::make_unique<cEffets_Accord>();
        q2.Effets->StrokeDown = 3;
        cAccord& q3 = Beat(Cell(4), DurQuarter, {{1, 5}});
        q3.Note(1)->EnsureEffects().TremoloPicking = 2;
        q3.Effets = std::make_unique<cEffets_Accord>();
        q3.Effets->TapSlapPop = 1;

        // Bar 5 (3/4, key of C): a dotted half chord with accents and fingering.
        cAccord& last = Beat(Cell(5), DurHalf, {{1, 0}, {2, 1}, {3, 0}, {4, 2}, {5, 3}});
        modeltest::SetDuration(last, DurHalf, true);
        last.Note(2)->Accent = true;
        last.Note(2)->LeftFinger = 1;
        last.Note(4)->LeftFinger = 2;
        last.Note(5)->LeftFinger = 3;
        last.Note(5)->RightFinger = 0;
        Cell(5).CheckDuration();

        for (int b = 1; b <= 5; ++b)
            ComputeStaff(Cell(b));
        Layout(44);
        CursorAt(3, 2, 5);
    }
};

} // namespace

TEST_F(DrawSampleSong, PaintedLineLooksLikeTablatureAndNotation)
{
    view_.RealBeaming = true;
    MessageTable << QStringLiteral("Repet-A=to");
    BuildSong();
    const QImage image = Paint();
    SaveArtefact(image, QStringLiteral("sample-song"));

    const TParamEcran& p = ScreenSettings;
    const QColor lines = WinColorToQColor(p.ColLines);
    auto barLeft = [this](int b) { return Round(Song().BarAt(b)->PosX) + ScreenSettings.MargeGaucheLignes; };

    // String and staff lines in the line colour, in a gap between beats.
    const int gapX = barLeft(2) - 3;
    for (int s = 0; s < 6; ++s)
        EXPECT_TRUE(SameColor(image.pixel(gapX, p.TabTop + 10 * s), lines)) << s;
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(SameColor(image.pixel(gapX, p.StaffTop + 7 * k), lines)) << k;

    // Bar lines run from the top string down to the bottom staff line.
    const int bx = barLeft(3);
    for (int y = p.TabTop; y <= p.StaffBottom; ++y)
        ASSERT_TRUE(SameColor(image.pixel(bx, y), Qt::black)) << y;
    EXPECT_FALSE(IsInk(image, bx, p.StaffBottom + 3));

    // Clef, key signature and time signature at the start.
    EXPECT_FALSE(InkBox(image, QRect(barLeft(1) + 5, p.StaffTop - 15, 40, 60)).isNull());
    EXPECT_FALSE(InkBox(image, QRect(barLeft(1) + 5, p.TabTop, 24, 50)).isNull());

    // Fret numbers: ink where the G chord's 3 on the top string stands.
    const cAccord& g = *Cell(1).FirstBeat;
    EXPECT_FALSE(InkBox(image, QRect(g.DrawnX - 4, p.TabTop - 5, 8, 10)).isNull());
    // Its chord diagram above the tablature.
    EXPECT_FALSE(InkBox(image, QRect(g.DrawnX - 13, p.TabTop - p.EspDiagAc - 29, 26, 26)).isNull());

    // Beamed eighths: a beam under the tablature joins their stems.
    const cAccord& e1 = *g.Next;
    const cAccord& e2 = *e1.Next;
    EXPECT_EQ(e1.BeamCount, 1);
    for (int x = e1.DrawnX; x < e2.DrawnX; ++x)
        ASSERT_TRUE(IsInk(image, x, p.TabRhythmY)) << x;
    // And on the staff, at the stem end stored for the group.
    EXPECT_EQ(e1.StemEnd, e2.StemEnd);
    const int beamY = e1.StemDirection == 1 ? e1.StemEnd + 1 : e1.StemEnd;
    const int sx1 = e1.StemDirection == 1 ? e1.DrawnX : e1.DrawnX - 6;
    const int sx2 = e1.StemDirection == 1 ? e2.DrawnX : e2.DrawnX - 6;
    for (int x = sx1; x <= sx2; ++x)
        ASSERT_TRUE(IsInk(image, x, beamY)) << x;

    // Staff noteheads where the staff records put them.
    for (int b = 1; b <= 5; ++b)
        for (const cAccord* beat = Cell(b).FirstBeat; beat; beat = beat->Next)
            for (int k = 1; k <= beat->StaffNoteCount(); ++k) {
                const TNotePortee& r = beat->StaffNote(k);
                // The head: black, hollow or a cross, around its step on its side of the stem.
                const int x = beat->DrawnX + (r.Displaced ? 0 : -6);
                const QRect head = InkBox(image, QRect(x, StaffStepY(r.StaffPosition) - 3, 8, 7));
                EXPECT_FALSE(head.isNull()) << "bar " << b << " beat " << beat->Number;
            }

    // The cursor box: yellow around the first sixteenth's 0 on string 5.
    const cAccord& cursorBeat = *Cell(3).Beat(2);
    int yellow = 0;
    for (int y = p.TabTop + 35; y < p.TabTop + 45; ++y)
        for (int x = cursorBeat.DrawnX - 8; x < cursorBeat.DrawnX + 8; ++x)
            if (SameColor(image.pixel(x, y), QColor(255, 255, 0)))
                ++yellow;
    EXPECT_GT(yellow, 10);

    // Bar 4 does not add up: its numbers are in the bad-bar colour; bar 3's are not.
    auto badPixels = [&](int bar) {
        int n = 0;
        const int from = barLeft(bar), to = bar == 5 ? image.width() : barLeft(bar + 1);
        for (int y = p.TabTop - 5; y <= p.TabBottom + 5; ++y)
            for (int x = from + 1; x < to; ++x)
                if (SameColor(image.pixel(x, y), WinColorToQColor(p.ColBadBar)))
                    ++n;
        return n;
    };
    EXPECT_GT(badPixels(4), 20);
    EXPECT_EQ(badPixels(3), 0);

    // The mix change: a red square above the first beat of bar 4.
    const cAccord& mix = *Cell(4).FirstBeat;
    for (int y = p.TabTop - 20; y < p.TabTop - 16; ++y)
        for (int x = mix.DrawnX - 2; x < mix.DrawnX + 2; ++x)
            EXPECT_TRUE(SameColor(image.pixel(x, y), QColor(255, 0, 0))) << x << "," << y;

    // The tie from bar 2 into bar 3 bends under the top string.
    const cAccord& tie = *Cell(3).FirstBeat;
    EXPECT_TRUE(IsInk(image, tie.DrawnX - 2, p.TabTop + 5));
}

TEST_F(DrawSampleSong, LinearModeScrollsTheSameDrawingLeft)
{
    view_.RealBeaming = true;
    BuildSong();
    const TParamEcran& p = ScreenSettings;
    const int width = 400;
    const int h = Round(Song().BarAt(3)->PosX);
    QImage page = NewCanvasImage(h + width, p.TrackBlockHeight + 1, Qt::white);
    QImage scrolled = NewCanvasImage(width, p.TrackBlockHeight + 1, Qt::white);
    for (auto [image, xo] : {std::pair<QImage*, int>{&page, 0}, std::pair<QImage*, int>{&scrolled, -h}}) {
        PainterCanvas canvas(image);
        ClearViewBitmap(canvas, image->width(), p.TrackBlockHeight + 1);
        DrawTrackLinesToEnd(canvas, image->width(), Cell(2), xo);
        DrawBarTrack(canvas, Cell(2), xo);   // the tie into bar 3 starts here
        DrawBarTrack(canvas, Cell(3), xo);
    }
    SaveArtefact(scrolled, QStringLiteral("linear-bar3"));
    // The bar drawn at -h is the bar drawn at 0 moved h pixels left.
    const int barWidth = Song().BarAt(3)->FixedWidth + Round(Song().BarAt(3)->BeatsWidth) + 20;
    int differences = 0;
    for (int y = 0; y < p.TrackBlockHeight; ++y)
        for (int x = 0; x < barWidth; ++x)
            if (page.pixel(x + h, y) != scrolled.pixel(x, y))
                ++differences;
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(Cell(3).FirstBeat->DrawnX + h, Round(Song().BarAt(3)->PosX) + p.MargeGaucheLignes + 23
                                                 + Cell(3).TabHeaderWidth(true) + Cell(3).FirstBeat->LayoutX);
}
