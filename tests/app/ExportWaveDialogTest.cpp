// The older build's WAVE export dialog: its texts and twelve qualities, the list preset from the
// settings, and the Export button: a cancelled save dialog keeps the dialog open and still
// stores the quality, declining to replace a file keeps it open without storing it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/TFExportWAVE.h"
#include "app/WaveExport.h"
#include "model/cInformations.h"
#include "model/cPartition.h"
#include "settings/TextLookup.h"
#include "tests/app/AppFixture.h"

namespace {

// Stands in for the host's save dialog. It counts its runs, keeps the name it was offered, hands
// back choice as the chosen path and returns answer, so answer false plays a cancelled dialog.
struct ScriptedSaveDialog : WaveExportHost {
    bool answer = false;
    QString choice;
    int runs = 0;
    QString proposed;
    bool RunWaveSaveDialog(const QString&, const QString& p, QString& chosen) override
    {
        ++runs;
        proposed = p;
        chosen = choice;
        return answer;
    }
};

// Each test gets its own temporary folder; Path builds names inside it so existing and new files
// are under the test's control.
class ExportWaveDialogTest : public apptest::AppFixture {
protected:
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ExportWaveDialogTest, TextsAndTheTwelveQualities)
{
    ScriptedSaveDialog host;
    TFExportWAVE dialog(host, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("WAVE Export"));
    EXPECT_EQ(dialog.Label_Quality->text(), QStringLiteral("Quality:"));
    EXPECT_EQ(dialog.BT_OK->text().remove(QLatin1Char('&')), QStringLiteral("Export!"));
    EXPECT_EQ(dialog.BT_Annuler->text().remove(QLatin1Char('&')), QStringLiteral("Cancel"));
    // The twelve entries run by sample rate, then bit depth, then mono before stereo, as the table
    // below lists them.
    ASSERT_EQ(dialog.Ed_WAVEExportQuality->count(), 12);
    const char* expected[] = {"11,025 kHz; 8 bit; Mono", "11,025 kHz; 8 bit; Stereo", "11,025 kHz; 16 bit; Mono",
                              "11,025 kHz; 16 bit; Stereo", "22,050 kHz; 8 bit; Mono", "22,050 kHz; 8 bit; Stereo",
                              "22,050 kHz; 16 bit; Mono", "22,050 kHz; 16 bit; Stereo", "44,100 kHz; 8 bit; Mono",
                              "44,100 kHz; 8 bit; Stereo", "44,100 kHz; 16 bit; Mono", "44,100 kHz; 16 bit; Stereo"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(dialog.Ed_WAVEExportQuality->itemText(i), QLatin1String(expected[i])) << i;
    EXPECT_EQ(dialog.Quality(), 0);
    // Captions come from the language file.
    const QStringList saved = LanguageLines;
    for (QString& line : LanguageLines)
        if (line.startsWith(QLatin1String("Label_Quality")))
            line = QStringLiteral("Label_Quality = \"Qualität:\"");
    TFExportWAVE translated(host, nullptr);
    EXPECT_EQ(translated.Label_Quality->text(), QStringLiteral("Qualität:"));
    LanguageLines = saved;
}

// Every case starts from stored quality 2 and sets 9 before Export, so the stored value shows
// whether Export wrote it. A cancelled save dialog stays open but stores 9; a new file closes and
// stores; an existing file asks once, and Yes closes and stores while No stays open and stores
// nothing.
TEST_F(ExportWaveDialogTest, ExportClosesOnlyWithAFileAndStoresTheQualityUnlessReplacingIsDeclined)
{
    QFile existing(Path("old.wav"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // answers are fed to the message boxes in order; questions is how many boxes must appear.
    struct Case {
        const char* name;
        bool chosen;           // the save dialog gave a file
        const char* file;
        std::vector<int> answers;
        bool closes;
        bool stored;
        int questions;
    } cases[] = {
        {"save dialog cancelled", false, "", {}, false, true, 0},
        {"new file", true, "new.wav", {}, true, true, 0},
        {"existing file, replace", true, "old.wav", {MR_Yes}, true, true, 1},
        {"existing file, keep", true, "old.wav", {MR_No}, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config->WAVEExportQuality = 2;
        ScriptedSaveDialog host;
        host.answer = c.chosen;
        host.choice = c.chosen ? Path(c.file) : QString();
        MessageBoxScript script(c.answers);
        cPartition song;
        // The proposed name is the title plus ".wav", with the space kept: "Blue Song.wav".
        song.Informations->Title = QStringLiteral("Blue Song");
        TFExportWAVE dialog(host, &song);
        dialog.show();
        dialog.SetQuality(9);
        dialog.BT_OK->click();
        EXPECT_EQ(host.runs, 1);
        EXPECT_EQ(host.proposed, QStringLiteral("Blue Song.wav"));
        // The dialog is accepted exactly when the case expects it to close.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.closes);
        EXPECT_EQ(dialog.isVisible(), !c.closes);
        EXPECT_EQ(Config->WAVEExportQuality, c.stored ? 9 : 2);
        ASSERT_EQ(int(script.Shown().size()), c.questions);
        if (c.questions) {
            EXPECT_TRUE(script.Shown()[0].text.contains(Path(c.file)));
            EXPECT_EQ(script.Shown()[0].title, TranslateKey(QStringLiteral("Dlg-Avertissement")));
        }
        // FileName holds the chosen path only once the dialog has closed; while it stays open it
        // reports an empty name even if a file was chosen.
        EXPECT_EQ(dialog.FileName(), c.closes ? Path(c.file) : QString());
        // Cancel always closes.
        if (!c.closes) {
            // Every case that stayed open closes on Cancel with result Rejected.
            dialog.BT_Annuler->click();
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        }
    }
}

// Stored values 0 to 11 open on that entry; 12 and -1 fall outside the twelve entries and open on
// 0.
TEST_F(ExportWaveDialogTest, TheModalDialogStartsAtTheStoredQuality)
{
    struct Case {
        int stored;
        int shown;
    } cases[] = {{7, 7}, {11, 11}, {0, 0}, {12, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Config->WAVEExportQuality = c.stored;
        ScriptedSaveDialog host;
        host.answer = true;
        host.choice = Path("modal.wav");
        // -2 is not a value Quality returns, so a timer that never ran shows up in the check on
        // seen.
        int seen = -2;
        // A zero-delay single shot runs inside the modal loop that RunExportWaveDialog starts. It
        // finds the dialog as the active modal widget, reads its starting quality, sets 4 and
        // presses Export; without it the call would not return.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TFExportWAVE*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = dialog->Quality();
            dialog->SetQuality(4);
            dialog->BT_OK->click();
        });
        QString file;
        int quality = -1;
        // The chosen file and quality come back through the out parameters, and quality 4 is also
        // stored in Config.
        EXPECT_TRUE(RunExportWaveDialog(nullptr, host, nullptr, file, quality));
        EXPECT_EQ(seen, c.shown);
        EXPECT_EQ(file, Path("modal.wav"));
        EXPECT_EQ(quality, 4);
        EXPECT_EQ(Config->WAVEExportQuality, 4);
    }
}
