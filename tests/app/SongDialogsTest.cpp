// The bar property, song information, track properties, text, marker and mix-change dialogs:
// their field rules, the values they accept and refuse with the message and focus they give,
// and what they hand back to the song's commands when the program's runners show them.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/BarPropertyInput.h"
#include "tests/app/KeySend.h"
#include "app/BarTrackDialogsImpl.h"
#include "app/MainFormPanels.h"
#include "app/MixChangeInput.h"
#include "app/TFChgtParam.h"
#include "app/TFListMarkers.h"
#include "app/TFMesureAllerA.h"
#include "app/TFMesureKeySignature.h"
#include "app/TFMesureMarker.h"
#include "app/TFMesureRenvoiFin.h"
#include "app/TFMesureRepet.h"
#include "app/TFMesureSignature.h"
#include "app/TFNewTuning.h"
#include "app/TFPartitionProprietes.h"
#include "app/TFPisteInserer.h"
#include "app/TFPisteProprietes.h"
#include "app/TFPisteProprietesBat.h"
#include "app/TFTempo.h"
#include "app/TFText.h"
#include "app/TempoInput.h"
#include "app/TrackTuningInput.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "model/SongFile.h"
#include "model/cUndoRedo.h"
#include "platform/AppDir.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "settings/TuningPresets.h"
#include "settings/cConfig.h"
#include "tests/common/ServiceGuard.h"
#include "tests/model/ModelTestUtil.h"

using namespace BarPropertyInput;

namespace {

// --- field rules ---

TEST(BarPropertyInput, TimeSignatureAcceptsAndRefuses)
{
    // Each case is a numerator text, a denominator text and whether the pair is accepted.
    struct Case {
        const char* num;
        const char* den;
        bool valid;
    };
    // Numerators 1 to 32 pass while 0 and 33 fail. Denominators 1, 4, 8 and 32 pass while 0, 3 and
    // 64 fail. Empty text, a sign or trailing letters also fail.
    const Case cases[] = {
        {"7", "8", true},  {"32", "32", true}, {"1", "1", true},   {"0", "4", false}, {"33", "4", false},
        {"4", "3", false}, {"4", "64", false}, {"", "4", false},   {"4", "", false},  {"4x", "4", false},
        {"-4", "4", false}, {"4", "0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidTimeSignature(QString::fromLatin1(c.num), QString::fromLatin1(c.den)), c.valid)
            << c.num << "/" << c.den;
}

TEST(BarPropertyInput, BarCountAndPassFields)
{
    struct Case {
        const char* text;
        bool goTo;       // go to bar in a 12-bar song
        bool repeat;     // repeat count
        bool lastPass;   // last pass with first pass 2
    };
    // Go-to-bar takes 1 to the song's 12 bars, so 13 fails. A repeat count takes any number from 0
    // upward. The last pass must be at least the first pass of 2, so 0 and 1 fail. Empty text,
    // letters and a minus sign fail all three checks.
    const Case cases[] = {
        {"12", true, true, true}, {"13", false, true, true}, {"0", false, true, false}, {"", false, false, false},
        {"1", true, true, false}, {"2", true, true, true},    {"ab", false, false, false}, {"-1", false, false, false},
    };
    for (const Case& c : cases) {
        const QString t = QString::fromLatin1(c.text);
        EXPECT_EQ(ValidGoToBar(t, 12), c.goTo) << c.text;
        EXPECT_EQ(ValidRepeatCount(t), c.repeat) << c.text;
        EXPECT_EQ(ValidLastPass(t, 2), c.lastPass) << c.text;
    }
}

TEST(BarPropertyInput, CountSpinnerStaysWithin1And99)
{
    // CountClick steps only while the result stays within 1 to 99; a value already outside that
    // range (0) or an empty text comes back unchanged. CountRepeat clamps the result instead: 97 +
    // 3 gives 99, 2 - 3 gives 1 and 0 + 1 gives 1.
    EXPECT_EQ(CountClick(QStringLiteral("99"), 1), QStringLiteral("99"));
    EXPECT_EQ(CountClick(QStringLiteral("98"), 1), QStringLiteral("99"));
    EXPECT_EQ(CountClick(QStringLiteral("1"), -1), QStringLiteral("1"));
    EXPECT_EQ(CountClick(QStringLiteral("0"), -1), QStringLiteral("0"));
    EXPECT_EQ(CountClick(QString(), 1), QString());
    EXPECT_EQ(CountRepeat(QStringLiteral("97"), 3), QStringLiteral("99"));
    EXPECT_EQ(CountRepeat(QStringLiteral("2"), -3), QStringLiteral("1"));
    EXPECT_EQ(CountRepeat(QStringLiteral("0"), 1), QStringLiteral("1"));
}

TEST(BarPropertyInput, KeyPreviewPositions)
{
    // E major: four sharps at the first four sharp positions; the bass clef puts each two
    // staff steps lower (half-step pixel positions rounded to even).
    const auto treble = KeyPreviewAccidentals(4, false);
    // Y is 119 minus 3.5 times the staff step, rounded with nearbyint. For example, the first
    // treble sharp on step 38 gives 119 - 133 = -14, and the bass clef's step 36 gives 119 - 126 =
    // -7.
    const auto bass = KeyPreviewAccidentals(4, true);
    ASSERT_EQ(treble.size(), 4u);
    ASSERT_EQ(bass.size(), 4u);
    // The staff steps of the first four sharps on the treble clef.
    const int sharpSteps[] = {38, 35, 39, 36};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(treble[k].Glyph, QLatin1Char('D'));
        EXPECT_EQ(treble[k].X, 30 + 6 * (k + 1));
        EXPECT_EQ(treble[k].Y, 119 - int(std::nearbyint(3.5 * sharpSteps[k])));
        EXPECT_EQ(bass[k].Y, 119 - int(std::nearbyint(3.5 * (sharpSteps[k] - 2))));
    }
    // 3.5 x 33 = 115.5 rounds to the even 116: the fifth sharp sits at 3.
    EXPECT_EQ(KeyPreviewAccidentals(5, false)[4].Y, 119 - 116);
    EXPECT_EQ(KeyPreviewAccidentals(2, true)[1].Y, 119 - 116);   // 3.5 x (35 - 2) as well
    // A negative key gives flats with the glyph 'E'. The second flat sits on step 37: 129.5 rounds
    // to the even 130, so Y is 119 - 130 = -11.
    const auto flats = KeyPreviewAccidentals(-2, false);
    ASSERT_EQ(flats.size(), 2u);
    EXPECT_EQ(flats[0].Glyph, QLatin1Char('E'));
    EXPECT_EQ(flats[1].Y, 119 - int(std::nearbyint(3.5 * 37)));
    // Key 0 has no accidentals.
    EXPECT_TRUE(KeyPreviewAccidentals(0, false).empty());
}

TEST(MixChangeInput, SliderTempoAndRecord)
{
    // The mapping matches dividing by 3 and rounding to nearest: 25 gives 8, 26 gives 9, 48 gives
    // 16 and 0 gives 0.
    EXPECT_EQ(MixChangeInput::SliderValue(25), 8);
    EXPECT_EQ(MixChangeInput::SliderValue(26), 9);
    EXPECT_EQ(MixChangeInput::SliderValue(48), 16);
    EXPECT_EQ(MixChangeInput::SliderValue(0), 0);

    struct Case {
        const char* text;
        bool ticked;
        bool valid;
    };
    // Tempos 1 to 400 pass when the row is ticked, while 401, 999 and negatives fail. No unticked
    // case passes, even 0 or an empty text.
    const Case tempos[] = {
        {"120", true, true}, {"400", true, true}, {"401", true, false}, {"999", true, false}, {"0", false, false},
        {"", false, false},  {"-5", true, false}, {"-1", true, false},  {"1", true, true},
    };
    for (const Case& c : tempos)
        EXPECT_EQ(MixChangeInput::ValidTempo(QString::fromLatin1(c.text), c.ticked), c.valid) << c.text;
    // StepField keeps the tempo within 1 to 400: 398 + 3 stops at 400, and 1 - 1 stays at 1.
    EXPECT_EQ(TempoInput::StepField(QStringLiteral("400"), 1), QStringLiteral("400"));
    EXPECT_EQ(TempoInput::StepField(QStringLiteral("398"), 3), QStringLiteral("400"));
    EXPECT_EQ(TempoInput::StepField(QStringLiteral("1"), -1), QStringLiteral("1"));

    // A state with nothing ticked builds no mix change at all.
    MixChangeInput::TState none;
    EXPECT_EQ(MixChangeInput::Build(none), nullptr);

    // Only ticked rows reach the event. Balance slider 26 becomes value 9, as mapped above, with
    // transition 4 on all tracks. Volume is unticked and stays -1. The ticked instrument -1 and
    // tempo -3 are both stored as -1.
    MixChangeInput::TState s;
    s.Checked[MixChangeInput::RowFirstParam + int(cTableMixEvent::Balance)] = true;
    s.Slider[cTableMixEvent::Balance] = 26;
    s.Transition[cTableMixEvent::Balance] = 4;
    s.AllTracks[cTableMixEvent::Balance] = true;
    s.Checked[MixChangeInput::RowInstrument] = true;
    s.Instrument = -1;
    s.Checked[MixChangeInput::RowTempo] = true;
    s.TempoText = QStringLiteral("-3");
    const auto mix = MixChangeInput::Build(s);
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->Values[cTableMixEvent::Balance], 9);
    EXPECT_EQ(mix->Transitions[cTableMixEvent::Balance], 4);
    EXPECT_TRUE(mix->AllTracks[cTableMixEvent::Balance]);
    EXPECT_EQ(mix->Values[cTableMixEvent::Volume], -1);
    EXPECT_EQ(mix->Instrument, -1);
    EXPECT_EQ(mix->Tempo, -1);   // a tempo outside the range never reaches the song
}

TEST(TrackTuningInput, NamesStepsAndListen)
{
    using namespace TrackTuningInput;
    // The octave is the pitch divided by 12: 64 gives E5 and 40 gives E3. The third argument
    // chooses the flat name Db5 over C#5, and -1 has no name.
    EXPECT_EQ(NoteName(61, true, true), QStringLiteral("Db5"));
    EXPECT_EQ(NoteName(61, true, false), QStringLiteral("C#5"));
    EXPECT_EQ(NoteName(64, true, false), QStringLiteral("E5"));
    EXPECT_EQ(NoteName(40, true, false), QStringLiteral("E3"));
    EXPECT_EQ(NoteName(-1, true, false), QString());
    // StepPitch keeps pitches within 0 to 119 at both ends.
    EXPECT_EQ(StepPitch(119, 1), 119);
    EXPECT_EQ(StepPitch(0, -1), 0);
    // The banjo check ignores letter case and finds the word anywhere in the preset name.
    EXPECT_TRUE(IsBanjoPreset(QStringLiteral("open g bAnJo")));
    EXPECT_FALSE(IsBanjoPreset(QStringLiteral("Standard")));
    EXPECT_EQ(StringCountColour(4), 0x00FFFFu);
    EXPECT_EQ(StringCountColour(7), 0x0000FFu);
    // With the six pitches 64 down to 40, PresetNotesText lists the notes from the lowest string
    // up, giving EADGBE.
    Tuning t{0, 64, 59, 55, 50, 45, 40, 0};
    EXPECT_EQ(PresetNotesText(t, 6), QStringLiteral("EADGBE"));

    // All six strings: 6 down to 1, 480 ticks apart, each held 1920 ticks, on channel 3.
    const auto all = ListenEvents(t, 6, 0, 0, 3);
    // There are twelve events, a note-on and a note-off per string. Status 0x92 is a MIDI note-on
    // on the third channel (0x90 plus channel index 2), and 0x82 is its note-off. The last
    // note-off ends at 5 × 480 + 1920.
    ASSERT_EQ(all.size(), 12u);
    std::vector<int> ons;
    for (const auto& e : all)
        if (e.Status == 0x92) {
            ons.push_back(e.Data1);
            EXPECT_EQ(e.Data2, 127);
        }
    // The note-ons come lowest string first.
    EXPECT_EQ(ons, (std::vector<int>{40, 45, 50, 55, 59, 64}));
    EXPECT_EQ(all.back().Time, 5 * 480 + 1920);
    EXPECT_EQ(all.back().Status, 0x82);
    // Argument 0 matches the listen-all button further down, whose timer runs 3500 ms.
    EXPECT_EQ(ListenInterval(0, 6), 3500);
    EXPECT_EQ(ListenInterval(2, 6), 2000);

    // A high string with a capo stays within the MIDI range.
    Tuning high{0, 119, 64, 0, 0, 0, 0, 0};
    // 119 raised by 12 would be 131, beyond the MIDI range, so the note is clamped to 127.
    const auto one = ListenEvents(high, 4, 12, 1, 1);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0].Data1, 127);
}

// --- dialogs through the program's runners ---

class SongDialogs : public ::testing::Test {
protected:
    // Stands in for the user. The dialog handler shows the dialog, passes it to play and returns
    // play's result; without a play, the dialog counts as cancelled.
    std::function<int(QDialog&)> play;
    // Counts the dialogs that reached the handler.
    int shown = 0;
    // Records message boxes, and answers them in order when it is built with a list of answers.
    std::unique_ptr<MessageBoxScript> boxes;

    void SetUp() override
    {
        // Every global this fixture replaces is saved first and put back in TearDown: the config,
        // language lines, message table, shortcut flag and AppDir.
        savedConfig_ = std::move(Config);
        Config = std::make_unique<cConfig>();
        Config->DefaultDynamic = 6;
        Config->DefaultSongInfo = std::make_unique<cInformations>();
        savedLines_ = LanguageLines;
        savedTable_ = MessageTable;
        savedShortcuts_ = AutoShortcutsEnabled;
        // English texts are loaded so that captions and messages can be compared with English
        // strings such as "Time Signature".
        LoadLanguage(QStringLiteral("English"));
        BuildMessageTable();
        savedAppDir_ = AppDir;
        // AppDir points into a temporary folder and ends with '/'. Its data subfolder is where the
        // tuning presets file is written.
        AppDir = tmp_.path() + QLatin1Char('/');
        QDir(tmp_.path()).mkpath(QStringLiteral("data"));
        // A new song is made current, and one snapshot is pushed, so undoable commands start from
        // a known history.
        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
        UndoHistory = std::make_unique<cUndoRedo>();
        UndoHistory->PushSnapshot(true);
        // Routes the song's dialog commands through the program's runners; the handler below
        // replaces the modal loop.
        InstallBarTrackDialogs(&MainBarTrackDialogs());
        // The dialog is shown and pending events are processed, so focus and visibility behave as
        // on screen before play acts. The dialog is hidden afterwards whatever play returned.
        SetBarDialogHandler([this](QDialog& dialog) {
            ++shown;
            dialog.show();
            QApplication::processEvents();
            const int result = play ? play(dialog) : QDialog::Rejected;
            dialog.hide();
            return result;
        });
        boxes = std::make_unique<MessageBoxScript>();
    }

    void TearDown() override
    {
        // Teardown runs in reverse order. The script goes first so it puts back the message
        // handler it replaced, then the dialog hooks are removed, then the globals are restored.
        boxes.reset();
        SetBarDialogHandler(nullptr);
        InstallBarTrackDialogs(nullptr);
        UndoHistory.reset();
        CurrentSong.reset();
        AppDir = savedAppDir_;
        LanguageLines = savedLines_;
        MessageTable = savedTable_;
        AutoShortcutsEnabled = savedShortcuts_;
        Config = std::move(savedConfig_);
    }

    cPartition& Song() { return *CurrentSong; }
    // Appends bars after the last one until the song has n bars; it does nothing when the song
    // already has that many.
    void Bars(int n)
    {
        while (Song().BarCount < n)
            Song().ResetBarHeader(Song().InsertBarAfter(Song().LastBar()));
    }
    // Presses OK and answers whether the dialog closed with it.
    static bool PressOk(QDialog& d, QPushButton* ok)
    {
        // When validation refuses the entry, the dialog stays open and result() is not Accepted.
        ok->click();
        return d.result() == QDialog::Accepted;
    }
    // The dialog's result as its handler returns it, after OK.
    static int OkResult(QDialog& d, QPushButton* ok) { return PressOk(d, ok) ? QDialog::Accepted : QDialog::Rejected; }
    // A dialog of another class is reported as a test failure.
    template <class T>
    static T& As(QDialog& dialog)
    {
        T* typed = dynamic_cast<T*>(&dialog);
        EXPECT_NE(typed, nullptr);
        return *typed;
    }
    // The messages shown so far, their texts.
    std::vector<QString> Messages() const
    {
        std::vector<QString> out;
        for (const auto& r : boxes->Shown())
            out.push_back(r.text);
        return out;
    }

private:
    QTemporaryDir tmp_;
    std::unique_ptr<cConfig> savedConfig_;
    QStringList savedLines_;
    QStringList savedTable_;
    bool savedShortcuts_ = true;
    QString savedAppDir_;
};

// Each refused pair shows exactly one invalid-entry box and keeps the dialog open. Focus moves to
// the numerator with its text selected, even when focus was on the denominator.
TEST_F(SongDialogs, TimeSignatureDialogRefusesWithTheMessageAndFocus)
{
    Bars(8);
    Song().PlaceCursor(5, 1, 1);
    struct Case {
        const char* num;
        const char* den;
        bool accepted;
    };
    const Case cases[] = {{"0", "4", false}, {"33", "4", false}, {"4", "3", false}, {"4", "64", false},
                          {"", "4", false},  {"7", "8", true},   {"32", "32", true}};
    for (const Case& c : cases) {
        TFMesureSignature d;
        // Preset(4, 4) fills in 4/4 before the test overwrites the edit texts.
        d.Preset(4, 4);
        d.show();
        QApplication::processEvents();
        d.SignNum->setEditText(QString::fromLatin1(c.num));
        d.SignDen->setEditText(QString::fromLatin1(c.den));
        d.SignDen->setFocus();
        const size_t before = boxes->Shown().size();
        EXPECT_EQ(PressOk(d, d.BT_OK), c.accepted) << c.num << "/" << c.den;
        EXPECT_EQ(boxes->Shown().size() - before, c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(boxes->Shown().back().text, TranslateKey(QStringLiteral("Dlg-SaisieIncorrecte")));
            EXPECT_TRUE(d.SignNum->hasFocus());
            EXPECT_EQ(d.SignNum->lineEdit()->selectedText(), QString::fromLatin1(c.num));
            EXPECT_TRUE(d.isVisible());
        }
    }

    // Through the command: 3/4 until the end from bar 5.
    play = [](QDialog& dialog) {
        auto& d = As<TFMesureSignature>(dialog);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Time Signature"));
        EXPECT_FALSE(d.ApplyAll->isChecked());
        d.SignNum->setEditText(QStringLiteral("3"));
        d.ApplyAll->setChecked(true);
        return OkResult(d, d.BT_OK);
    };
    // The command opens the dialog for the cursor bar 5 through the handler. With ApplyAll ticked,
    // bars 5 to 8 become 3/4 and bars 1 to 4 stay 4/4.
    Song().EditTimeSignature();
    for (int b = 1; b <= 8; ++b)
        EXPECT_EQ(Song().BarAt(b)->Numerator, b >= 5 ? 3 : 4) << b;
}

// Preset(4, 0, true) gives four sharps in major, and the combo box shows "E (####)" with the focus
// on it.
TEST_F(SongDialogs, KeySignatureDialogNamesAndPreview)
{
    TFMesureKeySignature d;
    d.Preset(4, 0, true);
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.Ed_Tonalite->currentText(), QStringLiteral("E (####)"));
    EXPECT_TRUE(d.Ed_Tonalite->hasFocus());
    // A copy of the preview image, kept to compare after the mode change.
    const QImage major = d.Preview;
    // Item 1 of the mode choice is minor: the same four sharps are then named C#m, Key stays 4 and
    // Minor becomes 1.
    d.Ed_TonaliteMode->Item(1)->click();
    EXPECT_EQ(d.Ed_Tonalite->currentText(), QStringLiteral("C#m (####)"));
    EXPECT_EQ(d.Key(), 4);
    EXPECT_EQ(d.Minor(), 1);
    EXPECT_EQ(d.Preview, major);   // the mode change does not redraw the preview
    // The template's staff: a grey line at 18 from 5 to 91, black strokes at 5-6 and 8-9.
    const QImage& t = d.ImgCleModele;
    EXPECT_EQ(t.pixelColor(50, 18), QColor(128, 128, 128));
    EXPECT_EQ(t.pixelColor(50, 17), QColor(Qt::white));
    EXPECT_EQ(t.pixelColor(92, 18), QColor(Qt::white));
    EXPECT_EQ(t.pixelColor(6, 30), QColor(Qt::black));
    EXPECT_EQ(t.pixelColor(7, 30), QColor(Qt::white));
    EXPECT_EQ(t.pixelColor(9, 46), QColor(Qt::black));
    EXPECT_NE(d.Preview, t);   // clef and accidentals drawn

    // Through the command on a bass track: the dialog draws the bass clef.
    Song().TrackAt(1)->Tuning = {43, 38, 33, 28, -1, -1, -1};
    Song().TrackAt(1)->StringCount = 4;
    bool bass = false;
    play = [&](QDialog& dialog) {
        auto& k = As<TFMesureKeySignature>(dialog);
        bass = k.BassClef;
        EXPECT_TRUE(k.ApplyAll->isChecked());
        // Item 8 stores key 1, as the final assertion shows.
        k.Ed_Tonalite->setCurrentIndex(7 + 1);
        return OkResult(k, k.BT_OK);
    };
    Song().EditKeySignature();
    EXPECT_TRUE(bass);
    EXPECT_EQ(Song().BarAt(1)->Key, 1);
}

// The closing repeat count starts at 1 and accepts 0 and above. An empty field is refused, and
// focus returns to the field.
TEST_F(SongDialogs, RepeatCloseAndAlternateEndingDialogs)
{
    struct Case {
        const char* text;
        bool accepted;
    };
    for (const Case& c : {Case{"0", true}, Case{"", false}, Case{"5", true}}) {
        TFMesureRenvoiFin d;
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.Ed_NbRenv->text(), QStringLiteral("1"));
        d.Ed_NbRenv->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(PressOk(d, d.BT_OK), c.accepted) << c.text;
        if (!c.accepted) {
            EXPECT_TRUE(d.Ed_NbRenv->hasFocus());
        }
    }
    // Last pass: 0, empty and one below the first are refused with the invalid-entry message.
    for (const Case& c : {Case{"0", false}, Case{"", false}, Case{"1", false}, Case{"2", true}, Case{"4", true}}) {
        // Preset(2) fixes the first pass at 2 in a read-only field, so the last pass must be at
        // least 2.
        TFMesureRepet d;
        d.Preset(2);
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.Ed_De->text(), QStringLiteral("2"));
        EXPECT_TRUE(d.Ed_De->isReadOnly());
        d.Ed_NbRepet->setText(QString::fromLatin1(c.text));
        const size_t before = boxes->Shown().size();
        EXPECT_EQ(PressOk(d, d.BT_OK), c.accepted) << c.text;
        EXPECT_EQ(boxes->Shown().size() - before, c.accepted ? 0u : 1u) << c.text;
        if (!c.accepted) {
            EXPECT_TRUE(d.Ed_NbRepet->hasFocus());
            EXPECT_EQ(d.Ed_NbRepet->selectedText(), QString::fromLatin1(c.text));
        }
    }
    // The spin buttons never leave 1..99.
    TFMesureRepet d;
    d.Ed_NbRepet->setText(QStringLiteral("99"));
    d.RepetUp->click();
    EXPECT_EQ(d.Ed_NbRepet->text(), QStringLiteral("99"));
    d.Ed_NbRepet->setText(QStringLiteral("1"));
    d.RepetDown->click();
    EXPECT_EQ(d.Ed_NbRepet->text(), QStringLiteral("1"));
}

// RunGoToBarDialog(current, bars) returns the chosen bar, or 0 when the dialog was not accepted.
// The field starts at the current bar, 2.
TEST_F(SongDialogs, GoToBarDialog)
{
    struct Case {
        const char* text;
        int bar;   // 0: refused
    };
    for (const Case& c : {Case{"abc", 0}, Case{"0", 0}, Case{"13", 0}, Case{"12", 12}, Case{"3", 3}}) {
        play = [&](QDialog& dialog) {
            auto& d = As<TFMesureAllerA>(dialog);
            EXPECT_EQ(d.NumBar->text(), QStringLiteral("2"));
            d.NumBar->setText(QString::fromLatin1(c.text));
            const int result = OkResult(d, d.Button1);
            if (!c.bar) {
                EXPECT_TRUE(d.NumBar->hasFocus());
                EXPECT_EQ(d.NumBar->selectedText(), QString::fromLatin1(c.text));
            }
            return result;
        };
        EXPECT_EQ(RunGoToBarDialog(2, 12), c.bar) << c.text;
    }
}

// The tempo dialog accepts 1 to 400, and refuses 0, 401 and an empty field with one box each.
TEST_F(SongDialogs, TempoDialogRange)
{
    struct Case {
        const char* text;
        bool accepted;
    };
    for (const Case& c : {Case{"0", false}, Case{"401", false}, Case{"", false}, Case{"400", true}, Case{"1", true}}) {
        TFTempo d(QStringLiteral("Tempo"));
        d.Preset(120);
        d.show();
        QApplication::processEvents();
        d.Ed_NbRenv->setText(QString::fromLatin1(c.text));
        const size_t before = boxes->Shown().size();
        EXPECT_EQ(PressOk(d, d.BT_OK), c.accepted) << c.text;
        EXPECT_EQ(boxes->Shown().size() - before, c.accepted ? 0u : 1u) << c.text;
        if (!c.accepted) {
            EXPECT_TRUE(d.Ed_NbRenv->hasFocus());
        }
    }
}

TEST_F(SongDialogs, TextDialogTakesFiftyCharactersAndRemovesAnEmptiedText)
{
    // The beat is given a normal status and a normal note before the text command, so the text has
    // a beat to attach to.
    cMesurePiste& cell = *Song().CellAt(1, 1);
    cAccord* beat = cell.Beat(1);
    beat->Status = BeatNormal;
    beat->Note(1)->Type = NoteNormal;
    Song().PlaceCursor(1, 1, 1);
    play = [](QDialog& dialog) {
        auto& d = As<TFText>(dialog);
        EXPECT_EQ(d.Ed_Text->maxLength(), 50);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Text"));
        d.Ed_Text->setText(QStringLiteral("Riff"));
        return OkResult(d, d.BT_OK);
    };
    // EditText returns true; the first accepted call creates the beat's text object.
    EXPECT_TRUE(Song().EditText());
    ASSERT_NE(beat->Texte, nullptr);
    EXPECT_EQ(beat->Texte->Text, QStringLiteral("Riff"));
    play = [](QDialog& dialog) {
        auto& d = As<TFText>(dialog);
        EXPECT_EQ(d.Ed_Text->text(), QStringLiteral("Riff"));
        d.Ed_Text->clear();
        return OkResult(d, d.BT_OK);
    };
    // Accepting an emptied field deletes the text object rather than keeping an empty one.
    EXPECT_TRUE(Song().EditText());
    EXPECT_EQ(beat->Texte, nullptr);
}

// When the bar field is enabled, it is checked against 1 to BarCount, and its up button stops at
// BarCount.
TEST_F(SongDialogs, MarkerDialogChecksTheBarAndFocusesTheNameWhenTheBarIsFixed)
{
    Bars(5);
    TFMesureMarker d;
    TMarkerValues v;
    v.Bar = 2;
    v.BarCount = 5;
    v.Name = QStringLiteral("Marker 1");
    v.BarEnabled = true;
    d.Preset(v);
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Insert a Marker"));
    EXPECT_TRUE(d.MesDeb->hasFocus());
    // Bar 0, a bar past the end (6 of 5) and an empty field are each refused, and focus stays on
    // the bar field.
    for (const char* bad : {"0", "6", ""}) {
        d.MesDeb->setText(QString::fromLatin1(bad));
        EXPECT_FALSE(PressOk(d, d.BT_OK)) << bad;
        EXPECT_TRUE(d.MesDeb->hasFocus());
    }
    d.MesDeb->setText(QStringLiteral("5"));
    // 5 is the last bar, so the up button leaves it at 5.
    d.MesDebUp->click();
    EXPECT_EQ(d.MesDeb->text(), QStringLiteral("5"));
    EXPECT_TRUE(PressOk(d, d.BT_OK));

    // A song of four-figure bar numbers: bar 1000 is shown and read whole.
    {
        // This dialog is never shown; Preset alone fills the field, and up from 1023 reaches the
        // bar count of 1024.
        TFMesureMarker big;
        TMarkerValues far = v;
        far.Bar = 1000;
        far.BarCount = 1024;
        big.Preset(far);
        EXPECT_EQ(big.MesDeb->text(), QStringLiteral("1000"));
        big.MesDeb->setText(QStringLiteral("1023"));
        big.MesDebUp->click();
        EXPECT_EQ(big.MesDeb->text(), QStringLiteral("1024"));
    }

    // The marker command fixes the bar: the name takes the focus.
    Song().PlaceCursor(3, 1, 1);
    // Through AddMarkerCommand the bar field is disabled, the name field has the focus with a
    // numbered default name, and colour 255 is preselected.
    play = [](QDialog& dialog) {
        auto& m = As<TFMesureMarker>(dialog);
        EXPECT_FALSE(m.MesDeb->isEnabled());
        EXPECT_TRUE(m.NameMarker->hasFocus());
        EXPECT_EQ(m.NameMarker->text(), QStringLiteral("Marker 1"));
        EXPECT_EQ(m.Couleur->Selected(), 255u);
        m.NameMarker->setText(QStringLiteral("Chorus"));
        return OkResult(m, m.BT_OK);
    };
    Song().AddMarkerCommand();
    ASSERT_NE(Song().BarAt(3)->Marker, nullptr);
    EXPECT_EQ(Song().BarAt(3)->Marker->Name, QStringLiteral("Chorus"));
}

// EditMarkerDialog(bar, editing, name, colour) writes name and colour back only when the dialog is
// accepted. The caption depends on editing.
TEST_F(SongDialogs, GridHeaderMarkerDialogFixesTheBar)
{
    Bars(4);
    TPaintBox grid(QStringLiteral("grid"));
    TPaintBox header(QStringLiteral("header"));
    QScrollBar vertical;
    QScrollBar horizontal;
    QToolButton keep;
    // The grid area needs real paint boxes and scroll bars, but it is never shown.
    TGridArea area(grid, header, vertical, horizontal, keep);
    EXPECT_EQ(area.DefaultMarkerName(), QStringLiteral("Marker"));
    struct Case {
        bool editing;
        const char* caption;
        int result;
    };
    for (const Case& c : {Case{false, "Insert a Marker", QDialog::Accepted}, Case{true, "Edit a Marker", QDialog::Rejected}}) {
        play = [&](QDialog& dialog) {
            auto& m = As<TFMesureMarker>(dialog);
            EXPECT_EQ(m.windowTitle(), QString::fromLatin1(c.caption));
            EXPECT_EQ(m.MesDeb->text(), QStringLiteral("3"));
            EXPECT_FALSE(m.MesDeb->isEnabled());
            EXPECT_EQ(m.NameMarker->text(), QStringLiteral("Bridge"));
            m.NameMarker->setText(QStringLiteral("Coda"));
            m.Couleur->SetSelected(0x00FF00);
            // The editing case returns Rejected without pressing OK, so what was typed into the
            // dialog must not reach name and colour.
            return c.result == QDialog::Accepted ? OkResult(m, m.BT_OK) : c.result;
        };
        QString name = QStringLiteral("Bridge");
        uint32_t colour = 255;
        EXPECT_EQ(area.EditMarkerDialog(3, c.editing, name, colour), c.result == QDialog::Accepted);
        EXPECT_EQ(name, QString::fromLatin1(c.result == QDialog::Accepted ? "Coda" : "Bridge"));
        EXPECT_EQ(colour, c.result == QDialog::Accepted ? 0x00FF00u : 255u);
    }
}

// Edits made from the list go through the song and set Modified. A delete asks first, and No
// leaves both the song and the undo history alone.
TEST_F(SongDialogs, MarkersListEditsMarkTheSongModified)
{
    Bars(6);
    Song().SetBarMarker(4, QStringLiteral("Verse"), 255);
    Song().Modified = false;
    Song().PlaceCursor(2, 1, 1);
    TFListMarkers list(Song());
    // Replaces the marker dialog: an add gets a name and is accepted without showing anything.
    list.MarkerDialogRunner = [](TFMesureMarker& m) {
        m.NameMarker->setText(QStringLiteral("Intro"));
        return QDialog::Accepted;
    };
    list.show();
    QApplication::processEvents();
    ASSERT_EQ(list.ListMarkers->topLevelItemCount(), 1);
    EXPECT_EQ(list.ListMarkers->topLevelItem(0)->text(0), QStringLiteral("4"));
    // Adding at cursor bar 2 puts the new marker in row 0, before the Verse marker at bar 4.
    list.BT_AddClick();
    EXPECT_TRUE(Song().Modified);
    ASSERT_EQ(list.ListMarkers->topLevelItemCount(), 2);
    EXPECT_EQ(list.ListMarkers->topLevelItem(0)->text(1), QStringLiteral("Intro"));

    // Delete asks; No changes nothing and takes no step.
    const int steps = UndoHistory->Count();
    list.ListMarkers->setCurrentItem(list.ListMarkers->topLevelItem(1));
    // The old script is reset before the new one is built, so the message handlers unwind in
    // order. The new script answers No to the next box.
    boxes.reset();
    boxes = std::make_unique<MessageBoxScript>(std::vector<int>{MR_No});
    list.BT_DeleteClick();
    ASSERT_EQ(boxes->Shown().size(), 1u);
    // Row 1 is Verse at bar 4, and the delete question names it.
    EXPECT_TRUE(boxes->Shown()[0].text.contains(QStringLiteral("Verse")));
    EXPECT_EQ(Song().MarkerCount, 2);
    // The undo count is unchanged: answering No records nothing.
    EXPECT_EQ(UndoHistory->Count(), steps);
    boxes.reset();
    boxes = std::make_unique<MessageBoxScript>(std::vector<int>{MR_Yes});
    Song().Modified = false;
    list.BT_DeleteClick();
    EXPECT_EQ(Song().MarkerCount, 1);
    EXPECT_TRUE(Song().Modified);
    EXPECT_EQ(list.ListMarkers->topLevelItemCount(), 1);

    // Go moves the cursor to the marker's bar.
    list.ListMarkers->setCurrentItem(list.ListMarkers->topLevelItem(0));
    // The remaining row 0 is the Intro marker at bar 2.
    list.BT_Go2Click();
    EXPECT_EQ(Song().Cursor.BarNo, 2);
}

// A language naming markers otherwise, without the common button texts: the marker command,
// the markers list and the track grid's header all propose the same first word.
TEST_F(SongDialogs, NewMarkersTakeTheLanguagesNameEverywhere)
{
    // A minimal language with only the marker section; DefaultNamePrefix supplies the first word
    // of new marker names. TearDown restores LanguageLines.
    LanguageLines = SplitLanguageText(QByteArray("DLG300_MARKERS_000\nCaption = \"Reperes\"\nColumn.0 = \"Pos\"\n"
                                                 "Column.1 = \"Nom\"\nBT_Add = \"Ajouter\"\nBT_Edit = \"Modifier\"\n"
                                                 "BT_Delete = \"Supprimer\"\nBT_Go2 = \"Aller\"\n"
                                                 "DeleteQuestion = \"Supprimer %s ?\"\nInsertCaption = \"Inserer\"\n"
                                                 "EditCaption = \"Modifier\"\nLab_Mesure = \"Mesure :\"\n"
                                                 "Lab_Couleur = \"Couleur :\"\nLab_Nom = \"Nom :\"\n"
                                                 "DefaultNamePrefix = \"Repere\"\n"));
    EXPECT_EQ(MarkerNamePrefix(), QStringLiteral("Repere"));
    Bars(4);

    QString proposed;
    play = [&](QDialog& dialog) {
        proposed = As<TFMesureMarker>(dialog).NameMarker->text();
        return OkResult(dialog, As<TFMesureMarker>(dialog).BT_OK);
    };
    Song().PlaceCursor(2, 1, 1);
    Song().AddMarkerCommand();
    // The number after the prefix follows the marker count: with no marker yet the name is "Repere
    // 1", and the list's add then proposes "Repere 2".
    EXPECT_EQ(proposed, QStringLiteral("Repere 1"));

    TFListMarkers list(Song());
    list.MarkerDialogRunner = [&](TFMesureMarker& m) {
        proposed = m.NameMarker->text();
        // The runner sets bar 3 explicitly, so the second marker lands on the cursor bar rather
        // than on bar 2's marker.
        m.MesDeb->setText(QStringLiteral("3"));
        return QDialog::Accepted;
    };
    Song().PlaceCursor(3, 1, 1);
    list.BT_AddClick();
    EXPECT_EQ(proposed, QStringLiteral("Repere 2"));
    EXPECT_EQ(Song().MarkerCount, 2);

    TPaintBox grid(QStringLiteral("grid"));
    TPaintBox header(QStringLiteral("header"));
    QScrollBar vertical;
    QScrollBar horizontal;
    QToolButton keep;
    TGridArea area(grid, header, vertical, horizontal, keep);
    EXPECT_EQ(area.DefaultMarkerName(), QStringLiteral("Repere"));
}

TEST_F(SongDialogs, MarkersListGoDuringPlaybackRestartsAtTheMarker)
{
    // One object stands in for both the engine and the main window and logs the calls made to it.
    // It starts as playing.
    struct Engine : NullMidiServices, NullMainWindowServices {
        bool playing = true;
        std::vector<std::string> calls;
        int barAtStart = 0;
        bool Playing() const override { return playing; }
        void SetPlaying(bool p) override
        {
            playing = p;
            calls.push_back(p ? "playing" : "not playing");
        }
        void StopPlayback() override { calls.push_back("stop"); }
        void StartPlayback(cPartition& song) override
        {
            calls.push_back("start");
            barAtStart = song.Cursor.BarNo;
        }
        // Only both flags false are logged as "timers off".
        void SetPlaybackTimers(bool a, bool b) override { calls.push_back(a || b ? "timers on" : "timers off"); }
    } engine;
    MidiGuard midi(&engine);
    MainWindowGuard window(&engine);
    Bars(6);
    Song().SetBarMarker(2, QStringLiteral("Intro"), 255);
    Song().SetBarMarker(5, QStringLiteral("Solo"), 255);
    TFListMarkers list(Song());
    // FormActivate fills the list from the song, so the rows below exist without showing the
    // window.
    list.FormActivate();
    list.BT_Go2Click();   // nothing selected: nothing happens
    EXPECT_TRUE(engine.calls.empty());
    list.ListMarkers->setCurrentItem(list.ListMarkers->topLevelItem(1));
    list.BT_Go2Click();
    // During playback, Go first switches the timers off, clears the playing flag and stops. It
    // then starts again with the cursor already on the marker's bar 5.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"timers off", "not playing", "stop", "start"}));
    EXPECT_EQ(engine.barAtStart, 5);
    EXPECT_EQ(Song().Cursor.BarNo, 5);
}

TEST_F(SongDialogs, MixChangeDialogLoadsTheBeatAndRefusesABadTempo)
{
    // The beat's stored mix change: Balance 5 over transition 4 on all tracks, and Phaser with
    // transition 3.
    cAccord* beat = Song().CellAt(1, 1)->Beat(1);
    beat->MixEvent = std::make_unique<cTableMixEvent>();
    beat->MixEvent->Values[cTableMixEvent::Balance] = 5;
    beat->MixEvent->Transitions[cTableMixEvent::Balance] = 4;
    beat->MixEvent->AllTracks[cTableMixEvent::Balance] = true;
    beat->MixEvent->Values[cTableMixEvent::Phaser] = 2;
    beat->MixEvent->Transitions[cTableMixEvent::Phaser] = 3;
    Song().PlaceCursor(1, 1, 1);
    Song().Tempo = 90;
    play = [this](QDialog& dialog) {
        auto& d = As<TFChgtParam>(dialog);
        using namespace MixChangeInput;
        EXPECT_TRUE(d.CB[RowFirstParam + int(cTableMixEvent::Balance)]->isChecked());
        // The stored balance 5 is shown as slider 15, the reverse of SliderValue, which maps 15 to
        // 5.
        EXPECT_EQ(d.J[cTableMixEvent::Balance]->value(), 15);
        EXPECT_EQ(d.L[cTableMixEvent::Balance]->currentIndex(), 4);
        EXPECT_TRUE(d.CB_All[cTableMixEvent::Balance]->isChecked());
        EXPECT_EQ(d.L[cTableMixEvent::Phaser]->currentIndex(), 3);
        EXPECT_FALSE(d.CB[RowFirstParam + int(cTableMixEvent::Volume)]->isChecked());
        // Rows that are not ticked hide their slider.
        EXPECT_FALSE(d.J[cTableMixEvent::Volume]->isVisible());
        EXPECT_EQ(d.J_Tempo->text(), QStringLiteral("90"));
        // Transition entries name a number of beats; item 4 reads "Over 4 beats".
        EXPECT_EQ(d.L[0]->itemText(4), QStringLiteral("Over 4 beats"));

        // Tempo 0, also with the tempo row unticked: refused, and the values load again.
        d.J_Tempo->setText(QStringLiteral("0"));
        EXPECT_FALSE(PressOk(d, d.BT_OK));
        EXPECT_EQ(Messages().back(), TranslateKey(QStringLiteral("Dlg-SaisieIncorrecte")));
        // After the refusal, the controls are loaded again from the beat, which puts the tempo
        // back to 90.
        EXPECT_EQ(d.J_Tempo->text(), QStringLiteral("90"));
        // Ticked, 999 is out of range.
        d.CB[RowTempo]->setChecked(true);
        d.J_Tempo->setText(QStringLiteral("999"));
        EXPECT_FALSE(PressOk(d, d.BT_OK));
        EXPECT_TRUE(d.J_Tempo->hasFocus());
        d.J_Tempo->setText(QStringLiteral("399"));
        // From 399 the first click reaches 400, and the second click is held at 400.
        d.BT_TempoUp->click();
        d.BT_TempoUp->click();
        EXPECT_EQ(d.J_Tempo->text(), QStringLiteral("400"));
        d.L[cTableMixEvent::TempoTransition]->setCurrentIndex(2);
        d.CB[RowFirstParam + int(cTableMixEvent::Volume)]->setChecked(true);
        // Slider 25 is stored as volume 8.
        d.J[cTableMixEvent::Volume]->setValue(25);
        return OkResult(d, d.BT_OK);
    };
    Song().EditMixTableChange();
    ASSERT_NE(beat->MixEvent, nullptr);
    // Balance keeps its stored 5 because its slider was not moved.
    EXPECT_EQ(beat->MixEvent->Values[cTableMixEvent::Volume], 8);
    EXPECT_EQ(beat->MixEvent->Values[cTableMixEvent::Balance], 5);
    EXPECT_EQ(beat->MixEvent->Tempo, 400);
    EXPECT_EQ(beat->MixEvent->Transitions[cTableMixEvent::TempoTransition], 2);

    // Clear then OK removes the change.
    play = [](QDialog& dialog) {
        auto& d = As<TFChgtParam>(dialog);
        // After Clear, pressing OK leaves the beat without any mix change.
        d.BT_Clear->click();
        return OkResult(d, d.BT_OK);
    };
    Song().EditMixTableChange();
    EXPECT_EQ(beat->MixEvent, nullptr);
}

// The instrument list holds the port's names, entry k program k. A program the list cannot
// name (a list shorter than 128 lines) is still shown, by its number, and OK keeps it.
TEST_F(SongDialogs, MixChangeDialogKeepsAnInstrumentItCannotName)
{
    const QStringList three{"Piano", "Bright Piano", "Electric Grand"};
    QStringList full;
    for (int k = 0; k < 128; ++k)
        full << QStringLiteral("Program %1").arg(k);
    struct Case {
        const char* what;
        QStringList names;
        int stored;        // the beat's mix-change instrument, -1 none
        int channel;       // the channel's instrument
        bool tick;         // the instrument row ticked by hand
        QString shown;     // the selected entry's text
        int built;         // the instrument OK stores (-1 unchanged; -2 no mix change at all)
    };
    // In every case the entry index equals the program number, whatever the list's length.
    // Programs past the end of the list show as their number, for example "40" at index 40.
    const Case cases[] = {
        {"stored beyond a short list", three, 40, 0, false, "40", 40},
        {"stored at the end of the range", three, 127, 0, false, "127", 127},
        {"stored within a short list", three, 2, 0, false, "Electric Grand", 2},
        {"stored just past a short list", three, 3, 0, false, "3", 3},
        {"stored with a full list", full, 40, 0, false, "Program 40", 40},
        {"stored with no list at all", {}, 40, 0, false, "40", 40},
        {"the channel's program beyond a short list, ticked", three, -1, 33, true, "33", 33},
        {"the channel's program beyond a short list, not ticked", three, -1, 33, false, "33", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cAccord* beat = Song().CellAt(1, 1)->Beat(1);
        beat->MixEvent.reset();
        if (c.stored >= 0) {
            beat->MixEvent = std::make_unique<cTableMixEvent>();
            beat->MixEvent->Instrument = int8_t(c.stored);
        }
        const cPiste* track = Song().TrackAt(1);
        Song().Canal(track->Port, track->Channel).Instrument = c.channel;
        Song().PlaceCursor(1, 1, 1);
        // Built and activated without being shown. InstrumentNames must be set before
        // FormActivate, which loads the beat and the channel into the controls.
        TFChgtParam d(Song());
        d.InstrumentNames = c.names;
        d.FormActivate();
        using namespace MixChangeInput;
        // The instrument row starts ticked only when the beat stored an instrument; otherwise the
        // channel's program is shown without being ticked.
        EXPECT_EQ(d.CB[RowInstrument]->isChecked(), c.stored >= 0);
        EXPECT_EQ(d.L_Instrument->currentText(), c.shown);
        EXPECT_EQ(d.L_Instrument->currentIndex(), c.stored >= 0 ? c.stored : c.channel);
        // The names the port has stay in place before the numbered entries.
        for (int k = 0; k < c.names.size() && k < d.L_Instrument->count(); ++k)
            EXPECT_EQ(d.L_Instrument->itemText(k), c.names[k]);
        // Ticking the row by hand makes the channel program shown part of the change.
        if (c.tick)
            d.CB[RowInstrument]->setChecked(true);
        const std::unique_ptr<cTableMixEvent> built = d.BuildMixTableEvent();
        // With nothing ticked, no event is built at all.
        if (c.built == -2) {
            EXPECT_EQ(built, nullptr);
            continue;
        }
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->Instrument, c.built);
    }
}

// While the information dialog is open, typed lyrics are placed on the chosen track at once, and
// moving them to another track clears the first one. Cancel removes them again and leaves
// LyricsTrack at 0.
TEST_F(SongDialogs, SongInformationPlacesLyricsWhileOpenAndCancelRestoresThem)
{
    Bars(2);
    // Bar 1 of all three tracks holds beats with a normal note, so the syllables have notes to sit
    // on.
    for (int t = 2; t <= 3; ++t)
        Song().ResetTrack(Song().InsertTrackAfter(Song().LastTrack()), false);
    for (int t = 1; t <= 3; ++t) {
        cMesurePiste& cell = *Song().CellAt(1, t);
        for (int b = 1; b <= cell.BeatCount; ++b) {
            cell.Beat(b)->Status = BeatNormal;
            cell.Beat(b)->Note(1)->Type = NoteNormal;
        }
    }
    auto syllable = [&](int track, int beat) { return Song().CellAt(1, track)->Beat(beat)->LyricsSyllable(1); };
    play = [&](QDialog& dialog) {
        auto& d = As<TFPartitionProprietes>(dialog);
        // The track list has one entry more than the song has tracks. Index 0 means no lyrics
        // track, matching LyricsTrack 0, and index k is track k.
        EXPECT_EQ(d.Ed_TrackNumber->count(), 4);
        EXPECT_EQ(d.Ed_TrackNumber->currentIndex(), 0);
        EXPECT_TRUE(d.Title->hasFocus());
        d.Ed_TrackNumber->setCurrentIndex(2);
        d.Lyrics[0]->setFocus();
        // A letter places nothing, whatever native code the window system gives it (on X11 the
        // keysym of "m" is 109, the number of the numpad minus that does place the lyrics).
        QKeyEvent m(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, 0, 0x6d, 0, QStringLiteral("m"));
        QApplication::sendEvent(d.Lyrics[0], &m);
        EXPECT_TRUE(syllable(2, 1).isEmpty());
        // The text is sent as key presses rather than through setPlainText, so the dialog's own
        // key handling runs.
        for (QChar c : QStringLiteral("la ")) {
            QKeyEvent press(QEvent::KeyPress, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_L, Qt::NoModifier,
                            QString(c));
            QApplication::sendEvent(d.Lyrics[0], &press);
        }
        EXPECT_FALSE(syllable(2, 1).isEmpty());   // placed at once on track 2
        EXPECT_EQ(Song().Cursor.TrackNo, 2);
        d.Ed_TrackNumber->setCurrentIndex(3);     // moved to track 3: track 2 loses them
        EXPECT_TRUE(syllable(2, 1).isEmpty());
        EXPECT_FALSE(syllable(3, 1).isEmpty());
        return int(QDialog::Rejected);
    };
    Song().EditSongInformation();
    // Cancel undoes the placement made while the dialog was open.
    EXPECT_TRUE(syllable(3, 1).isEmpty());
    EXPECT_EQ(Song().Informations->LyricsTrack, 0);

    play = [&](QDialog& dialog) {
        auto& d = As<TFPartitionProprietes>(dialog);
        d.Title->setText(QStringLiteral("Night Song"));
        d.Ed_TrackNumber->setCurrentIndex(1);
        d.Lyrics[0]->setPlainText(QStringLiteral("one"));
        // Start index 1 is stored as LyricsStartBar 2, since the index counts from bar 1.
        d.Start[0]->setCurrentIndex(1);
        return OkResult(d, d.BT_OK);
    };
    Song().EditSongInformation();
    const cInformations& info = *Song().Informations;
    EXPECT_EQ(info.Title, QStringLiteral("Night Song"));
    EXPECT_EQ(info.LyricsTrack, 1);
    EXPECT_EQ(info.LyricsStartBar[0], 2);
    EXPECT_EQ(info.LyricsLines[0], QStringLiteral("one"));
}

// Writes a tuning presets file into the temporary data folder, with sections by string count and
// one line per preset as name=pitches. A case can call WritePresets again after removing the file.
class TrackDialog : public SongDialogs {
protected:
    void SetUp() override
    {
        SongDialogs::SetUp();
        WritePresets();
    }
    void WritePresets()
    {
        QFile f(AppDir + QStringLiteral("data/Tunings.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Tunings 4]\r\nStandard bass=28,33,38,43\r\n[Tunings 5]\r\nOpen G BANJO=67,50,55,59,62\r\n"
                "[Tunings 6]\r\nStandard=40,45,50,55,59,64\r\nDrop D=38,45,50,55,59,64\r\n");
    }
};

// Two steps down on string 6 turn E3 into D3. The preset list then names Drop D, because all six
// pitches match it.
TEST_F(TrackDialog, RetuneToDropDThroughTheCommand)
{
    cPiste& track = *Song().TrackAt(1);
    play = [](QDialog& dialog) {
        auto& d = As<TFPisteProprietes>(dialog);
        EXPECT_EQ(d.ModeleList->currentText(), QStringLiteral("Standard"));
        EXPECT_EQ(d.NoteCorde[6]->text(), QStringLiteral("E3"));
        d.BT_CDown[6]->click();
        d.BT_CDown[6]->click();
        EXPECT_EQ(d.NoteCorde[6]->text(), QStringLiteral("D3"));
        EXPECT_EQ(d.ModeleList->currentText(), QStringLiteral("Drop D"));
        return OkResult(d, d.BT_OK);
    };
    Song().EditTrackProperties();
    // The tuning is stored from string 1 at index 0: string 6 is at index 5 and now holds 38,
    // while string 1 stays 64.
    EXPECT_EQ(track.Tuning[5], 38);
    EXPECT_EQ(track.Tuning[0], 64);
}

// A retune that keeps the pitches tells how many notes no string can carry any more; one that
// keeps the frets, or places every note, says nothing after its question.
TEST_F(TrackDialog, ARetuneTellsOfTheNotesItCouldNotPlace)
{
    // lowNote minus 40 is the fret on string 6. Once that string is raised to 42, a pitch-40 note
    // has no place, while pitch 43 still fits at fret 1.
    struct Case {
        const char* name;
        int lowNote;   // pitch on string 6 (open E is 40)
        int answer;
        bool told;
    } cases[] = {
        {"below the raised sixth string, pitches kept", 40, MR_Yes, true},
        {"below the raised sixth string, frets kept", 40, MR_No, false},
        {"still within reach, pitches kept", 43, MR_Yes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cPiste& track = *Song().TrackAt(1);
        track.Tuning[5] = 40;
        cAccord& beat = *Song().CellAt(1, 1)->FirstBeat;
        Song().CellAt(1, 1)->ResetBeat(beat, track.StringCount);
        beat.Notes[5].Type = NoteNormal;
        beat.Notes[5].Fret = uint8_t(c.lowNote - 40);
        beat.Status = BeatNormal;
        Song().PlaceCursor(1, 1, 1);
        boxes.reset();   // the old script puts back the handler it found before the new one takes over
        // The retune question is answered first: Yes keeps the pitches and No keeps the frets. OK
        // then answers a count box, if one appears.
        boxes = std::make_unique<MessageBoxScript>(std::vector<int>{c.answer, MR_OK});
        play = [](QDialog& dialog) {
            auto& d = As<TFPisteProprietes>(dialog);
            d.BT_CUp[6]->click();
            d.BT_CUp[6]->click();   // E up to F#
            return OkResult(d, d.BT_OK);
        };
        Song().EditTrackProperties();
        ASSERT_EQ(track.Tuning[5], 42);
        ASSERT_GE(boxes->Shown().size(), 1u);
        // Only a retune that keeps pitches and loses a note shows the second box, and that box
        // carries the count 1.
        EXPECT_EQ(boxes->Shown().size(), c.told ? 2u : 1u);
        if (c.told) {
            EXPECT_EQ(boxes->Shown().back().text,
                      FormatParam1(TranslateKey(QStringLiteral("Transpo-NotesNonPlacees")), QStringLiteral("1")));
        }
    }
}

namespace {

// Track 1 of the song with n strings tuned from 67 down in fourths, a note on every string.
void ShapeTrack(cPartition& song, int n)
{
    cPiste& track = *song.TrackAt(1);
    const int previous = track.StringCount;
    // StringCount is set to n before SetStringCount is called with the previous count. The tunings
    // run 67, 62, 57 and so on, and slots past n become -1.
    track.StringCount = n;
    track.SetStringCount(previous);
    for (int s = 1; s <= cPiste::MaxStrings; ++s)
        track.Tuning[size_t(s - 1)] = s <= n ? 67 - 5 * (s - 1) : -1;
    track.Capo = 1;
    track.FretCount = 20;
    // In the first beat, string s plays fret s; there is a capo on 1 and 20 frets.
    cAccord& beat = *song.CellAt(1, 1)->FirstBeat;
    song.CellAt(1, 1)->ResetBeat(beat, n);
    for (int s = 1; s <= n; ++s) {
        beat.Notes[size_t(s - 1)].Type = NoteNormal;
        beat.Notes[size_t(s - 1)].Fret = uint8_t(s);
    }
    beat.Status = BeatNormal;
    song.PlaceCursor(1, 1, 1);
}

} // namespace

// For every string count from 1 to MaxStrings, pressing OK without touching anything must leave
// the song identical, ask no question and show exactly n string rows.
TEST_F(TrackDialog, OkWithoutChangesLeavesATrackOfAnyStringCountAsItWas)
{
    for (int n = 1; n <= cPiste::MaxStrings; ++n) {
        SCOPED_TRACE(n);
        ShapeTrack(Song(), n);
        cPartition before;
        // A full copy taken before the dialog, so the whole song can be compared afterwards.
        cPartition::CopySong(Song(), before);
        const size_t boxesBefore = boxes->Shown().size();
        QString countShown;
        int rowsShown = 0;
        play = [&](QDialog& dialog) {
            auto& d = As<TFPisteProprietes>(dialog);
            countShown = d.NbCordes->currentText();
            for (QLineEdit* field : d.NoteCorde)
                rowsShown += field->isVisible() ? 1 : 0;
            return OkResult(d, d.BT_OK);
        };
        Song().EditTrackProperties();
        EXPECT_EQ(countShown, QString::number(n));
        EXPECT_EQ(rowsShown, n);
        EXPECT_EQ(modeltest::SongDifference(before, Song()), "");
        EXPECT_EQ(boxes->Shown().size(), boxesBefore) << "no retune question";
        const cPiste& track = *Song().TrackAt(1);
        EXPECT_EQ(track.StringCount, n);
        EXPECT_EQ(track.Tuning, before.TrackAt(1)->Tuning);
    }
}

// After switching to more strings, every shown row needs a note name and every string a MIDI pitch
// from 0 to 127. This must hold whether or not the presets file has tunings of the new count, and
// the song must still save and load.
TEST_F(TrackDialog, NoSoundingStringIsLeftWithoutAPitch)
{
    // From a three-string track to more strings, with and without presets of the new count.
    struct Case {
        int from;
        int toIndex;   // NbCordes item
        bool presets;
    };
    // The count is read back from the item's text, so the cases do not depend on which count each
    // item holds.
    const Case cases[] = {{3, 1, true}, {3, 1, false}, {2, 4, false}, {1, 3, true}, {1, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " strings, item " << c.toIndex << ", presets " << c.presets);
        // Without the file, there are no presets for any count.
        if (c.presets)
            WritePresets();
        else
            QFile::remove(AppDir + QStringLiteral("data/Tunings.dat"));
        // Each case starts from a new song, so every case shapes the same track.
        Song().InitNewSong();
        ShapeTrack(Song(), c.from);
        int count = 0;
        play = [&](QDialog& dialog) {
            auto& d = As<TFPisteProprietes>(dialog);
            d.NbCordes->setCurrentIndex(c.toIndex);
            count = d.NbCordes->currentText().toInt();
            for (int r = 1; r <= TFPisteProprietes::Rows; ++r)
                if (d.NoteCorde[size_t(r - 1)]->isVisible()) {
                    EXPECT_FALSE(d.NoteCorde[size_t(r - 1)]->text().isEmpty()) << "row " << r;
                }
            TNewTrackValues read;
            d.Read(read);
            EXPECT_EQ(read.StringCount, count);
            for (int s = 1; s <= count; ++s)
                EXPECT_TRUE(read.Tuning[size_t(s - 1)] >= 0 && read.Tuning[size_t(s - 1)] <= 127) << "string " << s;
            return OkResult(d, d.BT_OK);
        };
        Song().EditTrackProperties();
        const cPiste& track = *Song().TrackAt(1);
        ASSERT_EQ(track.StringCount, count);
        for (int s = 1; s <= track.StringCount; ++s)
            EXPECT_TRUE(track.Tuning[size_t(s - 1)] >= 0 && track.Tuning[size_t(s - 1)] <= 127) << "string " << s;
        // The song saves and reads back.
        std::vector<TDiagramme> chords;
        cPartition again;
        again.InitNewSong();
        // A round trip through bytes in the current format; Ok means the track with more strings
        // can be both written and read.
        EXPECT_EQ(ReadSongFileBytes(WriteSongFileBytes(Song(), SongFileFormat::CurrentVersion, chords), again, chords),
                  SongFileStatus::Ok);
    }
}

// In a tuning field, Up steps the string's note, while Escape and Return still close the dialog
// with Rejected and Accepted. A letter leaves the dialog open.
TEST_F(TrackDialog, TuningFieldsStepWithTheArrowsAndLeaveEnterAndEscToTheDialog)
{
    // The result is only checked when the dialog has closed; -1 marks the case that stays open.
    struct Case {
        int key;
        bool stillOpen;
        int result;
    } cases[] = {{Qt::Key_Escape, false, QDialog::Rejected}, {Qt::Key_Return, false, QDialog::Accepted},
                 {Qt::Key_A, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TFPisteProprietes d(Song());
        d.show();
        QApplication::processEvents();
        // Row 6 is the lowest string of the default six.
        QLineEdit* field = d.NoteCorde[6];
        field->setFocus();
        const QString before = field->text();
        SendKey(field, Qt::Key_Up);
        EXPECT_NE(field->text(), before) << "Up steps the string";
        SendKey(field, c.key);
        QApplication::processEvents();
        EXPECT_EQ(d.isVisible(), c.stillOpen);
        if (!c.stillOpen) {
            EXPECT_EQ(d.result(), c.result);
        }
    }
}

// Changing the string count recolours the track at once. Cancel restores both the colour and the
// count of 6.
TEST_F(TrackDialog, StringCountRecolourstheTrackAtOnceAndCancelPutsItBack)
{
    cPiste& track = *Song().TrackAt(1);
    track.Colour = 0x0000FF;
    play = [&](QDialog& dialog) {
        auto& d = As<TFPisteProprietes>(dialog);
        // Item 0 gives four strings: the bass preset is chosen, the twelve-string box is disabled,
        // and the row at index 0 is hidden while index 3 is shown.
        d.NbCordes->setCurrentIndex(0);   // 4 strings
        EXPECT_EQ(track.Colour, 0x00FFFFu);
        EXPECT_EQ(d.ModeleList->currentText(), QStringLiteral("Standard bass"));
        EXPECT_FALSE(d.NoteCorde[0]->isVisible());
        EXPECT_TRUE(d.NoteCorde[3]->isVisible());
        EXPECT_FALSE(d.DouzeStrings->isEnabled());
        d.NbCordes->setCurrentIndex(1);   // 5 strings: the banjo preset checks the banjo box
        EXPECT_TRUE(d.Banjo5Cordes->isChecked());
        return int(QDialog::Rejected);
    };
    Song().EditTrackProperties();
    EXPECT_EQ(track.Colour, 0x0000FFu);
    EXPECT_EQ(track.StringCount, 6);
}

// The dialog saves the song tempo when it is shown and restores it when it closes. Listening plays
// at 120, with a 3500 ms timer for all strings.
TEST_F(TrackDialog, PresetsAndTheTempoKeptOncePerShowing)
{
    Song().Tempo = 96;
    TFPisteProprietes d(Song());
    TNewTrackValues v;
    d.EditedTrack = Song().TrackAt(1);
    d.Preset(v);
    int played = -2;
    // Stands in for playing the sound; 0 means all strings.
    d.StringPlayer = [&](int s) { played = s; };
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.SavedTempo, 96);
    // Listening plays at 120 ...
    d.EcouterTout->click();
    EXPECT_EQ(played, 0);
    EXPECT_EQ(Song().Tempo, 120);
    EXPECT_TRUE(d.TimerEcouter.isActive());
    EXPECT_EQ(d.TimerEcouter.interval(), 3500);
    // ... an error box over the dialog does not make 120 the tempo to restore.
    d.Add_Lib->click();   // the tuning is a preset already
    ASSERT_FALSE(boxes->Shown().empty());
    EXPECT_EQ(boxes->Shown().back().text, QStringLiteral("This tuning is already in the library."));
    // Showing the dialog again must not save 120 as the tempo to restore, so SavedTempo stays 96.
    d.hide();
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.SavedTempo, 96);
    // Rejecting stops the listen timer and puts the tempo of 96 back.
    d.reject();
    EXPECT_EQ(Song().Tempo, 96);
    EXPECT_FALSE(d.TimerEcouter.isActive());

    // A new preset: the name is stored without its blanks; the same name again is refused.
    TFPisteProprietes e(Song());
    e.EditedTrack = Song().TrackAt(1);
    e.Preset(v);
    e.show();
    QApplication::processEvents();
    // Raising string 1 by one step makes the tuning match no preset, so no entry is selected.
    e.BT_CUp[1]->click();
    EXPECT_EQ(e.ModeleList->currentIndex(), -1);
    e.NewTuningRunner = [](TFNewTuning& n) {
        n.Ed_Name->setText(QStringLiteral("  High E up  "));
        return QDialog::Accepted;
    };
    e.Add_Lib->click();
    // The blanks before and after the name are removed.
    EXPECT_EQ(e.ModeleList->currentText(), QStringLiteral("High E up"));
    // Two steps down from the new preset leave the tuning unmatched again, so a second add can be
    // tried. That name differs from the first only in letter case and is refused.
    e.BT_CDown[1]->click();
    e.BT_CDown[1]->click();
    e.NewTuningRunner = [](TFNewTuning& n) {
        n.Ed_Name->setText(QStringLiteral("high e UP"));
        return QDialog::Accepted;
    };
    e.Add_Lib->click();
    EXPECT_EQ(boxes->Shown().back().text, QStringLiteral("A tuning with this name already exists."));
    // Deleting with no preset selected is refused; with one, it asks with its name.
    e.Suppr_Lib->click();
    EXPECT_EQ(boxes->Shown().back().text, QStringLiteral("Please select the tuning to delete."));
}

// Names containing '=' or brackets, or starting with ';' even after blanks, are refused with an
// error box. In that case the file stays byte for byte as it was and no preset is selected.
TEST_F(TrackDialog, AddingAPresetTheFileCannotNameIsTold)
{
    struct Case {
        const char* name;
        const char* message;   // nullptr: added
    };
    const Case cases[] = {
        {"A=B", "This entry is not valid. Please correct it."},
        {"[x]", "This entry is not valid. Please correct it."},
        {";c", "This entry is not valid. Please correct it."},
        {"  ;c", "This entry is not valid. Please correct it."},
        {"Low E up", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The presets file is rewritten for each case, so every case starts from the same bytes.
        WritePresets();
        const QByteArray before = [] {
            QFile f(AppDir + QStringLiteral("data/Tunings.dat"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        TFPisteProprietes d(Song());
        TNewTrackValues v;
        d.EditedTrack = Song().TrackAt(1);
        d.Preset(v);
        d.show();
        QApplication::processEvents();
        d.BT_CUp[6]->click();   // a tuning that is no preset
        ASSERT_EQ(d.ModeleList->currentIndex(), -1);
        d.NewTuningRunner = [&](TFNewTuning& n) {
            n.Ed_Name->setText(QString::fromLatin1(c.name));
            return QDialog::Accepted;
        };
        const size_t shownBefore = boxes->Shown().size();
        d.Add_Lib->click();
        QFile f(AppDir + QStringLiteral("data/Tunings.dat"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (c.message) {
            ASSERT_EQ(boxes->Shown().size(), shownBefore + 1);
            EXPECT_EQ(boxes->Shown().back().text, QString::fromLatin1(c.message));
            EXPECT_EQ(boxes->Shown().back().icon, MI_Error);
            EXPECT_EQ(f.readAll(), before);
            EXPECT_EQ(d.ModeleList->currentIndex(), -1);
        } else {
            EXPECT_EQ(boxes->Shown().size(), shownBefore);
            // String 6, raised from 40 to 41, comes first in the stored line, followed by the
            // other strings up to 64.
            EXPECT_TRUE(f.readAll().contains("Low E up=41,45,50,55,59,64"));
            EXPECT_EQ(d.ModeleList->currentText(), QStringLiteral("Low E up"));
        }
        d.reject();
    }
}

// The dialog for a new instrument track has Cancel disabled, and a close by the close box still
// keeps the typed name. The defaults are 6 strings, 24 frets, the first preset and colour 255.
TEST_F(TrackDialog, NewInstrumentTrackDialogHasNoCancel)
{
    bool cancelEnabled = true;
    play = [&](QDialog& dialog) {
        auto& d = As<TFPisteProprietes>(dialog);
        cancelEnabled = d.BT_Annuler->isEnabled();
        EXPECT_EQ(d.ModeleList->currentIndex(), 0);
        EXPECT_EQ(d.NbFrets->text(), QStringLiteral("24"));
        d.Name->setText(QStringLiteral("Lead"));
        return int(QDialog::Rejected);   // the close box
    };
    TNewTrackValues v;
    v.Name = QStringLiteral("Track 2");
    MainBarTrackDialogs().RunNewInstrumentTrackDialog(v);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_EQ(v.Name, QStringLiteral("Lead"));
    EXPECT_EQ(v.StringCount, 6);
    EXPECT_EQ(v.Colour, 255u);
}

} // namespace
