// The main window's editing actions of notes, beats, bars, tracks, durations, effects,
// dynamics and fingering, and the effect dialogs the song's effect commands open.

#include "app/MainFormEditActions.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <concepts>

#include "app/BarTrackDialogsImpl.h"
#include "app/TFEffetBend.h"
#include "app/TFEffetBrush.h"
#include "app/TFEffetGraceNote.h"
#include "app/TFEffetTremoloBar.h"
#include "app/TFEffetTrill.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "settings/cConfig.h"

// ---------------------------------------------------------------------------------------------
// Effect dialogs

namespace {

// When set, effect dialogs run through this handler instead of a modal exec; it starts empty.
EffectDialogHandler dialogHandler;

QWidget* DialogParent()
{
    // Dialogs are parented to the window that is active when they open, which can be null when no
    // window of the application is active.
    return QApplication::activeWindow();
}

// Returns the dialog's result code, from the handler when one is installed and otherwise from
// exec.
int RunDialog(QDialog& dialog)
{
    if (dialogHandler)
        return dialogHandler(dialog);
    return dialog.exec();
}

} // namespace

// Swaps in a new handler, where an empty one brings back exec, and returns the old one so a caller
// can restore it.
EffectDialogHandler SetEffectDialogHandler(EffectDialogHandler handler)
{
    EffectDialogHandler previous = std::move(dialogHandler);
    dialogHandler = std::move(handler);
    return previous;
}

TEffectDialogWindows& MainEffectDialogs()
{
    // A single instance built on first use; InstallEffectDialogWindows hands its address to
    // InstallEffectDialogs.
    static TEffectDialogWindows dialogs;
    return dialogs;
}

void InstallEffectDialogWindows()
{
    InstallEffectDialogs(&MainEffectDialogs());
}

// Opens the tremolo bar dialog or the bend dialog; on cancel the curve is left as it was and false
// is returned.
bool TEffectDialogWindows::EditCurve(cPartition& song, bool tremoloBar, double soundingTicks, cEffet_Bend& curve)
{
    std::unique_ptr<TFEffetCurve> dialog;
    if (tremoloBar)
        dialog = std::make_unique<TFEffetTremoloBar>(DialogParent());
    else
        dialog = std::make_unique<TFEffetBend>(DialogParent());
    dialog->Song = &song;
    dialog->ShowSoundingLength(soundingTicks);
    // A curve whose Type is 0 is passed as null, so the dialog opens with no preset curve.
    dialog->Preset(curve.Type != 0 ? &curve : nullptr);
    if (RunDialog(*dialog) != QDialog::Accepted)
        return false;
    const std::unique_ptr<cEffet_Bend> result = dialog->Editor.BuildCurve();
    // When the editor builds no curve, the effect becomes a default-constructed one rather than
    // keeping the old curve.
    if (result)
        curve = *result;
    else
        curve = cEffet_Bend();
    return true;
}

int TEffectDialogWindows::EditGraceNote(cPartition& song, cEffet_Appogiature& grace, bool isNew, int noteFret,
                                        int fretCount)
{
    TFEffetGraceNote dialog(DialogParent());
    dialog.Preset(&song, grace, isNew, noteFret, fretCount);
    dialog.Suspended = false;
    const int result = RunDialog(dialog);
    if (result == QDialog::Accepted)
        return GraceNoteOK;
    // A dialog that was not accepted reports a clear when it asked for one, and otherwise a
    // cancel.
    return dialog.ClearRequested ? GraceNoteClear : GraceNoteCancel;
}

bool TEffectDialogWindows::EditTrill(int noteFret, int fretCount, int& trillFret, int& period)
{
    TFEffetTrill dialog(DialogParent());
    // period is both the dialog's starting value and, only on accept, its output; trillFret is
    // written only on accept.
    dialog.Preset(noteFret, period, fretCount);
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    trillFret = dialog.TrillFret();
    period = dialog.Period();
    return true;
}

bool TEffectDialogWindows::EditStroke(cPartition& song, cEffets_Accord& effects, bool down, int& duration,
                                      bool& rasgueado)
{
    TFEffetBrush dialog(DialogParent());
    // duration and rasgueado seed the dialog and are overwritten only when it is accepted.
    dialog.Preset(&song, effects, down, duration, rasgueado);
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    duration = dialog.SelectedDuration();
    rasgueado = dialog.Rasgueado();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Editing actions

namespace {

// Some operations are provided by other parts of the song's editing layer; an action whose
// operation the song does not have yet does nothing.
template <class Song>
void CallNavigate(Song& s, int group, int move, int n = 0)
{
    // The table calls this with group 1 for track moves and group 2 for bar moves, and with move 0
    // to 4 for the rows named First, Previous, Next, Last and GoTo; n is the go-to target, and it
    // is 0 when not given.
    s.Navigate(group, move, n);
}

// The beat under the cursor of the current song is played (only while play-while-entering is on).
void PlayCursorBeat()
{
    // Nothing plays when no song is open.
    if (CurrentSong)
        Midi().PlayCurrentBeat(*CurrentSong);
}

using Operation = bool (*)(cPartition& song, int tag);   // true: play the cursor beat after it

// One table row: the action's name, the pattern RunEditAction uses to decide how the action meets
// playback, and the operation to run.
struct EditAction {
    const char* Name;
    EditActionPattern Pattern;
    Operation Run;
};

// One-letter aliases keep each table row on one line.
constexpr EditActionPattern P = EditActionPattern::PlayAfter;
constexpr EditActionPattern D = EditActionPattern::DialogEffect;
constexpr EditActionPattern N = EditActionPattern::NotPlaying;
constexpr EditActionPattern A = EditActionPattern::Always;
constexpr EditActionPattern S = EditActionPattern::StopFirst;

template <int Id>
bool Toggle(cPartition& s, int)
{
    // The toggle's own result decides whether the beat is previewed.
    return s.ToggleEffect(Id);
}

// BeatDuration and NoteDuration pass the action's tag straight through as the value and never ask
// for a preview; first argument 0 targets the beat and 1 the note.
bool BeatDuration(cPartition& s, int tag)
{
    s.SetDuration(0, 0, tag);
    return false;
}

bool NoteDuration(cPartition& s, int tag)
{
    s.SetDuration(1, 0, tag);
    return false;
}

// The same tuplet again makes the beat a plain one.
bool BeatTuplet(cPartition& s, int tag)
{
    // With no beat under the cursor, the current tuplet counts as 1. For example, on a beat whose
    // Tuplet is 3, tag 3 sets 1 (a plain beat) and tag 5 sets 5.
    const int current = s.Cursor.Beat ? int(s.Cursor.Beat->Tuplet) : 1;
    s.SetDuration(0, 2, current == tag ? 1 : tag);
    return false;
}

bool Dynamic(cPartition& s, int tag)
{
    s.SetDynamic(tag);
    // Asks for a preview, but the dynamic rows are NotPlaying, so it is heard only while the song
    // is stopped.
    return true;
}

bool LeftFinger(cPartition& s, int tag)
{
    s.SetLeftFingering(tag);
    return false;
}

bool RightFinger(cPartition& s, int tag)
{
    s.SetRightFingering(tag);
    return false;
}

bool TrackGoTo(cPartition& s, int tag)
{
    // The action's tag is the go-to target.
    CallNavigate(s, 1, 4, tag);
    return false;
}

// Each row links an action name to its pattern and operation; FindEditAction takes the first row
// with a matching name, so a repeated name never reaches its later row. Track_Previous and
// Track_GoToP run the same move, and so do Track_Next and Track_GoToN.
const EditAction kEditActions[] = {
    // Durations of the beat and of the note.
    {"Duree_Accord_Ronde", A, BeatDuration},
    {"Duree_Accord_Blanche", A, BeatDuration},
    {"Duree_Accord_Noire", A, BeatDuration},
    {"Duree_Accord_Croche", A, BeatDuration},
    {"Duree_Accord_DCroche", A, BeatDuration},
    {"Duree_Accord_TCroche", A, BeatDuration},
    {"Duree_Accord_QCroche", A, BeatDuration},
    {"Duree_Accord_Pointe", A, [](cPartition& s, int) { s.SetDuration(0, 1, 0); return false; }},
    {"Duree_Accord_Triolet_3", A, BeatTuplet},
    {"Duree_Accord_Triolet_5", A, BeatTuplet},
    {"Duree_Accord_Triolet_6", A, BeatTuplet},
    {"Duree_Accord_Triolet_7", A, BeatTuplet},
    {"Duree_Accord_Triolet_9", A, BeatTuplet},
    {"Duree_Accord_Triolet_10", A, BeatTuplet},
    {"Duree_Accord_Triolet_11", A, BeatTuplet},
    {"Duree_Accord_Triolet_12", A, BeatTuplet},
    {"Duree_Accord_Triolet_13", A, BeatTuplet},
    {"Duree_Note_Ronde", A, NoteDuration},
    {"Duree_Note_Blanche", A, NoteDuration},
    {"Duree_Note_Noire", A, NoteDuration},
    {"Duree_Note_Croche", A, NoteDuration},
    {"Duree_Note_DCroche", A, NoteDuration},
    {"Duree_Note_TCroche", A, NoteDuration},
    {"Duree_Note_QCroche", A, NoteDuration},
    {"Duree_Note_Pointe", A, [](cPartition& s, int) { s.SetDuration(1, 1, 0); return false; }},
    {"Duree_Note_XTuplet", A, [](cPartition& s, int) { s.SetDuration(1, 2, 0); return false; }},

    // Notes and beats.
    {"Duree_Accord_Silence", A, [](cPartition& s, int) { s.SetRest(false); return false; }},
    {"Duree_Note_Liee", A,
     [](cPartition& s, int) {
         // A tie is deleted (and the beat played); anything else becomes a tie.
         if (s.Cursor.Note && s.Cursor.Note->Type == NoteTie) {
             // Deleting the tie returns true so the beat is heard; making a tie plays nothing.
             s.DeleteNoteAtCursor(false);
             return true;
         }
         s.ToggleTie();
         return false;
     }},
    {"EffetNote_DeadNote", A, [](cPartition& s, int) { s.ToggleDeadNote(); return true; }},
    {"Beat_Insert", A, [](cPartition& s, int) { s.InsertBeat(); return false; }},
    {"Beat_Delete", A, [](cPartition& s, int) { s.DeleteBeat(false); return false; }},
    {"Beat_CopyBeatToTheEnd", N, [](cPartition& s, int) { s.CopyBeatToEnd(); return false; }},
    {"Beat_Link", A, [](cPartition& s, int) { s.LinkBeat(); return false; }},
    {"Note_NSUp", A, [](cPartition& s, int) { s.MoveNoteString(1); return false; }},     // plays itself
    {"Note_NSDown", A, [](cPartition& s, int) { s.MoveNoteString(2); return false; }},
    {"Note_MoveUp", A, [](cPartition& s, int) { s.MoveNoteToAdjacentString(1); return false; }},
    {"Note_MoveDown", A, [](cPartition& s, int) { s.MoveNoteToAdjacentString(2); return false; }},

    // Effects.
    {"EffetNote_BendType", P, Toggle<EffectId::Bend>},
    {"EffetNote_HOPO", P, Toggle<EffectId::HammerOn>},
    {"EffetNote_ShiftSlide", P, Toggle<EffectId::SlideShift>},
    {"EffetNote_LegatoSlide", P, Toggle<EffectId::SlideLegato>},
    {"EffetNote_SlideOutDown", P, Toggle<EffectId::SlideOutDown>},
    {"EffetNote_SlideOutUp", P, Toggle<EffectId::SlideOutUp>},
    {"EffetNote_SlideIntoBelow", P, Toggle<EffectId::SlideInFromBelow>},
    {"EffetNote_SlideIntoAbove", P, Toggle<EffectId::SlideInFromAbove>},
    {"EffetNote_LetRing", P, Toggle<EffectId::LetRing>},
    {"EffetNote_Staccato", P, Toggle<EffectId::Staccato>},
    {"EffetNote_Sugeree", P, Toggle<EffectId::GhostNote>},
    {"EffetNote_Accentued", P, Toggle<EffectId::Accent>},
    {"EffetNote_Vibrato", P, Toggle<EffectId::Vibrato>},
    {"EffetAccord_WideVibrato", P, Toggle<EffectId::WideVibrato>},
    {"EffetAccord_HarmN", P, Toggle<EffectId::BeatNaturalHarmonic>},
    {"EffetAccord_HarmA", P, Toggle<EffectId::BeatArtificialHarmonic>},
    {"EffetAccord_FadeIn", P, Toggle<EffectId::FadeIn>},
    {"EffetAccord_Tapping", P, Toggle<EffectId::Tapping>},
    {"EffetAccord_Slap", P, Toggle<EffectId::Slapping>},
    {"EffetAccord_Pop", P, Toggle<EffectId::Popping>},
    {"EffetNote_Appogiature", D, Toggle<EffectId::GraceNote>},
    // The action named "BrushUp" is the one captioned "Brush Down..." (Ctrl+D): the down stroke.
    {"EffetAccord_BrushUp", D, Toggle<EffectId::StrokeDown>},
    {"EffetAccord_BrushDown", D, Toggle<EffectId::StrokeUp>},
    {"EffetAccord_PickStroke_Up", P, Toggle<EffectId::PickStrokeUp>},
    {"EffetAccord_PickStroke_Down", P, Toggle<EffectId::PickStrokeDown>},
    {"EffetAccord_TremoloBar", P, Toggle<EffectId::TremoloBar>},
    {"EffetNote_PM", P, Toggle<EffectId::PalmMute>},
    {"EffetNote_Trill", P, Toggle<EffectId::Trill>},
    {"Effet_Note_Harmonic_Nat", P, Toggle<28>},
    {"Effet_Note_Harmonic_Art5", P, Toggle<29>},
    {"Effet_Note_Harmonic_Art7", P, Toggle<30>},
    {"Effet_Note_Harmonic_Art12", P, Toggle<31>},
    {"Effet_Note_Harmonic_Tap", P, Toggle<32>},
    {"Effet_Note_Harmonic_Pitch", P, Toggle<33>},
    {"Effet_Note_Harmonic_Semi", P, Toggle<34>},
    {"EffetNote_TremoloP1", P, Toggle<35>},
    {"EffetNote_TremoloP2", P, Toggle<36>},
    {"EffetNote_TremoloP3", P, Toggle<37>},

    // Dynamics and fingering.
    {"Dynamic_ppp", N, Dynamic},
    {"Dynamic_pp", N, Dynamic},
    {"Dynamic_p", N, Dynamic},
    {"Dynamic_mp", N, Dynamic},
    {"Dynamic_mf", N, Dynamic},
    {"Dynamic_f", N, Dynamic},
    {"Dynamic_ff", N, Dynamic},
    {"Dynamic_fff", N, Dynamic},
    {"Dynamic_SetDefault", A,
     [](cPartition& s, int) {
         // Only a real note with a dynamic from 1 to 8 sets the default, and only when the
         // configuration exists.
         if (Config && s.CursorOnRealNote() && s.Cursor.Note->Dynamic >= 1 && s.Cursor.Note->Dynamic <= 8)
             Config->DefaultDynamic = s.Cursor.Note->Dynamic;
         return false;
     }},
    {"DoigteMG0", A, LeftFinger},
    {"DoigteMG1", A, LeftFinger},
    {"DoigteMG2", A, LeftFinger},
    {"DoigteMG3", A, LeftFinger},
    {"DoigteMG4", A, LeftFinger},
    {"DoigteMD0", A, RightFinger},
    {"DoigteMD1", A, RightFinger},
    {"DoigteMD2", A, RightFinger},
    {"DoigteMD3", A, RightFinger},
    {"DoigteMD4", A, RightFinger},

    // The chord dialog over the cursor beat.
    {"Accord_Diagramme", D, [](cPartition& s, int) { return s.EditChordDiagram(); }},

    {"Bar_Insert", A, [](cPartition& s, int) { s.InsertBarCommand(); return false; }},
    {"Bar_Clear", A, [](cPartition& s, int) { s.ClearBarCommand(); return false; }},
    {"Bar_First", S, [](cPartition& s, int) { CallNavigate(s, 2, 0); return false; }},
    {"Bar_Previous", S, [](cPartition& s, int) { CallNavigate(s, 2, 1); return false; }},
    {"Bar_Next", S, [](cPartition& s, int) { CallNavigate(s, 2, 2); return false; }},
    {"Bar_Last", S, [](cPartition& s, int) { CallNavigate(s, 2, 3); return false; }},
    {"Bar_GoTo", S, [](cPartition& s, int) { CallNavigate(s, 2, 4); return false; }},
    {"Mesure_Signature", A, [](cPartition& s, int) { s.EditTimeSignature(); return false; }},
    {"Mesure_KeySignature", A, [](cPartition& s, int) { s.EditKeySignature(); return false; }},
    {"Mesure_RenvDeb", A, [](cPartition& s, int) { s.ToggleRepeatOpen(); return false; }},
    {"Mesure_RenvFin", A, [](cPartition& s, int) { s.EditRepeatClose(); return false; }},
    {"Mesure_Repet", A, [](cPartition& s, int) { s.EditAlternateEnding(); return false; }},
    {"Mesure_DoubleBarre", A, [](cPartition& s, int) { s.ToggleDoubleBar(); return false; }},

    // Beat text, mix change, markers and the song's information.
    {"Accord_Texte", A, [](cPartition& s, int) { s.EditText(); return false; }},
    {"Edition_Inserer_MixTableChange", A, [](cPartition& s, int) { s.EditMixTableChange(); return false; }},
    {"Marker_Ajouter", A, [](cPartition& s, int) { s.AddMarkerCommand(); return false; }},
    {"Marker_Liste", A,
     [](cPartition& s, int) {
         RunMarkersList(s);
         // Marker menus are rebuilt after the list has run, so they match the markers it leaves.
         Midi().BuildMarkerMenus();
         return false;
     }},
    {"Fichier_Proprietes", A, [](cPartition& s, int) { s.EditSongInformation(); return false; }},

    // Tracks.
    {"Track_Insert", A, [](cPartition& s, int) { s.InsertTrackCommand(); return false; }},
    {"Track_Remove", A, [](cPartition& s, int) { s.DeleteTrackCommand(); return false; }},
    {"Track_Properties", A, [](cPartition& s, int) { s.EditTrackProperties(); return false; }},
    {"Track_First", A, [](cPartition& s, int) { CallNavigate(s, 1, 0); return false; }},
    {"Track_Last", A, [](cPartition& s, int) { CallNavigate(s, 1, 3); return false; }},
    {"Track_Previous", A, [](cPartition& s, int) { CallNavigate(s, 1, 1); return false; }},
    {"Track_GoToP", A, [](cPartition& s, int) { CallNavigate(s, 1, 1); return false; }},
    {"Track_Next", A, [](cPartition& s, int) { CallNavigate(s, 1, 2); return false; }},
    {"Track_GoToN", A, [](cPartition& s, int) { CallNavigate(s, 1, 2); return false; }},
    {"Track_GoTo1", A, TrackGoTo},
    {"Track_GoTo2", A, TrackGoTo},
    {"Track_GoTo3", A, TrackGoTo},
    {"Track_GoTo4", A, TrackGoTo},
    {"Track_GoTo5", A, TrackGoTo},
    {"Track_GoTo6", A, TrackGoTo},
    {"Track_GoTo7", A, TrackGoTo},
    {"Track_GoTo8", A, TrackGoTo},

    // Tools: the duration check leaves playback running; the others stop it first.
    {"Tools_CheckBarDuration", A, [](cPartition& s, int) { s.CheckBarDurations(); return false; }},
    {"Tools_CompleterReduire", S,
     [](cPartition& s, int) {
         // The cursor is stored before the bar is changed, and the snapshot is pushed only after
         // the change.
         s.StoreCursorForUndo();
         s.FitBarToTimeSignature(nullptr);
         s.PushUndoSnapshot();
         return false;
     }},
    {"Tools_Redecouper", S, [](cPartition& s, int) { s.ResplitTrackIntoBars(); return false; }},
    {"Tools_Transposer", S, [](cPartition& s, int) { s.OpenTransposeDialog(); return false; }},
    {"Tools_PlacementAuto", S, [](cPartition& s, int) { s.AutoFingerPlacement(); return false; }},
    {"Tools_AssistantLetRing", S, [](cPartition& s, int) { s.OpenLetRingAssistant(); return false; }},
    {"Tools_AssistantPalmMute", S, [](cPartition& s, int) { s.OpenPalmMuteAssistant(); return false; }},
    {"Tools_AssistantDynamic", S, [](cPartition& s, int) { s.OpenDynamicAssistant(); return false; }},
    {"Tools_SpeedTrainer", S, [](cPartition& s, int) { s.OpenSpeedTrainer(); return false; }},
};

const EditAction* FindEditAction(const QString& name)
{
    // A linear search over the whole table that returns null when no row has the name.
    for (const EditAction& a : kEditActions)
        if (name == QLatin1String(a.Name))
            return &a;
    return nullptr;
}

} // namespace

const std::vector<QString>& EditActionNames()
{
    // Built once on the first call, in table order, and shared by every later call.
    static const std::vector<QString> names = [] {
        std::vector<QString> out;
        for (const EditAction& a : kEditActions)
            out.push_back(QString::fromLatin1(a.Name));
        return out;
    }();
    return names;
}

bool EditActionPatternOf(const QString& action, EditActionPattern& pattern)
{
    const EditAction* a = FindEditAction(action);
    if (!a)
        return false;
    // pattern is written only when the action exists; otherwise it keeps its value and false is
    // returned.
    pattern = a->Pattern;
    return true;
}

// Returns false only for a name absent from the table; a known action returns true even when no
// song is open, in which case at most the stop callback has run.
bool RunEditAction(const QString& action, int tag, const std::function<void()>& stop)
{
    const EditAction* a = FindEditAction(action);
    if (!a)
        return false;
    // StopFirst rows stop playback before the song is checked, so the callback runs even with no
    // song open.
    if (a->Pattern == EditActionPattern::StopFirst && stop)
        stop();
    cPartition* song = CurrentSong.get();
    if (!song)
        return true;
    // This is read after the stop callback, so a StopFirst row sees the state that callback left.
    const bool playing = Midi().Playing();
    switch (a->Pattern) {
    case EditActionPattern::PlayAfter:
    case EditActionPattern::NotPlaying:
        // PlayAfter and NotPlaying rows are skipped entirely while playing, so these toggles,
        // dynamics and copies do nothing during playback.
        if (!playing && a->Run(*song, tag))
            PlayCursorBeat();
        break;
    case EditActionPattern::DialogEffect:
        // SkipBeatPreview can mute the preview of a dialog effect; it is cleared after each such
        // action, whether or not the operation ran.
        if (!playing && a->Run(*song, tag) && !SkipBeatPreview)
            PlayCursorBeat();
        SkipBeatPreview = false;
        break;
    case EditActionPattern::Always:
    case EditActionPattern::StopFirst:
        // Always and StopFirst rows run whether or not the song is playing, and they preview only
        // when the operation asks.
        if (a->Run(*song, tag))
            PlayCursorBeat();
        break;
    }
    return true;
}

// Connects every row whose name find resolves to an action; names it cannot resolve are skipped.
void ConnectEditActions(QObject* window, const std::function<QAction*(const QString&)>& find,
                        const std::function<void()>& stop)
{
    for (const EditAction& a : kEditActions) {
        QAction* action = find(QString::fromLatin1(a.Name));
        if (!action)
            continue;
        const QString name = QString::fromLatin1(a.Name);
        // The lambda holds its own copies of action, name and stop, and window is the connection's
        // context, so the connection ends when window is destroyed.
        QObject::connect(action, &QAction::triggered, window, [action, name, stop] {
            // The tag is read from the action at each trigger, so a tag set after connecting still
            // applies.
            RunEditAction(name, action->property("tag").toInt(), stop);
            // A checkable action toggled its mark when it was used; the marks show the song.
            if (action->isCheckable() && CurrentSong && !Midi().Playing())
                MainWindow().UpdateActionStates();
        });
    }
}
