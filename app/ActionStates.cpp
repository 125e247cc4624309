/*
 * Works out the enabled, checked and picture states of the main window's actions from the song
 * cursor's note, beat, cell, bar and track. It writes them by action name through
 * MainWindowTarget. Small value tables map stored field values to action names, and ActionOf looks
 * values up in them. UpdateActionStates reads back enabled states it has just set, so its enabling
 * section must run before its checking section. SetEditingEnabled switches whole editing groups at
 * once. UpdateStatusBar fills the position, track, time and bar-completeness panes, with the text
 * built by the Status helpers.
 */
#include "app/ActionStates.h"

#include <array>
#include <initializer_list>

#include "model/cPartition.h"
#include "settings/TextLookup.h"

namespace {

using Names = std::initializer_list<const char*>;

// Beat and note durations in the order of their codes -2 (whole) .. 4 (sixty-fourth).
constexpr std::array<const char*, 7> kBeatDurations = {
    "Duree_Accord_Ronde", "Duree_Accord_Blanche", "Duree_Accord_Noire", "Duree_Accord_Croche",
    "Duree_Accord_DCroche", "Duree_Accord_TCroche", "Duree_Accord_QCroche"};
// Index i holds the duration with code i - 2. For example, code 0 is at index 2,
// "Duree_Note_Noire".
constexpr std::array<const char*, 7> kNoteDurations = {
    "Duree_Note_Ronde", "Duree_Note_Blanche", "Duree_Note_Noire", "Duree_Note_Croche",
    "Duree_Note_DCroche", "Duree_Note_TCroche", "Duree_Note_QCroche"};

// Pairs a value stored in the song with the action that stands for it. ActionOf searches these
// pairs, and nullptr means no action matches.
struct ValueAction {
    int value;
    const char* action;
};

// The values equal the catalog tags. A beat tuplet of 1, or any number not listed, matches no
// entry and leaves every tuplet action unchecked.
constexpr std::array<ValueAction, 9> kTuplets = {{{3, "Duree_Accord_Triolet_3"},
                                                  {5, "Duree_Accord_Triolet_5"},
                                                  {6, "Duree_Accord_Triolet_6"},
                                                  {7, "Duree_Accord_Triolet_7"},
                                                  {9, "Duree_Accord_Triolet_9"},
                                                  {10, "Duree_Accord_Triolet_10"},
                                                  {11, "Duree_Accord_Triolet_11"},
                                                  {12, "Duree_Accord_Triolet_12"},
                                                  {13, "Duree_Accord_Triolet_13"}}};

// The six slides in the order of their menu, with the slide kind each stands for.
constexpr std::array<ValueAction, 6> kSlides = {{{1, "EffetNote_ShiftSlide"},
                                                 {2, "EffetNote_LegatoSlide"},
                                                 {3, "EffetNote_SlideOutDown"},
                                                 {4, "EffetNote_SlideOutUp"},
                                                 {-1, "EffetNote_SlideIntoBelow"},
                                                 {-2, "EffetNote_SlideIntoAbove"}}};

// Tremolo-picking values 1 to 3; 0 or any other value matches nothing.
constexpr std::array<ValueAction, 3> kTremoloPickings = {
    {{1, "EffetNote_TremoloP1"}, {2, "EffetNote_TremoloP2"}, {3, "EffetNote_TremoloP3"}}};

// Sorted by value rather than menu order. Harmonic 2, or any unlisted value, matches no action.
constexpr std::array<ValueAction, 7> kHarmonics = {{{1, "Effet_Note_Harmonic_Nat"},
                                                    {3, "Effet_Note_Harmonic_Tap"},
                                                    {4, "Effet_Note_Harmonic_Pitch"},
                                                    {5, "Effet_Note_Harmonic_Semi"},
                                                    {15, "Effet_Note_Harmonic_Art5"},
                                                    {17, "Effet_Note_Harmonic_Art7"},
                                                    {22, "Effet_Note_Harmonic_Art12"}}};

// Dynamic k (1 to 8) sits at index k - 1; Dynamic 5 is "Dynamic_mf".
constexpr std::array<const char*, 8> kDynamics = {"Dynamic_ppp", "Dynamic_pp", "Dynamic_p",  "Dynamic_mp",
                                                  "Dynamic_mf",  "Dynamic_f",  "Dynamic_ff", "Dynamic_fff"};
// Left-hand finger value f (0 to 4) indexes this array directly.
constexpr std::array<const char*, 5> kLeftFingers = {"DoigteMG0", "DoigteMG1", "DoigteMG2", "DoigteMG3", "DoigteMG4"};
constexpr std::array<const char*, 5> kRightFingers = {"DoigteMD0", "DoigteMD1", "DoigteMD2", "DoigteMD3", "DoigteMD4"};

// Track n (1 to 8) is at index n - 1. Tracks past the eighth have no button.
constexpr std::array<const char*, 8> kTrackGoTo = {"Track_GoTo1", "Track_GoTo2", "Track_GoTo3", "Track_GoTo4",
                                                   "Track_GoTo5", "Track_GoTo6", "Track_GoTo7", "Track_GoTo8"};

// Linear search returning the first matching action. Callers treat nullptr as "leave the display
// as it is".
template <size_t N>
const char* ActionOf(const std::array<ValueAction, N>& table, int value)
{
    for (const ValueAction& entry : table)
        if (entry.value == value)
            return entry.action;
    return nullptr;
}

// Gives every listed action the same enabled flag.
void Enable(MainWindowTarget& t, Names names, bool on)
{
    for (const char* name : names)
        t.SetEnabled(name, on);
}

// Gives every listed action the same check mark.
void Check(MainWindowTarget& t, Names names, bool on)
{
    for (const char* name : names)
        t.SetChecked(name, on);
}

// A duration code as the index of its action (0 whole .. 6 sixty-fourth), -1 when it is none.
int DurationIndex(int code)
{
    // Code -2 gives 0 and 4 gives 6. Anything outside that range, such as 5 from a file, gives -1,
    // and callers then skip the check or picture.
    return code >= -2 && code <= 4 ? code + 2 : -1;
}

// Prefers the track of the cursor cell and falls back to TrackAt(TrackNo). Callers test the result
// for null.
const cPiste* CursorTrack(const cPartition& song)
{
    if (song.Cursor.Cell && song.Cursor.Cell->Piste)
        return song.Cursor.Cell->Piste;
    return song.TrackAt(song.Cursor.TrackNo);
}

} // namespace

void UpdateActionStates(MainWindowTarget& t, const cPartition& song, const ActionStateContext& context)
{
    // Returns at once, leaving every state as it was, while the song is busy, playback runs or
    // there is no cursor note. Everything below dereferences Cursor.Note.
    if (song.Busy || context.Playing || !song.Cursor.Note)
        return;

    const cNote& N = *song.Cursor.Note;
    // A default beat stands in when there is none, so reads of B never touch a null pointer.
    static const cAccord kNoBeat;
    const cAccord& B = song.Cursor.Beat ? *song.Cursor.Beat : kNoBeat;
    // Identity test by address: only the song's own ScratchNote counts, not a note with equal
    // contents.
    const bool scratch = &N == &song.ScratchNote;
    const bool normal = N.Type == NoteNormal;
    const bool dead = N.Type == NoteDead;
    const bool beatNormal = B.Status == BeatNormal;
    const cPiste* track = CursorTrack(song);
    // May be null. The bar checks below are then skipped and keep their previous marks.
    const cMesure* bar = song.Cursor.Cell ? song.Cursor.Cell->Mesure : song.BarAt(song.Cursor.BarNo);

    // --- enabled states ---
    Enable(t,
           {"Note_NSUp", "Note_NSDown", "Note_MoveUp", "Note_MoveDown", "TBSI_LeftHandFingering",
            "TBSI_RightHandFingering", "EffetNote_BendType", "EffetNote_HOPO", "TBSI_Slide", "TBSI_TremoloP",
            "EffetNote_LetRing", "EffetNote_Staccato", "EffetNote_PM", "EffetNote_Vibrato", "EffetNote_Trill",
            "TBSI_Harmonic"},
           normal);
    // Every slide, tremolo-picking and harmonic choice follows the same "normal note" rule as its
    // toolbar group above.
    for (const ValueAction& a : kSlides)
        t.SetEnabled(a.action, normal);
    for (const ValueAction& a : kTremoloPickings)
        t.SetEnabled(a.action, normal);
    for (const ValueAction& a : kHarmonics)
        t.SetEnabled(a.action, normal);

    // Note-duration controls stay usable for any note type except NoteNone.
    Enable(t, {"TBSI_BTNoteDuration", "TBSI_NoteDuration", "Duree_Note_Pointe"}, N.Type != NoteNone);

    // Normal and dead notes are both played. Only these take ghost, accent, dynamics and
    // fingering.
    const bool struck = normal || dead;
    Enable(t, {"EffetNote_Sugeree", "EffetNote_Accentued", "Dynamic_SetDefault"}, struck);
    for (const char* name : kDynamics)
        t.SetEnabled(name, struck);
    // These two copy the state Dynamic_ppp received in the loop just above, so they must come
    // after it.
    t.SetEnabled("TBSI_Dynamic", t.Enabled("Dynamic_ppp"));
    t.SetEnabled("Dynamic_Accord", t.Enabled("Dynamic_ppp"));
    for (const char* name : kLeftFingers)
        t.SetEnabled(name, struck);
    for (const char* name : kRightFingers)
        t.SetEnabled(name, struck);

    // The scratch note cannot be made dead or tied, and with a normal beat it cannot take a grace
    // note either.
    Enable(t, {"EffetNote_DeadNote", "Duree_Note_Liee"}, !scratch);
    t.SetEnabled("EffetNote_Appogiature", beatNormal && !scratch);
    Enable(t, {"Beat_Insert", "Beat_Delete", "Beat_CopyBeatToTheEnd"}, B.Status != BeatEmpty);
    Enable(t,
           {"EffetAccord_TremoloBar", "EffetAccord_WideVibrato", "EffetAccord_BrushUp", "EffetAccord_BrushDown",
            "EffetAccord_HarmN", "EffetAccord_HarmA", "EffetAccord_FadeIn", "EffetAccord_Tapping",
            "EffetAccord_Slap", "EffetAccord_Pop", "EffetAccord_PickStroke_Up", "EffetAccord_PickStroke_Down"},
           beatNormal);
    t.SetEnabled("Accord_Texte", beatNormal || B.Status == BeatRest);
    // Relies on Duree_Note_Pointe having just been set, so X-Tuplet needs a tuplet above 1 and a
    // note type other than NoteNone.
    t.SetEnabled("Duree_Note_XTuplet", B.Tuplet > 1 && t.Enabled("Duree_Note_Pointe"));
    // Undo needs more than one snapshot still active. With 5 snapshots and 3 undone, 2 remain and
    // undo is enabled; with 4 undone it is not. Redo needs at least one undone.
    t.SetEnabled("Edition_Annuler",
                 !context.NoUndoRedo && context.SnapshotCount - context.UndoneCount > 1);
    t.SetEnabled("Edition_Retablir", !context.NoUndoRedo && context.UndoneCount >= 1);
    // The last remaining track cannot be removed.
    t.SetEnabled("Track_Remove", song.TrackCount > 1);
    t.SetEnabled("Edition_Coller", true);
    t.SetEnabled("Tools_PercussionAssistant", track && track->Percussion);

    // --- checked states ---
    for (int i = 0; i < 7; ++i) {
        // Checked only when enabled and matching; beat duration 1 gives index 3,
        // Duree_Accord_Croche. This function never enables beat durations itself, so their enabled
        // state comes from SetEditingEnabled.
        t.SetChecked(kBeatDurations[size_t(i)], DurationIndex(B.Duration) == i && t.Enabled(kBeatDurations[size_t(i)]));
        t.SetChecked(kNoteDurations[size_t(i)], DurationIndex(N.Duration) == i && t.Enabled(kNoteDurations[size_t(i)]));
    }
    t.SetChecked("Duree_Accord_Pointe", B.Dotted);
    for (const ValueAction& a : kTuplets)
        t.SetChecked(a.action, B.Tuplet == a.value);
    t.SetChecked("Duree_Note_Pointe", N.Dotted);
    t.SetChecked("Duree_Note_XTuplet", N.Tuplet > 1);
    t.SetChecked("Duree_Note_Liee", N.Type == NoteTie);
    t.SetChecked("EffetNote_DeadNote", dead);
    t.SetChecked("EffetNote_Sugeree", N.Ghost);
    t.SetChecked("EffetNote_Accentued", N.Accent);
    // Dynamic_ppp's enabled state stands for all eight dynamics. When disabled, none is checked
    // whatever N.Dynamic holds.
    const bool dynamicsOn = t.Enabled("Dynamic_ppp");
    for (int k = 1; k <= 8; ++k)
        t.SetChecked(kDynamics[size_t(k - 1)], dynamicsOn && N.Dynamic == k);
    for (int f = 0; f <= 4; ++f) {
        t.SetChecked(kLeftFingers[size_t(f)], N.LeftFinger == f && t.Enabled(kLeftFingers[size_t(f)]));
        t.SetChecked(kRightFingers[size_t(f)], N.RightFinger == f && t.Enabled(kRightFingers[size_t(f)]));
    }
    if (bar) {
        t.SetChecked("Mesure_RenvDeb", bar->RepeatStart);
        t.SetChecked("Mesure_DoubleBarre", bar->DoubleBar);
        t.SetChecked("Mesure_RenvFin", bar->RepeatClose > 0);
        t.SetChecked("Mesure_Repet", bar->AlternateEnding > 0);
    }
    t.SetChecked("Accord_Diagramme", B.Diagramme != nullptr);
    t.SetChecked("Accord_Texte", B.Texte != nullptr);
    t.SetChecked("Edition_Inserer_MixTableChange", B.MixEvent != nullptr);

    // With no beat-effects object, every beat-effect action is unchecked. TapSlapPop 1, 2 and 3
    // select tapping, slapping and popping; PickStroke 1 and 2 select up and down.
    const cEffets_Accord* be = B.Effets.get();
    t.SetChecked("EffetAccord_TremoloBar", be && be->TremoloBar);
    t.SetChecked("EffetAccord_WideVibrato", be && be->WideVibrato);
    // Each stroke action is checked by the stroke it makes ("BrushUp" makes the down stroke).
    t.SetChecked("EffetAccord_BrushUp", be && be->StrokeDown > 0);
    t.SetChecked("EffetAccord_BrushDown", be && be->StrokeUp > 0);
    t.SetChecked("EffetAccord_HarmN", be && be->BeatNaturalHarmonic);
    t.SetChecked("EffetAccord_HarmA", be && be->BeatArtificialHarmonic);
    t.SetChecked("EffetAccord_FadeIn", be && be->FadeIn);
    t.SetChecked("EffetAccord_Tapping", be && be->TapSlapPop == 1);
    t.SetChecked("EffetAccord_Slap", be && be->TapSlapPop == 2);
    t.SetChecked("EffetAccord_Pop", be && be->TapSlapPop == 3);
    t.SetChecked("EffetAccord_PickStroke_Up", be && be->PickStroke == 1);
    t.SetChecked("EffetAccord_PickStroke_Down", be && be->PickStroke == 2);

    // With no note-effects object, every note-effect action is unchecked.
    const cEffets_Note* ne = N.Effects.get();
    t.SetChecked("EffetNote_BendType", ne && ne->Bend);
    t.SetChecked("EffetNote_HOPO", ne && ne->Hammer);
    for (const ValueAction& a : kSlides)
        t.SetChecked(a.action, ne && ne->Slide == a.value);
    for (const ValueAction& a : kTremoloPickings)
        t.SetChecked(a.action, ne && ne->TremoloPicking == a.value);
    for (const ValueAction& a : kHarmonics)
        t.SetChecked(a.action, ne && ne->Harmonic == a.value);
    t.SetChecked("EffetNote_Appogiature", ne && ne->GraceNote);
    t.SetChecked("EffetNote_LetRing", ne && ne->LetRing);
    t.SetChecked("EffetNote_Staccato", ne && ne->Staccato);
    t.SetChecked("EffetNote_PM", ne && ne->PalmMute);
    t.SetChecked("EffetNote_Vibrato", ne && ne->Vibrato);
    // A trill fret of 0 still counts as a trill; only negative values mean none.
    t.SetChecked("EffetNote_Trill", ne && ne->TrillFret >= 0);

    // --- toolbar looks ---
    // A duration or dynamic read from a file may lie outside its range; the picture then stays.
    const int firstDuration = t.ImageIndex("Duree_Note_Ronde");
    if (DurationIndex(B.Duration) >= 0)
        t.SetImageIndex("TBSI_BeatDuration", firstDuration + DurationIndex(B.Duration));
    if (DurationIndex(N.Duration) >= 0) {
        t.SetImageIndex("TBSI_BTNoteDuration", firstDuration + DurationIndex(N.Duration));
        t.SetImageIndex("TBSI_NoteDuration", firstDuration + DurationIndex(N.Duration));
    }
    // The shown tuplet changes only when the beat's tuplet is in the table, so otherwise the last
    // one stays. X-Tuplet then takes the picture of whichever is shown, read back by its ASCII
    // name.
    if (const char* tuplet = ActionOf(kTuplets, B.Tuplet))
        t.SetShownAction("TBSI_BTDureeAccord", tuplet);
    const QString shownTuplet = t.ShownAction("TBSI_BTDureeAccord");
    if (!shownTuplet.isEmpty())
        t.SetImageIndex("Duree_Note_XTuplet", t.ImageIndex(shownTuplet.toLatin1().constData()));
    // Dynamic 3 shows the picture two places after ppp's, so the eight dynamic pictures are
    // assumed to be consecutive.
    if (N.Dynamic >= 1 && N.Dynamic <= 8)
        t.SetImageIndex("TBSI_Dynamic", t.ImageIndex("Dynamic_ppp") + N.Dynamic - 1);
    if (N.LeftFinger >= 0 && N.LeftFinger <= 4)
        t.SetShownAction("TBSI_BTDoigteMG", kLeftFingers[size_t(N.LeftFinger)]);
    if (N.RightFinger >= 0 && N.RightFinger <= 4)
        t.SetShownAction("TBSI_BTDoigteMD", kRightFingers[size_t(N.RightFinger)]);
    // With no note effects, the slide, tremolo and harmonic pictures keep what they last showed.
    if (ne) {
        if (const char* slide = ActionOf(kSlides, ne->Slide))
            t.SetImageIndex("TBSI_Slide", t.ImageIndex(slide));
        if (const char* tremolo = ActionOf(kTremoloPickings, ne->TremoloPicking)) {
            t.SetShownAction("TBSI_BTTremoloP", tremolo);
            t.SetImageIndex("TBSI_TremoloP", t.ImageIndex(tremolo));
        }
        if (const char* harmonic = ActionOf(kHarmonics, ne->Harmonic)) {
            t.SetShownAction("TBSI_BTHarmonic", harmonic);
            t.SetImageIndex("TBSI_Harmonic", t.ImageIndex(harmonic));
        }
    }
}

// Turns editing on or off for whole groups. Enabling restores only a core set of entry actions;
// the cursor-dependent rest waits for UpdateActionStates. Disabling also clears check marks, so no
// stale state shows while editing is off.
void SetEditingEnabled(MainWindowTarget& t, const cPartition& song, bool enable)
{
    Enable(t,
           {"Mesure_KeySignature", "Mesure_Signature", "Mesure_RenvDeb", "Mesure_DoubleBarre", "Mesure_Repet",
            "Mesure_RenvFin", "Marker_Ajouter", "Marker_Liste", "Edition_Couper", "Edition_Copier",
            "Edition_Coller", "Edition_Inserer_MixTableChange", "Track_Properties", "Track_Insert",
            "Track_Remove", "Bar_Insert", "Bar_Clear", "Beat_Link"},
           enable);

    if (enable) {
        t.SetEnabled("TBSI_BeatDuration", true);
        for (const char* name : kBeatDurations)
            t.SetEnabled(name, true);
        // Only the triplet among the tuplets comes back here; the other tuplet actions keep
        // whatever state they had.
        Enable(t,
               {"Duree_Accord_Pointe", "Duree_Accord_Triolet_3", "Duree_Accord_Silence", "Duree_Note_Liee",
                "EffetNote_DeadNote", "Accord_Diagramme"},
               true);
    } else {
        Enable(t,
               {"Note_NSUp", "Note_NSDown", "Note_MoveUp", "Note_MoveDown", "Edition_Annuler", "Edition_Retablir",
                "TBSI_BeatDuration", "Duree_Accord_Silence", "TBSI_NoteDuration", "TBSI_BTNoteDuration",
                "Duree_Note_XTuplet", "TBSI_Slide", "TBSI_TremoloP", "TBSI_Harmonic", "TBSI_Dynamic",
                "Dynamic_Accord", "Dynamic_SetDefault", "TBSI_LeftHandFingering", "TBSI_RightHandFingering",
                "Beat_Insert", "Beat_Delete", "Beat_CopyBeatToTheEnd"},
               false);
        // The nine beat-duration actions: all disabled, the first eight unchecked.
        for (const char* name : kBeatDurations) {
            // Unchecking here as well leaves no beat duration looking selected while disabled.
            t.SetEnabled(name, false);
            t.SetChecked(name, false);
        }
        Enable(t, {"Duree_Accord_Pointe", "Duree_Accord_Triolet_3"}, false);
        t.SetChecked("Duree_Accord_Pointe", false);

        // One list drives both the enable and the check pass below, so the two passes cannot drift
        // apart.
        Names offAndUnchecked = {"Duree_Note_Liee",        "EffetNote_BendType",       "EffetNote_HOPO",
                                 "EffetAccord_TremoloBar", "EffetAccord_WideVibrato",  "EffetNote_Appogiature",
                                 "EffetNote_Sugeree",      "EffetNote_Accentued",      "EffetNote_LetRing",
                                 "EffetNote_Staccato",     "EffetNote_PM",             "EffetNote_Vibrato",
                                 "EffetNote_Trill",        "EffetNote_DeadNote",       "EffetAccord_BrushUp",
                                 "EffetAccord_BrushDown",  "EffetAccord_FadeIn",       "EffetAccord_Tapping",
                                 "EffetAccord_Slap",       "EffetAccord_Pop",          "EffetAccord_PickStroke_Up",
                                 "EffetAccord_PickStroke_Down", "Accord_Diagramme",    "Accord_Texte"};
        Enable(t, offAndUnchecked, false);
        Check(t, offAndUnchecked, false);
        // Works for any of the ValueAction tables, whatever their size.
        auto offTable = [&t](const auto& table) {
            for (const auto& a : table) {
                t.SetEnabled(a.action, false);
                t.SetChecked(a.action, false);
            }
        };
        offTable(kSlides);
        offTable(kTremoloPickings);
        offTable(kHarmonics);
        // Both hands' finger tables get the same off-and-unchecked treatment.
        for (const auto* list : {&kLeftFingers, &kRightFingers})
            for (const char* name : *list) {
                t.SetEnabled(name, false);
                t.SetChecked(name, false);
            }
        for (const char* name : kDynamics) {
            t.SetEnabled(name, false);
            t.SetChecked(name, false);
        }
        // Only unchecked. Their enabled state was already set by the first Enable call of this
        // function.
        Check(t, {"Edition_Inserer_MixTableChange", "Mesure_RenvDeb", "Mesure_DoubleBarre", "Mesure_Repet",
                  "Mesure_RenvFin"},
              false);
        Enable(t, {"EffetAccord_HarmN", "EffetAccord_HarmA"}, false);
    }

    const cPiste* track = CursorTrack(song);
    // The same rule as in UpdateActionStates, with editing also required to be on.
    t.SetEnabled("Tools_PercussionAssistant", enable && track && track->Percussion);
}

// Bar number and bar count, each passed through IntToStrZeroPad with width 3 and joined by " : ".
QString StatusPositionText(int barNumber, int barCount)
{
    return IntToStrZeroPad(barNumber, 3) + QStringLiteral(" : ") + IntToStrZeroPad(barCount, 3);
}

QString StatusTimeText(double cellTicks, double barTicks)
{
    // Both tick counts are divided by 480 and printed with three decimals; 960 and 1920 ticks give
    // "2.000 : 4.000".
    return QString::asprintf("%.3f : %.3f", cellTicks / 480.0, barTicks / 480.0);
}

const char* StatusBarGlyph(double cellTicks, double barTicks, bool full)
{
    // Both sides are rounded to three decimals before comparing, so the test matches the figures
    // StatusTimeText prints. With 960 and 1920 ticks, bar 4 exceeds cell 2 and the result is the
    // incomplete glyph.
    const double cell = RoundToDecimals(cellTicks / 480.0, 3);
    const double bar = RoundToDecimals(barTicks / 480.0, 3);
    if (bar > cell)
        return "Img_Mesure_Incomplete";
    if (cell > bar)
        return "Img_Mesure_Depassee";
    if (full)
        return "Img_Mesure_Complete";
    // Equal lengths without the full flag give no glyph.
    return nullptr;
}

void UpdateStatusBar(MainWindowTarget& t, const cPartition& song)
{
    const int trackNo = song.Cursor.TrackNo;
    t.SetStatusText("Status_Pos", StatusPositionText(song.Cursor.BarNo, song.BarCount));
    // Track numbers are 1-based: "next" works below the last track and "previous" above the first.
    t.SetEnabled("Track_GoToN", trackNo < song.TrackCount);
    t.SetEnabled("Track_GoToP", trackNo > 1);
    for (int n = 1; n <= 8; ++n) {
        const char* action = kTrackGoTo[size_t(n - 1)];
        // With 3 tracks, buttons 1 to 3 are visible and 4 to 8 hidden. The hint is set only when
        // TrackAt finds a track.
        t.SetVisible(action, song.TrackCount >= n);
        if (const cPiste* track = song.TrackAt(n))
            t.SetHint(action, track->Name);
        t.SetChecked(action, n == trackNo);
    }
    if (const cPiste* track = CursorTrack(song))
        t.SetStatusText("Status_Track", track->Name);

    const cMesurePiste* cell = song.Cursor.Cell;
    // Without a cell or a cell bar, the time and bar panes are not touched and keep their previous
    // text.
    if (!cell || !cell->Mesure)
        return;
    const double cellTicks = cell->Total;
    const double barTicks = cell->Mesure->Duration;
    t.SetStatusText("Status_Time", StatusTimeText(cellTicks, barTicks));

    const char* glyph = StatusBarGlyph(cellTicks, barTicks, cell->Full);
    QString text;
    if (glyph == QLatin1String("Img_Mesure_Incomplete"))
        text = TranslateKey(QStringLiteral("Gene-MesureIncomplete"));
    else if (glyph == QLatin1String("Img_Mesure_Depassee"))
        text = TranslateKey(QStringLiteral("Gene-MesureDepassee"));
    else if (glyph)
        text = TranslateKey(QStringLiteral("Gene-MesureComplete"));
    // No glyph leaves text empty, which clears the pane.
    t.SetStatusText("Status_BarIs", text);
    // Set only when the glyph differs. A null glyph leaves the previous picture in place even
    // though the text is cleared.
    if (glyph && t.StatusGlyph() != QLatin1String(glyph))
        t.SetStatusGlyph(glyph);
}
