// The generated music font: every character the drawing uses is there, and the key symbols sit
// where the drawing code places them. Placement is checked by drawing the way the drawing code
// does (top-left of the text cell) and finding the ink.
#include "render/BackingImage.h"
#include "render/MusicFont.h"
#include "render/PainterCanvas.h"
#include "render/RecordingCanvas.h"
#include "tests/render/InkBox.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every character of the music font that the screen and print drawing use.
const QString DrawnCharacters = QStringLiteral(
    "0123456789"   // time-signature digits
    ":;]"          // treble, bass and percussion clefs
    "DEF"          // sharp, flat, natural
    "BA=CUV"       // heads: black, half, whole, dead, harmonic; natural-harmonic mark
    "^_`.ab"       // percussion heads
    "G"            // grace-note head
    "HIJKLMNO"     // flags on upward and downward stems
    "PQRST"        // rests, quarter to sixty-fourth
    "WXY"          // tremolo-picking slashes
    "Z[\\");       // vibrato, wide vibrato, trill sign

int Round(double v)
{
    return int(std::nearbyint(v));
}

class MusicFont : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RegisterMusicFont()) << MusicFontPath().toStdString(); }
};

// The screen staff of a track block: lines 7 px apart from StaffTop, staff step p at
// StaffStepY(p) (step 38 on the top line, 30 on the bottom line).
struct Staff {
    int Top = 40;
    int StepY(int p) const
    {
        const int base = Top + 133;
        return base - (7 * p) / 2 - (p % 2 != 0 ? 1 : 0);
    }
};

// Draws one text the way the drawing code does and returns the ink's box.
QRect Draw(int size, int x, int y, const QString& text, QSize imageSize = QSize(200, 200))
{
    QImage image = NewCanvasImage(imageSize.width(), imageSize.height(), Qt::white);
    {
        PainterCanvas canvas(&image);
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.SetFont(CanvasFont{MusicFontFace, size, 0, Qt::black});
        canvas.TextOut(x, y, text);
    }
    return InkBox(image);
}

int Height(int size)
{
    QImage image = NewCanvasImage(1, 1, Qt::white);
    PainterCanvas canvas(&image);
    canvas.SetFont(CanvasFont{MusicFontFace, size, 0, Qt::black});
    return canvas.TextHeight(QStringLiteral("B"));
}

int Width(int size, const QString& text)
{
    QImage image = NewCanvasImage(1, 1, Qt::white);
    PainterCanvas canvas(&image);
    canvas.SetFont(CanvasFont{MusicFontFace, size, 0, Qt::black});
    return canvas.TextWidth(text);
}

double CentreY(const QRect& r)
{
    return (r.top() + r.bottom() + 1) / 2.0;
}

double CentreX(const QRect& r)
{
    return (r.left() + r.right() + 1) / 2.0;
}

} // namespace

TEST_F(MusicFont, RegistersUnderItsFaceName)
{
    EXPECT_TRUE(MusicFontRegistered());
    EXPECT_TRUE(RegisterMusicFont());   // a second call only reports
    EXPECT_TRUE(QFontDatabase::families().contains(MusicFontFace));
    QFont font(MusicFontFace);
    font.setPixelSize(28);
    EXPECT_EQ(QFontInfo(font).family(), MusicFontFace);
}

TEST_F(MusicFont, HasAnOutlineForEveryCharacterTheDrawingUses)
{
    const QRawFont raw(MusicFontPath(), 28);
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName(), MusicFontFace);
    QFont font(MusicFontFace);
    font.setPixelSize(28);
    const QFontMetrics metrics(font);
    for (const QChar ch : DrawnCharacters) {
        EXPECT_TRUE(raw.supportsCharacter(ch)) << char(ch.unicode());
        EXPECT_TRUE(metrics.inFont(ch)) << char(ch.unicode());
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(ch));
        ASSERT_EQ(glyphs.size(), 1);
        ASSERT_NE(glyphs[0], 0u) << char(ch.unicode());
        const QRectF box = raw.pathForGlyph(glyphs[0]).boundingRect();
        EXPECT_GT(box.width(), 1.0) << char(ch.unicode());
        EXPECT_GT(box.height(), 1.0) << char(ch.unicode());
    }
}

TEST_F(MusicFont, TextCellIsSymmetricAroundTheBaseline)
{
    // With ascent = descent, y - round(h / 2) puts the baseline on y at every size used.
    for (int size : {16, 18, 19, 20, 21, 22, 23, 25, 28, 30}) {
        QFont font(MusicFontFace);
        font.setPixelSize(Round(size * 96.0 / 72));
        const QFontMetrics metrics(font);
        EXPECT_EQ(metrics.ascent(), metrics.descent()) << size;
    }
    // About 1.2 em each way: a flag written at an absolute top (the separate stems of held
    // notes) lands where the centred one does.
    EXPECT_EQ(Height(21), 68);
}

TEST_F(MusicFont, NoteHeadsSitOnTheirStaffStepLeftOfTheStem)
{
    const Staff staff;
    const int h = Height(21);
    const int x = 60;   // the beat's x, where an upward stem stands
    for (int p : {30, 31, 34, 38, 39, 26, 42}) {
        for (const QString& head : {QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C"),
                                   QStringLiteral("U")}) {
            const int y = staff.StepY(p);
            const QRect ink = Draw(21, x - 6, y - Round(h / 2.0) + 1, head);
            ASSERT_FALSE(ink.isNull());
            EXPECT_NEAR(CentreY(ink), y + 0.5, 1.0) << "step " << p;
            EXPECT_GE(ink.left(), x - 7);
            EXPECT_LE(ink.right(), x + 1) << head.toStdString();
            EXPECT_LE(ink.height(), 9);
        }
    }
    // The whole note, written 2 px further left, is centred where a black head is.
    const int y = staff.StepY(34);
    const QRect black = Draw(21, x - 6, y - Round(h / 2.0) + 1, QStringLiteral("B"));
    const QRect whole = Draw(21, x - 8, y - Round(h / 2.0) + 1, QStringLiteral("="));
    EXPECT_NEAR(CentreX(whole), CentreX(black), 1.0);
    EXPECT_NEAR(CentreY(whole), CentreY(black), 1.0);
    EXPECT_GT(whole.width(), black.width());
}

TEST_F(MusicFont, ClefsSitOnTheirLines)
{
    const Staff staff;
    const int h = Height(23);
    const int xs = 20;
    // Treble clef on the G line (d = 3): reaches above the staff and below it, curl on G.
    const QRect treble = Draw(23, xs + 4, staff.Top + 21 - Round(h / 2.0), QStringLiteral(":"));
    EXPECT_LT(treble.top(), staff.Top - 7);
    EXPECT_GT(treble.bottom(), staff.Top + 28 + 7);
    // Bass clef on the F line (d = 1): its top at the top line, its body above the bottom line.
    const QRect bass = Draw(23, xs + 4, staff.Top + 7 - Round(h / 2.0), QStringLiteral(";"));
    EXPECT_NEAR(bass.top(), staff.Top, 1);
    EXPECT_LT(bass.bottom(), staff.Top + 28);
    // Percussion clef centred on the middle line (d = 2).
    const QRect drums = Draw(23, xs + 4, staff.Top + 14 - Round(h / 2.0), QStringLiteral("]"));
    EXPECT_NEAR(CentreY(drums), staff.Top + 14.5, 1.0);
    // Every clef starts at its x and leaves room for the key signature, which starts
    // 2 + 18 + 6 px right of xs.
    for (const QRect& clef : {treble, bass, drums}) {
        EXPECT_NEAR(clef.left(), xs + 4, 1);
        EXPECT_LT(clef.right(), xs + 2 + 18 + 6);
    }
}

TEST_F(MusicFont, KeySignatureAccidentalsSitOnTheirStepsSixPixelsApart)
{
    const Staff staff;
    const int h = Height(19);
    const int sharps[] = {38, 35, 39, 36, 33, 37, 34};
    for (int i = 1; i <= 7; ++i) {
        const int y = staff.StepY(sharps[i - 1]);
        const int x = 40 + 6 * i;
        const QRect sharp = Draw(19, x, y - Round(h / 2.0), QStringLiteral("D"));
        EXPECT_NEAR(CentreY(sharp), y + 0.5, 1.0) << i;
        EXPECT_NEAR(sharp.left(), x, 1);
        EXPECT_LE(sharp.width(), 6) << "sharps 6 px apart must not run into each other";
        const QRect natural = Draw(19, x, y - Round(h / 2.0), QStringLiteral("F"));
        EXPECT_NEAR(CentreY(natural), y + 0.5, 1.0) << i;
    }
    // A flat's bowl is on its step: most of the flat lies above it.
    const int y = staff.StepY(34);
    const QRect flat = Draw(19, 50, y - Round(h / 2.0), QStringLiteral("E"));
    EXPECT_LT(flat.top(), y - 6);
    EXPECT_LE(flat.bottom(), y + 5);
}

TEST_F(MusicFont, StaffAccidentalEndsBeforeItsHead)
{
    const Staff staff;
    const int x = 80, dx = -6;
    const int y = staff.StepY(33);
    const QRect sharp = Draw(19, x + dx - 6, y - Round(Height(19) / 2.0) + 1, QStringLiteral("D"));
    const QRect head = Draw(21, x + dx, y - Round(Height(21) / 2.0) + 1, QStringLiteral("B"));
    EXPECT_LT(sharp.right(), head.left() + 1);
    EXPECT_NEAR(CentreY(sharp), CentreY(head), 1.0);
}

TEST_F(MusicFont, FlagsMeetTheEndOfTheirStem)
{
    const Staff staff;
    const int h = Height(21);
    const int sx = 70;
    const int e = 33;   // the staff step of the group's extreme note
    for (int d = 1; d <= 4; ++d) {
        // Upward stem: its top pixel is on row StaffStepY(e) - 21.
        const int a = staff.StepY(e) - 21;
        const QString up(QChar("HIJK"[d - 1]));
        const QRect upFlag = Draw(21, sx, a - 3 * d - Round(h / 2.0), up);
        EXPECT_NEAR(upFlag.top(), a, 1) << up.toStdString();
        EXPECT_NEAR(upFlag.left(), sx, 1);
        EXPECT_LT(upFlag.bottom(), staff.StepY(e)) << "the flag ends above the head's middle";
        // Downward stem: its lowest pixel is on row StaffStepY(e) + 25.
        const int b = staff.StepY(e) + 21;
        const QString down(QChar("LMNO"[d - 1]));
        const QRect downFlag = Draw(21, sx - 6, b + 3 * d - Round(h / 2.0), down);
        EXPECT_NEAR(downFlag.bottom(), staff.StepY(e) + 25, 1) << down.toStdString();
        EXPECT_NEAR(downFlag.left(), sx - 6, 1);
        // The separate downward stem of a held note ends 26 px below its step; its flag is
        // written at an absolute top.
        const int p = 35;
        const QRect held = Draw(21, sx - 6, staff.StepY(p) - 13 + 3 * d, down);
        EXPECT_NEAR(held.bottom(), staff.StepY(p) + 25, 1) << down.toStdString();
    }
}

TEST_F(MusicFont, PercussionAndGraceHeadsSitOnTheirSteps)
{
    const Staff staff;
    const int x = 60;
    for (const QString& head : {QStringLiteral("^"), QStringLiteral("_"), QStringLiteral("`"),
                               QStringLiteral(".")}) {
        const int y = staff.StepY(39);
        const QRect ink = Draw(21, x - 6, y - Round(Height(21) / 2.0) + 1, head);
        EXPECT_NEAR(CentreY(ink), y + 0.5, 1.0) << head.toStdString();
        EXPECT_LE(ink.right(), x + 1);
    }
    // "a" and "b" (20 pt) are written 1 px left and 2 px higher; the cross sits on the step
    // and the open or half-open mark above it.
    for (const QString& head : {QStringLiteral("a"), QStringLiteral("b")}) {
        const int y = staff.StepY(39);
        const QRect ink = Draw(20, x - 6 - 1, y - Round(Height(20) / 2.0) - 1, head);
        EXPECT_NEAR(ink.bottom(), y + 3, 1.5) << head.toStdString();
        EXPECT_LT(ink.top(), y - 6);
    }
    // The grace head (28 pt) is small and centred on its step.
    const int y = staff.StepY(36);
    const QRect grace = Draw(28, x - 14, y - Round(Height(28) / 2.0), QStringLiteral("G"));
    EXPECT_NEAR(CentreY(grace), y + 0.5, 1.0);
    EXPECT_LT(grace.width(), 7);
}

TEST_F(MusicFont, TimeSignatureDigitsAreCentredOnTheirPoint)
{
    // A six-string tablature with 10 px between strings: numerator on the quarter line.
    const int tabTop = 40, tabBottom = 90;
    const int xs = 20;
    const int yn = tabTop + Round((tabBottom - tabTop) / 4.0);
    const int yd = tabTop + Round(3 * (tabBottom - tabTop) / 4.0);
    const int h = Height(23);
    for (const QString& text : {QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("12")}) {
        const int w = Width(23, text);
        const QRect top = Draw(23, xs + 14 - Round(w / 2.0), yn - Round(h / 2.0), text);
        EXPECT_NEAR(CentreX(top), xs + 14, 1.5) << text.toStdString();
        EXPECT_NEAR(CentreY(top), yn, 1.0);
        const QRect bottom = Draw(23, xs + 14 - Round(w / 2.0), yd - Round(h / 2.0), text);
        EXPECT_LT(top.bottom(), bottom.top()) << "numerator and denominator do not touch";
    }
}

TEST_F(MusicFont, HarmonicMarksSitOnTheStringLeftOfTheFretNumber)
{
    const int y = 60;   // the string
    const int textLeft = 80;   // left edge of the fret number
    for (const QString& mark : {QStringLiteral("V"), QStringLiteral("U")}) {
        const QRect ink = Draw(19, textLeft - 8, y - Round(Height(19) / 2.0) + 1, mark);
        EXPECT_NEAR(CentreY(ink), y + 0.5, 1.0);
        EXPECT_LT(ink.right(), textLeft);
    }
}

TEST_F(MusicFont, PrintedQuarterRestStandsOnTheMiddleOfTheStaff)
{
    // On paper at 300 pixels per inch: the rest's cell is centred 2 mm above the middle line.
    const double pxPerMm = 300 / 25.4;
    QImage image = NewCanvasImage(200, 300, Qt::white);
    const int middle = Round(40 * pxPerMm / 2);
    {
        PainterCanvas canvas(&image);
        canvas.SetFontPixelsPerInch(300);
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.SetFont(CanvasFont{MusicFontFace, 22, 0, Qt::black});
        const int h = canvas.TextHeight(QStringLiteral("P"));
        canvas.TextOut(50, Round(middle - 2 * pxPerMm) - Round(h / 2.0), QStringLiteral("P"));
    }
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_LT(ink.top(), middle - 1.0 * pxPerMm);
    EXPECT_GT(ink.bottom(), middle + 1.0 * pxPerMm);
    EXPECT_LT(ink.height(), 4.5 * 2 * pxPerMm);
    EXPECT_NEAR(ink.left(), 50, 2);
}

TEST_F(MusicFont, RepeatedWavesJoinIntoOneLine)
{
    // Vibrato on paper: "Z" repeated; the ink has no gap along the line.
    QImage image = NewCanvasImage(400, 100, Qt::white);
    {
        PainterCanvas canvas(&image);
        canvas.SetFontPixelsPerInch(300);
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.SetFont(CanvasFont{MusicFontFace, 20, 0, Qt::black});
        canvas.TextOut(20, 50 - canvas.TextHeight(QStringLiteral("Z")) / 2, QStringLiteral("ZZZZ"));
    }
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isNull());
    for (int x = ink.left(); x <= ink.right(); ++x) {
        bool column = false;
        for (int y = ink.top(); y <= ink.bottom() && !column; ++y)
            column = IsInk(image, x, y, 200);
        EXPECT_TRUE(column) << "gap at x = " << x;
    }
}

TEST(TextFonts, SettingsFontNamesMapToInstalledFontsOfTheSameMetrics)
{
    RegisterMusicFont();
    struct Case { const char* name; const char* family; };
    const Case cases[] = {
        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Small Fonts", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier", "Liberation Mono"},
        {"Courier New", "Liberation Mono"},
        {"Lyrabellum", "Lyrabellum"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(ResolveFontFamily(name), QString::fromLatin1(c.family)) << c.name;
        QFont font(ResolveFontFamily(name));
        font.setPixelSize(12);
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.family)) << c.name;
        // Widgets that show the settings' fonts by name get the same face.
        QFont byName(name);
        byName.setPixelSize(12);
        EXPECT_EQ(QFontInfo(byName).family(), QString::fromLatin1(c.family)) << c.name;
    }
    EXPECT_EQ(ResolveFontFamily(QStringLiteral("Verdana")), QStringLiteral("Verdana"));

    // Arial's metrics: digits 1139/2048 em wide, ascent 1854/2048, descent 434/2048.
    RecordingCanvas canvas;
    canvas.SetFontPixelsPerInch(72);   // 1 pt = 1 px: the size is the em in pixels
    canvas.SetFont(CanvasFont{QStringLiteral("Arial"), 200, 0, Qt::black});
    EXPECT_NEAR(canvas.TextWidth(QStringLiteral("0123456789")), 10 * 1139 * 200 / 2048.0, 10);
    EXPECT_NEAR(canvas.TextHeight(QStringLiteral("0")), (1854 + 434) * 200 / 2048.0, 2);
}
