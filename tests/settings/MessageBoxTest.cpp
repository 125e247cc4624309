// The program's message box: its layout rules, icons, buttons, default button and results,
// under the offscreen platform.
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/MessageBoxLayout.h"
#include "settings/TFMyMsg.h"
#include "settings/TextLookup.h"
#include "tests/settings/LanguageTestState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A fixed 1920×1080 screen makes the centred positions in the tests predictable.
const QSize kScreen(1920, 1080);

// Passes a zero frame size. The Placement test shows that a non-zero frame moves the centred
// position.
MessageBoxGeometry Layout(QSize text, int buttons, int dpi = 96, bool centred = true)
{
    return ComputeMessageBoxGeometry(text, buttons, dpi, QSize(0, 0), kScreen, centred);
}

// Runs the box modally; `act` runs once the box is shown and must close it.
int ExecWith(TFMyMsg& box, const std::function<void(TFMyMsg&)>& act)
{
    // A zero-delay singleShot runs act once exec has entered its event loop. act must end that
    // loop (by a click, close or done), otherwise exec never returns.
    QTimer::singleShot(0, &box, [&box, act] { act(box); });
    return box.exec();
}

void Press(QWidget& target, int key)
{
    // The event carries no text. sendEvent delivers it at once to the given widget, whatever has
    // the focus.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
}

} // namespace

TEST(MessageBoxLayout, OneShortLineWithOkIsStillWideEnoughForTheButton)
{
    // Worked layout at 96 dpi: the label sits at (64, 16). The button row starts 25 below the
    // text, at 16 + 13 + 25 = 54. The client is 109 wide, since one 81-wide button plus 14 on each
    // side is wider than the 20-wide text plus 80. The height adds a 12 bottom margin, giving 92
    // in all.
    const MessageBoxGeometry g = Layout(QSize(20, 13), MB_OK);
    EXPECT_EQ(g.label, QRect(64, 16, 20, 13));
    EXPECT_EQ(g.client.width(), 81 + 28);
    // Slot 0 is OK. Slots for buttons that are not shown stay null rectangles.
    EXPECT_EQ(g.buttons[0], QRect(14, 16 + 13 + 25, 81, 26));
    EXPECT_EQ(g.client.height(), 16 + 13 + 25 + 26 + 12);
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(g.buttons[size_t(i)].isNull());
}

TEST(MessageBoxLayout, ButtonRowsAndWidths)
{
    // x gives the left edge of each slot in the order OK, Yes, No, Cancel, with -1 for a hidden
    // slot. The client width is the larger of text width + 80 and row width + 28. So 425 + 80 =
    // 505, and the second button starts at 166 + 81 + 10 = 257.
    struct Case { int buttons; int textWidth; int clientWidth; std::array<int, 4> x; };
    const Case cases[] = {
        // Yes, No, Cancel: 3 x 81 + 2 x 10 = 263, plus 28: 291, the row starts at 14.
        {MB_Yes | MB_No | MB_Cancel, 30, 291, {-1, 14, 105, 196}},
        {MB_Yes | MB_No, 30, 200, {-1, 14, 105, -1}},
        // All four in the order OK, Yes, No, Cancel.
        {MB_OK | MB_Yes | MB_No | MB_Cancel, 30, 382, {14, 105, 196, 287}},
        // A wide text: the box follows the text and the row is centred under it.
        {MB_Yes | MB_No, 425, 505, {-1, 166, 257, -1}},
        {MB_OK, 300, 380, {149, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        const MessageBoxGeometry g = Layout(QSize(c.textWidth, 26), c.buttons);
        EXPECT_EQ(g.client.width(), c.clientWidth) << c.buttons;
        for (int i = 0; i < 4; ++i) {
            if (c.x[size_t(i)] < 0)
                EXPECT_TRUE(g.buttons[size_t(i)].isNull()) << c.buttons << " " << i;
            else
                EXPECT_EQ(g.buttons[size_t(i)].left(), c.x[size_t(i)]) << c.buttons << " " << i;
        }
    }
}

TEST(MessageBoxLayout, IconIsCentredOnTheTextHeight)
{
    // The division truncates toward zero: (13 - 32) / 2 = -9 puts the icon top at 7, and (104 -
    // 32) / 2 = 36 puts it at 52.
    EXPECT_EQ(Layout(QSize(100, 13), MB_OK).icon, QRect(16, 16 + (13 - 32) / 2, 32, 32));
    EXPECT_EQ(Layout(QSize(100, 104), MB_OK).icon, QRect(16, 16 + 36, 32, 32));
}

TEST(MessageBoxLayout, DistancesScaleWithThePixelsPerInch)
{
    // Every distance is multiplied by dpi / 96 and rounded half to even. For example, 425 × 1.25 =
    // 531.25 gives 531, 64 gives 80, 16 gives 20, and the 81 × 26 button becomes 101 × 32.
    EXPECT_EQ(MessageBoxTextWidth(96), 425);
    EXPECT_EQ(MessageBoxTextWidth(120), 531);   // 531.25
    EXPECT_EQ(MessageBoxTextWidth(144), 638);   // 637.5, half to even
    const MessageBoxGeometry g = Layout(QSize(531, 40), MB_OK, 120);
    EXPECT_EQ(g.label.left(), 80);
    EXPECT_EQ(g.label.top(), 20);
    EXPECT_EQ(g.client.width(), 80 + 531 + 20);
    EXPECT_EQ(g.buttons[0].size(), QSize(101, 32));   // 101.25 and 32.5 (half to even)
    // Wider text is cut to the scaled limit.
    EXPECT_EQ(Layout(QSize(900, 40), MB_OK, 96).label.width(), 425);
}

TEST(MessageBoxLayout, Placement)
{
    const MessageBoxGeometry centred = ComputeMessageBoxGeometry(QSize(20, 13), MB_OK, 96, QSize(0, 0), kScreen, true);
    // The centred x is (screen width − client width − frame width) / 2, rounded half to even. A
    // frame 10 wide turns 905.5 into 900.5, which rounds to 900.
    EXPECT_EQ(centred.position.x(), 906);   // (1920 - 109) / 2 = 905.5, half to even
    EXPECT_EQ(centred.position.y(), static_cast<int>(std::nearbyint((1080 - centred.client.height()) / 2.0)));
    const MessageBoxGeometry framed = ComputeMessageBoxGeometry(QSize(20, 13), MB_OK, 96, QSize(10, 30), kScreen, true);
    EXPECT_EQ(framed.position.x(), 900);    // (1920 - 119) / 2 = 900.5
    // Without centring, the position is a fixed offset that scales with dpi: (8, 75) at 96 becomes
    // (10, 93.75 → 94) at 120.
    EXPECT_EQ(Layout(QSize(20, 13), MB_OK, 96, false).position, QPoint(8, 75));
    EXPECT_EQ(Layout(QSize(20, 13), MB_OK, 120, false).position, QPoint(10, 94));
}

TEST(MessageBoxLayout, WrappedTextStaysWithinTheLimit)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    // Only bounds are checked, because measured widths depend on the fonts installed. The long
    // text must wrap within 425 into at least three lines, and an explicit newline adds a line.
    const QSize one = WrappedTextSize(QStringLiteral("Short"), font, 425);
    const QString longText = QString(QStringLiteral("many words in a long message ")).repeated(20);
    const QSize wrapped = WrappedTextSize(longText, font, 425);
    EXPECT_LT(one.width(), 425);
    EXPECT_LE(wrapped.width(), 425);
    EXPECT_GT(wrapped.width(), 300);
    EXPECT_GE(wrapped.height(), 3 * one.height());
    const QSize twoLines = WrappedTextSize(QStringLiteral("one\ntwo"), font, 425);
    EXPECT_GT(twoLines.height(), one.height());
}

// Deriving from LanguageStateTest means each test starts with no language loaded and leaves the
// global text state as it found it.
class MessageBoxWindow : public LanguageStateTest {};

TEST_F(MessageBoxWindow, IconsAndButtonsShownAsAsked)
{
    struct Case { int icon; int buttons; int def; };
    const Case cases[] = {
        {MI_Error, MB_OK, MD_OK}, {MI_Warning, MB_Yes | MB_No, MD_Yes}, {MI_Information, MB_OK, MD_OK},
        {MI_Confirmation, MB_Yes | MB_No | MB_Cancel, MD_Yes}, {MI_Confirmation, MB_Yes | MB_No, MD_No},
        {7, MB_OK | MB_Cancel, MD_Cancel},
    };
    for (const Case& c : cases) {
        TFMyMsg box;
        box.Setup(QStringLiteral("Title"), QStringLiteral("Some text"), c.icon, c.buttons, c.def, true);
        EXPECT_EQ(box.windowTitle(), "Title");
        EXPECT_EQ(box.Texte->text(), "Some text");
        EXPECT_EQ(!box.Image_War->isHidden(), c.icon == MI_Warning);
        EXPECT_EQ(!box.Image_Err->isHidden(), c.icon == MI_Error);
        EXPECT_EQ(!box.Image_Inf->isHidden(), c.icon == MI_Information);
        EXPECT_EQ(!box.Image_Conf->isHidden(), c.icon == MI_Confirmation);
        EXPECT_EQ(!box.BT_OK->isHidden(), bool(c.buttons & MB_OK));
        EXPECT_EQ(!box.BT_Oui->isHidden(), bool(c.buttons & MB_Yes));
        EXPECT_EQ(!box.BT_Non->isHidden(), bool(c.buttons & MB_No));
        EXPECT_EQ(!box.BT_Annuler->isHidden(), bool(c.buttons & MB_Cancel));
        // DefaultButton returns the button chosen by def, and Qt's isDefault flag must be set on
        // it, so that Enter presses it.
        EXPECT_TRUE(box.DefaultButton()->isDefault());
        // Shown buttons from left to right in the order OK, Yes, No, Cancel.
        int lastX = -1;
        // The visible buttons must keep the order OK, Yes, No, Cancel from left to right,
        // whichever of them are shown.
        for (QPushButton* b : {box.BT_OK, box.BT_Oui, box.BT_Non, box.BT_Annuler}) {
            if (b->isHidden())
                continue;
            EXPECT_GT(b->x(), lastX);
            lastX = b->x();
        }
    }
}

TEST_F(MessageBoxWindow, ButtonsEscapeAndCloseGiveTheirResults)
{
    struct Case { const char* what; int buttons; int def; std::function<void(TFMyMsg&)> act; int result; };
    const Case cases[] = {
        {"Esc in Yes/No answers No", MB_Yes | MB_No, MD_Yes, [](TFMyMsg& b) { Press(b, Qt::Key_Escape); }, MR_No},
        {"Esc in Yes/No/Cancel answers Cancel", MB_Yes | MB_No | MB_Cancel, MD_Yes,
         [](TFMyMsg& b) { Press(b, Qt::Key_Escape); }, MR_Cancel},
        {"Esc in OK alone does nothing", MB_OK, MD_OK,
         [](TFMyMsg& b) {
             // If Escape closed the box, exec has already returned and no click happens. So an
             // Escape that wrongly closes the box shows up as a result other than MR_OK.
             Press(b, Qt::Key_Escape);
             if (b.isVisible())
                 b.BT_OK->click();
         },
         MR_OK},
        {"Enter presses the default No", MB_Yes | MB_No, MD_No, [](TFMyMsg& b) { Press(b, Qt::Key_Return); }, MR_No},
        {"Enter presses the default Yes", MB_Yes | MB_No | MB_Cancel, MD_Yes,
         [](TFMyMsg& b) { Press(b, Qt::Key_Return); }, MR_Yes},
        {"closing the window answers Cancel", MB_Yes | MB_No, MD_Yes, [](TFMyMsg& b) { b.close(); }, MR_Cancel},
        {"OK", MB_OK, MD_OK, [](TFMyMsg& b) { b.BT_OK->click(); }, MR_OK},
        {"Yes", MB_Yes | MB_No, MD_No, [](TFMyMsg& b) { b.BT_Oui->click(); }, MR_Yes},
        {"Cancel", MB_Yes | MB_No | MB_Cancel, MD_Yes, [](TFMyMsg& b) { b.BT_Annuler->click(); }, MR_Cancel},
    };
    for (const Case& c : cases) {
        TFMyMsg box;
        box.Setup(QStringLiteral("T"), QStringLiteral("Question?"), MI_Confirmation, c.buttons, c.def, true);
        bool focusOnDefault = false;
        // The focus is checked before act runs: the default button must hold the keyboard focus as
        // soon as the box is shown.
        const int result = ExecWith(box, [&](TFMyMsg& b) {
            focusOnDefault = b.focusWidget() == b.DefaultButton();
            c.act(b);
        });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_TRUE(focusOnDefault) << c.what;
    }
}

TEST_F(MessageBoxWindow, UnderlinedLettersPressTheirButtons)
{
    // The AUTOMATIC SHORTCUTS line turns on automatic shortcut letters. The DLG_000 entries give
    // the captions OK, Cancel, Yes, No in that order. BuildMessageTable follows so that the box
    // reads these captions from the table.
    UseLanguageText("### PATCH CONFIGURATION ###\r\n\"credit\"\r\nAUTOMATIC SHORTCUTS\r\nDLG_000\r\n"
                    "\"OK\"\r\n\"Cancel\"\r\n\"Yes\"\r\n\"No\"\r\n");
    BuildMessageTable();
    struct Case {
        const char* what;
        int buttons;
        int key;
        Qt::KeyboardModifiers modifiers;
        int result;
    };
    const Case cases[] = {
        {"N answers No", MB_Yes | MB_No | MB_Cancel, Qt::Key_N, Qt::NoModifier, MR_No},
        {"Y answers Yes", MB_Yes | MB_No | MB_Cancel, Qt::Key_Y, Qt::NoModifier, MR_Yes},
        {"C answers Cancel", MB_Yes | MB_No | MB_Cancel, Qt::Key_C, Qt::NoModifier, MR_Cancel},
        {"Shift+N (a capital) answers No", MB_Yes | MB_No, Qt::Key_N, Qt::ShiftModifier, MR_No},
        {"Alt+N answers No", MB_Yes | MB_No, Qt::Key_N, Qt::AltModifier, MR_No},
        {"O answers OK", MB_OK, Qt::Key_O, Qt::NoModifier, MR_OK},
        // Letters of buttons not shown, of no button, or with Ctrl do nothing: the box stays
        // and its default button (Cancel here) closes it afterwards.
        {"C without a Cancel button", MB_Yes | MB_No, Qt::Key_C, Qt::NoModifier, -1},
        {"a letter of no button", MB_Yes | MB_No | MB_Cancel, Qt::Key_Q, Qt::NoModifier, -1},
        {"Ctrl+N", MB_Yes | MB_No | MB_Cancel, Qt::Key_N, Qt::ControlModifier, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFMyMsg box;
        box.Setup(QStringLiteral("T"), QStringLiteral("Save the changes?"), MI_Confirmation, c.buttons, MD_Yes, true);
        bool stayed = false;
        const int result = ExecWith(box, [&](TFMyMsg& b) {
            // The key goes where the keyboard is: the focused default button.
            QWidget* target = b.focusWidget() ? b.focusWidget() : &b;
            // Builds the text a real keyboard would send: none with Ctrl or Alt, a capital with
            // Shift, and otherwise lowercase. Letter key codes equal uppercase ASCII, so key + 32
            // turns Qt::Key_N into 'n'.
            const QString text = c.modifiers & (Qt::ControlModifier | Qt::AltModifier)
                                     ? QString()
                                     : QString(QChar(c.modifiers & Qt::ShiftModifier ? c.key : c.key + 32));
            QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, text);
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, text);
            QCoreApplication::sendEvent(target, &release);
            // A box that is still visible means the key did nothing. done(-1) then ends exec with
            // -1, the value these cases expect for "stayed".
            if (b.isVisible()) {
                stayed = true;
                b.done(-1);
            }
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(stayed, c.result == -1);
    }
}

TEST_F(MessageBoxWindow, AppMessageBoxShowsTheWindowModally)
{
    // AppMessageBox runs its own modal loop. The queued lambda finds the box as the active modal
    // widget and answers No.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<TFMyMsg*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Save?");
        box->BT_Non->click();
    });
    EXPECT_EQ(AppMessageBox(QStringLiteral("Save?"), QStringLiteral("Save the changes?"), MI_Confirmation,
                            MB_Yes | MB_No | MB_Cancel, MD_Yes, 0),
              MR_No);
}

TEST_F(MessageBoxWindow, CaptionsComeFromTheLanguageFileWithShortcuts)
{
    {
        // With no message table, the buttons keep their built-in captions with the first letter as
        // the shortcut.
        TFMyMsg box;   // no language file: the built-in captions
        EXPECT_EQ(box.BT_OK->text(), "&OK");
        EXPECT_EQ(box.BT_Annuler->text(), "&Annuler");
        EXPECT_EQ(box.BT_Oui->text(), "&Oui");
        EXPECT_EQ(box.BT_Non->text(), "&Non");
    }
    UseLanguageText("### PATCH CONFIGURATION ###\r\n\"credit\"\r\nAUTOMATIC SHORTCUTS\r\nDLG_000\r\n"
                    "\"OK\"\r\n\"Cancel\"\r\n\"Yes\"\r\n\"No\"\r\n");
    BuildMessageTable();
    {
        TFMyMsg box;
        EXPECT_EQ(box.BT_OK->text(), "&OK");
        EXPECT_EQ(box.BT_Annuler->text(), "&Cancel");
        EXPECT_EQ(box.BT_Oui->text(), "&Yes");
        EXPECT_EQ(box.BT_Non->text(), "&No");
    }
    UseLanguageText("### PATCH CONFIGURATION ###\r\n\"credit\"\r\nAUTOMATIC SHORTCUTS\r\nDLG_000\r\n"
                    "\"OK\"\r\n\"Cancel\"\r\n\"Confirm\"\r\n\"Close\"\r\n");
    BuildMessageTable();
    {
        // OK takes O and Cancel takes C. The shortcut letters are unique without regard to case,
        // so Confirm skips C and o and gets n, and Close skips C and gets l.
        TFMyMsg box;   // captions that share first letters get later ones
        EXPECT_EQ(box.BT_Oui->text(), "Co&nfirm");
        EXPECT_EQ(box.BT_Non->text(), "C&lose");
    }
}

TEST_F(MessageBoxWindow, InvalidEntryErrorAndScriptedAnswers)
{
    // This language has no AUTOMATIC SHORTCUTS line. After the four captions come three empty
    // entries, then the titles and the invalid-entry message that ShowInvalidEntryError looks up.
    UseLanguageText("### PATCH CONFIGURATION ###\r\n\"credit\"\r\nDLG_000\r\n\"OK\"\r\n\"Cancel\"\r\n\"Yes\"\r\n"
                    "\"No\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"Information\"\r\n\"Confirmation\"\r\n\"Warning\"\r\n"
                    "\"Attention\"\r\n\"Error\"\r\n\"Please enter a valid number.\"\r\n");
    BuildMessageTable();
    // While the script is in scope, message boxes are not shown. It answers from its list in
    // order, falls back to the default button once the list runs out, and records every request in
    // Shown().
    MessageBoxScript script({MR_No});
    EXPECT_EQ(AppMessageBox("Q", "Go on?", MI_Warning, MB_Yes | MB_No, MD_Yes, 0), MR_No);
    EXPECT_EQ(AppMessageBox("Q", "Again?", MI_Warning, MB_Yes | MB_No, MD_Yes, 0), MR_Yes);   // default
    ShowInvalidEntryError();
    ASSERT_EQ(script.Shown().size(), 3u);
    // The third request comes from ShowInvalidEntryError. Its title and text are taken from the
    // message table: an error icon, a lone OK as default, placement 0 and plain off.
    const MessageBoxRequest& r = script.Shown()[2];
    EXPECT_EQ(r.title, "Error");
    EXPECT_EQ(r.text, "Please enter a valid number.");
    EXPECT_EQ(r.icon, MI_Error);
    EXPECT_EQ(r.buttons, MB_OK);
    EXPECT_EQ(r.defaultButton, MD_OK);
    EXPECT_EQ(r.placement, 0);
    EXPECT_FALSE(r.plain);
}
