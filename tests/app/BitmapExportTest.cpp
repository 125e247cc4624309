/*
 * Drives the song's bitmap export with a scripted host standing in for the save and export
 * dialogs, and routes the program's import/export dialog hook through that host. The fixture swaps
 * in the English texts, sets up a layout through QuarterBarsIn800x600 and points the host at the
 * song. Each export goes through the ExportBitmap helper, which installs ViewDialogs only for the
 * length of the call. The host's export dialog calls BitmapExport::ChooseFile, which calls back
 * into the host's save dialog, so both dialogs run inside one export. Message boxes are captured
 * by MessageBoxScript and checked afterwards.
 */
#include "app/BitmapExport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "../render/LayoutFixture.h"
#include "AppFixture.h"
#include "app/TFExportBMP.h"
#include "model/ImportExportDialogs.h"
#include "settings/TextLookup.h"

using namespace layouttest;

namespace {

// Records every save-dialog run and answers with saveChoice and saveAnswer. Its export dialog
// either cancels or hands over to BitmapExport::ChooseFile, so the file checks of the code under
// test run as they would when Export is pressed.
struct FakeBitmapHost : BitmapExportHost {
    // The save dialog.
    bool saveAnswer = true;
    // Given back as the user's choice even when the answer is cancel; the tests also read the
    // written file from this path.
    QString saveChoice;
    int saveRuns = 0;
    // folder and proposed keep the arguments of the most recent save-dialog run.
    QString folder;
    QString proposed;
    // The export dialog: closes with Export on the file the chooser gives, or is cancelled.
    bool exportPressed = true;
    // Counts over the fixture's whole life, not per export.
    int dialogRuns = 0;
    QImage shown;
    const cPartition* song = nullptr;
    bool chooserResult = false;

    bool RunBitmapSaveDialog(const QString& f, const QString& p, QString& chosen) override
    {
        ++saveRuns;
        folder = f;
        proposed = p;
        chosen = saveChoice;
        return saveAnswer;
    }
    bool RunBitmapDialog(const QImage& picture, QString& chosen) override
    {
        ++dialogRuns;
        shown = picture;
        if (!exportPressed)
            return false;
        // Dereferences song, so SetUp must set it first. The dialog's result is the chooser's
        // answer, so a cancelled save or a refused overwrite makes the export fail.
        chooserResult = BitmapExport::ChooseFile(*this, *song, chosen);
        return chooserResult;
    }
};

// The song's bitmap export (cPartition::ExportBitmap) over the window steps of this unit, as
// the program's dialogs run them: the score painted, then the export dialog of the host.
class ViewDialogs : public ImportExportDialogs {
public:
    // Installs itself as the program's dialogs and uninstalls with nullptr in the destructor, so
    // it must outlive the export call it serves.
    ViewDialogs(FakeBitmapHost& host, cAffichage& view) : host_(host), view_(view) { InstallImportExportDialogs(this); }
    ~ViewDialogs() override { InstallImportExportDialogs(nullptr); }
    // A zero PageMode makes the export refuse before any picture is painted.
    bool ScorePageMode() const override { return view_.PageMode; }
    bool RunBitmapExport(QString& path, QImage& image) override
    {
        // The picture given to the host is the painted score, so the tests can compare the written
        // file against host.shown.
        image = BitmapExport::PaintScore(view_);
        accepted = host_.RunBitmapDialog(image, path);
        return accepted;
    }
    // Stays false when RunBitmapExport is never called, as in linear mode.
    bool accepted = false;

private:
    FakeBitmapHost& host_;
    cAffichage& view_;
};

// Runs the export of the song: true when the dialog closed with Export and the file holds a
// bitmap.
bool ExportBitmap(FakeBitmapHost& host, cAffichage& view, cPartition& song)
{
    ViewDialogs dialogs(host, view);
    song.ExportBitmap();
    // Success needs both an accepted dialog and a file that QImageReader can read; a path that was
    // never written fails here.
    return dialogs.accepted && QImageReader(host.saveChoice).canRead();
}

class BitmapExportTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // The global language lines and message table are saved here and restored in TearDown, so
        // later tests see the originals.
        savedLines_ = LanguageLines;
        savedTable_ = MessageTable;
        LanguageLines = SplitLanguageText(apptest::EnglishLanguageBytes());
        BuildMessageTable();
        QuarterBarsIn800x600(20);
        box.keepVisible = false;
        view->TrackChanged(song->FirstTrack);
        box.exportOpen = true;
        host.song = song;
    }
    void TearDown() override
    {
        LanguageLines = savedLines_;
        MessageTable = savedTable_;
        ViewTest::TearDown();
    }
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Every file written goes into this folder, which is removed with the fixture.
    QTemporaryDir dir;
    FakeBitmapHost host;
    // Collects every message box shown while the fixture lives; the inner scripts in some tests
    // give the answers.
    MessageBoxScript boxes;
    QStringList savedLines_;
    QStringList savedTable_;
};

} // namespace

TEST_F(BitmapExportTest, TheWholeScoreIsWrittenAsOnePictureSizedByTheLayout)
{
    struct Case {
        int bars;
        int lines;   // 281 pixels high each
    };
    // Each case gives a bar count and the number of layout lines it should fill.
    for (const Case c : {Case{20, 4}, Case{40, 7}}) {
        SCOPED_TRACE(c.bars);
        SetBarCount(c.bars);
        FillQuarters();
        // Called again after the bar count changes, before the export paints the score.
        view->TrackChanged(song->FirstTrack);
        host.saveChoice = Path(c.bars == 20 ? "twenty.bmp" : "forty.bmp");
        ASSERT_TRUE(ExportBitmap(host, *view, *song));
        // host lives in the fixture, so dialogRuns carries over from the first case: one run per
        // export gives 1, then 2.
        EXPECT_EQ(host.dialogRuns, c.bars == 20 ? 1 : 2);
        ASSERT_EQ(song->LastBar()->LineNo - song->FirstBar->LineNo + 1, c.lines);
        // The width is 801 and the height is lines times 281: 4 lines give 1124 and 7 lines give
        // 1967.
        EXPECT_EQ(host.shown.size(), QSize(801, c.lines * 281)) << "the box's own height does not limit it";
        QImageReader reader(host.saveChoice);
        EXPECT_EQ(reader.format(), QByteArray("bmp"));
        const QImage written = reader.read();
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.size(), host.shown.size());
        // One sample pixel ties the file's contents to the shown picture, not only its size.
        EXPECT_EQ(written.pixel(10, 10), host.shown.pixel(10, 10));
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(BitmapExportTest, LinearModeOnlyExplainsAndLeavesTheCursor)
{
    // Zero selects linear mode, which ScorePageMode reports to the export.
    view->PageMode = 0;
    PutCursor(7, 1, 3);
    const TCurseur before = song->Cursor;
    // The export fails before any dialog runs and shows a single explanatory box.
    EXPECT_FALSE(ExportBitmap(host, *view, *song));
    EXPECT_EQ(host.dialogRuns, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, TranslateKey(QStringLiteral("Gene-ExportBMPVertical")));
    EXPECT_EQ(song->Cursor.BarNo, before.BarNo);
    EXPECT_EQ(song->Cursor.BeatNo, before.BeatNo);
    EXPECT_EQ(song->Cursor.Cell, before.Cell);
    EXPECT_TRUE(box.exportImage.isNull()) << "nothing drawn";
}

TEST_F(BitmapExportTest, TheFileChoiceProposesASafeNameAndAsksBeforeReplacing)
{
    struct Case {
        const char* name;
        const char* title;
        const char* file;   // the song's file name, in the temporary folder
        const char* proposed;
    };
    // An empty title and file propose an empty name and no folder. Separators and asterisks become
    // underscores, and a saved song proposes its file's lower-case base name with .bmp, in the
    // file's folder.
    const Case cases[] = {
        {"untitled", "", "", ""},
        {"title", "Etude 3", "", "Etude 3.bmp"},
        {"title with separators", "one/two\\three*", "", "one_two_three_.bmp"},
        {"saved song", "T", "Night Song.LBT", "night song.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        song->Informations->Title = QLatin1String(c.title);
        song->FileName = QLatin1String(c.file);
        // A folder is given only when the song has a file name.
        song->Path = *c.file ? Path(c.file) : QString();
        // A cancelled save makes ChooseFile return false, so only the proposal is checked.
        host.saveAnswer = false;
        QString chosen;
        EXPECT_FALSE(BitmapExport::ChooseFile(host, *song, chosen)) << "cancelled: the dialog stays open";
        EXPECT_EQ(host.proposed, QLatin1String(c.proposed));
        EXPECT_EQ(host.folder, *c.file ? dir.path() : QString());
    }

    // An existing file: No keeps the dialog open and the file as it was; Yes closes it.
    host.saveAnswer = true;
    host.saveChoice = Path("old.bmp");
    {
        // Creates an existing file with known contents, so a refused overwrite can be checked byte
        // for byte.
        QFile f(host.saveChoice);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    {
        // Answering No to the overwrite warning makes the chooser, and so the export, fail while
        // the old file is left untouched.
        MessageBoxScript script({MR_No});
        EXPECT_FALSE(ExportBitmap(host, *view, *song));
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Shown()[0].title, TranslateKey(QStringLiteral("Dlg-Avertissement")));
        EXPECT_TRUE(script.Shown()[0].text.contains(host.saveChoice));
        // Yes is the default button of the warning.
        EXPECT_EQ(script.Shown()[0].defaultButton, MD_Yes);
        QFile f(host.saveChoice);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old"));
    }
    {
        MessageBoxScript script({MR_Yes});
        EXPECT_TRUE(ExportBitmap(host, *view, *song));
        EXPECT_FALSE(QImage(host.saveChoice).isNull());
    }
}

TEST_F(BitmapExportTest, AFileThatCannotBeWrittenIsReported)
{
    // An empty plain file is created where the folder of the chosen path should be, so the bitmap
    // cannot be written.
    QFile plain(Path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    host.saveChoice = Path("plain/score.bmp");
    EXPECT_FALSE(ExportBitmap(host, *view, *song));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
    // The error text begins with the translated message, with its %s replaced by the path.
    EXPECT_TRUE(boxes.Shown()[0].text.startsWith(
        ReplaceFirst(TranslateKey(QStringLiteral("Gene-BMPExportFailed")), QStringLiteral("%s"), host.saveChoice)));
    EXPECT_FALSE(QFileInfo::exists(host.saveChoice));
}

TEST(TFExportBMP, ExportClosesOnlyWithAChosenFile)
{
    TFExportBMP dialog;
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    dialog.SetPicture(picture);
    EXPECT_EQ(dialog.Img_Export->size(), QSize(300, 200));
    EXPECT_EQ(dialog.BT_OK->text().remove(QLatin1Char('&')), QStringLiteral("Export!"));

    // The first file choice is declined and the second accepted, so the dialog must survive one
    // Export press.
    std::vector<bool> answers = {false, true};
    int asked = 0;
    dialog.ChooseFile = [&](QString& file) {
        file = QStringLiteral("/tmp/x.bmp");
        return answers[std::size_t(asked++)];
    };
    int result = -1;
    // A zero-delay timer fires once exec has started its event loop, so the clicks reach the shown
    // modal dialog.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.BT_OK->click();   // declined: stays open
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.Picture().size(), QSize(300, 200));
        dialog.BT_OK->click();
    });
    result = dialog.exec();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(result, int(QDialog::Accepted));
    // The file name comes from the accepted chooser call.
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/tmp/x.bmp"));

    // Cancel always closes.
    QTimer::singleShot(0, &dialog, [&] { dialog.BT_Annuler->click(); });
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
}
