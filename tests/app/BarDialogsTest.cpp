// The bar-range, paste, add-track and percussion-track dialogs: their field rules, checks,
// language texts and what their runner hands back to the song's commands.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "tests/app/KeySend.h"

#include "app/BarDialogInput.h"
#include "app/BarTrackDialogsImpl.h"
#include "settings/SpinRepeat.h"
#include "app/TFMesureColler.h"
#include "app/TFMesureCopier.h"
#include "app/TFMesureCouper.h"
#include "app/TFPisteInserer.h"
#include "app/TFPisteProprietesBat.h"
#include "model/cPiste.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "tests/common/ServiceGuard.h"

using namespace BarDialogInput;

namespace {

// Loads the English language file for a test and puts the previous language state back.
class EnglishLanguage {
public:
    // The four globals are copied in the member initialisers, before LoadLanguage and
    // BuildMessageTable replace the language state, so the destructor can put them back.
    EnglishLanguage()
        : lines_(LanguageLines), table_(MessageTable), author_(PatchAuthor), shortcuts_(AutoShortcutsEnabled)
    {
        LoadLanguage(QStringLiteral("English"));
        BuildMessageTable();
    }
    ~EnglishLanguage()
    {
        LanguageLines = lines_;
        MessageTable = table_;
        PatchAuthor = author_;
        AutoShortcutsEnabled = shortcuts_;
    }

private:
    QStringList lines_;
    QStringList table_;
    QString author_;
    bool shortcuts_;
};

// Captions without the accelerator marks.
QString Plain(const QString& caption)
{
    // Works on a copy because QString::remove changes the string in place and the caption is
    // const.
    QString text = caption;
    return text.remove(QLatin1Char('&')).trimmed();
}

// Records each grid-row refresh request so a test can check which track was redrawn. Every other
// service keeps the null behaviour of its base.
class RecordingWindow : public NullMainWindowServices {
public:
    void RefreshOrchestreGridRow(cPiste* track, int trackNo, bool keepVisible) override
    {
        rows.push_back({track, trackNo, keepVisible});
    }
    struct Row {
        cPiste* track;
        int trackNo;
        bool keepVisible;
    };
    std::vector<Row> rows;
};

// Plays every dialog the runner shows with the given function instead of a modal run.
class PlayDialogs {
public:
    // SetBarDialogHandler returns the previous handler. It is kept and reinstalled on destruction,
    // so the global handler is restored even if a check fails.
    explicit PlayDialogs(BarDialogHandler handler) : previous_(SetBarDialogHandler(std::move(handler))) {}
    ~PlayDialogs() { SetBarDialogHandler(std::move(previous_)); }

private:
    BarDialogHandler previous_;
};

} // namespace

// --- field rules ---

TEST(BarDialogInput, RangeCheckIn12BarSong)
{
    struct Case {
        const char* first;
        const char* last;
        bool valid;
    };
    // A range is valid only when both fields are whole numbers with 1 ≤ first ≤ last ≤ the bar
    // count. Equal ends are allowed (12..12); 0, 13, empty, signed or mixed text are refused.
    const Case cases[] = {
        {"5", "3", false}, {"0", "2", false}, {"5", "13", false}, {"12", "12", true}, {"1", "12", true},
        {"", "3", false},  {"3", "", false},  {"1x", "3", false}, {"-1", "3", false}, {"999", "999", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidBarRange(QString::fromLatin1(c.first), QString::fromLatin1(c.last), 12), c.valid)
            << c.first << " " << c.last;
}

TEST(BarDialogInput, BarFieldClicksAndRepeats)
{
    // 999 typed in a 12-bar song: up leaves it, down makes 998; a repeat keeps within 1..12.
    EXPECT_EQ(BarFieldClick(QStringLiteral("999"), 1, 12), QStringLiteral("999"));
    EXPECT_EQ(BarFieldClick(QStringLiteral("999"), -1, 12), QStringLiteral("998"));
    EXPECT_EQ(BarFieldRepeat(QStringLiteral("999"), 1, 12), QStringLiteral("12"));
    EXPECT_EQ(BarFieldClick(QStringLiteral("11"), 1, 12), QStringLiteral("12"));
    EXPECT_EQ(BarFieldClick(QStringLiteral("12"), 1, 12), QStringLiteral("12"));
    EXPECT_EQ(BarFieldClick(QStringLiteral("1"), -1, 12), QStringLiteral("1"));
    EXPECT_EQ(BarFieldRepeat(QStringLiteral("2"), -3, 12), QStringLiteral("1"));
    EXPECT_EQ(BarFieldRepeat(QStringLiteral("10"), 3, 12), QStringLiteral("12"));
    // An empty field is left alone by both.
    EXPECT_EQ(BarFieldClick(QString(), 1, 12), QString());
    EXPECT_EQ(BarFieldRepeat(QString(), 1, 12), QString());
}

TEST(BarDialogInput, PasteCountRulesAndTheBarLimit)
{
    // Paste counts stay within 1..1024: clicks stop at both ends, and a repeat clamps even 9999-1
    // down to 1024.
    EXPECT_EQ(PasteCountClick(QStringLiteral("1"), -1), QStringLiteral("1"));
    EXPECT_EQ(PasteCountClick(QStringLiteral("1023"), 1), QStringLiteral("1024"));
    EXPECT_EQ(PasteCountClick(QStringLiteral("1024"), 1), QStringLiteral("1024"));
    EXPECT_EQ(PasteCountRepeat(QStringLiteral("1023"), 3), QStringLiteral("1024"));
    EXPECT_EQ(PasteCountRepeat(QStringLiteral("9999"), -1), QStringLiteral("1024"));

    // 2 clipboard bars into a 10-bar song, the cursor on bar 9.
    const TPasteRequest request{2, false, 10, 9};
    struct Case {
        const char* count;
        int mode;
        PasteCountCheck check;
    };
    // At the end or inserted, each copy adds 2 bars: 10 + 2×507 = 1024 passes and 508 gives 1026.
    // At the selection, pasting starts at bar 9 and covers 2×count bars, ending at 8 + 2×count:
    // 508 ends on 1024, 509 on 1026.
    const Case cases[] = {
        {"0", PM_AtSelection, PasteCountCheck::Invalid},
        {"", PM_AtSelection, PasteCountCheck::Invalid},
        {"1", PM_AtSelection, PasteCountCheck::Ok},
        {"507", PM_End, PasteCountCheck::Ok},            // 10 + 1014 = 1024
        {"508", PM_End, PasteCountCheck::TooManyBars},
        {"507", PM_Insert, PasteCountCheck::Ok},
        {"508", PM_Insert, PasteCountCheck::TooManyBars},
        {"508", PM_AtSelection, PasteCountCheck::Ok},    // bars 9..1024: 1014 appended
        {"509", PM_AtSelection, PasteCountCheck::TooManyBars},
        {"9999", PM_AtSelection, PasteCountCheck::TooManyBars},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPasteCount(QString::fromLatin1(c.count), request, c.mode), c.check) << c.count << " " << c.mode;
    // One copy at bar 9 covers bars 9..10 of the 10-bar song and adds none. Two copies reach bar
    // 12 and add 2. Three inserted copies add 3×2 = 6.
    EXPECT_EQ(PasteBarsAdded(request, PM_AtSelection, 1), 0);
    EXPECT_EQ(PasteBarsAdded(request, PM_AtSelection, 2), 2);
    EXPECT_EQ(PasteBarsAdded(request, PM_Insert, 3), 6);
}

// --- cut, copy and clear ---

TEST(BarRangeDialogs, CutRefusesABadRangeAndKeepsTheDialogOpen)
{
    EnglishLanguage english;
    TFMesureCouper dialog;
    // Both fields are preset from the first argument. The second is the song's bar count, which is
    // why 13 is refused below. The cut dialog starts on all tracks with the current-track option
    // disabled.
    dialog.Preset(3, 12);
    dialog.show();
    EXPECT_EQ(dialog.MesDeb->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.MesFin->text(), QStringLiteral("3"));
    EXPECT_TRUE(dialog.ToutesPistes->isChecked());
    EXPECT_FALSE(dialog.PisteEnCours->isEnabled());
    EXPECT_FALSE(dialog.CurrentTrackOnly());

    dialog.MesDeb->setText(QStringLiteral("5"));
    dialog.MesFin->setText(QStringLiteral("13"));
    {
        MessageBoxScript boxes;
        // An out-of-range end shows the translated error box. The dialog stays open, CloseAllowed
        // stays false, and the first field's text is selected for retyping.
        dialog.BT_OK->click();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, TranslateKey(QStringLiteral("Dlg-SaisieIncorrecte")));
        EXPECT_EQ(boxes.Shown()[0].title, TranslateKey(QStringLiteral("Dlg-Erreur")));
        EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.CloseAllowed);
    EXPECT_EQ(dialog.MesDeb->selectedText(), QStringLiteral("5"));

    dialog.MesFin->setText(QStringLiteral("12"));
    {
        MessageBoxScript boxes;
        dialog.BT_OK->click();
        // A valid range closes the dialog as accepted without any box, and the bars read back as
        // typed.
        EXPECT_TRUE(boxes.Shown().empty());
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.FirstBar(), 5);
    EXPECT_EQ(dialog.LastBar(), 12);
}

TEST(BarRangeDialogs, CancelAlwaysCloses)
{
    TFMesureCopier dialog;
    dialog.ApplyLanguage();
    dialog.Preset(1, 4);
    dialog.show();
    dialog.MesDeb->clear();
    MessageBoxScript boxes;
    // Cancel skips the field checks entirely, even with the first field empty.
    dialog.BT_Annuler->click();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(BarRangeDialogs, EmptyFirstFieldIsRefusedAndItsButtonsDoNothing)
{
    TFMesureCopier dialog;
    dialog.ApplyLanguage();
    dialog.Preset(2, 12);
    dialog.show();
    dialog.MesDeb->clear();
    // Each pressed/released pair plays a click on a spin button. On an empty field both leave it
    // empty, as BarFieldClick does.
    emit dialog.MesDebUp->pressed();
    emit dialog.MesDebUp->released();
    emit dialog.MesDebDown->pressed();
    emit dialog.MesDebDown->released();
    EXPECT_TRUE(dialog.MesDeb->text().isEmpty());
    MessageBoxScript boxes;
    dialog.BT_OK->click();
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(BarRangeDialogs, FieldsTakeFourDigitsAndTheirKeys)
{
    TFMesureCopier dialog;
    dialog.ApplyLanguage();
    dialog.Preset(1, 1024);
    dialog.show();
    dialog.MesFin->clear();
    // Only digits are kept and the field holds four characters: from "10a24-9" the letter and
    // minus are dropped and the fifth digit 9 finds no room, leaving 1024.
    SendText(dialog.MesFin, QStringLiteral("10a24-9"));
    EXPECT_EQ(dialog.MesFin->text(), QStringLiteral("1024"));
    SendKey(dialog.MesFin, Qt::Key_Up);   // at the bar count: stays
    EXPECT_EQ(dialog.MesFin->text(), QStringLiteral("1024"));
    // Keypad minus steps the value down by one instead of typing a character.
    SendKey(dialog.MesFin, Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"));
    EXPECT_EQ(dialog.MesFin->text(), QStringLiteral("1023"));
    dialog.MesDeb->setText(QStringLiteral("1000"));
    MessageBoxScript boxes;
    dialog.BT_OK->click();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(dialog.FirstBar(), 1000);
    EXPECT_EQ(dialog.LastBar(), 1023);
}

TEST(BarRangeDialogs, CopyAndClearCaptionsFromTheLanguageFile)
{
    EnglishLanguage english;
    // DLG_COPY_000 supplies the texts. Entry 1 is the copy title, 2 the clear title, 5 the
    // all-tracks option and 6 the current-track option.
    const LanguageSection copy(QStringLiteral("DLG_COPY_000"));
    ASSERT_TRUE(copy.found());
    for (bool clear : {false, true}) {
        TFMesureCopier dialog;
        dialog.ClearMode = clear;
        dialog.ApplyLanguage();
        // Among these texts, ClearMode changes only the window title.
        EXPECT_EQ(dialog.windowTitle(), copy.text(clear ? 2 : 1));
        EXPECT_EQ(Plain(dialog.PisteEnCours->text()), copy.text(6));
        EXPECT_EQ(Plain(dialog.ToutesPistes->text()), copy.text(5));
        // The copy dialog starts on the current track only.
        EXPECT_TRUE(dialog.PisteEnCours->isChecked());
        EXPECT_TRUE(dialog.CurrentTrackOnly());
    }
    EXPECT_EQ(copy.text(1), QStringLiteral("Copy"));
    EXPECT_EQ(copy.text(2), QStringLiteral("Clear"));

    TFMesureCouper cut;
    const LanguageSection cutTexts(QStringLiteral("DLG_CUT_000"));
    EXPECT_EQ(cut.windowTitle(), cutTexts.text(1));
    // The cut explanation joins entries 4 and 5 of its section with one space.
    EXPECT_EQ(cut.Texte->text(), cutTexts.text(4) + QLatin1Char(' ') + cutTexts.text(5));
}

TEST(BarRangeDialogs, MissingSectionsKeepTheBuiltInTexts)
{
    EnglishLanguage english;
    // The lines hold only a DLG_000 section with two button captions. The cut dialog's own section
    // is missing, so its title and text fall back to built-in English while the OK caption comes
    // from DLG_000.
    LanguageLines = SplitLanguageText(QByteArray("DLG_000\nBT_OK = \"Okay\"\nBT_Annuler = \"Stop\"\n"));
    TFMesureCouper cut;
    EXPECT_EQ(cut.windowTitle(), QStringLiteral("Cut"));
    EXPECT_EQ(Plain(cut.BT_OK->text()), QStringLiteral("Okay"));
    EXPECT_TRUE(cut.Texte->text().startsWith(QStringLiteral("This function cuts the bars on all tracks.")));

    // With no language lines at all, every caption of the add-track dialog is built in.
    LanguageLines.clear();
    TFPisteInserer insert;
    EXPECT_EQ(insert.windowTitle(), QStringLiteral("Add a Track"));
    EXPECT_EQ(Plain(insert.TypeI->title()), QStringLiteral("Type"));
    EXPECT_EQ(Plain(insert.Position->title()), QStringLiteral("Position"));
    const char* positions[] = {"First", "Last", "Before", "After"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Plain(insert.Position->Item(i)->text()), QString::fromLatin1(positions[i]));
    EXPECT_EQ(Plain(insert.TypeI->Item(0)->text()), QStringLiteral("Instrument"));
    EXPECT_EQ(Plain(insert.TypeI->Item(1)->text()), QStringLiteral("Percussions"));
}

// --- paste ---

TEST(PasteDialog, ConfirmationTextAndModes)
{
    EnglishLanguage english;
    TFMesureColler dialog;
    // The one-track text uses a #1 placeholder rather than a printf-style %s.
    EXPECT_TRUE(dialog.OneTrackText.contains(QStringLiteral("#1")));
    EXPECT_FALSE(dialog.OneTrackText.contains(QStringLiteral("%s")));
    // The confirmation text shows the clipboard bar count. The second field picks "one track" when
    // false and "several tracks" when true.
    dialog.Preset(TPasteRequest{3, false, 10, 1});
    EXPECT_TRUE(dialog.Confirm->text().contains(QStringLiteral("3 bar(s) of one track")));
    dialog.Preset(TPasteRequest{7, true, 10, 1});
    EXPECT_TRUE(dialog.Confirm->text().contains(QStringLiteral("7 bar(s) of several tracks")));
    // The count starts at 1 and the mode at the selection. The mode follows whichever option
    // button is checked.
    EXPECT_EQ(dialog.NbPasting->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.Mode(), PM_AtSelection);
    dialog.OpInsert->setChecked(true);
    EXPECT_EQ(dialog.Mode(), PM_Insert);
    dialog.OpEnd->setChecked(true);
    EXPECT_EQ(dialog.Mode(), PM_End);
}

TEST(PasteDialog, CountChecksOnYes)
{
    EnglishLanguage english;
    TFMesureColler dialog;
    // 4 clipboard bars, appended to the end of a 20-bar song.
    dialog.Preset(TPasteRequest{4, false, 20, 1});
    dialog.show();
    dialog.OpEnd->setChecked(true);

    dialog.NbPasting->setText(QStringLiteral("0"));
    {
        MessageBoxScript boxes;
        dialog.BT_Oui->click();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, TranslateKey(QStringLiteral("Dlg-SaisieIncorrecte")));
    }
    EXPECT_TRUE(dialog.isVisible());
    // A refused count is left selected so it can be retyped.
    EXPECT_TRUE(dialog.NbPasting->hasSelectedText());

    // 20 + 4 x 252 = 1028 bars: refused with the bar limit.
    dialog.NbPasting->setText(QStringLiteral("252"));
    {
        MessageBoxScript boxes;
        dialog.BT_Oui->click();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        // The bar-limit message ends with the limit itself, 1024.
        EXPECT_TRUE(boxes.Shown()[0].text.endsWith(QStringLiteral(" 1024")));
        EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
    }
    EXPECT_TRUE(dialog.isVisible());

    // 20 + 4×251 = 1024 exactly reaches the limit, so it is accepted.
    dialog.NbPasting->setText(QStringLiteral("251"));
    {
        MessageBoxScript boxes;
        dialog.BT_Oui->click();
        EXPECT_TRUE(boxes.Shown().empty());
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Count(), 251);
}

TEST(PasteDialog, NoButtonClosesWithoutChecking)
{
    TFMesureColler dialog;
    dialog.show();
    dialog.NbPasting->setText(QStringLiteral("0"));
    MessageBoxScript boxes;
    // No rejects without checking the count, so even 0 shows no box.
    dialog.BT_Non->click();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(PasteDialog, CountKeysAndButtonsStayWithin1To1024)
{
    TFMesureColler dialog;
    dialog.show();
    // Down at 1 stays 1, and keypad plus steps up by one.
    SendKey(dialog.NbPasting, Qt::Key_Down);
    EXPECT_EQ(dialog.NbPasting->text(), QStringLiteral("1"));
    SendKey(dialog.NbPasting, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    EXPECT_EQ(dialog.NbPasting->text(), QStringLiteral("2"));
    dialog.NbPasting->setText(QStringLiteral("1024"));
    emit dialog.NbPasteUp->pressed();
    emit dialog.NbPasteUp->released();
    EXPECT_EQ(dialog.NbPasting->text(), QStringLiteral("1024"));
    // Four characters is just enough for the top count, 1024.
    EXPECT_EQ(dialog.NbPasting->maxLength(), 4);
}

// --- tracks ---

TEST(TrackDialogs, AddTrackDefaultsAndLanguage)
{
    EnglishLanguage english;
    TFPisteInserer dialog;
    // The type starts on its first item and the position on item 1, which is Last in the First,
    // Last, Before, After order.
    EXPECT_EQ(dialog.TypeI->ItemIndex(), 0);
    EXPECT_EQ(dialog.Position->ItemIndex(), 1);
    const LanguageSection info(QStringLiteral("DLG300_TRACK_INFO_000"));
    EXPECT_EQ(dialog.windowTitle(), info.text(1));
    EXPECT_EQ(Plain(dialog.TypeI->Item(1)->text()), TranslateKey(QStringLiteral("Gene-Percussions")));
    // The type group's title is padded with a space on each side of the translated word.
    EXPECT_TRUE(dialog.TypeI->title().startsWith(QLatin1Char(' ')));
    EXPECT_TRUE(dialog.TypeI->title().endsWith(QLatin1Char(' ')));
}

TEST(TrackDialogs, PercussionDialogMarksItselfOpenAndRecoloursAnEditedTrackAtOnce)
{
    // The recorder stands in for the main window while the guard is in scope, so the row refresh
    // asked for by the dialog can be seen.
    RecordingWindow view;
    MainWindowGuard guard(&view);
    cPiste track;
    track.Percussion = true;
    track.Colour = 0x0000FF;
    track.Number = 3;
    // TrackDialogOpen is set while the dialog exists and cleared when it is destroyed at the end
    // of the inner block.
    EXPECT_FALSE(TrackDialogOpen);
    {
        TFPisteProprietesBat dialog;
        EXPECT_TRUE(TrackDialogOpen);
        dialog.EditedTrack = &track;
        dialog.IsPercussion = false;
        dialog.Couleur->SetSelected(track.Colour);
        dialog.show();
        // Showing the dialog reads the percussion flag from EditedTrack, overriding the false set
        // just before.
        EXPECT_TRUE(dialog.IsPercussion);   // taken from the track when shown
        const int green = dialog.Couleur->findData(QVariant::fromValue(uint(0x008000)));
        ASSERT_GE(green, 0);
        // Picking a colour writes it to the track at once and asks for one grid-row refresh of
        // that track with keepVisible set.
        emit dialog.Couleur->activated(green);
        EXPECT_EQ(track.Colour, 0x008000u);
        ASSERT_EQ(view.rows.size(), 1u);
        EXPECT_EQ(view.rows[0].track, &track);
        EXPECT_TRUE(view.rows[0].keepVisible);
    }
    EXPECT_FALSE(TrackDialogOpen);
}

TEST(TrackDialogs, RunnerHandsBackWhatTheDialogsCollected)
{
    EnglishLanguage english;
    int shown = 0;
    // One handler plays all five dialogs, recognising each by its type. Its return value is the
    // dialog's result, which each runner turns into its own return value.
    PlayDialogs play([&](QDialog& dialog) {
        ++shown;
        if (auto* copy = qobject_cast<TFMesureCopier*>(&dialog)) {
            EXPECT_EQ(copy->windowTitle(), QStringLiteral("Clear"));
            EXPECT_EQ(copy->MesDeb->text(), QStringLiteral("4"));
            copy->MesFin->setText(QStringLiteral("6"));
            copy->ToutesPistes->setChecked(true);
            copy->BT_OK->click();
        } else if (auto* paste = qobject_cast<TFMesureColler*>(&dialog)) {
            paste->NbPasting->setText(QStringLiteral("3"));
            paste->OpInsert->setChecked(true);
            paste->BT_Oui->click();
        } else if (auto* insert = qobject_cast<TFPisteInserer*>(&dialog)) {
            insert->TypeI->SetItemIndex(1);
            insert->Position->SetItemIndex(2);
            insert->BT_OK->click();
        } else if (auto* bat = qobject_cast<TFPisteProprietesBat*>(&dialog)) {
            // The new-percussion-track dialog has no EditedTrack. Its Cancel button is disabled,
            // and it starts with the translated default name and red.
            if (!bat->EditedTrack) {
                EXPECT_FALSE(bat->BT_Annuler->isEnabled());
                EXPECT_EQ(bat->Name->text(), TranslateKey(QStringLiteral("Gene-Percussions")));
                EXPECT_EQ(bat->Couleur->Selected(), 0xFF0000u);
                // 50 characters are typed, but the runner hands back only 40, as checked further
                // down.
                bat->Name->setText(QString(50, QLatin1Char('d')));
                // Rejecting by the close box still returns the typed name, because this dialog
                // cannot be cancelled.
                bat->reject();   // closed by its close box: the values still count
            } else {
                const int lime = bat->Couleur->findData(QVariant::fromValue(uint(0x00FF00)));
                emit bat->Couleur->activated(lime);
                bat->BT_Annuler->click();
            }
        }
        return dialog.result();
    });
    TBarTrackDialogs& dialogs = MainBarTrackDialogs();

    int first = 0, last = 0;
    bool currentOnly = true;
    // The first argument true gives the Clear title. The handler sees 4 preset as the first bar,
    // sets the last bar to 6 and picks all tracks, so currentOnly comes back false.
    ASSERT_TRUE(dialogs.RunCopyDialog(true, 4, 9, first, last, currentOnly));
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 6);
    EXPECT_FALSE(currentOnly);

    int count = 0, mode = -1;
    ASSERT_TRUE(dialogs.RunPasteDialog(TPasteRequest{2, true, 9, 4}, count, mode));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(mode, PM_Insert);

    int type = -1, position = -1;
    // Type item 1 maps to NT_Percussion and position item 2 to NP_Before.
    ASSERT_TRUE(dialogs.RunInsertTrackDialog(type, position));
    EXPECT_EQ(type, NT_Percussion);
    EXPECT_EQ(position, NP_Before);

    QString name = TranslateKey(QStringLiteral("Gene-Percussions"));
    uint32_t colour = 0xFF0000;
    // The colour stays red because the handler never changes it for a new track.
    dialogs.RunNewPercussionTrackDialog(name, colour);
    EXPECT_EQ(name, QString(40, QLatin1Char('d')));
    EXPECT_EQ(colour, 0xFF0000u);

    cPiste drums;
    drums.Percussion = true;
    drums.Name = QStringLiteral("Drums");
    drums.Colour = 0x123456;
    QString editedName;
    uint32_t editedColour = 0;
    // The edit dialog applies lime to the track as soon as it is chosen. Cancel then makes the
    // runner return false and put the old colour back.
    EXPECT_FALSE(dialogs.RunEditPercussionTrackDialog(drums, editedName, editedColour));
    EXPECT_EQ(drums.Colour, 0x123456u);   // Cancel put the old colour back
    // Five dialogs, one per runner call, each played once.
    EXPECT_EQ(shown, 5);
}
