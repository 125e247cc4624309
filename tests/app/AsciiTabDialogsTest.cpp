// The text-tablature import and export dialogs: captions from the language file, the rhythm
// list and its settings, loading a file, the refusal of a staff of the wrong size (the dialog
// stays open with its text), the column count and its rules, saving and the replace question.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/PlainTextPrint.h"
#include "app/TFExportASCII.h"
#include "app/TFImportASCII.h"
#include "model/AsciiTabExport.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeySend.h"

namespace {

// Six staff lines, labelled e B G D A E and joined by \n with no newline after the last one. The
// import tests expect six lines from it, and a four-string dialog refuses it.
const char* const kSixStrings = "e|--3--5--|\nB|--------|\nG|--------|\nD|--------|\nA|--------|\nE|--------|";

// Adds a fresh song to the fixture. Its first track is named and its first beat holds one fret-7
// note, so the export has something to render.
class AsciiDialogs : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The song is initialised first because FirstTrack and FirstBar are dereferenced on the
        // next lines.
        song.InitNewSong();
        song.FirstTrack->Name = QStringLiteral("Guitar");
        cAccord& b = *song.FirstBar->FirstCell->FirstBeat;
        b.Status = BeatNormal;
        b.Notes[0].Type = NoteNormal;
        b.Notes[0].Fret = 7;
    }
    void TearDown() override
    {
        // The handlers are cleared before the base TearDown. Tests install lambdas that capture
        // their locals by reference, and those must not be called after the test ends.
        SetAsciiOpenDialogHandler(nullptr);
        SetAsciiSaveDialogHandler(nullptr);
        SetPlainTextPrintDialogHandler(nullptr);
        AppFixture::TearDown();
    }
    cPartition song;
};

} // namespace

TEST_F(AsciiDialogs, ImportCaptionsAndRhythmSettings)
{
    // The settings are written before the dialog is built, since the checks below expect the new
    // dialog to already show them.
    Config->TypeImport = 0;
    Config->NbTirets = 3;
    // The argument is the string count the pasted staff must match. The wrong-size test passes 4
    // and has a six-line staff refused.
    TFImportASCII dialog(6);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ASCII Tablature Import"));
    EXPECT_EQ(dialog.BaseCaption, QStringLiteral("ASCII Tablature Import"));
    EXPECT_EQ(dialog.TypeImport->count(), 5);
    EXPECT_EQ(dialog.TypeImport->itemText(3), QStringLiteral("Eighth notes"));
    EXPECT_TRUE(dialog.BT_Importer->isDefault());
    EXPECT_FALSE(dialog.SignImpNum->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.BT_Importer->text().contains(QLatin1Char('&')));
    EXPECT_EQ(dialog.StringCountErrorText,
              QStringLiteral("The tablature does not have as many strings as the current track. The import stops here."));

    // Variable rhythm: the dashes list is enabled and shows the setting.
    EXPECT_EQ(dialog.TypeImport->currentIndex(), 0);
    EXPECT_TRUE(dialog.NbTirets->isEnabled());
    EXPECT_EQ(dialog.NbTirets->currentIndex(), 3);
    // Dashes is the list index plus one: index 3 gives 4 here, and index 1 gives 2 further down.
    EXPECT_EQ(dialog.Options().Mode, 0);
    EXPECT_EQ(dialog.Options().Dashes, 4);

    // A fixed rhythm chosen: stored in the settings, the dashes list empty and disabled.
    dialog.TypeImport->setCurrentIndex(2);
    // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand to run the
    // dialog's slot, which writes the choice to Config.
    emit dialog.TypeImport->activated(2);
    EXPECT_EQ(Config->TypeImport, 2);
    EXPECT_FALSE(dialog.NbTirets->isEnabled());
    // -1 is Qt's "no current item", which is what an emptied combo box reports.
    EXPECT_EQ(dialog.NbTirets->currentIndex(), -1);
    EXPECT_EQ(dialog.Options().Mode, 2);

    // Back to variable and another dash count.
    dialog.TypeImport->setCurrentIndex(0);
    emit dialog.TypeImport->activated(0);
    dialog.NbTirets->setCurrentIndex(1);
    emit dialog.NbTirets->activated(1);
    EXPECT_EQ(Config->NbTirets, 1);
    EXPECT_EQ(dialog.Options().Dashes, 2);
}

TEST_F(AsciiDialogs, ImportRefusesAStaffOfTheWrongSizeAndKeepsTheText)
{
    // A four-string dialog receives a six-line staff, so the import must be refused.
    TFImportASCII dialog(4);
    dialog.MemoASCII->setPlainText(QString::fromUtf8(kSixStrings));
    dialog.show();
    dialog.BT_Importer->click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, dialog.StringCountErrorText);
    EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
    EXPECT_TRUE(dialog.isVisible());
    // result() is still 0 because the dialog was neither accepted nor rejected; it stays open with
    // the text untouched.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.MemoASCII->toPlainText(), QString::fromUtf8(kSixStrings));

    // With the right string count, Enter in the text area imports.
    TFImportASCII six(6);
    six.MemoASCII->setPlainText(QString::fromUtf8(kSixStrings));
    six.show();
    // A plain Return in the text area acts like the default import button and accepts. Lines()
    // then returns the six staff lines.
    SendKey(six.MemoASCII, Qt::Key_Return);
    EXPECT_EQ(six.result(), int(QDialog::Accepted));
    EXPECT_EQ(six.Lines().size(), 6);
    // Ctrl+Enter breaks the line instead.
    TFImportASCII typing(6);
    typing.show();
    SendText(typing.MemoASCII, QStringLiteral("ab"));
    // Ctrl+Return is let through to the editor as a line break, so the dialog is not accepted.
    SendKey(typing.MemoASCII, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(typing.MemoASCII->toPlainText(), QStringLiteral("ab\n"));
    EXPECT_FALSE(typing.result() == int(QDialog::Accepted));
}

TEST_F(AsciiDialogs, ImportLoadsATextFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("riff.tab"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file holds a one-byte é and a CR LF ending. The check below expects a real é and a lone
    // \n, so the loader decodes single bytes and normalises line ends.
    f.write(QByteArray("Caf\xe9 riff\r\n") + kSixStrings);
    f.close();

    TFImportASCII dialog(6);
    // The handler stands in for the file-open dialog and returns the path as if the user had
    // picked it.
    SetAsciiOpenDialogHandler([&](QWidget*) { return path; });
    dialog.BT_Ouvrir->click();
    EXPECT_TRUE(dialog.MemoASCII->toPlainText().startsWith(QStringLiteral("Caf\u00e9 riff\n")));
    // The caption becomes the base caption, " - ", then the loaded file's name without its folder.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ASCII Tablature Import - riff.tab"));

    // A file that cannot be read: the message, the text and the caption stay.
    SetAsciiOpenDialogHandler([&](QWidget*) { return dir.filePath(QStringLiteral("missing.tab")); });
    dialog.BT_Ouvrir->click();
    // The fixture's box script records every message of the test, so exactly one message means
    // only the failed open produced one.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("The file cannot be opened. Import aborted."));
    EXPECT_TRUE(dialog.MemoASCII->toPlainText().startsWith(QStringLiteral("Caf")));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ASCII Tablature Import - riff.tab"));

    // The open dialog cancelled: nothing changes.
    SetAsciiOpenDialogHandler([](QWidget*) { return QString(); });
    dialog.BT_Ouvrir->click();
    // Still one message: a cancelled open dialog returns an empty path, which the dialog ignores
    // without a message.
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(AsciiDialogs, ImportDialogRunGivesTheTextAndRhythm)
{
    Config->TypeImport = 3;
    // The handler replaces the modal run. RunImportAsciiDialog turns the returned result into true
    // for Accepted and false otherwise, and copies out the lines and options.
    SetImportAsciiDialogHandler([](TFImportASCII& d) {
        d.MemoASCII->setPlainText(QString::fromUtf8(kSixStrings));
        d.accept();
        return d.result();
    });
    QStringList lines;
    AsciiImportOptions options;
    EXPECT_TRUE(RunImportAsciiDialog(nullptr, 6, lines, options));
    EXPECT_EQ(lines.size(), 6);
    // The rhythm mode comes from Config->TypeImport, set to 3 above.
    EXPECT_EQ(options.Mode, 3);
    SetImportAsciiDialogHandler([](TFImportASCII&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(RunImportAsciiDialog(nullptr, 6, lines, options));
    // Reset here, since TearDown clears only the open, save and print handlers.
    SetImportAsciiDialogHandler(nullptr);
}

// A plain test with no fixture, because the column-field helpers are static functions of text
// alone.
TEST(AsciiColumnField, StepsAndTheAppliedCount)
{
    struct Case {
        const char* text;
        int step;
        const char* click;
        const char* repeat;
    };
    // A click moves one unit in the step's direction and stops at 40 and 999, but leaves a value
    // already below 40 alone: 12 up gives 13. A repeat moves the whole step and clamps into
    // 40..999: 12+1 gives 40, 42-3 gives 40, 998+3 gives 999. Empty text stays empty for both.
    const Case cases[] = {
        {"80", 1, "81", "81"},   {"999", 1, "999", "999"}, {"40", -1, "40", "40"},
        {"41", -1, "40", "40"},  {"", 1, "", ""},          {"998", 3, "999", "999"},
        {"42", -3, "41", "40"},  {"12", 1, "13", "40"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsciiColumnField::Click(QString::fromUtf8(c.text), c.step), QString::fromUtf8(c.click)) << c.text;
        EXPECT_EQ(AsciiColumnField::Repeat(QString::fromUtf8(c.text), c.step), QString::fromUtf8(c.repeat)) << c.text;
    }
    // An empty field applies the default 80, a value below 40 is raised to 40, and anything else
    // is used as typed.
    EXPECT_EQ(AsciiColumnField::Applied(QString()), 80);
    EXPECT_EQ(AsciiColumnField::Applied(QStringLiteral("12")), 40);
    EXPECT_EQ(AsciiColumnField::Applied(QStringLiteral("120")), 120);
}

TEST_F(AsciiDialogs, ExportBuildsRepaginatesAndSaves)
{
    Config->NbColASCII = 60;
    TFExportASCII dialog(song, 1, 6);
    dialog.BuildAsciiTab();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ASCII Tablature Export"));
    EXPECT_EQ(dialog.NbCol->text(), QStringLiteral("60"));
    // The dialog's lines must equal the model's BuildAsciiTab output for the same song and second
    // argument, with the column count taken from Config->NbColASCII.
    EXPECT_EQ(dialog.Lines(), BuildAsciiTab(song, 1, 60));
    EXPECT_FALSE(dialog.Rythme->isVisibleTo(&dialog));

    // Refresh with a count below 40: 40 is applied and kept in the settings.
    dialog.NbCol->setText(QStringLiteral("12"));
    dialog.BT_Repaginer->click();
    // Refresh applies 12 as 40, writes 40 back into the field and stores it in the settings. An
    // empty field then stores the default 80.
    EXPECT_EQ(dialog.NbCol->text(), QStringLiteral("40"));
    EXPECT_EQ(Config->NbColASCII, 40);
    dialog.NbCol->clear();
    dialog.BT_Repaginer->click();
    EXPECT_EQ(Config->NbColASCII, 80);

    // Save: the proposed name, the file written with the text area's (edited) lines.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    song.Path = dir.filePath(QStringLiteral("My Song.lb4"));
    song.FileName = QStringLiteral("My Song.lb4");
    QString proposedFolder, proposedName;
    const QString target = dir.filePath(QStringLiteral("out.tab"));
    SetAsciiSaveDialogHandler([&](QWidget*, const QString& folder, const QString& name) {
        proposedFolder = folder;
        proposedName = name;
        return target;
    });
    dialog.MemoASCII->setPlainText(QStringLiteral("edited\nE||--7--||"));
    dialog.show();
    dialog.BT_Enregistrer->click();
    EXPECT_EQ(proposedFolder, dir.path());
    // The proposed folder is the song's folder. The proposed name is the song's file name
    // lower-cased with its extension replaced by .tab: "My Song.lb4" becomes "my song.tab".
    EXPECT_EQ(proposedName, QStringLiteral("my song.tab"));
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // What is saved is the edited text-area content, not the built tablature. Each line ends with
    // CR LF, including the last.
    EXPECT_EQ(f.readAll(), QByteArray("edited\r\nE||--7--||\r\n"));
}

TEST_F(AsciiDialogs, ExportStaysOpenUntilAFileIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("old.tab"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // The handler captures chosen by reference, so reassigning it below changes what each later
    // save returns.
    QString chosen = existing;
    SetAsciiSaveDialogHandler([&](QWidget*, const QString&, const QString&) { return chosen; });
    TFExportASCII dialog(song, 1, 6);
    dialog.BuildAsciiTab();
    dialog.show();

    // The replace question answered No: the file stays, the dialog stays open.
    MessageBoxScript answers({MR_No});
    dialog.BT_Enregistrer->click();
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].icon, MI_Warning);
    // The replace warning names the full path of the existing file.
    EXPECT_TRUE(answers.Shown()[0].text.contains(existing));
    EXPECT_TRUE(dialog.isVisible());
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
    f.close();

    // A file that cannot be written: the error, the dialog stays open.
    chosen = dir.filePath(QStringLiteral("no/folder/x.tab"));
    dialog.BT_Enregistrer->click();
    ASSERT_EQ(answers.Shown().size(), 2u);
    EXPECT_EQ(answers.Shown()[1].text, QStringLiteral("The file cannot be written. Export aborted."));
    EXPECT_TRUE(dialog.isVisible());

    // The save dialog cancelled.
    chosen.clear();
    dialog.BT_Enregistrer->click();
    EXPECT_TRUE(dialog.isVisible());
    dialog.BT_Annuler->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
}

TEST_F(AsciiDialogs, PrintsTheTextLineByLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("text.pdf")));
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("E||--%1--||").arg(i);
    QFont font(QStringLiteral("Courier"));
    font.setPointSize(10);
    // PrintPlainText returns the page count. 200 lines at 10 points must span more than one page
    // but far fewer than 200 into the PDF file.
    const int pages = PrintPlainText(printer, QStringLiteral("Song"), font, lines);
    EXPECT_GT(pages, 1);
    EXPECT_LT(pages, 200);
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 0);

    // Through the dialog: cancelled prints nothing.
    SetPlainTextPrintDialogHandler([](QPrinter&) { return false; });
    EXPECT_FALSE(PrintPlainTextWithDialog(nullptr, QStringLiteral("Song"), font, lines));
}
