// Around the tablature: beat texts, chord names and diagrams, the mix-change mark, and the
// block below with lyrics, pick strokes and fingering.
#include "tests/render/DrawFixture.h"

using namespace drawtest;

namespace {

// Fixture for the texts drawn around one beat: each test builds the beat with OneBeat, attaches a
// text, diagram, mix event, lyrics or effects to it, then records the drawing of bar 1 and looks
// for the matching canvas calls.
class DrawTexts : public DrawFixture {
protected:
    // Builds a one-bar song with a single whole-note beat holding one note on string 1, fret 0. It
    // lays the song out so DrawnX is set, and moves the cursor away before handing back the beat
    // for the test to decorate.
    cAccord& OneBeat()
    {
        MakeSong(1);
        cAccord& a = Beat(Cell(1), DurWhole, {{1, 0}});
        Layout();
        CursorAway();
        return a;
    }
    // Height of "A" in Small Fonts size 7; lyric lines are stacked ha - 1 apart, as the
    // expectations below show.
    static int LyricsHeight() { return Height(QStringLiteral("Small Fonts"), 7, 0, QStringLiteral("A")); }
};

} // namespace

TEST_F(DrawTexts, BeatTextStandsAboveTheTablatureInItsFontAndTheBadBarColour)
{
    cAccord& a = OneBeat();
    a.Texte = std::make_unique<cTexte>();
    a.Texte->SetText(QStringLiteral("Intro"));
    Record(Cell(1));
    auto texts = TextCalls(QStringLiteral("Intro"));
    ASSERT_EQ(texts.size(), 1u);
    // The text's origin is 3 left of the beat and EspTexte + 6 above the top of the tablature.
    EXPECT_EQ(texts[0].Points[0], QPoint(a.DrawnX - 3, ScreenSettings.TabTop - ScreenSettings.EspTexte - 6));
    EXPECT_EQ(texts[0].Font.Style, unsigned(FontItalic));
    EXPECT_EQ(texts[0].Font.Color, FontHolders.Find(QStringLiteral("FontTxt"))->Color());

    // A bar that is not full draws its beat text in ColBadBar instead of the text font's colour.
    Cell(1).Full = false;
    ScreenSettings.ColBadBar = RGBColor(0, 0, 200);
    Record(Cell(1));
    EXPECT_EQ(TextCalls(QStringLiteral("Intro")).at(0).Font.Color, QColor(0, 0, 200));

    // With AffTxt off no text call is made at all.
    ScreenSettings.AffTxt = false;
    Record(Cell(1));
    EXPECT_TRUE(TextCalls(QStringLiteral("Intro")).empty());
}

TEST_F(DrawTexts, ChordNameAndDiagramFollowTheDisplayOptions)
{
    // Each row gives the display options and diagram data, then whether a separate name line and a
    // diagram grid are expected; root 12 is the rootless case.
    struct Case {
        const char* name;
        bool affDiag;
        bool affNames;
        int root;
        bool strings;     // frets drawn in
        int typeDiag;
        bool nameLine;    // the separate name above the tablature
        bool diagram;
    };
    const Case cases[] = {
        {"diagram with name", true, true, 0, true, 3, false, true},
        {"names only", false, true, 0, true, 3, true, false},
        {"nothing", false, false, 0, true, 3, false, false},
        {"rootless without strings", true, true, 12, false, 3, true, false},
        {"rootless with strings", true, true, 12, true, 1, false, true},
        {"root without strings", true, true, 2, false, 2, false, true},
        {"unknown diagram type", true, true, 0, true, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentSong = std::make_unique<cPartition>();
        cAccord& a = OneBeat();
        ScreenSettings.AffDiag = c.affDiag;
        ScreenSettings.AffChordsName = c.affNames;
        ScreenSettings.TypeDiag = c.typeDiag;
        a.Diagramme = std::make_unique<cDiagramme>();
        TDiagramme& d = a.Diagramme->Record;
        d.Name = QStringLiteral("Am7");
        d.Root = int8_t(c.root);
        if (c.strings)
            d.Frets = {0, 1, 0, 2, 0, -1, -1};
        Record(Cell(1));
        const int x = a.DrawnX;
        const TParamEcran& p = ScreenSettings;
        const auto names = TextCalls(QStringLiteral("Am7"));
        bool nameLine = false;
        for (const CanvasCall& n : names)
            if (n.Points[0] == QPoint(x - 3, p.TabTop - p.EspNomAc - 7)) {
                nameLine = true;
                EXPECT_EQ(n.Font.Color, FontHolders.Find(QStringLiteral("FontAcc"))->Color());
            }
        EXPECT_EQ(nameLine, c.nameLine);
        // The diagram's top fret line.
        QPoint from, to;
        // The grid's size and offset depend on TypeDiag: type 1 spans 36 pixels (string gap 7)
        // from x - 19, type 2 spans 31 from x - 16, and any other type is checked at type 3's
        // place, 26 wide from x - 13. The "unknown diagram type" row (4) therefore looks at type
        // 3's line and expects none.
        if (c.typeDiag == 1) {
            from = QPoint(x - 17 - 2, p.TabTop - p.EspDiagAc - 27 - 12);
            to = from + QPoint(5 * 7 + 1, 0);
        } else if (c.typeDiag == 2) {
            from = QPoint(x - 15 - 1, p.TabTop - p.EspDiagAc - 27 - 7);
            to = from + QPoint(5 * 6 + 1, 0);
        } else {
            from = QPoint(x - 13, p.TabTop - p.EspDiagAc - 29);
            to = from + QPoint(5 * 5 + 1, 0);
        }
        EXPECT_EQ(HasLine(from, to), c.diagram);
        // With the diagram shown and names on, the painter writes the name under it.
        EXPECT_EQ(names.size(), size_t(c.nameLine) + size_t(c.diagram && c.affNames));
    }
}

TEST_F(DrawTexts, MixChangeMarkIsRedWhateverTheColours)
{
    cAccord& a = OneBeat();
    a.MixEvent = std::make_unique<cTableMixEvent>();
    ScreenSettings.ColEff = RGBColor(0, 128, 0);
    // Green ColEff and a bar that is not full are set so the test shows neither colour reaches the
    // mark: the 4 by 4 box, 16 to 20 above TabTop, stays solid red.
    Cell(1).Full = false;
    Record(Cell(1));
    const int x = a.DrawnX;
    const int t = ScreenSettings.TabTop;
    bool found = false;
    for (const CanvasCall& r : rec_.CallsOf(CanvasOp::Rectangle))
        if (r.Rect() == CanvasRect{x - 2, t - 20, x + 2, t - 16}) {
            found = true;
            EXPECT_EQ(r.Brush.Color, QColor(255, 0, 0));
            EXPECT_EQ(r.Pen.Color, QColor(255, 0, 0));
            EXPECT_EQ(r.Brush.Style, BrushStyle::Solid);
        }
    EXPECT_TRUE(found);
}

TEST_F(DrawTexts, LyricsLinesAndThePickStrokeBelowThem)
{
    const int ha = LyricsHeight();
    struct Case {
        const char* name;
        std::vector<std::pair<int, QString>> lines;   // line number, syllable
        int strokeTop;                                 // relative to TabBelowY
    };
    const Case cases[] = {
        {"no lyrics", {}, 5},
        {"lines 1 and 3", {{1, "Hel-"}, {3, "lo"}}, 2 * (ha - 1) + ha - 1 + 5},
        {"line 5", {{5, "end"}}, 5 * (ha - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentSong = std::make_unique<cPartition>();
        cAccord& a = OneBeat();
        for (const auto& [line, text] : c.lines)
            a.SetLyricsSyllable(line, text);
        a.Effets = std::make_unique<cEffets_Accord>();
        a.Effets->PickStroke = 2;
        Record(Cell(1));
        // The lyric and stroke column is one pixel left of the beat's drawn x.
        const int px = a.DrawnX - 1;
        const int y0 = ScreenSettings.TabBelowY;
        for (const auto& [line, text] : c.lines) {
            const auto t = TextCalls(text);
            ASSERT_EQ(t.size(), 1u) << text.toStdString();
            // Line n is drawn (n - 1) * (ha - 1) + 2 below TabBelowY, 3 left of the column.
            EXPECT_EQ(t[0].Points[0], QPoint(px - 3, y0 + (line - 1) * (ha - 1) + 2));
        }
        const int y = y0 + c.strokeTop;
        const std::vector<QPoint> down{QPoint(px - 4, y + 4), QPoint(px, y), QPoint(px + 5, y + 5)};
        int strokes = 0;
        for (const CanvasCall& call : rec_.CallsOf(CanvasOp::Polyline))
            if (call.Points == down)
                ++strokes;
        // PickStroke 2 draws exactly one polyline with these three points, the middle one highest.
        EXPECT_EQ(strokes, 1);
    }
}

TEST_F(DrawTexts, OnlyTheFirstPlusOfASyllableBecomesASpace)
{
    cAccord& a = OneBeat();
    a.SetLyricsSyllable(2, QStringLiteral("a+b+c"));
    Record(Cell(1));
    // "a+b+c" reaches the canvas as "a b+c".
    EXPECT_EQ(TextCalls(QStringLiteral("a b+c")).size(), 1u);
}

TEST_F(DrawTexts, FingeringCirclesAndLettersStackUnderThePickStroke)
{
    MakeSong(1);
    cAccord& a = Beat(Cell(1), DurWhole, {{1, 0}, {3, 2}, {4, 2}});
    // Left fingers 0 and 2 give two circled marks, "T" and "2". Right fingers 1 and 3 give the
    // letters "I" and "A".
    a.Note(1)->LeftFinger = 0;
    a.Note(3)->LeftFinger = 2;
    a.Note(1)->RightFinger = 1;
    a.Note(4)->RightFinger = 3;
    a.Effets = std::make_unique<cEffets_Accord>();
    a.Effets->PickStroke = 1;
    Layout();
    CursorAway();
    Record(Cell(1));
    const int px = a.DrawnX - 1;
    // PickStroke 1 draws the opposite shape at TabBelowY + 5, with the middle point lowest, and it
    // is the last polyline recorded.
    int y = ScreenSettings.TabBelowY + 5;
    const std::vector<QPoint> up{QPoint(px - 4, y + 1), QPoint(px, y + 5), QPoint(px + 5, y)};
    ASSERT_FALSE(rec_.CallsOf(CanvasOp::Polyline).empty());
    EXPECT_EQ(rec_.CallsOf(CanvasOp::Polyline).back().Points, up);
    // The circles start 8 below the stroke, each 11 high and 12 apart.
    y += 8;
    const auto ellipses = rec_.CallsOf(CanvasOp::Ellipse);
    ASSERT_EQ(ellipses.size(), 2u);
    EXPECT_EQ(ellipses[0].Rect(), (CanvasRect{px - 5, y, px + 6, y + 11}));
    EXPECT_EQ(ellipses[1].Rect(), (CanvasRect{px - 5, y + 12, px + 6, y + 23}));
    EXPECT_EQ(ellipses[0].Brush.Style, BrushStyle::Clear);
    // Centres a mark on the column: for "T" in a circle at top y, x is px - round(w / 2) and y is
    // y + 1 - round(h / 2) + 5.
    auto centred = [&](const QString& text, int top, int e) {
        const int w = Width(QStringLiteral("Small Fonts"), 6, 0, text);
        const int h = Height(QStringLiteral("Small Fonts"), 6, 0, text);
        return QPoint(px - Round(w / 2.0), top + e - Round(h / 2.0) + 5);
    };
    EXPECT_EQ(TextCalls(QStringLiteral("T")).at(0).Points[0], centred(QStringLiteral("T"), y, 1));
    EXPECT_EQ(TextCalls(QStringLiteral("2")).back().Points[0], centred(QStringLiteral("2"), y + 12, 0));
    // The right-finger letters follow the two circles (2 x 12 = 24) and are stacked 8 apart, in
    // ColEff's colour.
    y += 24;
    EXPECT_EQ(TextCalls(QStringLiteral("I")).at(0).Points[0], centred(QStringLiteral("I"), y, 0));
    EXPECT_EQ(TextCalls(QStringLiteral("A")).at(0).Points[0], centred(QStringLiteral("A"), y + 8, 0));
    EXPECT_EQ(TextCalls(QStringLiteral("A")).at(0).Font.Color, WinColorToQColor(ScreenSettings.ColEff));
}
