/*
 * Holds every main-window action as one static table of ActionDef entries, built at compile time
 * by the shorthands A and K and grouped under one-letter list names. ActionCatalog hands out the
 * whole table with its length, and FindActionDef looks one entry up by its Name string. Nothing
 * here changes at run time, so pointers into the table stay valid for the life of the program.
 * Tags carry the values that other code matches: ActionStates compares note and beat fields
 * against the same numbers for durations, tuplets, slides, harmonics, dynamics and fingers.
 */
#include "app/ActionCatalog.h"

#include <cstring>
#include <iterator>

#include "app/ToolbarImages.h"

namespace {

// Shorthands for the table: a plain action, a checkable one, one checked at creation.
constexpr ActionDef A(const char* name, const char* list, const char* caption, const char* shortcut = nullptr,
                      int image = -1, int tag = 0)
{
    // Fills ActionDef in its field order, so tag and image swap places compared with the parameter
    // list. Checkable and Checked are false and Visible is true. A("X", L, "c") therefore has no
    // shortcut, tag 0 and image -1.
    return ActionDef{name, list, caption, shortcut, tag, false, false, true, image};
}
// Checkable variant; the extra checked argument sets the check mark the action starts with.
constexpr ActionDef K(const char* name, const char* list, const char* caption, const char* shortcut = nullptr,
                      int image = -1, int tag = 0, bool checked = false)
{
    // Checkable is always true here, so every K entry can show a check mark, whether or not any
    // code ever sets it.
    return ActionDef{name, list, caption, shortcut, tag, true, checked, true, image};
}

// Durations. Tags -2 whole to 4 sixty-fourth are the same codes ActionStates turns into indexes 0
// to 6. Tuplet tags equal the number in their caption. The beat and note groups share captions and
// pictures, so only Name tells them apart. Rest is the one plain action in the group.
constexpr const char* D = "ActionList_Duree";
// File actions. Import and export entries repeat captions such as "&MIDI File...", so the name,
// not the caption, identifies them.
constexpr const char* F = "ActionList_Fichier";
// Playback and tempo. The coefficient tags are percentages, so 25 stands for x 0.25 and 200 for x
// 2.00. Tempo_Coef050 starts checked, in line with the "x 0.50" caption of Tempo_Coef; x 1.00 has
// no entry.
constexpr const char* L = "ActionList_Lecture";
// View actions. The eleven toolbar toggles carry tags 1 to 11. Vertical scrolling starts checked.
// In the reset caption, "&&" shows one literal ampersand under Qt's mnemonic rule, while a single
// "&" marks the underlined key.
constexpr const char* V = "ActionList_Affichage";
// Edit actions. The mix-table entry is checkable; ActionStates checks it when the cursor beat has
// a mix event.
constexpr const char* E = "ActionList_Edition";
// Marker actions, stepping with Shift+Left and Shift+Right.
constexpr const char* M = "ActionList_Marker";
// Effects. Harmonic tags 1, 3, 4, 5, 15, 17 and 22, slide tags 1 to 4, -1 and -2, and
// tremolo-picking tags 1 to 3 repeat the values ActionStates compares with the note's effect
// fields.
constexpr const char* X = "ActionList_Effets";
// Tools, options and help. Percussion Assistant starts checked. The three help-language entries
// carry tags 2, 1 and 3 in the order listed.
constexpr const char* T = "ActionList_Tools";
// Bars and tracks. Track_GoTo1 to Track_GoTo8 carry their track number as tag. Bar_GoTo is the one
// entry built without A or K, so that it starts hidden.
constexpr const char* B = "ActionList_Mesure";
// Notes and beats. Dynamic tags 1 (ppp) to 8 (fff) match the Dynamic values that ActionStates
// checks. Both hands' fingering tags run 0 to 4, the index into its finger tables.
constexpr const char* N = "ActionList_Note";

// Entries appear in ActionListOrder's list order, and within a list in the order given. Names must
// be unique, because FindActionDef stops at the first match. Captions and pictures may repeat. A
// shortcut given twice would make key handling depend on which list is searched first, which is
// why Bar_First and Bar_Last carry none.
const ActionDef kActions[] = {
    // --- durations ---
    K("Duree_Accord_Ronde", D, "&Whole Note", nullptr, ImgWhole, -2),
    K("Duree_Accord_Blanche", D, "&Half Note", nullptr, ImgHalf, -1),
    K("Duree_Accord_Noire", D, "&Quarter Note", nullptr, ImgQuarter, 0),
    K("Duree_Accord_Croche", D, "&Eighth Note", nullptr, ImgEighth, 1),
    K("Duree_Accord_DCroche", D, "&Sixteenth Note", nullptr, ImgSixteenth, 2),
    K("Duree_Accord_TCroche", D, "&Thirty-second Note", nullptr, ImgThirtySecond, 3),
    K("Duree_Accord_QCroche", D, "Sixty-&fourth Note", nullptr, ImgSixtyFourth, 4),
    K("Duree_Accord_Pointe", D, "Dotted", nullptr, ImgDotted, 0),
    K("Duree_Accord_Triolet_3", D, "-3-", nullptr, ImgTuplet3, 3),
    K("Duree_Accord_Triolet_5", D, "-5-", nullptr, ImgTuplet5, 5),
    K("Duree_Accord_Triolet_6", D, "-6-", nullptr, ImgTuplet6, 6),
    K("Duree_Accord_Triolet_7", D, "-7-", nullptr, ImgTuplet7, 7),
    K("Duree_Accord_Triolet_9", D, "-9-", nullptr, ImgTuplet9, 9),
    K("Duree_Accord_Triolet_10", D, "-10-", nullptr, ImgTuplet10, 10),
    K("Duree_Accord_Triolet_11", D, "-11-", nullptr, ImgTuplet11, 11),
    K("Duree_Accord_Triolet_12", D, "-12-", nullptr, ImgTuplet12, 12),
    K("Duree_Accord_Triolet_13", D, "-13-", nullptr, ImgTuplet13, 13),
    A("Duree_Accord_Silence", D, "Rest", "R", ImgRest),
    K("Duree_Note_Ronde", D, "&Whole Note", nullptr, ImgWhole, -2),
    K("Duree_Note_Blanche", D, "&Half Note", nullptr, ImgHalf, -1),
    K("Duree_Note_Noire", D, "&Quarter Note", nullptr, ImgQuarter, 0),
    K("Duree_Note_Croche", D, "&Eighth Note", nullptr, ImgEighth, 1),
    K("Duree_Note_DCroche", D, "&Sixteenth Note", nullptr, ImgSixteenth, 2),
    K("Duree_Note_TCroche", D, "&Thirty-second Note", nullptr, ImgThirtySecond, 3),
    K("Duree_Note_QCroche", D, "Sixty-&fourth Note", nullptr, ImgSixtyFourth, 4),
    K("Duree_Note_Pointe", D, "Dotted", nullptr, ImgDotted, 0),
    K("Duree_Note_XTuplet", D, "X-Tuplet", nullptr, ImgXTuplet, 0),
    K("Duree_Note_Liee", D, "Link Note", "L", ImgTie),

    // --- file ---
    A("Fichier_Nouveau", F, "New...", "Ctrl+N", ImgNew),
    A("Fichier_Ouvrir", F, "Open...", "Ctrl+O", ImgOpen),
    A("Fichier_Parcourir", F, "&Browse...", "Ctrl+B"),
    A("Fichier_SearchOnTheWeb", F, "Search on the Web..."),
    A("Fichier_Enregistrer", F, "Save", "Ctrl+S", ImgSave),
    A("Fichier_EnregistrerSous", F, "Save &As..."),
    A("Fichier_Proprietes", F, "Score Information...", "F5", ImgSongInfo),
    A("Fichier_Import_MIDI", F, "&MIDI File..."),
    A("Fichier_Import_ASCII", F, "&ASCII Tablature..."),
    A("Fichier_Export_MIDI", F, "&MIDI File..."),
    A("Fichier_Export_ASCII", F, "&ASCII Tablature..."),
    A("Fichier_Export_WAVE", F, "&WAVE File..."),
    A("Fichier_Export_BMP", F, "&Bitmap Image..."),
    A("Fichier_Export_LB220", F, "Lyrabellum &3 Song..."),
    A("Fichier_Imp_Config", F, "Print Se&tup..."),
    A("Fichier_Imprimer", F, "Print...", "Ctrl+P", ImgPrint),
    A("Fichier_Imp_Apercu", F, "Print Preview...", nullptr, ImgPrintPreview),
    A("Fichier_Quitter", F, "E&xit"),

    // --- playback and tempo ---
    A("Lecture_JouerPosEC", L, "&Play from the Current Position", nullptr, ImgPlay, 1),
    A("Lecture_JouerDebut", L, "Play from the &Beginning", nullptr, ImgPlayStart, 2),
    A("Lecture_JouerMesureEC", L, "Play the Current B&ar", nullptr, ImgPlayBar, 3),
    A("Lecture_Stop", L, "&Stop", nullptr, ImgStop),
    A("Lecture_Debut", L, "Go to the Beginning", "Ctrl+Shift+Left", ImgGoStart),
    A("Lecture_Fin", L, "Go to the End", "Ctrl+Shift+Right", ImgGoEnd),
    A("Lecture_PasAPas_Ar", L, "Step Back", nullptr, ImgStepBack),
    A("Lecture_PasAPas_Av", L, "Step Forward", nullptr, ImgStepForward),
    A("Lecture_RetourRapide", L, "Fast Back", nullptr, ImgFastBack),
    A("Lecture_AvanceRapide", L, "Fast Forward", nullptr, ImgFastForward),
    K("Lecture_EnBoucle", L, "&Loop", nullptr, ImgLoop),
    K("Lecture_Metronome", L, "M&etronome", nullptr, ImgMetronome),
    K("Lecture_CountDown", L, "Count Down", nullptr, ImgCountDown),
    K("Lecture_JouerPendantSaisie", L, "Play while Entering"),
    A("Tempo_Tempo", L, "120", nullptr, ImgTempo),
    K("Tempo_Coef", L, "x 0.50", nullptr, ImgCoef),
    K("Tempo_Coef025", L, "x 0.25", nullptr, -1, 25),
    K("Tempo_Coef050", L, "x 0.50", nullptr, -1, 50, true),
    K("Tempo_Coef075", L, "x 0.75", nullptr, -1, 75),
    K("Tempo_Coef125", L, "x 1.25", nullptr, -1, 125),
    K("Tempo_Coef150", L, "x 1.50", nullptr, -1, 150),
    K("Tempo_Coef175", L, "x 1.75", nullptr, -1, 175),
    K("Tempo_Coef200", L, "x 2.00", nullptr, -1, 200),

    // --- view ---
    K("Affichage_Vue_Multipiste", V, "&Multitrack View", nullptr, ImgMultitrack),
    K("Affichage_Scrolling_Vertical", V, "&Vertical Scrolling", nullptr, ImgScrollVertical, 0, true),
    K("Affichage_Scrolling_Horizontal", V, "&Horizontal Scrolling", nullptr, ImgScrollHorizontal),
    K("Affichage_Esp_Regulier", V, "Regular Spacing in Edited Bar"),
    K("Affichage_Proportions_Strictes", V, "Always Strict Proportions"),
    A("Affichage_PermuterVue", V, "Permute View", nullptr, ImgPermute),
    K("Affichage_MontrerLetRing", V, "Show &Let Ring", "F11"),
    K("Affichage_MontrerDynamique", V, "Show &Dynamics", "F12"),
    K("Affichage_StandardNotation", V, "Standard Notation", nullptr, ImgNotation),
    K("Affichage_ToolBar_TBStandard", V, "Standard", nullptr, -1, 1),
    K("Affichage_ToolBar_TBBar", V, "Bar", nullptr, -1, 2),
    K("Affichage_ToolBar_TBNote", V, "Note", nullptr, -1, 3),
    K("Affichage_ToolBar_TBBeatDuration", V, "Beat Duration", nullptr, -1, 4),
    K("Affichage_ToolBar_TBNoteDuration", V, "Note Duration", nullptr, -1, 5),
    K("Affichage_ToolBar_TBDynamic", V, "Dynamic", nullptr, -1, 6),
    K("Affichage_ToolBar_TBEffects", V, "Effects", nullptr, -1, 7),
    K("Affichage_ToolBar_TBMarkers", V, "Markers", nullptr, -1, 8),
    K("Affichage_ToolBar_TBPlay", V, "Play", nullptr, -1, 9),
    K("Affichage_ToolBar_TBView", V, "View", nullptr, -1, 10),
    K("Affichage_ToolBar_TBTrackselector", V, "Track Selector", nullptr, -1, 11),
    K("Affichage_ToolBar_FretBoard", V, "Fretboard", nullptr, ImgFretboard),
    K("Affichage_ToolBar_KeyBoard", V, "Keyboard", nullptr, ImgKeyboard),
    A("Affichage_ToolBar_All", V, "Show &All"),
    A("Affichage_ToolBar_None", V, "&Hide All"),
    A("Affichage_ToolBar_DefaultPosition", V, "&Default Position"),
    K("Affichage_LB3Buttons", V, "&Classic Buttons"),
    K("Affichage_XPStyle", V, "XP Style"),
    A("Affichage_CustomizeToolBars", V, "&Customize..."),
    A("Affichage_ResetToolBars", V, "Reset Menus && ToolBars Position"),

    // --- edit ---
    A("Edition_Annuler", E, "Undo", "Ctrl+Z", ImgUndo),
    A("Edition_Retablir", E, "Redo", "Ctrl+Shift+Z", ImgRedo),
    A("Edition_Couper", E, "Cut...", "Ctrl+X", ImgCut),
    A("Edition_Copier", E, "Copy...", "Ctrl+C", ImgCopy),
    A("Edition_Coller", E, "Paste...", "Ctrl+V", ImgPaste),
    K("Edition_Inserer_MixTableChange", E, "Mix Table Change...", "F10", ImgMixChange),

    // --- markers ---
    A("Marker_Ajouter", M, "Insert...", "Shift+Ins", ImgMarkerAdd),
    A("Marker_Liste", M, "List...", nullptr, ImgMarkerList),
    A("Marker_AllerPrec", M, "Previous", "Shift+Left", ImgMarkerPrev),
    A("Marker_AllerSuiv", M, "Next", "Shift+Right", ImgMarkerNext),
    A("Marker_AllerMarker", M, "Go to Marker"),

    // --- effects ---
    K("EffetNote_DeadNote", X, "Dead Note", "X", ImgDeadNote),
    K("EffetNote_Appogiature", X, "Grace Note...", "G", ImgGraceNote),
    K("EffetNote_Sugeree", X, "Ghost Note", nullptr, ImgGhostNote),
    K("EffetNote_Accentued", X, "Accentued Note", nullptr, ImgAccent),
    K("EffetNote_LetRing", X, "Let Ring", "I", ImgLetRing),
    K("Effet_Note_Harmonic_Nat", X, "Natural Harmonic", nullptr, ImgHarmNatural, 1),
    K("Effet_Note_Harmonic_Art5", X, "Artificial Harmonic (+5)", nullptr, ImgHarmArt5, 15),
    K("Effet_Note_Harmonic_Art7", X, "Artificial Harmonic (+7)", nullptr, ImgHarmArt7, 17),
    K("Effet_Note_Harmonic_Art12", X, "Artificial Harmonic (+12)", nullptr, ImgHarmArt12, 22),
    K("Effet_Note_Harmonic_Tap", X, "Tapped Harmonic", nullptr, ImgHarmTapped, 3),
    K("Effet_Note_Harmonic_Pitch", X, "Pinch Harmonic", nullptr, ImgHarmPinch, 4),
    K("Effet_Note_Harmonic_Semi", X, "Semi-Harmonic", nullptr, ImgHarmSemi, 5),
    K("EffetNote_HOPO", X, "Hammer On / Pull Off", "H", ImgHammer),
    K("EffetNote_BendType", X, "Bend Type...", "B", ImgBend),
    K("EffetAccord_TremoloBar", X, "Tremolo Bar...", nullptr, ImgTremoloBar),
    K("EffetNote_ShiftSlide", X, "&Shift Slide", "S", ImgShiftSlide, 1),
    K("EffetNote_LegatoSlide", X, "&Legato Slide", nullptr, ImgLegatoSlide, 2),
    K("EffetNote_SlideOutDown", X, "Slide Out &Downwards", nullptr, ImgSlideOutDown, 3),
    K("EffetNote_SlideOutUp", X, "Slide Out &Upwards", nullptr, ImgSlideOutUp, 4),
    K("EffetNote_SlideIntoBelow", X, "Slide In from &Below", nullptr, ImgSlideInBelow, -1),
    K("EffetNote_SlideIntoAbove", X, "Slide In from &Above", nullptr, ImgSlideInAbove, -2),
    K("EffetNote_Vibrato", X, "Vibrato", "V", ImgVibrato),
    K("EffetAccord_WideVibrato", X, "&Wide Vibrato", nullptr, ImgWideVibrato),
    K("EffetNote_Trill", X, "Trill...", nullptr, ImgTrill),
    K("EffetNote_TremoloP1", X, "Eighth", nullptr, ImgTremolo8, 1),
    K("EffetNote_TremoloP2", X, "Sixteenth", nullptr, ImgTremolo16, 2),
    K("EffetNote_TremoloP3", X, "Thirty-second", nullptr, ImgTremolo32, 3),
    K("EffetNote_PM", X, "Palm Mute", nullptr, ImgPalmMute),
    K("EffetNote_Staccato", X, "Sta&ccato", nullptr, ImgStaccato),
    K("EffetAccord_Tapping", X, "Tapping", nullptr, ImgTapping),
    K("EffetAccord_Slap", X, "Slapping", nullptr, ImgSlap),
    K("EffetAccord_Pop", X, "Popping", nullptr, ImgPop),
    K("EffetAccord_FadeIn", X, "Fade In", "F", ImgFadeIn),
    // The action named "BrushUp" makes the down stroke (Ctrl+D) and "BrushDown" the up stroke.
    K("EffetAccord_BrushUp", X, "Brush Down...", "Ctrl+D", ImgBrushDown),
    K("EffetAccord_BrushDown", X, "Brush Up...", "Ctrl+U", ImgBrushUp),
    K("EffetAccord_PickStroke_Up", X, "Upstroke", nullptr, ImgPickUp),
    K("EffetAccord_PickStroke_Down", X, "Downstroke", nullptr, ImgPickDown),
    K("EffetAccord_HarmN", X, "Natural Harmonic"),
    K("EffetAccord_HarmA", X, "Artificial Harmonic"),

    // --- tools, options, help ---
    A("Tools_GuitarTuner", T, "Digital Guitar Tuner..."),
    A("Tools_Scales", T, "Scales..."),
    A("Tools_Transposer", T, "&Transpose..."),
    A("Tools_PlacementAuto", T, "Automatic &Fingering..."),
    A("Tools_AssistantLetRing", T, "&Let Ring Selector..."),
    A("Tools_AssistantPalmMute", T, "&Palm Mute Selector..."),
    A("Tools_AssistantDynamic", T, "&Dynamics Assistant..."),
    A("Tools_CheckBarDuration", T, "Check the Bar &Durations...", "F8"),
    A("Tools_Redecouper", T, "Re-&split the Track into Bars..."),
    A("Tools_CompleterReduire", T, "&Complete or Reduce the Bar"),
    A("Tools_SpeedTrainer", T, "Speed T&rainer...", "F9"),
    K("Tools_PercussionAssistant", T, "Percussion Assistant", nullptr, ImgPercussion, 0, true),
    A("Options_Preferences", T, "Preferences...", "F7", ImgPreferences),
    A("Options_MIDISetup", T, "&MIDI Setup..."),
    A("Options_ControlVolume", T, "Open the &Volume Control..."),
    K("Options_LangueAide_US", T, "English", nullptr, -1, 2),
    K("Options_LangueAide_FR", T, "Fran\xc3\xa7" "ais", nullptr, -1, 1),
    K("Options_LangueAide_DE", T, "Deutsch", nullptr, -1, 3),
    A("Aide_Index", T, "&Contents", "F1", ImgHelp),
    A("Aide_APropos", T, "&About Lyrabellum...", nullptr, ImgAbout),

    // --- bars and tracks ---
    A("Mesure_KeySignature", B, "Key Signature...", nullptr, ImgKeySignature),
    A("Mesure_Signature", B, "Time Signature...", nullptr, ImgTimeSignature),
    K("Mesure_RenvDeb", B, "Repeat Open", nullptr, ImgRepeatOpen),
    K("Mesure_Repet", B, "Alternate Endings...", nullptr, ImgAlternateEnding),
    K("Mesure_RenvFin", B, "Repeat Close...", nullptr, ImgRepeatClose),
    K("Mesure_DoubleBarre", B, "Double Bar", nullptr, ImgDoubleBar),
    // Ctrl+Shift+Left and Ctrl+Shift+Right belong to Lecture_Debut and Lecture_Fin, which
    // come first; Bar_First and Bar_Last are reached from the menu only.
    A("Bar_First", B, "&First"),
    A("Bar_Previous", B, "&Previous", "Ctrl+Left"),
    A("Bar_Next", B, "&Next", "Ctrl+Right"),
    A("Bar_Last", B, "&Last"),
    A("Bar_Insert", B, "Insert", "Ctrl+Ins", ImgBarInsert),
    A("Bar_Clear", B, "Clear..."),
    ActionDef{"Bar_GoTo", B, "Go To...", nullptr, 0, false, false, false, -1},
    A("Track_First", B, "First", "Ctrl+Shift+Up"),
    A("Track_Previous", B, "Previous", "Ctrl+Up"),
    A("Track_Next", B, "Next", "Ctrl+Down"),
    A("Track_Last", B, "Last", "Ctrl+Shift+Down"),
    A("Track_Properties", B, "Properties...", "F6", ImgTrackProperties),
    A("Track_Insert", B, "Add...", "Ctrl+Shift+Ins", ImgTrackInsert),
    A("Track_Remove", B, "Delete", "Ctrl+Shift+Del", ImgTrackRemove),
    A("Track_GoToP", B, "<", nullptr, ImgTrackPrev),
    K("Track_GoTo1", B, "1", nullptr, ImgTrack1, 1),
    K("Track_GoTo2", B, "2", nullptr, ImgTrack2, 2),
    K("Track_GoTo3", B, "3", nullptr, ImgTrack3, 3),
    K("Track_GoTo4", B, "4", nullptr, ImgTrack4, 4),
    K("Track_GoTo5", B, "5", nullptr, ImgTrack5, 5),
    K("Track_GoTo6", B, "6", nullptr, ImgTrack6, 6),
    K("Track_GoTo7", B, "7", nullptr, ImgTrack7, 7),
    K("Track_GoTo8", B, "8", nullptr, ImgTrack8, 8),
    A("Track_GoToN", B, ">", nullptr, ImgTrackNext),

    // --- notes and beats ---
    A("Beat_Insert", N, "Insert Beat", "Ins"),
    A("Beat_Delete", N, "Delete Beat", "Ctrl+Del"),
    A("Beat_CopyBeatToTheEnd", N, "&Copy the Beat to the End of the Bar", "C"),
    A("Beat_Link", N, "Link Beat", "Ctrl+L"),
    A("Note_MoveUp", N, "Move the Note to the String Above", "Shift+Up", ImgStringUp),
    A("Note_MoveDown", N, "Move the Note to the String Below", "Shift+Down", ImgStringDown),
    A("Note_NSUp", N, "Up to one semitone", nullptr, ImgSemitoneUp),
    A("Note_NSDown", N, "Down to one semitone", nullptr, ImgSemitoneDown),
    K("Accord_Diagramme", N, "Chord...", "A", ImgChord),
    K("Accord_Texte", N, "Text...", "T", ImgText),
    K("Dynamic_ppp", N, "ppp", nullptr, ImgPPP, 1),
    K("Dynamic_pp", N, "pp", nullptr, ImgPP, 2),
    K("Dynamic_p", N, "p", nullptr, ImgP, 3),
    K("Dynamic_mp", N, "mp", nullptr, ImgMP, 4),
    K("Dynamic_mf", N, "mf", nullptr, ImgMF, 5),
    K("Dynamic_f", N, "f", nullptr, ImgF, 6),
    K("Dynamic_ff", N, "ff", nullptr, ImgFF, 7),
    K("Dynamic_fff", N, "fff", nullptr, ImgFFF, 8),
    K("Dynamic_Accord", N, "Apply to the Whole &Beat", nullptr, ImgDynamicBeat),
    A("Dynamic_SetDefault", N, "Use as &Default Dynamic", nullptr, ImgDynamicDefault),
    K("DoigteMG0", N, "T", nullptr, ImgLeftFinger0, 0),
    K("DoigteMG1", N, "1", nullptr, ImgLeftFinger1, 1),
    K("DoigteMG2", N, "2", nullptr, ImgLeftFinger2, 2),
    K("DoigteMG3", N, "3", nullptr, ImgLeftFinger3, 3),
    K("DoigteMG4", N, "4", nullptr, ImgLeftFinger4, 4),
    K("DoigteMD0", N, "T", nullptr, ImgRightFinger0, 0),
    K("DoigteMD1", N, "I", nullptr, ImgRightFinger1, 1),
    K("DoigteMD2", N, "M", nullptr, ImgRightFinger2, 2),
    K("DoigteMD3", N, "A", nullptr, ImgRightFinger3, 3),
    K("DoigteMD4", N, "O", nullptr, ImgRightFinger4, 4),
};

} // namespace

// Returns the static table itself. A null count is allowed and simply gets no length back.
const ActionDef* ActionCatalog(std::size_t* count)
{
    // std::size takes the element count from the array type at compile time, so adding entries
    // needs no other change.
    if (count)
        *count = std::size(kActions);
    return kActions;
}

// A linear scan with std::strcmp. The name must be a non-null C string, and the match is exact and
// case-sensitive.
const ActionDef* FindActionDef(const char* name)
{
    // The first entry with that name wins.
    for (const ActionDef& def : kActions)
        if (std::strcmp(def.Name, name) == 0)
            return &def;
    // Unknown names come back as nullptr. This includes the TBSI_ toolbar item names that
    // ActionStates sets, since the table holds none of them.
    return nullptr;
}
