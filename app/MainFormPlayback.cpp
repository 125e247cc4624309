// The main window's playback, tempo and marker actions and its two playback timers: what each
// action does around the MIDI engine (play, stop, go to the beginning or the end, step, fast
// wind, loop, metronome, count-down, play while entering, tempo and speed coefficient, the
// marker moves and the marker menus), and the ticks of MidiTimer (the output pump) and
// AffichageTimer (the display follow-up).
//
// Handlers that stop playback switch both timers off before the engine stops, so that no
// queued tick works on a stopped engine.
#include "app/MainForm.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QApplication>
#include <QMenu>
#include <QToolButton>

#include "app/OutputTimer.h"
#include "app/TFTempo.h"
#include "app/TempoInput.h"
#include "midi/cMidi.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "platform/MidiLibrary.h"
#include "render/OrchestreGrid.h"
#include "settings/cConfig.h"

namespace {

constexpr const char* kPlayActions[] = {"Lecture_JouerPosEC", "Lecture_JouerDebut", "Lecture_JouerMesureEC"};
constexpr const char* kStepActions[] = {"Lecture_PasAPas_Ar", "Lecture_PasAPas_Av", "Lecture_RetourRapide",
                                        "Lecture_AvanceRapide"};
constexpr const char* kCoefficients[] = {"Tempo_Coef025", "Tempo_Coef050", "Tempo_Coef075", "Tempo_Coef125",
                                         "Tempo_Coef150", "Tempo_Coef175", "Tempo_Coef200"};
QString Name(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

void TMainForm::ConnectPlaybackHandlers()
{
    auto on = [this](const char* name, auto handler) {
        if (QAction* action = Action(Name(name)))
            connect(action, &QAction::triggered, this, handler);
    };

    for (const char* play : kPlayActions) {
        QAction* action = Action(Name(play));
        connect(action, &QAction::triggered, this, [this, action] { PlayExecute(action); });
    }
    on("Lecture_Stop", [this] {
        ExecuteStop();
        FinishWaveExport();
    });
    on("Lecture_Debut", [this] { GoToSongEdge(false); });
    on("Lecture_Fin", [this] { GoToSongEdge(true); });
    for (const char* step : kStepActions) {
        const QString name = Name(step);
        on(step, [this, name] { StepOrWind(name); });
    }

    // The switches: Qt has already inverted the check mark when the handler runs.
    on("Lecture_EnBoucle", [](bool checked) {
        if (MidiEngine)
            MidiEngine->Loop = checked;
    });
    on("Lecture_Metronome", [](bool checked) {
        if (MidiEngine)
            MidiEngine->SetMetronome(checked);
        if (Config)
            Config->Metronome = checked;
    });
    on("Lecture_CountDown", [](bool checked) {
        if (MidiEngine)
            MidiEngine->SetCountDown(checked);
        if (Config)
            Config->CountDown = checked;
    });
    on("Lecture_JouerPendantSaisie", [](bool checked) {
        if (Config)
            Config->JouerPendantSaisie = checked;
    });

    on("Tempo_Tempo", [this] { TempoExecute(); });
    on("Tempo_Coef", [this] { SpeedCoefficientToggled(); });
    for (const char* coefficient : kCoefficients) {
        QAction* item = Action(Name(coefficient));
        connect(item, &QAction::triggered, this, [this, item] { ChooseSpeedCoefficient(item); });
    }
    if (QToolButton* coef = Button(QStringLiteral("TBI_CoefTempo")))
        coef->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    on("Marker_AllerPrec", [this] { GoToAdjacentMarker(false); });
    on("Marker_AllerSuiv", [this] { GoToAdjacentMarker(true); });
    QAction* goToMarker = Action(QStringLiteral("Marker_AllerMarker"));
    connect(goToMarker, &QAction::triggered, this, [goToMarker] {
        if (CurrentSong)
            CurrentSong->GoToMarker(goToMarker->property("tag").toInt());
    });
    MidiTimer = CreateOutputTimer(*this, [this] { MidiTimerTimer(); });
    AffichageTimer.setInterval(100);
    connect(&AffichageTimer, &QTimer::timeout, this, [this] { AffichageTimerTimer(); });
}

// --- play and stop ---

void TMainForm::PlayExecute(QAction* sender)
{
    if (!MidiEngine || !CurrentSong || !sender)
        return;
    // The sender may be an item of a marker menu, which a rebuild of the menus frees: only its
    // name and tag are used.
    const QString name = sender->objectName();
    const int tag = sender->property("tag").toInt();
    const bool fromStart = name == QLatin1String("Lecture_JouerDebut");
    const bool currentBar = name == QLatin1String("Lecture_JouerMesureEC");
    const bool fromMarker = tag < 0;
    cMidi& engine = *MidiEngine;

    focusHolder_->setFocus();
    // The play button repeats the last of the three play actions used, also at the next start.
    const bool remembered = name == QLatin1String("Lecture_JouerPosEC") || fromStart
                            || (currentBar && !engine.CurrentBarRequest);
    const QByteArray shown = name.toLatin1();
    if (remembered) {
        SetShownAction("TBS_BTLecture", shown.constData());
        if (Config)
            Config->BTLectureSur = tag;
    }
    QApplication::processEvents();

    engine.CurrentBarRequest = false;
    engine.CurrentBarMode = false;
    engine.PlayFromMarker = false;
    if (fromStart && CurrentSong) {
        // Bar_First: stop, then bar 1.
        ExecuteStop();
        CurrentSong->Navigate(2, 0);
    }
    if (fromMarker && CurrentSong) {
        CurrentSong->GoToMarker(-tag);
        engine.PlayFromMarker = true;
        engine.MarkerBar = CurrentSong->Cursor.BarNo;
    }
    if (currentBar && CurrentSong) {
        // A playback still running ends first: its stop would put its own saved cursor back
        // over the one kept here. An empty entry beat goes before the cursor is kept, so that
        // the cursor put back at the stop never names a deleted beat.
        ExecuteStop();
        cPartition& song = *CurrentSong;
        song.DropEmptyCursorBeat();
        engine.CurrentBarMode = true;
        engine.SavedCursor = song.Cursor;
        song.Navigate(3, 0);
    }
    ExecuteStop();
    QApplication::processEvents();

    // The stop put the previous playback's action back on the play button; the action just
    // chosen is the one to come back at the end of this playback.
    if (remembered)
        SetShownAction("TBS_BTLecture", shown.constData());
    engine.SavedPlayAction = ShownAction("TBS_BTLecture");
    engine.TrainerOn = false;
    StopWaveRecorder();
    QApplication::processEvents();
    if (MidiEngine && CurrentSong)
        MidiEngine->StartPlayback(*CurrentSong);
}

void TMainForm::GoToSongEdge(bool end)
{
    ExecuteStop();
    if (CurrentSong)
        CurrentSong->Navigate(2, end ? 3 : 0);
}

void TMainForm::StepOrWind(const QString& action)
{
    if (!MidiEngine || !CurrentSong)
        return;
    cMidi& engine = *MidiEngine;
    cPartition& song = *CurrentSong;
    const bool back = action == QLatin1String("Lecture_PasAPas_Ar") || action == QLatin1String("Lecture_RetourRapide");
    const bool wind = action == QLatin1String("Lecture_RetourRapide") || action == QLatin1String("Lecture_AvanceRapide");
    const bool wasPlaying = engine.Playing();
    if (wind && wasPlaying) {
        if (engine.Sync != 0)
            engine.Library().StopSync(engine.Sync);
        SetPlaybackTimers(false, false);
    }

    const cAccord* before = song.Cursor.Beat;
    const cMesurePiste* cell = song.Cursor.Cell;
    if (back) {
        song.Navigate(wind ? 2 : 3, 1);
    } else if (!wind && before && before->Next) {
        song.Navigate(3, 2);
    } else if (cell && cell->NextInTrack) {
        // The next bar, but never a new one after the last.
        song.Navigate(2, 2);
    }

    if (wind) {
        if (!wasPlaying) {
            // Nothing played: the modes of an earlier playback (and the cursor it kept) are
            // stale, and the play button's action is the one to come back at the stop.
            engine.CurrentBarMode = false;
            engine.PlayFromMarker = false;
            engine.TrainerOn = false;
            engine.SavedPlayAction = ShownAction("TBS_BTLecture");
        }
        engine.SetPlaying(false);
        engine.StopPlayback();
        engine.StartPlayback(song);
    } else if (song.Cursor.Beat != before) {
        engine.PlayCurrentBeat(song);
    }
}

// --- tempo ---

void TMainForm::TempoExecute()
{
    if (!CurrentSong)
        return;
    if (dxTempoEdit_) {   // the older build has no tempo dialog: the tempo is typed into the toolbar
        dxTempoEdit_->setFocus();
        dxTempoEdit_->selectAll();
        return;
    }
    // The dialog's caption is the hint of the tempo button, in the window's language.
    QString caption;
    if (const QToolButton* button = Button(QStringLiteral("TBI_BTTempo")))
        caption = button->property("hint").toString();
    if (caption.isEmpty())
        caption = QStringLiteral("Tempo");
    EditSongTempo(*CurrentSong, caption, this);
}

void TMainForm::ToolbarTempoEntered()
{
    if (!dxTempoEdit_ || !CurrentSong)
        return;
    const int tempo = TempoInput::ToolbarTempo(dxTempoEdit_->value());
    dxTempoEdit_->setValue(tempo);
    // Passing through the box without changing the tempo changes nothing.
    if (tempo == CurrentSong->Tempo)
        return;
    TempoInput::ApplySongTempo(*CurrentSong, tempo);
}

void TMainForm::ShowToolbarTempo(int tempo)
{
    if (dxTempoEdit_ && !dxTempoEdit_->hasFocus())
        dxTempoEdit_->setValue(tempo);
}

void TMainForm::ChooseSpeedCoefficient(QAction* item)
{
    if (!item)
        return;
    QAction* coef = Action(QStringLiteral("Tempo_Coef"));
    if (MidiEngine) {
        MidiEngine->SpeedCoefficient = item->property("tag").toInt() / 100.0;
        MidiEngine->CoefficientOn = true;
    }
    coef->setText(item->text());
    coef->setChecked(true);
    if (MidiEngine && CurrentSong)
        MidiEngine->SetPlaybackTempo(CurrentSong->Tempo);
    for (const char* name : kCoefficients)
        Action(Name(name))->setChecked(false);
    item->setChecked(true);
}

void TMainForm::SpeedCoefficientToggled()
{
    if (!MidiEngine)
        return;
    MidiEngine->CoefficientOn = Action(QStringLiteral("Tempo_Coef"))->isChecked();
    if (CurrentSong)
        MidiEngine->SetPlaybackTempo(CurrentSong->Tempo);
}

// --- markers ---

void TMainForm::GoToAdjacentMarker(bool next)
{
    if (!CurrentSong)
        return;
    const bool wasPlaying = MidiEngine && MidiEngine->Playing();
    if (wasPlaying) {
        SetPlaybackTimers(false, false);
        QApplication::processEvents();
        MidiEngine->SetPlaying(false);
        MidiEngine->StopPlayback();
    }
    if (!CurrentSong)
        return;
    cPartition& song = *CurrentSong;
    song.Navigate(0, next ? 2 : 1);
    if (wasPlaying && MidiEngine)
        MidiEngine->StartPlayback(song);
    if (grid_)
        grid_->RefreshOrchestreGrid(song.CursorTrack(), song.Cursor.TrackNo, true);
}

void TMainForm::SetMarkerMenus(const QStringList& goTo, const QStringList& playFrom, bool hasMarkers)
{
    const QIcon goToImage = Action(QStringLiteral("Marker_AllerMarker"))->icon();
    QMenu* playFromSubmenu = Submenu(QStringLiteral("TBSI_PlayFromMarker"));
    const QIcon playFromImage = playFromSubmenu ? playFromSubmenu->menuAction()->icon() : QIcon();
    for (QMenu* menu : findChildren<QMenu*>()) {
        const QString list = menu->property("runtimeList").toString();
        const bool isGoTo = list == QLatin1String("TBSI_GoToMarker");
        if (!isGoTo && list != QLatin1String("TBSI_PlayFromMarker"))
            continue;
        menu->clear();
        const QStringList& names = isGoTo ? goTo : playFrom;
        for (int k = 0; k < names.size(); ++k) {
            QAction* item = menu->addAction(isGoTo ? goToImage : playFromImage, names[k]);
            item->setProperty("tag", isGoTo ? k + 1 : -(k + 1));
            item->setEnabled(hasMarkers);
            if (!hasMarkers)
                continue;
            if (isGoTo) {
                connect(item, &QAction::triggered, this, [k] {
                    if (CurrentSong)
                        CurrentSong->GoToMarker(k + 1);
                });
            } else {
                connect(item, &QAction::triggered, this, [this, item] { PlayExecute(item); });
            }
        }
    }
}

// --- the playback timers ---

void TMainForm::MidiTimerTimer()
{
    if (!MidiTimer || !MidiTimer->IsActive() || !MidiEngine)
        return;
    MidiEngine->MidiTimerTick();
}

void TMainForm::AffichageTimerTimer()
{
    if (!AffichageTimer.isActive() || !MidiEngine)
        return;
    MidiEngine->AffichageTimerTick();
}
