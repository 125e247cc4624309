// A tempo change and the undo history, in both builds: the later build's tempo dialog and the
// older build's tempo box on the play toolbar each take an undo step of their own when the
// tempo changes, so that Undo takes back the tempo alone, Redo gives it back, and undoing and
// redoing any number of steps shows the song as it was. Cancel, or the same tempo again, takes
// no step.
#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "VariantGuard.h"
#include "app/MainForm.h"
#include "app/SongSteps.h"
#include "app/TFTempo.h"
#include "midi/cMidi.h"
#include "model/Assistants.h"
#include "model/Globals.h"
#include "model/SongFileDump.h"
#include "model/ToolDialogs.h"
#include "model/cAccord.h"
#include "model/cMesurePiste.h"
#include "model/cNote.h"
#include "model/cPartition.h"
#include "model/cPiste.h"
#include "model/cUndoRedo.h"
#include "platform/MidiLibrary.h"
#include "platform/MidiRecordingDevice.h"
#include "settings/cConfig.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeySend.h"
#include "tests/midi/EngineTestUtil.h"

namespace {

// The Let Ring Selector answered as a user would: every string of the cursor's track from
// bar 1 to the last, let ring on (or off), written by the dialog's OK as the real one does.
class LetRingSelector : public ToolDialogs {
public:
    bool yes = true;
    bool RunStringAssistant(int kind, cPartition& song) override
    {
        if (kind != SA_LetRing)
            return false;
        TAssistantRows rows;
        for (TAssistantRow& row : rows) {
            row.Checked = true;
            row.Yes = yes;
        }
        if (cPiste* track = song.CursorTrack())
            ApplyLetRingAssistant(*track, 1, song.BarCount, rows);
        return true;
    }
};

// One step of a user's session.
enum class Do {
    Fret,             // a fret digit typed on the cursor
    NextBeatFret,     // Right, then a fret digit (the next beat, or a new entry beat, filled)
    PreviousBeat,     // Left
    StringDown,       // Down
    StringUp,         // Up
    LetRingNote,      // the note's let ring switched (EffetNote_LetRing)
    LetRingSelector,  // the Let Ring Selector over the whole track
    Tempo,            // the tempo: the dialog in the later build, the toolbar box in the older
};

struct Step {
    Do what;
    QString text;     // Fret, NextBeatFret: the digit; Tempo: what is typed
    bool ok = true;   // Tempo by the dialog: OK (else Cancel); LetRingSelector: Yes (else No)
};

QString Describe(const Step& s)
{
    switch (s.what) {
    case Do::Fret: return QStringLiteral("fret ") + s.text;
    case Do::NextBeatFret: return QStringLiteral("Right, fret ") + s.text;
    case Do::PreviousBeat: return QStringLiteral("Left");
    case Do::StringDown: return QStringLiteral("Down");
    case Do::StringUp: return QStringLiteral("Up");
    case Do::LetRingNote: return QStringLiteral("let ring");
    case Do::LetRingSelector: return QStringLiteral("Let Ring Selector ") + (s.ok ? "Yes" : "No");
    case Do::Tempo: return QStringLiteral("tempo ") + s.text + (s.ok ? "" : " cancelled");
    }
    return QString();
}

QString Describe(const std::vector<Step>& steps)
{
    QStringList parts;
    for (const Step& s : steps)
        parts << Describe(s);
    return parts.join(QStringLiteral(", "));
}

class TempoUndo : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        lib.AddOutputDevice(std::make_unique<MidiRecordingDevice>(QStringLiteral("Recorder")));
        InstallMidiLibrary(&lib);
    }

    void TearDown() override
    {
        SetTempoDialogHandler(nullptr);
        form.reset();
        InstallToolDialogs(nullptr);
        InstallMidiLibrary(nullptr);
        variant_.reset();
        AppFixture::TearDown();
    }

    // The main window of the given build, shown and active so that the focus moves as for a
    // user, with the Let Ring Selector answered by the test.
    void MakeWindow(BuildVariant variant)
    {
        form.reset();
        variant_.reset();   // the old guard first: a guard puts back what it found
        variant_ = std::make_unique<VariantGuard>(variant);
        if (!Config) {   // a closed window saved and freed the settings
            Config = std::make_unique<cConfig>();
            Config->SizePanelWidth = 574;
            Config->StartingMusic = 3;
        }
        form = std::make_unique<TMainForm>();
        InstallToolDialogs(&selector);
        form->show();
        form->activateWindow();
        QElapsedTimer clock;
        clock.start();
        while (!form->isActiveWindow() && clock.elapsed() < 3000)
            QApplication::processEvents();
        ASSERT_TRUE(form->isActiveWindow());
        older = variant == BuildVariant::Older403;
        ASSERT_EQ(form->ToolbarTempoEdit() != nullptr, older);
    }

    // File > New without its song-information dialog: a new song and a fresh undo history.
    void NewSong()
    {
        ReplaceCurrentSong(std::make_unique<cPartition>());
        CurrentSong->NewSong();
        CurrentSong->AfterCursorMove();
        ResetUndoHistory();
        form->KeyField()->setFocus();
        QApplication::processEvents();
    }

    QAction* A(const char* name) const { return form->Action(QString::fromLatin1(name)); }
    QString Dump() const { return DumpSong(*CurrentSong, {}); }

    void Key(int key, const QString& text = QString()) { SendKey(form->KeyField(), key, Qt::NoModifier, text); }

    // The tempo as a user enters it: the later build's dialog (OK or Cancel), or the older
    // build's box typed into and left with Enter.
    void EnterTempo(const QString& typed, bool ok)
    {
        if (older) {
            QDoubleSpinBox* box = form->ToolbarTempoEdit();
            box->setFocus();
            QApplication::processEvents();
            ASSERT_TRUE(box->hasFocus());
            box->selectAll();
            QWidget* typing = QApplication::focusWidget();
            SendText(typing, typed);
            SendKey(typing, Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_TRUE(form->KeyField()->hasFocus());
            return;
        }
        int shown = 0;
        SetTempoDialogHandler([&](TFTempo& dialog) {
            ++shown;
            dialog.Ed_NbRenv->setText(typed);
            (ok ? dialog.BT_OK : dialog.BT_Annuler)->click();
            return dialog.result();
        });
        A("Tempo_Tempo")->trigger();
        SetTempoDialogHandler(nullptr);
        ASSERT_EQ(shown, 1);
    }

    void Run(const Step& s)
    {
        switch (s.what) {
        case Do::Fret:
            Key(Qt::Key_0 + s.text.toInt(), s.text);
            break;
        case Do::NextBeatFret:
            Key(Qt::Key_Right);
            Key(Qt::Key_0 + s.text.toInt(), s.text);
            break;
        case Do::PreviousBeat:
            Key(Qt::Key_Left);
            break;
        case Do::StringDown:
            Key(Qt::Key_Down);
            break;
        case Do::StringUp:
            Key(Qt::Key_Up);
            break;
        case Do::LetRingNote:
            if (A("EffetNote_LetRing")->isEnabled())
                A("EffetNote_LetRing")->trigger();
            break;
        case Do::LetRingSelector:
            selector.yes = s.ok;
            A("Tools_AssistantLetRing")->trigger();
            break;
        case Do::Tempo:
            EnterTempo(s.text, s.ok);
            break;
        }
    }

    // Ctrl+Z and Ctrl+Shift+Z, each only while its action is enabled.
    bool Undo()
    {
        if (!A("Edition_Annuler")->isEnabled())
            return false;
        A("Edition_Annuler")->trigger();
        return true;
    }
    bool Redo()
    {
        if (!A("Edition_Retablir")->isEnabled())
            return false;
        A("Edition_Retablir")->trigger();
        return true;
    }

    // The fret of string 1 on beat `beat` of bar 1, or -1 when it holds no note.
    static int FretAt(int beat)
    {
        const cAccord* b = CurrentSong->CellAt(1, 1)->Beat(beat);
        const cNote* n = b ? b->Note(1) : nullptr;
        return n && n->Type == NoteNormal ? n->Fret : -1;
    }
    static bool LetRingAt(int beat)
    {
        const cAccord* b = CurrentSong->CellAt(1, 1)->Beat(beat);
        const cNote* n = b ? b->Note(1) : nullptr;
        return n && n->Effects && n->Effects->LetRing;
    }

    MidiLibrary lib{enginetest::VirtualOptions()};
    std::unique_ptr<VariantGuard> variant_;
    std::unique_ptr<TMainForm> form;
    LetRingSelector selector;
    bool older = false;
};

// A tempo entered as a user might: mostly another tempo, sometimes the one the song has,
// cancelled (the dialog) or out of the box's range (the toolbar: 10..300, a fraction rounded).
Step RandomTempo(std::mt19937& rng, bool older, int current)
{
    Step s{Do::Tempo, QString(), true};
    const int kind = int(rng() % 8);
    if (kind == 0) {
        s.text = QString::number(current);
    } else if (kind == 1 && !older) {
        s.text = QString::number(40 + int(rng() % 200));
        s.ok = false;
    } else if (kind == 1) {
        static const char* outside[] = {"500", "5", "9.5", "300.4", "150.5"};
        s.text = QString::fromLatin1(outside[rng() % 5]);
    } else {
        s.text = QString::number(older ? 10 + int(rng() % 291) : 1 + int(rng() % 400));
    }
    return s;
}

std::vector<Step> RandomSession(std::mt19937& rng, bool older)
{
    std::vector<Step> steps;
    const int length = 4 + int(rng() % 11);
    int tempo = 120;
    for (int i = 0; i < length; ++i) {
        const QString digit = QString::number(int(rng() % 10));
        switch (rng() % 10) {
        case 0: steps.push_back({Do::Fret, digit}); break;
        case 1:
        case 2: steps.push_back({Do::NextBeatFret, digit}); break;
        case 3: steps.push_back({Do::PreviousBeat, {}}); break;
        case 4: steps.push_back({rng() % 2 ? Do::StringDown : Do::StringUp, {}}); break;
        case 5: steps.push_back({Do::LetRingNote, {}}); break;
        case 6: steps.push_back({Do::LetRingSelector, {}, rng() % 3 != 0}); break;
        default: {
            // Tempo changes come often, and now and then two in a row.
            steps.push_back(RandomTempo(rng, older, tempo));
            bool okValue = false;
            const int typed = steps.back().text.toInt(&okValue);
            if (okValue && steps.back().ok)
                tempo = older ? std::clamp(typed, 10, 300) : typed;
            break;
        }
        }
    }
    return steps;
}

// The lines in which two dumps differ: "- " a line of the expected song only, "+ " one of the
// song shown only; empty when they are the same.
QString Differences(const QString& expected, const QString& actual)
{
    const QStringList a = expected.split(QLatin1Char('\n'));
    const QStringList b = actual.split(QLatin1Char('\n'));
    const size_t n = size_t(a.size());
    const size_t m = size_t(b.size());
    // Lengths of the longest common runs of lines from (i, j) on.
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            common[i][j] = a[qsizetype(i)] == b[qsizetype(j)] ? common[i + 1][j + 1] + 1
                                                              : std::max(common[i + 1][j], common[i][j + 1]);
    QString out;
    size_t i = 0;
    size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[qsizetype(i)] == b[qsizetype(j)]) {
            ++i;
            ++j;
        } else if (j == m || (i < n && common[i + 1][j] >= common[i][j + 1])) {
            out += QStringLiteral("- ") + a[qsizetype(i++)] + QLatin1Char('\n');
        } else {
            out += QStringLiteral("+ ") + b[qsizetype(j++)] + QLatin1Char('\n');
        }
    }
    return out;
}

struct Build {
    const char* name;
    BuildVariant variant;
};
const Build kBuilds[] = {{"later build, tempo dialog", BuildVariant::Current},
                         {"older build, toolbar tempo box", BuildVariant::Older403}};

} // namespace

// Generated sessions of edits and tempo changes in each build. At each tempo step: a changed
// tempo is one undo step (Undo shows the song as before the step, the tempo action and the
// box the old tempo; Redo the song as after it); an unchanged one takes no step. After each
// session: undoing k steps and redoing k steps gives the song shown, for every k the history
// holds.
TEST_F(TempoUndo, UndoingAndRedoingAnyNumberOfStepsGivesBackTheSongShown)
{
    int tempoSteps = 0;
    int deepest = 0;
    for (const Build& build : kBuilds) {
        SCOPED_TRACE(build.name);
        MakeWindow(build.variant);
        if (HasFatalFailure())
            return;
        std::mt19937 rng(5301);
        for (int session = 0; session < 40; ++session) {
            const std::vector<Step> steps = RandomSession(rng, older);
            SCOPED_TRACE(QStringLiteral("session %1: %2").arg(session).arg(Describe(steps)).toStdString());
            NewSong();
            for (size_t i = 0; i < steps.size(); ++i) {
                const Step& step = steps[i];
                const QString before = Dump();
                const int tempoBefore = CurrentSong->Tempo;
                const int count = UndoHistory->Count();
                const int undone = UndoHistory->Undone();
                Run(step);
                if (HasFatalFailure())
                    return;
                if (step.what != Do::Tempo)
                    continue;
                SCOPED_TRACE(QStringLiteral("step %1").arg(i + 1).toStdString());
                ++tempoSteps;
                const int tempo = CurrentSong->Tempo;
                const QString after = Dump();
                if (tempo == tempoBefore) {
                    EXPECT_EQ(Differences(before, after), QString());
                    EXPECT_EQ(UndoHistory->Count(), count);
                    EXPECT_EQ(UndoHistory->Undone(), undone);
                    continue;
                }
                EXPECT_EQ(UndoHistory->Undone(), 0);
                EXPECT_FALSE(A("Edition_Retablir")->isEnabled());
                ASSERT_TRUE(Undo());
                EXPECT_EQ(Differences(before, Dump()), QString()) << "one undo takes back the tempo alone";
                EXPECT_EQ(A("Tempo_Tempo")->text(), QString::number(tempoBefore));
                if (older) {
                    EXPECT_EQ(form->ToolbarTempoEdit()->value(), tempoBefore);
                }
                ASSERT_TRUE(Redo());
                EXPECT_EQ(Differences(after, Dump()), QString()) << "redo gives the tempo back";
                EXPECT_EQ(A("Tempo_Tempo")->text(), QString::number(tempo));
                if (older) {
                    EXPECT_EQ(form->ToolbarTempoEdit()->value(), tempo);
                }
                if (HasFailure())
                    return;   // the first session that breaks the rule is the one to read
            }

            const QString shown = Dump();
            const int held = UndoHistory->Count() - 1 - UndoHistory->Undone();
            deepest = std::max(deepest, held);
            for (int k = 1; k <= held; ++k) {
                for (int i = 0; i < k; ++i)
                    ASSERT_TRUE(Undo()) << "undo " << i + 1 << " of " << k;
                for (int i = 0; i < k; ++i)
                    ASSERT_TRUE(Redo()) << "redo " << i + 1 << " of " << k;
                EXPECT_EQ(Differences(shown, Dump()), QString()) << k << " steps back and forward";
                EXPECT_FALSE(A("Edition_Retablir")->isEnabled());
                if (HasFailure())
                    return;
            }
        }
    }
    // The sessions reach what they are for: many tempo steps, and the history's full depth.
    EXPECT_GT(tempoSteps, 100);
    EXPECT_EQ(deepest, cUndoRedo::MaxSnapshots - 1);
}

// A new song, 5, Right, 7, tempo 100, Ctrl+Z, Ctrl+Shift+Z; and a
// Let Ring Selector after a tempo change, undone alone. In each build by its own tempo route.
TEST_F(TempoUndo, TheTempoChangeIsUndoneAloneAndRedoneInBothBuilds)
{
    struct Row {
        const char* name;
        BuildVariant variant;
        bool selector;   // the Let Ring Selector after the tempo
    } rows[] = {
        {"5, Right, 7, tempo 100 by the dialog", BuildVariant::Current, false},
        {"5, Right, 7, tempo 100 in the toolbar box", BuildVariant::Older403, false},
        {"tempo 100 by the dialog, then the Let Ring Selector", BuildVariant::Current, true},
        {"tempo 100 in the toolbar box, then the Let Ring Selector", BuildVariant::Older403, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakeWindow(row.variant);
        if (HasFatalFailure())
            return;
        NewSong();
        Run({Do::Fret, QStringLiteral("5")});
        Run({Do::NextBeatFret, QStringLiteral("7")});
        Run({Do::Tempo, QStringLiteral("100")});
        if (HasFatalFailure())
            return;
        ASSERT_EQ(CurrentSong->Tempo, 100);
        if (row.selector) {
            Run({Do::LetRingSelector, {}, true});
            ASSERT_TRUE(LetRingAt(1) && LetRingAt(2));
            // Ctrl+Z: the let ring goes, the tempo stays.
            ASSERT_TRUE(Undo());
            EXPECT_FALSE(LetRingAt(1) || LetRingAt(2));
            EXPECT_EQ(CurrentSong->Tempo, 100);
        }
        // Ctrl+Z: the tempo is 120 again and the 7 stays.
        ASSERT_TRUE(Undo());
        EXPECT_EQ(CurrentSong->Tempo, 120);
        EXPECT_EQ(A("Tempo_Tempo")->text(), QStringLiteral("120"));
        EXPECT_EQ(FretAt(1), 5);
        EXPECT_EQ(FretAt(2), 7);
        // Ctrl+Shift+Z: the tempo is 100 again, with the 7.
        ASSERT_TRUE(Redo());
        EXPECT_EQ(CurrentSong->Tempo, 100);
        EXPECT_EQ(A("Tempo_Tempo")->text(), QStringLiteral("100"));
        if (row.variant == BuildVariant::Older403) {
            EXPECT_EQ(form->ToolbarTempoEdit()->value(), 100);
        }
        EXPECT_EQ(FretAt(1), 5);
        EXPECT_EQ(FretAt(2), 7);
        EXPECT_EQ(A("Edition_Retablir")->isEnabled(), row.selector);
    }
}
