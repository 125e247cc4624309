// The print drawing of page furniture, bar symbols, notes and rhythm, checked on a recording
// canvas: which texts and shapes each routine puts where.

#include "tests/render/PrintFixture.h"
#include "tests/render/PrintSample.h"
#include "tests/render/DrumGraceCases.h"

#include "render/BeamGrouping.h"
#include "render/MusicFont.h"
#include "render/PrintContext.h"
#include "render/PrintChords.h"
#include "render/PrintFurniture.h"
#include "render/PrintNotes.h"
#include "render/PrintRhythm.h"
#include "render/PrintSymbols.h"
#include "settings/Notation.h"
#include "tests/common/CaseNames.h"

#include <algorithm>
#include <functional>
#include <iterator>

using namespace printtest;

namespace {

// Shared fixture for the drawing tests below. It prepares an A4 page whose drawing calls are
// recorded, and it offers short ways to reach a cell and the filled rectangles. Most expectations
// measure from y = 50 mm, which is the CurY that SetUp leaves.
class PrintDrawTest : public PrintTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the page size, the recording and CurY set after it are not
        // overwritten.
        PrintTest::SetUp();
        UseA4();
        Record();
        // Margins as the page loop leaves them: layout millimetres.
        PrintSettings.CurY = 50;
    }

    // Dereferences the cell straight away, so the bar and track must exist. The defaults pick the
    // first cell, which is where most tests draw.
    cMesurePiste& Cell(int bar = 1, int track = 1) { return *song->CellAt(bar, track); }

    // Top of the cell of a text call whose text is `text` (the first one), or -1.
    int TextTop(const QString& text) const
    {
        // Scans the recorded text calls in drawing order and stops at the first one whose text
        // matches. Later duplicates are ignored.
        for (const CanvasCall& c : canvas.CallsOf(CanvasOp::Text))
            if (c.Text == text)
                return c.Points[0].y();
        // -1 cannot be a top found on the page, so a caller can tell "not drawn" apart from any
        // real y.
        return -1;
    }

    // Returns a copy of the recorded filled rectangles. The tests use these to count and measure
    // bar lines, stems, beams and ledger lines.
    std::vector<CanvasCall> Fills() const { return canvas.CallsOf(CanvasOp::FillRect); }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Page furniture

struct TuningCase {
    // Row label, passed to the failure message and used for the generated case name.
    const char* name;
    int strings;
    // Pitches from the first string to the last. Only the first `strings` entries are copied into
    // the track.
    std::vector<int> tuning;
    // Expected label texts in drawing order, one per string. An empty list means the routine draws
    // no label for that tuning.
    std::vector<QString> labels;
};

class PrintTuningLabelTest : public PrintTest, public ::testing::WithParamInterface<TuningCase> {};

// Checks which tunings get a label and that the names run down the page.
TEST_P(PrintTuningLabelTest, LabelLeftOfTheFirstBar)
{
    const TuningCase& c = GetParam();
    // A parameterised test does not use the PrintDrawTest fixture, so it repeats the page and
    // recording setup here.
    UseA4();
    Record();
    cPiste& track = *song->FirstTrack;
    track.StringCount = c.strings;
    for (size_t i = 0; i < c.tuning.size(); ++i)
        track.Tuning[i] = c.tuning[i];
    // Draws for the first cell at x 0, so only the tuning decides the outcome.
    DrawTuningLabel(*song->CellAt(1, 1), 0);
    EXPECT_EQ(Texts(), c.labels) << c.name;
    // Right-aligned 2 mm left of the line's start, one name per string line.
    const std::vector<CanvasCall> calls = canvas.CallsOf(CanvasOp::Text);
    // Each name must start lower than the one before, so the labels follow the string lines from
    // top to bottom.
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_GT(calls[i].Points[0].y(), calls[i - 1].Points[0].y());
}

// Standard guitar, baritone B and both bass tunings expect no label. Drop D, open G and the
// 5-string set with a low 18 expect a name on every string, including strings left at their usual
// pitch.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintTuningLabelTest,
    ::testing::Values(
        TuningCase{"standard guitar", 6, {64, 59, 55, 50, 45, 40}, {}},
        TuningCase{"drop D", 6, {64, 59, 55, 50, 45, 38}, {"E", "B", "G", "D", "A", "D"}},
        TuningCase{"baritone B", 6, {47, 43, 38, 33, 28, 23}, {}},
        TuningCase{"4-string bass", 4, {43, 38, 33, 28}, {}},
        TuningCase{"5-string bass", 5, {43, 38, 33, 28, 23}, {}},
        TuningCase{"bass tuning on 5 strings", 5, {43, 38, 33, 28, 18},
                   {"G", "D", "A", "E", "F#"}},
        TuningCase{"open G", 6, {62, 59, 55, 50, 43, 38}, {"D", "B", "G", "D", "G", "D"}}),
    RowNames());

TEST_F(PrintDrawTest, PitchNamesUseSharpsWithoutOctave)
{
    // Seeded with a marker so the test can show that an out-of-range pitch leaves the output
    // untouched.
    QString text = QStringLiteral("kept");
    // A negative pitch writes nothing, so "kept" must survive.
    PitchNoteName(-1, text);
    EXPECT_EQ(text, QStringLiteral("kept"));
    // Names depend only on pitch mod 12. For example 61 mod 12 = 1 gives "C#", 127 mod 12 = 7
    // gives "G" and 23 mod 12 = 11 gives "B". No octave digit appears, and black keys always take
    // the sharp name.
    const std::pair<int, const char*> rows[] = {{0, "C"}, {61, "C#"}, {64, "E"}, {23, "B"},
                                                {70, "A#"}, {127, "G"}};
    for (const auto& [pitch, name] : rows) {
        PitchNoteName(pitch, text);
        EXPECT_EQ(text, QString::fromLatin1(name)) << pitch;
    }
}

TEST_F(PrintDrawTest, HeaderShowsTitleTrackAuthorInstructionsAndCapo)
{
    cInformations& info = *song->Informations;
    info.Title = QStringLiteral("Title");
    info.Author = QStringLiteral("Author");
    info.Instructions = QStringLiteral("Slowly");
    info.TripletFeel = true;
    song->FirstTrack->Name = QStringLiteral("Lead");
    song->FirstTrack->Capo = 3;
    // Starts the header at the top margin of the page. Without this it would start at the 50 mm
    // left by SetUp.
    PrintSettings.CurY = PrintSettings.MargeHautePart;
    DrawPageHeader();
    // Expected order: title, track name in parentheses, author, instructions, the two texts of the
    // triplet-feel symbol, and finally the capo. "Capo 3" follows the symbol's "3", so the capo
    // number appears twice.
    EXPECT_EQ(Texts(), (std::vector<QString>{"Title", "(Lead)", "Author", "Slowly", "=", "3",
                                             "Capo 3"}));
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Ellipse).size(), 4u);   // the triplet symbol's heads
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Arc).size(), 1u);       // its bracket

    canvas.Clear();
    // With more than one track on the page, the track name and the capo are no longer expected.
    // With the triplet option also off, its texts, heads and bracket are gone as well, leaving
    // only the three song texts.
    view.multiTrack = true;
    PrintSettings.AffTriplet_Prt = false;
    DrawPageHeader();
    EXPECT_EQ(Texts(), (std::vector<QString>{"Title", "Author", "Slowly"}));
}

TEST_F(PrintDrawTest, FooterTextNamesTheTrackOnlyInSingleTrackView)
{
    song->Informations->Title = QStringLiteral("Song");
    song->FirstTrack->Name = QStringLiteral("Bass");
    // Format is title, then track name in parentheses, then " - " and the page number.
    EXPECT_EQ(PageFooterText(2), QStringLiteral("Song (Bass) - 2"));
    song->FirstTrack->Name.clear();
    // An empty track name drops the parentheses and their leading space entirely.
    EXPECT_EQ(PageFooterText(1), QStringLiteral("Song - 1"));
    song->FirstTrack->Name = QStringLiteral("Bass");
    view.multiTrack = true;
    // In multi-track view the name is left out even though it is set.
    EXPECT_EQ(PageFooterText(3), QStringLiteral("Song - 3"));
}

// ---------------------------------------------------------------------------------------------
// Bar symbols

TEST_F(PrintDrawTest, EndingLabels)
{
    // Loads the English strings, because the "to" in the ending label is a translated word.
    LoadEnglish();
    SetBarCount(4);
    // Bar 1 opens the repeat, and bars 2 and 3 both carry ending value 2. This gives the label
    // routine a section to count endings in.
    song->BarAt(1)->RepeatStart = true;
    song->BarAt(2)->AlternateEnding = 2;
    song->BarAt(3)->AlternateEnding = 2;
    // Bar 2 with ending number 1 prints just "1".
    EXPECT_EQ(EndingLabelPrint(2, 1), QStringLiteral("1"));
    // A second ending of a section played three times.
    EXPECT_EQ(EndingLabelPrint(3, 2), QStringLiteral("3 to 2"));
    // Once bar 2 holds ending 1, bar 3's ending 2 prints alone, without the "to" form.
    song->BarAt(2)->AlternateEnding = 1;
    EXPECT_EQ(EndingLabelPrint(3, 2), QStringLiteral("2"));

    // Draws bar 3's bracket with y at 50 and x at 0. The label text and two line segments are all
    // it should record.
    DrawEndingBracketPrint(Cell(3), 3, 2, 50, 0);
    EXPECT_EQ(Texts(), std::vector<QString>{"2"});
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Line).size(), 2u);   // up, then across
}

TEST_F(PrintDrawTest, ClosingRepeatCount)
{
    SetBarCount(2);
    // Runs a count of 1 and a count of 3. This shows that the times text appears only when the
    // count is above one.
    for (int count : {1, 3}) {
        canvas.Clear();
        // Sets the repeat count on the closing bar itself; that is where the repeat-sign routine
        // reads it.
        song->BarAt(2)->RepeatClose = uint8_t(count);
        DrawRepeatSignPrint(Cell(2), 2, 50, 40);
        EXPECT_EQ(canvas.CallsOf(CanvasOp::Ellipse).size(), 2u);
        // The two dots and the two bar lines are drawn the same way whatever the count.
        EXPECT_EQ(Fills().size(), 2u);   // thick and thin line
        if (count == 1)
            EXPECT_TRUE(Texts().empty());
        else
            EXPECT_EQ(Texts(), std::vector<QString>{"3x"});
    }
    // With the staff, two more dots.
    canvas.Clear();
    // Turning on staff notation adds the staff's pair of dots to the two on the tablature.
    view.notation = true;
    DrawRepeatSignPrint(Cell(1), 1, 50, 0);
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Ellipse).size(), 4u);
}

TEST_F(PrintDrawTest, BarLinesCoverTheLineArea)
{
    // The first call is a plain line at x 10 and adds one fill. The second call, with the flag
    // set, adds two fills at x 20, giving three in total.
    DrawBarLinePrint(Cell(), 1, 2, false, 50, 10);
    DrawBarLinePrint(Cell(), 2, 1, true, 50, 20);
    const std::vector<CanvasCall> f = Fills();
    ASSERT_EQ(f.size(), 3u);
    for (const CanvasCall& c : f) {
        // Every bar line spans the whole tablature area. It starts on the first string line at
        // Y(50) and ends on the sixth, five gaps of 2.75 mm lower (63.75 mm). The Bottom is one
        // unit past that.
        EXPECT_EQ(c.Rect().Top, prt::Y(50));
        EXPECT_EQ(c.Rect().Bottom, prt::Y(50 + 5 * 2.75) + 1);
    }
    EXPECT_EQ(f[0].Rect().Left, prt::X(10));
    // The thin line starts at x and is W(0.15) wide. Right and Bottom in the recorded rectangles
    // are one device unit past the computed edge.
    EXPECT_EQ(f[0].Rect().Right, prt::X(10) + prt::W(0.15) + 1);
    // The double bar ends on its x, with the thin stroke ending 1.3 mm to the left of it.
    EXPECT_EQ(f[1].Rect().Right, prt::X(20) + 1);
    EXPECT_EQ(f[2].Rect().Right, prt::X(20) - prt::W(1.3) + 1);
}

struct KeyCase {
    const char* name;
    int previousKey;
    int key;
    // Tuning of the lowest of six strings, which the clef choice reads. The cases use 40 and 28.
    int lowestString;     // tuning of the sixth string
    // A percussion track expects no clef or key characters at all.
    bool percussion;
    // Expected music-font texts in drawing order. They are compared as strings only.
    std::vector<QString> glyphs;
    // The centre of each expected text cell must lie within one device unit of Y(50 +
    // StaffPositionY(position)).
    std::vector<int> positions;   // staff positions of the key characters
};

class PrintKeySignatureTest : public PrintTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PrintKeySignatureTest, ClefAndKeySignature)
{
    const KeyCase& c = GetParam();
    UseA4();
    Record();
    view.notation = true;
    SetBarCount(2);
    // Sets the lowest string's tuning, which decides between the two clefs. The bass case moves
    // the expected positions.
    song->FirstTrack->Tuning[5] = c.lowestString;
    song->FirstTrack->Percussion = c.percussion;
    // Bar 1's key is the one being left. The key change is drawn for bar 2, where no clef is
    // expected.
    song->BarAt(1)->Key = int8_t(c.previousKey);
    song->BarAt(2)->Key = int8_t(c.key);
    const double y = 50;
    DrawClefKeyPrint(2, *song->CellAt(2, 1), y, 0);
    EXPECT_EQ(Texts(), c.glyphs) << c.name;
    const std::vector<CanvasCall> calls = canvas.CallsOf(CanvasOp::Text);
    ASSERT_EQ(calls.size(), c.positions.size());
    // A separate canvas with the same pixel density measures the text cells. The centres are then
    // found from heights, not from font metrics in the test.
    RecordingCanvas measure;
    measure.SetFontPixelsPerInch(canvas.FontPixelsPerInch());
    for (size_t i = 0; i < calls.size(); ++i) {
        measure.SetFont(calls[i].Font);
        const int centre = calls[i].Points[0].y() + measure.TextHeight(calls[i].Text) / 2;
        EXPECT_NEAR(centre, prt::Y(y + StaffPositionY(c.positions[i])), 1) << c.name << " " << i;
        // Characters step right by 2 mm from 3 mm: x = 3, 5, 7 mm for the first three.
        EXPECT_EQ(calls[i].Points[0].x(), prt::X(3.0 + 2.0 * double(i)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintKeySignatureTest,
    ::testing::Values(
        KeyCase{"three sharps to one flat", 3, -1, 40, false, {"E", "F", "F"}, {34, 37, 33}},
        KeyCase{"two flats to none", -2, 0, 40, false, {"F", "F"}, {34, 37}},
        KeyCase{"none to two sharps", 0, 2, 40, false, {"D", "D"}, {38, 35}},
        KeyCase{"bass: one sharp two lower", 0, 1, 28, false, {"D"}, {36}},
        KeyCase{"same key", 2, 2, 40, false, {}, {}},
        KeyCase{"percussion", 0, 2, 40, true, {}, {}}),
    RowNames());

TEST_F(PrintDrawTest, ClefOnlyInATracksFirstBar)
{
    view.notation = true;
    SetBarCount(2);
    // Bar 1 with key 0 draws only the clef text for the default tuning.
    DrawClefKeyPrint(1, Cell(1), 50, 0);
    EXPECT_EQ(Texts(), std::vector<QString>{":"});

    canvas.Clear();
    // A low sixth string gives a different clef character.
    song->FirstTrack->Tuning[5] = 28;   // bass range
    song->BarAt(1)->Key = 1;
    DrawClefKeyPrint(1, Cell(1), 50, 0);
    EXPECT_EQ(Texts(), (std::vector<QString>{";", "D"}));
    // The key signature starts 6.5 mm right of the clef.
    const std::vector<CanvasCall> calls = canvas.CallsOf(CanvasOp::Text);
    // The clef starts at 3 mm, so the key that follows it starts at 3 + 6.5 = 9.5 mm.
    EXPECT_EQ(calls[1].Points[0].x(), prt::X(9.5));

    canvas.Clear();
    // A percussion track still gets a clef in its first bar, a third character, but no key
    // signature.
    song->FirstTrack->Percussion = true;
    DrawClefKeyPrint(1, Cell(1), 50, 0);
    EXPECT_EQ(Texts(), std::vector<QString>{"]"});

    canvas.Clear();
    song->FirstTrack->Percussion = false;
    song->BarAt(2)->Key = 0;
    // Leaving bar 1's one-sharp key for key 0 in bar 2 draws one key character and no clef.
    DrawClefKeyPrint(2, Cell(2), 50, 0);
    EXPECT_EQ(Texts(), std::vector<QString>{"F"});   // no clef in bar 2

    canvas.Clear();
    view.notation = false;
    // With notation off, the routine records no call of any kind, not even a setup call.
    DrawClefKeyPrint(1, Cell(1), 50, 0);
    EXPECT_TRUE(canvas.Calls().empty());
}

TEST_F(PrintDrawTest, TimeSignatureDigitsOnTheTablatureQuarterLines)
{
    // The numerator and denominator are drawn as two separate texts, each stacked on the
    // tablature.
    DrawTimeSignaturePrint(Cell(), 1, 12, 8, 50, 0);
    EXPECT_EQ(Texts(), (std::vector<QString>{"12", "8"}));
    const std::vector<CanvasCall> calls = canvas.CallsOf(CanvasOp::Text);
    RecordingCanvas measure;
    measure.SetFontPixelsPerInch(canvas.FontPixelsPerInch());
    measure.SetFont(calls[0].Font);
    const int cx = calls[0].Points[0].x() + measure.TextWidth(calls[0].Text) / 2;
    // Bar 1 keeps room at its opening. The digits are centred 1.5 + 1.5 + 2 = 5 mm right of x 0.
    EXPECT_NEAR(cx, prt::X(1.5 + 1.5 + 2), 1);   // bar 1: after the opening room
    const int cy0 = calls[0].Points[0].y() + measure.TextHeight(calls[0].Text) / 2;
    const int cy1 = calls[1].Points[0].y() + measure.TextHeight(calls[1].Text) / 2;
    // The 13.75 mm line area splits into quarters of 3.4375 mm. The top digit is centred at 50 +
    // 5/4 × 2.75 = 53.44 mm and the bottom one at 50 + 15/4 × 2.75 = 60.31 mm.
    EXPECT_NEAR(cy0, prt::Y(50 + 5 / 4.0 * 2.75), 1);
    EXPECT_NEAR(cy1, prt::Y(50 + 15 / 4.0 * 2.75), 1);
}

// ---------------------------------------------------------------------------------------------
// Notes and effects

struct MarkCase {
    const char* name;
    // Mutates the single beat before the mark is read, so each case adds only the effects it
    // names.
    std::function<void(cAccord&)> setup;
    // Expected text for the one mark above the beat. An empty string means no mark.
    QString mark;
};

class PrintMarkTest : public PrintTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(PrintMarkTest, BeatMarkAboveTheTablature)
{
    const MarkCase& c = GetParam();
    // One beat on the first cell, holding a note on string 1 that the setups change.
    cAccord& beat = *SetBeats(*song->CellAt(1, 1), {{}})[0];
    c.setup(beat);
    EXPECT_EQ(BeatEffectMark(beat), c.mark) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintMarkTest,
    ::testing::Values(
        MarkCase{"none", [](cAccord&) {}, QString()},
        MarkCase{"accent", [](cAccord& b) { b.Note(1)->Accent = true; }, ">"},
        MarkCase{"natural harmonic", [](cAccord& b) { b.Note(1)->EnsureEffects().Harmonic = 1; },
                 "N.H."},
        MarkCase{"artificial harmonic 17",
                 [](cAccord& b) { b.Note(1)->EnsureEffects().Harmonic = 17; }, "A.H.7"},
        MarkCase{"harmonic and palm mute",
                 [](cAccord& b) {
                     b.Note(1)->EnsureEffects().Harmonic = 4;
                     b.Note(1)->EnsureEffects().PalmMute = true;
                 },
                 "P.M."},
        MarkCase{"accent and tapping",
                 [](cAccord& b) {
                     b.Note(1)->Accent = true;
                     b.Effets = std::make_unique<cEffets_Accord>();
                     b.Effets->TapSlapPop = 1;
                 },
                 "T"},
        MarkCase{"popping and fade in",
                 [](cAccord& b) {
                     b.Effets = std::make_unique<cEffets_Accord>();
                     b.Effets->TapSlapPop = 3;
                     b.Effets->FadeIn = true;
                 },
                 "<"},
        MarkCase{"accent on a dead note", [](cAccord& b) {
                     b.Note(1)->Type = NoteDead;
                     b.Note(1)->Accent = true;
                 },
                 QString()}),
    RowNames());

TEST_F(PrintDrawTest, NoteAndGraceTexts)
{
    // The beat's note on string 1 has fret 5. The trill, ghost and grace settings are then layered
    // onto it.
    cAccord& beat = *SetBeats(Cell(), {{}}, 5)[0];
    cNote& note = *beat.Note(1);
    EXPECT_EQ(PrintNoteText(note), QStringLiteral("5"));
    note.EnsureEffects().TrillFret = 7;
    // The trill fret follows in parentheses, and a ghost note puts its own fret in parentheses as
    // well.
    EXPECT_EQ(PrintNoteText(note), QStringLiteral("5(7)"));
    note.Ghost = true;
    EXPECT_EQ(PrintNoteText(note), QStringLiteral("(5)(7)"));

    note.Effects->GraceNote = std::make_unique<cEffet_Appogiature>();
    cEffet_Appogiature& grace = *note.Effects->GraceNote;
    grace.Fret = 3;
    grace.Dynamic = 6;
    // Dynamic 6 prints the grace fret plain, while dynamic 4 puts it in parentheses. A dead grace
    // note prints "x" whatever its dynamic.
    EXPECT_EQ(PrintGraceText(note), QStringLiteral("3"));
    grace.Dynamic = 4;
    EXPECT_EQ(PrintGraceText(note), QStringLiteral("(3)"));
    grace.Fret = cEffet_Appogiature::DeadNote;
    grace.Dynamic = 8;
    EXPECT_EQ(PrintGraceText(note), QStringLiteral("x"));

    // Drawn: the grace note left of the main note, both on white boxes breaking the line.
    note.Ghost = false;
    // Clears the ghost and the trill so that only the main fret and the grace text remain to be
    // drawn.
    note.Effects->TrillFret = -1;
    beat.PrintX = 20;
    DrawTabNotePrint(Cell(), beat, 1);
    // The main note is drawn first, then the grace note.
    EXPECT_EQ(Texts(), (std::vector<QString>{"5", "x"}));
    const std::vector<CanvasCall> calls = canvas.CallsOf(CanvasOp::Text);
    RecordingCanvas measure;
    measure.SetFontPixelsPerInch(canvas.FontPixelsPerInch());
    measure.SetFont(calls[1].Font);
    // The grace text must end at least 0.7 mm left of the beat's x, and use a smaller font than
    // the main note.
    EXPECT_LE(calls[1].Points[0].x() + measure.TextWidth(calls[1].Text), prt::X(20 - 0.7));
    EXPECT_LT(calls[1].Font.Size, calls[0].Font.Size);
    // One box behind each of the two texts.
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Rectangle).size(), 2u);
}

TEST_F(PrintDrawTest, TiesWithinALineAcrossLinesAndWithoutANote)
{
    SetBarCount(2);
    // Bar 1 holds a whole note on fret 5. Bar 2's whole note is marked as a tie, so its fret is
    // taken from the note before.
    cAccord& first = *SetBeats(Cell(1), {{DurWhole}}, 5)[0];
    cAccord& tied = *SetBeats(Cell(2), {{DurWhole}})[0];
    tied.Note(1)->Type = NoteTie;
    first.PrintX = 10;
    tied.PrintX = 40;

    // Same line: an arc under the string, no text.
    PrintLineStartBar = 1;
    DrawTabNotePrint(Cell(2), tied, 1);
    EXPECT_TRUE(Texts().empty());
    ASSERT_EQ(canvas.CallsOf(CanvasOp::Arc).size(), 1u);
    // The arc's bottom lies below the first string line at Y(50).
    EXPECT_GT(canvas.CallsOf(CanvasOp::Arc)[0].Rect().Bottom, prt::Y(50));

    // The tied-from note is on the previous line: the tied fret is shown in parentheses.
    canvas.Clear();
    // The line now starts at bar 2, so the tied-from note is not on it. The fret is repeated in
    // parentheses, without an arc.
    PrintLineStartBar = 2;
    DrawTabNotePrint(Cell(2), tied, 1);
    EXPECT_EQ(Texts(), std::vector<QString>{"(5)"});
    EXPECT_TRUE(canvas.CallsOf(CanvasOp::Arc).empty());

    // After a dead note, or with no note before it: "L".
    canvas.Clear();
    // A dead tied-from note and a missing one give the same "L" text.
    first.Note(1)->Type = NoteDead;
    DrawTabNotePrint(Cell(2), tied, 1);
    EXPECT_EQ(Texts(), std::vector<QString>{"L"});
    canvas.Clear();
    first.Note(1)->Type = NoteNone;
    DrawTabNotePrint(Cell(2), tied, 1);
    EXPECT_EQ(Texts(), std::vector<QString>{"L"});
}

TEST_F(PrintDrawTest, TieOnTheStaffOnlyForANoteWithAStaffRecord)
{
    // With notation on, the tie is drawn on the tablature, and also on the staff when a record
    // exists.
    view.notation = true;
    SetBarCount(2);
    cAccord& first = *SetBeats(Cell(1), {{DurWhole}}, 5)[0];
    cAccord& tied = *SetBeats(Cell(2), {{DurWhole}})[0];
    tied.Note(1)->Type = NoteTie;
    first.PrintX = 10;
    tied.PrintX = 40;
    DrawTabNotePrint(Cell(2), tied, 1);
    // With no staff record on the first beat, only the tablature arc is drawn.
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Arc).size(), 1u);

    canvas.Clear();
    // Gives the tied-from beat a staff record for string 1 at position 34. This is what adds the
    // second arc.
    cStaffRecords& st = first.EnsureStaff();
    st.Count = 1;
    st.Notes[0] = TNotePortee();
    st.Notes[0].String = 1;
    st.Notes[0].StaffPosition = 34;
    DrawTabNotePrint(Cell(2), tied, 1);
    const std::vector<CanvasCall> arcs = canvas.CallsOf(CanvasOp::Arc);
    ASSERT_EQ(arcs.size(), 2u);
    // The second arc sits just under the staff note, 40 + 4 mm under the first string.
    EXPECT_EQ(arcs[1].Rect().Bottom, prt::Y(50 + StaffPositionY(34) + 0.7));
}

TEST_F(PrintDrawTest, HammerOnAndPullOffLabels)
{
    std::vector<cAccord*> beats = SetBeats(Cell(), {{}, {}, {}}, 5);
    // Frets 5, 7, 2. Rising from 5 to 7 is labelled a hammer-on, and falling from 7 to 2 a
    // pull-off, though both notes carry the same Hammer flag.
    beats[1]->Note(1)->Fret = 7;
    beats[2]->Note(1)->Fret = 2;
    for (size_t i = 0; i < beats.size(); ++i)
        beats[i]->PrintX = 10.0 + 10 * double(i);
    beats[0]->Note(1)->EnsureEffects().Hammer = true;
    beats[1]->Note(1)->EnsureEffects().Hammer = true;
    DrawTabNotePrint(Cell(), *beats[0], 1);
    DrawTabNotePrint(Cell(), *beats[1], 1);
    // One label and one arc for each of the two drawn beats.
    EXPECT_EQ(CountText(QStringLiteral("H.O.")), 1);
    EXPECT_EQ(CountText(QStringLiteral("P.O.")), 1);
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Arc).size(), 2u);
}

TEST_F(PrintDrawTest, BendLabelAndReleaseArc)
{
    // A quarter and a half print as fractions, 100 prints as "Full", and values above a full step
    // print in steps: 150 prints "1.5" and 200 prints "2".
    EXPECT_EQ(BendValueLabel(25), QStringLiteral("1/4"));
    EXPECT_EQ(BendValueLabel(100), QStringLiteral("Full"));
    EXPECT_EQ(BendValueLabel(150), QStringLiteral("1.5"));
    EXPECT_EQ(BendValueLabel(200), QStringLiteral("2"));

    cAccord& beat = *SetBeats(Cell(), {{}}, 7)[0];
    beat.PrintX = 20;
    auto& bend = beat.Note(1)->EnsureEffects().Bend;
    bend = std::make_unique<cEffet_Bend>();
    // Type 1 draws one arc with its label. Type 2 adds a second arc, and the test's name calls
    // that the release.
    bend->Type = 1;
    bend->Value = 50;
    DrawTabNotePrint(Cell(), beat, 1);
    EXPECT_TRUE(Drew(QStringLiteral("1/2")));
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Arc).size(), 1u);
    canvas.Clear();
    bend->Type = 2;
    DrawTabNotePrint(Cell(), beat, 1);
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Arc).size(), 2u);
}

TEST_F(PrintDrawTest, TrillPrintsItsSignAndWaves)
{
    std::vector<cAccord*> beats = SetBeats(Cell(), {{}, {}}, 5);
    beats[0]->PrintX = 10;
    beats[1]->PrintX = 30;
    beats[0]->Note(1)->EnsureEffects().TrillFret = 7;
    // Draws the effects for the first beat only. The second beat exists to limit how far the waves
    // run.
    DrawBeatEffectsPrint(Cell(), *beats[0]);
    const std::vector<QString> texts = Texts();
    ASSERT_FALSE(texts.empty());
    // The trill sign comes first, then the repeated wave characters.
    EXPECT_EQ(texts.front(), QStringLiteral("\\"));
    const long waves = std::count(texts.begin(), texts.end(), QStringLiteral("Z"));
    EXPECT_GT(waves, 3);
    // Every wave ends before the next beat less 3 mm.
    for (const CanvasCall& c : canvas.CallsOf(CanvasOp::Text))
        EXPECT_LT(c.Points[0].x(), prt::X(27));
}

TEST_F(PrintDrawTest, LyricsReplaceTheirFirstPlus)
{
    cAccord& beat = *SetBeats(Cell(), {{}})[0];
    beat.SetLyricsSyllable(1, QStringLiteral("a+b+c"));
    beat.SetLyricsSyllable(3, QStringLiteral("la"));
    DrawLyricsPrint(Cell(), beat, 20);
    // Only the first "+" turns into a space. An empty line in between adds no text.
    EXPECT_EQ(Texts(), (std::vector<QString>{"a b+c", "la"}));
}

TEST_F(PrintDrawTest, FingeringUnderTheLyrics)
{
    cAccord& beat = *SetBeats(Cell(), {{}})[0];
    // Left finger 0 prints "T" and right finger 2 prints "M". Both belong to the string 1 note.
    beat.Note(1)->LeftFinger = 0;
    beat.Note(1)->RightFinger = 2;
    // String 2 has no note, so its finger is ignored.
    beat.Note(2)->LeftFinger = 3;   // no note on string 2: nothing
    DrawLyricsPrint(Cell(), beat, 20);
    EXPECT_EQ(Texts(), (std::vector<QString>{"T", "M"}));
    // One of the two finger texts is also circled.
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Ellipse).size(), 1u);
}

TEST_F(PrintDrawTest, RestsOnTablatureAndStaff)
{
    view.notation = true;
    std::vector<cAccord*> beats =
        SetBeats(Cell(), {{DurQuarter, false, 1, true}, {2, true, 1, true}, {DurHalf, false, 1, true}});
    // Each rest is drawn through the same note routine as a fretted beat.
    for (cAccord* b : beats)
        DrawTabNotePrint(Cell(), *b, 1);
    EXPECT_EQ(Texts(), (std::vector<QString>{"P", "P", "R", "R"}));
    // The half rest is a bar on each staff; the dotted sixteenth has two dots.
    EXPECT_EQ(Fills().size(), 2u);
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Ellipse).size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Chord diagrams

TEST_F(PrintDrawTest, DiagramTakesTheStringCountOfItsTrack)
{
    TDiagramme d;
    // Seven slots, with -1 for the ones not used. The track's string count decides how many are
    // drawn, whatever the slot values.
    d.Frets = {0, 1, 0, 2, -1, -1, -1};
    song->FirstTrack->StringCount = 4;
    // The draw uses x 100 and y 40 in absolute millimetres, not unit-scaled.
    DrawChordDiagramPrint(&Cell(), d, false, 40, 100);
    // Vertical lines: the four strings; r = 1.6 mm, shifted right by round(2 x 1.6 / 2) = 2 mm.
    std::vector<int> verticals;
    for (const CanvasCall& c : canvas.CallsOf(CanvasOp::Line))
        if (c.Points[0].x() == c.Points[1].x())
            verticals.push_back(c.Points[0].x());
    ASSERT_EQ(verticals.size(), 4u);
    EXPECT_EQ(verticals.front(), prt::AbsX(100 - 4 + 2));
    EXPECT_EQ(verticals.back(), prt::AbsX(100 - 4 + 2 + 3 * 1.6));

    canvas.Clear();
    song->FirstTrack->StringCount = 6;
    // The same frets with six strings give six string lines. So extra slots are read from the
    // track, not from the frets.
    DrawChordDiagramPrint(&Cell(), d, false, 40, 100);
    verticals.clear();
    for (const CanvasCall& c : canvas.CallsOf(CanvasOp::Line))
        if (c.Points[0].x() == c.Points[1].x())
            verticals.push_back(c.Points[0].x());
    EXPECT_EQ(verticals.size(), 6u);
}

TEST_F(PrintDrawTest, BarreHidesOnlyTheDotsItCovers)
{
    TDiagramme d;
    d.BaseFret = 3;
    // Strings 1, 2 and 6 lie under the barre at fret 3. Strings 3 to 5 on fret 5 keep their dots.
    d.Frets = {3, 3, 5, 5, 5, 3, -1};
    d.BarreCount = 1;
    d.BarreFrets[0] = 3;
    d.BarreFirstStrings[0] = 1;
    d.BarreLastStrings[0] = 6;
    d.Name = QStringLiteral("G");
    // Draws with names shown (true), so "G" appears after the base fret number.
    DrawChordDiagramPrint(&Cell(), d, true, 40, 100);
    // Three dots on fret 5 and the barre's two round ends; the barre itself a filled box.
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Ellipse).size(), 5u);
    EXPECT_EQ(Fills().size(), 1u);
    // Base fret number left of the grid, then the name.
    EXPECT_EQ(Texts(), (std::vector<QString>{"3", "G"}));
}

TEST_F(PrintDrawTest, ChordSizeScalesTheDiagram)
{
    // +40 doubles the diagram, -40 halves it and 0 leaves it at its normal size.
    EXPECT_DOUBLE_EQ(ChordSizeFactor(40), 2.0);
    EXPECT_DOUBLE_EQ(ChordSizeFactor(-40), 0.5);
    EXPECT_DOUBLE_EQ(ChordSizeFactor(0), 1.0);
    TDiagramme d;
    d.Frets = {0, 0, 0, 0, 0, 0, -1};
    PrintSettings.ChordSize_Prt = 40;
    DrawChordDiagramPrint(&Cell(), d, false, 40, 100);
    // Starts top far below any device y and bottom at 0, so the loop below tracks the extremes.
    int top = 1 << 30, bottom = 0;
    for (const CanvasCall& c : canvas.CallsOf(CanvasOp::Line))
        if (c.Points[0].x() == c.Points[1].x()) {
            top = std::min(top, c.Points[0].y());
            bottom = std::max(bottom, c.Points[1].y());
        }
    // At twice the size, the string lines span 5 × 3.2 = 16 mm, from 24 mm down to 40 mm. The
    // bottom is one unit past.
    EXPECT_EQ(top, prt::Y(40 - 5 * 3.2));
    EXPECT_EQ(bottom, prt::Y(40) + 1);
}

// ---------------------------------------------------------------------------------------------
// Rhythm

TEST_F(PrintDrawTest, TabStemBreaksAroundEveryFretNumber)
{
    cAccord& beat = *SetBeats(Cell(), {{}})[0];
    // No note on string 1. The notes sit on strings 2, 3 and 5, each showing fret 2.
    beat.Note(1)->Type = NoteNone;
    for (int s : {2, 3, 5}) {
        beat.Note(s)->Type = NoteNormal;
        beat.Note(s)->Fret = 2;
    }
    beat.PrintX = 20;
    DrawTabStemPrint(Cell(), beat);
    // Adjacent strings 2 and 3 leave no room between their numbers: the stem runs from under
    // string 3's number to over string 5's, then from under it to the rhythm line.
    const std::vector<CanvasCall> f = Fills();
    ASSERT_EQ(f.size(), 2u);
    // The rhythm baseline is 4 mm below the sixth string: 50 + 16.5 + 4 = 70.5 mm.
    const double rb = 50 + 6 * 2.75 + 4;
    EXPECT_EQ(f.back().Rect().Bottom, prt::Y(rb) + 1);
    EXPECT_GT(f[0].Rect().Top, prt::Y(50 + 2 * 2.75));     // below string 3's number
    EXPECT_LT(f[0].Rect().Bottom, prt::Y(50 + 4 * 2.75));  // above string 5's number
    EXPECT_GT(f[1].Rect().Top, prt::Y(50 + 4 * 2.75));
    // The stem is 0.15 mm wide and centred on the beat's x, so it starts 0.075 mm to the left.
    EXPECT_EQ(f[0].Rect().Left, prt::X(20 - 0.075));

    canvas.Clear();
    // A half note's stem is a single short piece, from 2 mm above the baseline (68.5 mm) down to
    // it.
    beat.Duration = DurHalf;
    DrawTabStemPrint(Cell(), beat);
    ASSERT_EQ(Fills().size(), 1u);
    EXPECT_EQ(Fills()[0].Rect().Top, prt::Y(rb - 2));

    canvas.Clear();
    // A whole note draws no stem.
    beat.Duration = DurWhole;
    DrawTabStemPrint(Cell(), beat);
    EXPECT_TRUE(Fills().empty());
}

TEST_F(PrintDrawTest, DottedEighthAndSixteenthShareOneBeamAndAStub)
{
    // A dotted eighth, a sixteenth, a quarter and a half. Only the first two share a beam.
    std::vector<cAccord*> beats = SetBeats(Cell(), {{1, true}, {2}, {DurQuarter}, {DurHalf}});
    TBeamGroups groups;
    // Beaming must run before drawing, because the beam routine reads the groups it leaves on the
    // beats.
    ApplyBeaming(Cell(), groups);
    beats[0]->PrintX = 10;
    beats[1]->PrintX = 20;
    DrawTabBeamsPrint(Cell(), *beats[0]);
    // Each call draws only what starts at its beat. The second call's stub comes after the first
    // call's beam.
    DrawTabBeamsPrint(Cell(), *beats[1]);
    const double rb = 50 + 6 * 2.75 + 4;
    const std::vector<CanvasCall> f = Fills();
    ASSERT_EQ(f.size(), 2u);
    // The beam from the eighth to the sixteenth on level 1, then the stub of level 2 to the left.
    EXPECT_EQ(f[0].Rect().Left, prt::X(10));
    // Level 1 is 0.5 mm above the baseline at 70.0 mm. Level 2 sits 1 mm higher at 69.0 mm, and
    // the stub starts 2 mm left of the sixteenth, at 18 mm.
    EXPECT_EQ(f[0].Rect().Top, prt::Y(rb - 0.5));
    EXPECT_EQ(f[1].Rect().Left, prt::X(18));
    EXPECT_EQ(f[1].Rect().Top, prt::Y(rb - 1.5));
    // The eighth's dot right of its stem, above its one beam.
    const std::vector<CanvasCall> dots = canvas.CallsOf(CanvasOp::Ellipse);
    ASSERT_EQ(dots.size(), 1u);
    // The dot is 0.5 mm wide, centred 1 mm right of the stem at 11 mm, and its top is at 69.0 mm.
    EXPECT_EQ(dots[0].Rect().Left, prt::X(11 - 0.25));
    EXPECT_EQ(dots[0].Rect().Top, prt::Y(rb - 0.25 - 1 - 0.25));
}

TEST_F(PrintDrawTest, TupletBracketsAndLoneNumbers)
{
    std::vector<cAccord*> beats = SetBeats(Cell(), {{1, false, 3}, {1, false, 3}, {1, false, 3},
                                                    {1, false, 3}, {1, false, 3}, {DurHalf}});
    for (size_t i = 0; i < beats.size(); ++i)
        beats[i]->PrintX = 10.0 + 5 * double(i);
    DrawTupletsPrint(Cell());
    // Three triplet eighths make 480 ticks: a bracket; the two left over show their number.
    EXPECT_EQ(Texts(), (std::vector<QString>{" 3 ", "3", "3"}));
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Polyline).size(), 1u);

    canvas.Clear();
    // Plain beats with no tuplet draw no call at all.
    SetBeats(Cell(), {{}, {}, {}, {}});
    DrawTupletsPrint(Cell());
    EXPECT_TRUE(canvas.Calls().empty());
}

namespace {

// Gives a beat staff records for its notes on these strings at these positions (lowest first).
void StaffRecords(cAccord& beat, std::initializer_list<std::pair<int, int>> stringAndPosition)
{
    // Replaces any earlier records rather than appending, because Count is reset first.
    cStaffRecords& st = beat.EnsureStaff();
    st.Count = 0;
    for (const auto& [string, position] : stringAndPosition) {
        TNotePortee& r = st.Notes[size_t(st.Count++)];
        r = TNotePortee();
        r.String = string;
        r.StaffPosition = position;
        // -1 means no grace head. Tests that want one set it after this call.
        r.GraceStaffPosition = -1;
    }
}

} // namespace

TEST_F(PrintDrawTest, LedgerLinesAboveAndBelowTheStaff)
{
    view.notation = true;
    cAccord& beat = *SetBeats(Cell(), {{}})[0];
    beat.PrintX = 20;
    // Position 44 is above the staff. Ledger lines are drawn at every even position from 40 up to
    // the note: 40, 42 and 44.
    StaffRecords(beat, {{1, 44}});
    DrawStaffHeadsPrint(Cell(), beat);
    EXPECT_EQ(Fills().size(), 3u);   // positions 40, 42, 44
    EXPECT_EQ(Texts(), std::vector<QString>{"B"});

    canvas.Clear();
    beat.Note(2)->Type = NoteNormal;
    // Positions 25 and 33 are given lowest first. Only 25 is below the staff, so it gets lines at
    // 28 and 26 but none at 24, which lies beyond it.
    StaffRecords(beat, {{2, 25}, {1, 33}});
    DrawStaffHeadsPrint(Cell(), beat);
    EXPECT_EQ(Fills().size(), 2u);   // positions 28 and 26
}

TEST_F(PrintDrawTest, GraceHeadOnTheStaffOnlyForAPitchedGraceNote)
{
    view.notation = true;
    cAccord& beat = *SetBeats(Cell(), {{}})[0];
    beat.PrintX = 20;
    StaffRecords(beat, {{1, 34}});
    // A pitched grace note is drawn at its own staff position, 33.
    beat.EnsureStaff().Notes[0].GraceStaffPosition = 33;
    auto& grace = beat.Note(1)->EnsureEffects().GraceNote;
    grace = std::make_unique<cEffet_Appogiature>();
    grace->Fret = 2;
    DrawStaffHeadsPrint(Cell(), beat);
    EXPECT_EQ(Texts(), (std::vector<QString>{"B", "G"}));

    canvas.Clear();
    // A dead grace note has no pitch, so no grace head is drawn even though the position is set.
    grace->Fret = cEffet_Appogiature::DeadNote;
    DrawStaffHeadsPrint(Cell(), beat);
    EXPECT_EQ(Texts(), std::vector<QString>{"B"});
}

// A printed bar of a drum track, its staff records computed as the print does: each grace
// head stands at the place of its own drum, just left of its note's head.
TEST_F(PrintDrawTest, DrumGraceHeadsStandAtTheirDrumBesideTheirNote)
{
    view.notation = true;
    cPiste& drums = *song->FirstTrack;
    drums.Percussion = true;
    // Every string tuned to 0, with the seventh slot unused. The drum pitch comes from each note's
    // fret.
    drums.Tuning = {0, 0, 0, 0, 0, 0, -1};
    const auto& cases = kDrumGraceCases;
    std::vector<cAccord*> beats = SetBeats(Cell(), {{}, {}, {}, {}});
    for (size_t i = 0; i < beats.size(); ++i) {
        cNote& note = *beats[i]->Note(1);
        // Each of the four beats takes one row of the case table: the note's fret is its drum key,
        // and the grace note's fret is another key.
        note.Fret = int8_t(cases[i].key);
        note.EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>();
        note.Effects->GraceNote->Fret = uint8_t(cases[i].graceKey);
        beats[i]->PrintX = 20.0 + 15 * double(i);
    }
    // The whole bar routine is used, so the staff records are computed by the print itself rather
    // than set by the test.
    DrawTrackBarPrint(Cell(), 1);

    std::vector<CanvasCall> heads, graces;
    for (const CanvasCall& t : canvas.CallsOf(CanvasOp::Text)) {
        // Skips texts in other fonts, so tablature numbers cannot be mistaken for heads.
        if (t.Font.Name != MusicFontFace)
            continue;
        if (t.Text == QStringLiteral("G"))
            graces.push_back(t);
        else if (t.Text == QStringLiteral("B") || t.Text == QStringLiteral("_"))
            heads.push_back(t);
    }
    ASSERT_EQ(heads.size(), std::size(cases));
    ASSERT_EQ(graces.size(), std::size(cases));
    // The device y of the middle of a text call's cell.
    const auto middle = [this](const CanvasCall& t) {
        // Sets the fixture's recording canvas font only to measure. All drawing has finished by
        // this point.
        canvas.SetFont(t.Font);
        return t.Points[0].y() + prt::Round(canvas.TextHeight(t.Text) / 2.0);
    };
    const auto placeY = [](int position) { return prt::Y(PrintSettings.CurY + StaffPositionY(position)); };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const DrumGraceCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each head and grace head is checked against the staff position of its own key.
        EXPECT_EQ(middle(heads[i]), placeY(DrumKeyStaffPosition(c.key, 0)));
        EXPECT_EQ(middle(graces[i]), placeY(DrumKeyStaffPosition(c.graceKey, 0)));
        // Left of its own note's head by less than 4 mm.
        const int gap = heads[i].Points[0].x() - graces[i].Points[0].x();
        EXPECT_GT(gap, 0);
        EXPECT_LT(gap, prt::W(4));
    }
}

TEST_F(PrintDrawTest, HeldUpperNoteTurnsTheStemsDownAndGetsItsOwnStem)
{
    view.notation = true;
    // Two eighths. The first beat also has an open note on string 2 below the held one.
    std::vector<cAccord*> beats = SetBeats(Cell(), {{1}, {1}});
    cAccord& held = *beats[0];
    held.Note(2)->Type = NoteNormal;
    held.Note(2)->Fret = 0;
    // The upper note (string 1) lasts a half note.
    held.Note(1)->OwnDuration = true;
    held.Note(1)->Duration = DurHalf;
    // 960 ticks, against the beat's 240, makes the upper note outlast its beat.
    held.Note(1)->Ticks = 960;
    StaffRecords(held, {{2, 30}, {1, 34}});
    StaffRecords(*beats[1], {{1, 32}});
    beats[0]->PrintX = 20;
    beats[1]->PrintX = 30;
    TBeamGroups groups;
    ApplyBeaming(Cell(), groups);
    DrawStaffRhythmPrint(Cell());
    EXPECT_EQ(beats[0]->StemDirection, 2);
    // The held note turns both beats' stems to direction 2, not only its own beat's.
    EXPECT_EQ(beats[1]->StemDirection, 2);
    // Two beat stems, the held note's own stem and the beam between the beats.
    EXPECT_EQ(Fills().size(), 4u);

    canvas.Clear();
    // Back to a plain eighth: direction 1 returns and the note's extra stem is gone, leaving three
    // fills.
    held.Note(1)->OwnDuration = false;
    held.Note(1)->Duration = 1;
    held.Note(1)->Ticks = 240;
    DrawStaffRhythmPrint(Cell());
    EXPECT_EQ(beats[0]->StemDirection, 1);
    EXPECT_EQ(Fills().size(), 3u);
}

TEST_F(PrintDrawTest, SingleEighthOnTheStaffGetsAFlag)
{
    view.notation = true;
    // An eighth then a quarter. A lone eighth has nothing to beam with.
    std::vector<cAccord*> beats = SetBeats(Cell(), {{1}, {DurQuarter}});
    StaffRecords(*beats[0], {{1, 32}});
    StaffRecords(*beats[1], {{1, 32}});
    beats[0]->PrintX = 20;
    beats[1]->PrintX = 30;
    TBeamGroups groups;
    ApplyBeaming(Cell(), groups);
    DrawStaffRhythmPrint(Cell());
    // The flag is drawn as a single text, and no beam rectangle is added.
    EXPECT_EQ(Texts(), std::vector<QString>{"H"});
    EXPECT_EQ(Fills().size(), 2u);   // two stems
}

// ---------------------------------------------------------------------------------------------
// The whole sample song

TEST_F(PrintDrawTest, EveryTextIsDrawnOnAClearOrWhiteBackground)
{
    // Runs the whole layout once with light blocks and once with black blocks, from fresh settings
    // each time.
    for (bool blackBlocks : {false, true}) {
        canvas.Clear();
        // A fresh Config stops the previous pass's setting from carrying over.
        Config = std::make_unique<cConfig>();
        Config->BlackBlocks = blackBlocks;
        view.notation = true;
        LoadEnglish();
        // Builds the sample song with the builder's count argument and lays out one page through
        // the full print loop.
        SampleSongBuilder(*song).Build(12);
        RunPrintLayout(0, 0, 1, nullptr);
        int texts = 0;
        for (const CanvasCall& c : canvas.CallsOf(CanvasOp::Text)) {
            ++texts;
            const bool clear = c.Brush.Style == BrushStyle::Clear;
            const bool white = c.Brush.Style == BrushStyle::Solid && c.Brush.Color == QColor(Qt::white);
            EXPECT_TRUE(clear || white) << c.Text.toStdString();
            // With black blocks, every text outside that one font must sit on white. Only that
            // font may keep a clear background.
            if (blackBlocks && c.Font.Name != QStringLiteral("Lyrabellum")) {
                EXPECT_TRUE(white) << c.Text.toStdString();
            }
        }
        // Guards against a layout that draws almost nothing and so passes trivially.
        EXPECT_GT(texts, 100);
    }
}
