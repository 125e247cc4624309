// The print dialog: page range rules, validation on OK, the choice following the page fields,
// its captions from the language file and the printer set-up.

#include "tests/render/PrintFixture.h"

#include "render/PrintDialog.h"
#include "render/PrintLaunchers.h"
#include "render/TFPrintDialog.h"
#include "settings/AppMessageBox.h"
#include "settings/TextLookup.h"
#include "tests/common/CaseNames.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

using namespace printtest;

namespace {

// One row of the page-range rules: the case name, whether the Pages choice is on, the two field
// texts, the error expected from checking and the range expected from deriving.
struct RangeRuleCase {
    const char* name;
    bool pages;
    const char* first;
    const char* last;
    PageFieldError error;
    PrintPageRange range;
};

class PrintPageRangeTest : public ::testing::TestWithParam<RangeRuleCase> {};

// Press and release are delivered with sendEvent, so the widget handles them at once without being
// shown or having focus.
void TypeKey(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// The fixture restores the auto-shortcut switch and removes both handlers after each test, so a
// handler installed by one test never reaches the next.
class PrintDialogTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        savedAuto_ = AutoShortcutsEnabled;
    }
    void TearDown() override
    {
        SetPrinterSetupHandler(nullptr);
        SetPrintDialogHandler(nullptr);
        AutoShortcutsEnabled = savedAuto_;
        PrintTest::TearDown();
    }

private:
    bool savedAuto_ = false;
};

} // namespace

TEST_P(PrintPageRangeTest, CheckAndDerive)
{
    const RangeRuleCase& c = GetParam();
    const QString first = QString::fromLatin1(c.first), last = QString::fromLatin1(c.last);
    // Checking and deriving run on the same inputs, so each row fixes both what OK reports and
    // what range a caller would get.
    EXPECT_EQ(CheckPrintPageFields(c.pages, first, last), c.error) << c.name;
    EXPECT_EQ(DerivePrintPageRange(c.pages, first, last), c.range) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintPageRangeTest,
    ::testing::Values(
        RangeRuleCase{"all pages", false, "x", "y", PageFieldError::None, {0, 0}},
        RangeRuleCase{"one page", true, "3", "", PageFieldError::None, {3, 3}},
        RangeRuleCase{"swapped", true, "5", "2", PageFieldError::None, {2, 5}},
        RangeRuleCase{"range", true, " 4 ", " 6 ", PageFieldError::None, {4, 6}},
        RangeRuleCase{"first not a number", true, "x", "4", PageFieldError::First, {0, 4}},
        RangeRuleCase{"first empty", true, "", "4", PageFieldError::First, {0, 4}},
        RangeRuleCase{"first negative", true, "-2", "", PageFieldError::First, {0, 0}},
        RangeRuleCase{"first zero", true, "0", "3", PageFieldError::First, {0, 3}},
        RangeRuleCase{"last not a number", true, "2", "abc", PageFieldError::Last, {2, 2}},
        RangeRuleCase{"last negative", true, "2", "-1", PageFieldError::Last, {2, 2}},
        RangeRuleCase{"too long", true, "123456", "", PageFieldError::First, {0, 0}}),
    RowNames());

TEST_F(PrintDialogTest, TypingInAPageFieldChoosesThePageRange)
{
    TFImprimer dlg;
    // A new dialog starts on "All" with the first page 1 and the last page empty.
    EXPECT_TRUE(dlg.RB_Tout->isChecked());
    EXPECT_EQ(dlg.ED_PageDeb->text(), QStringLiteral("1"));
    EXPECT_TRUE(dlg.ED_PageFin->text().isEmpty());
    TypeKey(dlg.ED_PageFin, Qt::Key_7, QStringLiteral("7"));
    EXPECT_EQ(dlg.ED_PageFin->text(), QStringLiteral("7"));
    EXPECT_TRUE(dlg.RB_Pages->isChecked());

    dlg.RB_Tout->setChecked(true);
    dlg.ED_PageDeb->setText(QStringLiteral("2"));
    // Setting text from code also switches the choice to Pages, not just typing.
    EXPECT_TRUE(dlg.RB_Pages->isChecked());
    EXPECT_EQ(dlg.PageRange(), (PrintPageRange{2, 7}));
}

TEST_F(PrintDialogTest, PageFieldsTakeDigitsAndStepWithTheArrowKeys)
{
    TFImprimer dlg;
    dlg.ED_PageDeb->setText(QStringLiteral("4"));
    dlg.ED_PageDeb->end(false);
    // A letter is refused and the text stays "4".
    TypeKey(dlg.ED_PageDeb, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(dlg.ED_PageDeb->text(), QStringLiteral("4"));
    TypeKey(dlg.ED_PageDeb, Qt::Key_Up, QString());
    EXPECT_EQ(dlg.ED_PageDeb->text(), QStringLiteral("5"));
    // From 5, keypad minus followed by Down gives 3.
    TypeKey(dlg.ED_PageDeb, Qt::Key_Minus, QStringLiteral("-"), Qt::KeypadModifier);
    TypeKey(dlg.ED_PageDeb, Qt::Key_Down, QString());
    EXPECT_EQ(dlg.ED_PageDeb->text(), QStringLiteral("3"));
    dlg.ED_PageDeb->setText(QStringLiteral("1"));
    // Down stops at 1.
    TypeKey(dlg.ED_PageDeb, Qt::Key_Down, QString());
    EXPECT_EQ(dlg.ED_PageDeb->text(), QStringLiteral("1"));
}

TEST_F(PrintDialogTest, InvalidPageRangeShowsTheMessageAndKeepsTheDialogOpen)
{
    LoadEnglish();
    MessageBoxScript boxes;
    TFImprimer dlg;
    dlg.show();
    // Pressing OK with an invalid field raises one message box, leaves the dialog open and keeps
    // its result Rejected; boxes.Shown() lists each box raised.
    dlg.ED_PageDeb->setText(QStringLiteral("abc"));
    dlg.BT_OK->click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, TranslateKey(QStringLiteral("Dlg-SaisieIncorrecte")));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));

    dlg.ED_PageDeb->setText(QStringLiteral("2"));
    dlg.ED_PageFin->setText(QStringLiteral("-3"));
    dlg.BT_OK->click();
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_TRUE(dlg.isVisible());

    // With an empty last field, the range {2, 2} passes, so the dialog closes as Accepted with no
    // further message.
    dlg.ED_PageFin->setText(QString());
    dlg.BT_OK->click();
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.PageRange(), (PrintPageRange{2, 2}));
}

TEST_F(PrintDialogTest, CaptionsFromTheLanguageFile)
{
    LoadEnglish();
    // With automatic shortcuts on, the English captions carry their & markers.
    AutoShortcutsEnabled = true;
    TFImprimer english;
    EXPECT_EQ(english.windowTitle(), QStringLiteral("Print"));
    EXPECT_EQ(english.BT_OK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(english.BT_Annuler->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(english.BT_Configurer->text(), QStringLiteral("&Setup..."));
    EXPECT_EQ(english.GroupBox1->title(), QStringLiteral(" &Print "));
    EXPECT_EQ(english.LabelPrinter->text(), QStringLiteral("Printer :"));
    EXPECT_EQ(english.RB_Tout->text(), QStringLiteral("All"));
    EXPECT_EQ(english.RB_Pages->text(), QStringLiteral("Pages :"));
    EXPECT_EQ(english.Label_A->text(), QStringLiteral("to"));

    // A language with the common section only: the standard buttons are translated.
    AutoShortcutsEnabled = false;
    // Only the common DLG_000 section is present: OK and Cancel take its texts and every other
    // caption keeps its built-in French text, "&Configurer..." with its own ampersand.
    LanguageLines = QStringList{QStringLiteral("DLG_000"), QStringLiteral("BT_OK = \"Okay\""),
                                QStringLiteral("BT_Annuler = \"Abort\"")};
    TFImprimer partial;
    EXPECT_EQ(partial.BT_OK->text(), QStringLiteral("Okay"));
    EXPECT_EQ(partial.BT_Annuler->text(), QStringLiteral("Abort"));
    EXPECT_EQ(partial.RB_Tout->text(), QStringLiteral("Tout"));
    EXPECT_EQ(partial.BT_Configurer->text(), QStringLiteral("&Configurer..."));
    EXPECT_EQ(partial.GroupBox1->title(), QStringLiteral(" Imprimer "));

    // Without it nothing is translated.
    LanguageLines.clear();
    TFImprimer none;
    EXPECT_EQ(none.BT_OK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(none.LabelPrinter->text(), QStringLiteral("Imprimante :"));
    EXPECT_EQ(none.windowTitle(), QStringLiteral("Imprimer"));
}

TEST_F(PrintDialogTest, PrinterSetupUpdatesTheLabelOnlyWhenConfirmed)
{
    QPrinter& printer = PrinterInUse();
    const QString keptFile = printer.outputFileName();
    const QPrinter::OutputFormat keptFormat = printer.outputFormat();
    TFImprimer dlg;
    dlg.LabelImp->setText(QStringLiteral("Before"));
    // A handler that returns false leaves the label unchanged, even though it has already altered
    // the printer.
    SetPrinterSetupHandler([](QWidget*, QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QStringLiteral("/tmp/cancelled.pdf"));
        return false;
    });
    dlg.BT_Configurer->click();
    EXPECT_EQ(dlg.LabelImp->text(), QStringLiteral("Before"));

    SetPrinterSetupHandler([](QWidget*, QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QStringLiteral("/tmp/chosen.pdf"));
        return true;
    });
    dlg.BT_Configurer->click();
    EXPECT_EQ(dlg.LabelImp->text(), QStringLiteral("/tmp/chosen.pdf"));
    // The handler changed the printer returned by PrinterInUse, so its format and file name are
    // put back for later tests.
    printer.setOutputFormat(keptFormat);
    printer.setOutputFileName(keptFile);
}

TEST_F(PrintDialogTest, RunPrintDialogReturnsTheChosenRange)
{
    // The handler runs instead of the dialog's own loop. It finds the label already set to the
    // printer's display name, and its pages 5 and 2 come back ordered as {2, 5}.
    SetPrintDialogHandler([](TFImprimer& dlg) {
        EXPECT_EQ(dlg.LabelImp->text(), PrinterDisplayName(PrinterInUse()));
        dlg.ED_PageDeb->setText(QStringLiteral("5"));
        dlg.ED_PageFin->setText(QStringLiteral("2"));
        dlg.BT_OK->click();
        return dlg.result();
    });
    PrintPageRange range;
    EXPECT_TRUE(RunPrintDialog(nullptr, range));
    EXPECT_EQ(range, (PrintPageRange{2, 5}));

    SetPrintDialogHandler([](TFImprimer& dlg) {
        dlg.BT_Annuler->click();
        return dlg.result();
    });
    // On cancel, RunPrintDialog returns false and leaves the caller's range untouched.
    range = PrintPageRange{7, 7};
    EXPECT_FALSE(RunPrintDialog(nullptr, range));
    EXPECT_EQ(range, (PrintPageRange{7, 7}));
}
