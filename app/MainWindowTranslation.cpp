/*
 * Fills the main window's texts from the loaded language file, one section at a time.
 * TranslateMainWindow opens the sections in a fixed order and stops at the first one not found, so
 * the components of that section and of every later one keep the texts they already had. Most
 * lines go through Apply, which walks a table saying which line of a section goes to which
 * component and how. The remaining steps compose hints from captions already written, so the order
 * of calls inside each step matters. Besides the window, the translation writes the global
 * MessageTable and may clear ApplicationHelpFile.
 */
#include "app/MainWindowTranslation.h"

#include <QFileInfo>

#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "platform/AppDir.h"
#include "settings/HelpFile.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

namespace {

// How the text T of a line sets a component.
enum class Set {
    Caption,    // caption := T
    Hint,       // hint := T
    Both,       // caption and hint := T
    Dots,       // caption := T + "..."
    HintDots,   // hint := T, caption := T + "..."
    // CopyOf reads no line of the section. Its source must come earlier in the same table, so that
    // the source's caption is the new text and not the one left from before.
    CopyOf,     // caption := the caption `source` has just received
};

// One row of a translation table. line is the number passed to LanguageSection::text and name is
// the component written. Several rows may share a line (one text for two components) or a name
// (caption and hint from separate lines). Rows run in table order, so a later row for the same
// name and field wins.
struct Entry {
    int line;
    const char* name;
    Set how;
    const char* source = nullptr;   // for CopyOf
};

// Applies the count entries in order. A CopyOf row reads the source's caption back from the
// target, so a target that does not keep captions copies an empty text.
void Apply(MainWindowTarget& w, const LanguageSection& section, const Entry* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        // This is handled before text() is called, so the line number of a CopyOf row is never
        // read.
        if (e.how == Set::CopyOf) {
            w.SetCaption(e.name, w.Caption(e.source));
            continue;
        }
        const QString t = section.text(e.line);
        switch (e.how) {
        case Set::Caption: w.SetCaption(e.name, t); break;
        case Set::Hint: w.SetHint(e.name, t); break;
        case Set::Both:
            w.SetCaption(e.name, t);
            w.SetHint(e.name, t);
            break;
        case Set::Dots: w.SetCaption(e.name, t + QStringLiteral("...")); break;
        case Set::HintDots:
            w.SetHint(e.name, t);
            w.SetCaption(e.name, t + QStringLiteral("..."));
            break;
        // Never reached, because CopyOf rows leave the loop at the continue above.
        case Set::CopyOf: break;
        }
    }
}

// Lets a table be passed by name. N is deduced from the array, so adding a row needs no count to
// be changed.
template <size_t N>
void Apply(MainWindowTarget& w, const LanguageSection& section, const Entry (&entries)[N])
{
    Apply(w, section, entries, N);
}

const Entry kDynamics[] = {
    {2, "Dynamic_SetDefault", Set::Caption},
    {3, "Dynamic_SetDefault", Set::Hint},
    {4, "Dynamic_Accord", Set::Caption},
    {5, "Dynamic_Accord", Set::Hint},
};

// Section MN_000. Some line numbers are skipped (7, 17, 27 ...), and those lines are not read
// anywhere for this section. The CopyOf rows give the Accord duration actions, the export items
// and the tremolo actions the caption of the note-duration or import row just above them.
const Entry kMenus[] = {
    {1, "TBSI_File", Set::Caption},
    {2, "Fichier_Nouveau", Set::HintDots},
    {3, "Fichier_Ouvrir", Set::HintDots},
    {4, "Fichier_Parcourir", Set::Dots},
    {5, "Fichier_Enregistrer", Set::Both},
    {6, "Fichier_EnregistrerSous", Set::Dots},
    {8, "Options_Preferences", Set::HintDots},
    {9, "TBSMI_Import", Set::Caption},
    {10, "TBSMI_Export", Set::Caption},
    {11, "Fichier_Import_MIDI", Set::Dots},
    {11, "Fichier_Export_MIDI", Set::CopyOf, "Fichier_Import_MIDI"},
    {12, "Fichier_Import_ASCII", Set::Dots},
    {12, "Fichier_Export_ASCII", Set::CopyOf, "Fichier_Import_ASCII"},
    {13, "Fichier_Imprimer", Set::HintDots},
    {14, "Fichier_Imp_Apercu", Set::HintDots},
    {15, "Fichier_Imp_Config", Set::Dots},
    {16, "Fichier_Quitter", Set::Caption},
    {18, "Edition_Couper", Set::Both},
    {19, "Edition_Copier", Set::Both},
    {20, "Edition_Coller", Set::Both},
    {21, "Bar_Insert", Set::Both},
    {22, "Bar_Clear", Set::HintDots},
    {23, "Edition_Inserer_MixTableChange", Set::HintDots},
    {24, "TBSI_Track", Set::Caption},
    {25, "TBSI_Bar", Set::Caption},
    {26, "Bar_First", Set::Caption},
    {28, "Bar_Previous", Set::Caption},
    {32, "Bar_Next", Set::Caption},
    {34, "Bar_Last", Set::Caption},
    {36, "Mesure_Signature", Set::HintDots},
    {38, "Mesure_RenvDeb", Set::Both},
    {39, "Mesure_RenvFin", Set::HintDots},
    {40, "Mesure_Repet", Set::HintDots},
    {41, "TBSI_Note", Set::Caption},
    {42, "Duree_Note_Ronde", Set::Caption},
    {42, "Duree_Accord_Ronde", Set::CopyOf, "Duree_Note_Ronde"},
    {43, "Duree_Note_Blanche", Set::Caption},
    {43, "Duree_Accord_Blanche", Set::CopyOf, "Duree_Note_Blanche"},
    {44, "Duree_Note_Noire", Set::Caption},
    {44, "Duree_Accord_Noire", Set::CopyOf, "Duree_Note_Noire"},
    {45, "Duree_Note_Croche", Set::Caption},
    {45, "Duree_Accord_Croche", Set::CopyOf, "Duree_Note_Croche"},
    {45, "EffetNote_TremoloP1", Set::CopyOf, "Duree_Note_Croche"},
    {46, "Duree_Note_DCroche", Set::Caption},
    {46, "Duree_Accord_DCroche", Set::CopyOf, "Duree_Note_DCroche"},
    {46, "EffetNote_TremoloP2", Set::CopyOf, "Duree_Note_DCroche"},
    {47, "Duree_Note_TCroche", Set::Caption},
    {47, "Duree_Accord_TCroche", Set::CopyOf, "Duree_Note_TCroche"},
    {47, "EffetNote_TremoloP3", Set::CopyOf, "Duree_Note_TCroche"},
    {48, "Duree_Note_QCroche", Set::Caption},
    {48, "Duree_Accord_QCroche", Set::CopyOf, "Duree_Note_QCroche"},
    {49, "Duree_Note_Pointe", Set::Caption},
    {49, "Duree_Accord_Pointe", Set::CopyOf, "Duree_Note_Pointe"},
    {50, "Accord_Diagramme", Set::HintDots},
    {51, "Accord_Texte", Set::HintDots},
    {52, "EffetNote_DeadNote", Set::Both},
    {53, "Duree_Accord_Silence", Set::Both},
    {56, "Beat_Insert", Set::Both},
    {57, "Beat_Delete", Set::Both},
    {58, "Beat_CopyBeatToTheEnd", Set::Caption},
    {59, "Note_MoveUp", Set::Both},
    {61, "Note_MoveDown", Set::Both},
    {63, "TBSI_Effects", Set::Caption},
    {70, "EffetNote_LetRing", Set::Both},
    {71, "EffetNote_Appogiature", Set::HintDots},
    {72, "EffetNote_Sugeree", Set::Both},
    {73, "EffetNote_Vibrato", Set::Both},
    {76, "EffetAccord_HarmN", Set::Both},
    {77, "EffetAccord_HarmA", Set::Both},
    {78, "EffetAccord_FadeIn", Set::Both},
    {79, "EffetAccord_Tapping", Set::Both},
    {80, "EffetAccord_Slap", Set::Both},
    {81, "EffetAccord_Pop", Set::Both},
    {82, "EffetAccord_BrushDown", Set::HintDots},
    {83, "EffetAccord_BrushUp", Set::HintDots},
    {84, "TBSI_Dynamic", Set::Caption},
    {86, "Tools_Transposer", Set::Dots},
    {87, "Tools_Redecouper", Set::Dots},
    {88, "Tools_CompleterReduire", Set::Caption},
    {89, "Tools_PlacementAuto", Set::Dots},
    {90, "Tools_AssistantLetRing", Set::Dots},
    {91, "Tools_CheckBarDuration", Set::Dots},
    {93, "Tools_PercussionAssistant", Set::Both},
    {94, "Tools_SpeedTrainer", Set::Dots},
    {95, "TBSI_Sound", Set::Caption},
    {96, "Lecture_JouerDebut", Set::Caption},
    {97, "Lecture_JouerDebut", Set::Hint},
    {100, "Lecture_JouerMesureEC", Set::Caption},
    {101, "Lecture_JouerMesureEC", Set::Hint},
    {102, "Lecture_Stop", Set::Caption},
    {103, "Lecture_Stop", Set::Hint},
    {104, "Lecture_EnBoucle", Set::Both},
    {105, "Lecture_Metronome", Set::Both},
    {106, "Lecture_JouerPendantSaisie", Set::Caption},
    {107, "TBSI_View", Set::Caption},
    {109, "Affichage_MontrerLetRing", Set::Caption},
    {110, "Affichage_MontrerDynamique", Set::Caption},
    {111, "TBSI_Language", Set::Caption},
    {112, "TBSI_HelpLanguage", Set::Caption},
    {113, "TBSI_Help", Set::Caption},
    {114, "Aide_Index", Set::Caption},
    {117, "Aide_APropos", Set::Dots},
};

// Section MN300_000, applied by TranslateMenus300 before its composed hints. Each
// Affichage_ToolBar_* item copies the caption just given to its toolbar, so the menu item and the
// toolbar title show the same words. The marker actions take their hint and their caption from two
// consecutive lines.
const Entry kMenus300[] = {
    {1, "Fichier_Proprietes", Set::HintDots},
    {2, "Track_First", Set::Caption},
    {3, "Track_Previous", Set::Caption},
    {4, "Track_Next", Set::Caption},
    {5, "Track_Last", Set::Caption},
    {8, "Track_Properties", Set::Dots},
    {9, "Track_Properties", Set::Hint},
    {10, "Track_Insert", Set::Dots},
    {11, "Track_Insert", Set::Hint},
    {12, "Track_Remove", Set::Caption},
    {17, "Beat_Link", Set::Caption},
    {18, "Duree_Note_Liee", Set::Both},
    {19, "TBSI_BeatDuration", Set::Caption},
    {20, "TBSI_NoteDuration", Set::Caption},
    {22, "Duree_Note_XTuplet", Set::Both},
    {25, "EffetNote_BendType", Set::HintDots},
    {26, "TBSI_Markers", Set::Caption},
    {27, "Marker_Ajouter", Set::Hint},
    {28, "Marker_Ajouter", Set::Dots},
    {29, "Marker_Liste", Set::Hint},
    {30, "Marker_Liste", Set::Dots},
    {31, "Marker_AllerPrec", Set::Hint},
    {32, "Marker_AllerPrec", Set::Caption},
    {34, "TBSI_GoToMarker", Set::Caption},
    {35, "Marker_AllerSuiv", Set::Hint},
    {36, "Marker_AllerSuiv", Set::Caption},
    {38, "TBSI_PlayFromMarker", Set::Caption},
    {38, "TBSI_BTPlayFromMarker", Set::CopyOf, "TBSI_PlayFromMarker"},
    {39, "Lecture_JouerPosEC", Set::Both},
    {40, "TBSI_Tools", Set::Caption},
    {41, "Lecture_CountDown", Set::Both},
    {43, "Affichage_Vue_Multipiste", Set::Both},
    {44, "Affichage_Scrolling_Vertical", Set::Both},
    {45, "Affichage_Scrolling_Horizontal", Set::Both},
    {46, "Affichage_Esp_Regulier", Set::Both},
    {47, "Affichage_PermuterVue", Set::Both},
    {49, "TBToolbar_Standard", Set::Caption},
    {49, "Affichage_ToolBar_TBStandard", Set::CopyOf, "TBToolbar_Standard"},
    {50, "TBToolbar_Bar", Set::Caption},
    {50, "Affichage_ToolBar_TBBar", Set::CopyOf, "TBToolbar_Bar"},
    {51, "TBToolbar_Markers", Set::Caption},
    {51, "Affichage_ToolBar_TBMarkers", Set::CopyOf, "TBToolbar_Markers"},
    {52, "TBToolbar_View", Set::Caption},
    {52, "Affichage_ToolBar_TBView", Set::CopyOf, "TBToolbar_View"},
    {53, "TBToolbar_BeatDuration", Set::Caption},
    {53, "Affichage_ToolBar_TBBeatDuration", Set::CopyOf, "TBToolbar_BeatDuration"},
    {54, "TBToolbar_NoteDuration", Set::Caption},
    {54, "Affichage_ToolBar_TBNoteDuration", Set::CopyOf, "TBToolbar_NoteDuration"},
    {55, "TBToolbar_Play", Set::Caption},
    {55, "Affichage_ToolBar_TBPlay", Set::CopyOf, "TBToolbar_Play"},
    {57, "TBToolbar_Effects", Set::Caption},
    {57, "Affichage_ToolBar_TBEffects", Set::CopyOf, "TBToolbar_Effects"},
    {58, "TBToolbar_Dynamic", Set::Caption},
    {58, "Affichage_ToolBar_TBDynamic", Set::CopyOf, "TBToolbar_Dynamic"},
    {59, "Affichage_ToolBar_All", Set::Caption},
    {60, "Affichage_ToolBar_None", Set::Caption},
    {61, "Affichage_ToolBar_DefaultPosition", Set::Caption},
    {62, "Options_MIDISetup", Set::Dots},
    {62, "PortsConfiguration", Set::CopyOf, "Options_MIDISetup"},
    {65, "TBSI_Options", Set::Caption},
    {66, "EffetNote_HOPO", Set::Both},
    {69, "Tools_AssistantDynamic", Set::Dots},
    {70, "Lecture_Debut", Set::Hint},
    {71, "Lecture_Fin", Set::Hint},
    {72, "Lecture_RetourRapide", Set::Hint},
    {73, "Lecture_AvanceRapide", Set::Hint},
    {74, "Lecture_PasAPas_Ar", Set::Hint},
    {75, "Lecture_PasAPas_Av", Set::Hint},
};

// Section MN400_000. Rows 3 to 8 set only hints, for actions whose captions came from MN_000.
// EffetNote_BendType also has a row in kMenus300, so when both sections are found, the hint and
// caption from this table are the ones left.
const Entry kMenus400[] = {
    {3, "Track_Remove", Set::Hint},
    {4, "Bar_Insert", Set::Hint},
    {5, "Edition_Couper", Set::Hint},
    {6, "Edition_Copier", Set::Hint},
    {7, "Edition_Coller", Set::Hint},
    {8, "Bar_Clear", Set::Hint},
    {9, "Mesure_KeySignature", Set::HintDots},
    {10, "Mesure_DoubleBarre", Set::Caption},
    {11, "Edition_Annuler", Set::Both},
    {12, "Edition_Retablir", Set::Both},
    {17, "EffetAccord_PickStroke_Up", Set::Both},
    {18, "EffetAccord_PickStroke_Down", Set::Both},
    {19, "EffetNote_Accentued", Set::Both},
    {20, "TBSI_Harmonic", Set::Caption},
    {21, "Effet_Note_Harmonic_Nat", Set::Both},
    {23, "Effet_Note_Harmonic_Tap", Set::Both},
    {24, "Effet_Note_Harmonic_Pitch", Set::Both},
    {25, "Effet_Note_Harmonic_Semi", Set::Both},
    {26, "EffetNote_BendType", Set::HintDots},
    {27, "EffetAccord_TremoloBar", Set::HintDots},
    {28, "TBSI_Slide", Set::Caption},
    {29, "EffetNote_ShiftSlide", Set::Caption},
    {30, "EffetNote_LegatoSlide", Set::Caption},
    {31, "EffetNote_SlideIntoBelow", Set::Caption},
    {32, "EffetNote_SlideIntoAbove", Set::Caption},
    {33, "EffetNote_SlideOutDown", Set::Caption},
    {34, "EffetNote_SlideOutUp", Set::Caption},
    {35, "EffetAccord_WideVibrato", Set::Caption},
    {36, "EffetNote_Trill", Set::HintDots},
    {37, "TBSI_TremoloP", Set::Caption},
    {38, "EffetNote_PM", Set::Caption},
    {39, "EffetNote_Staccato", Set::Caption},
    {40, "Tools_GuitarTuner", Set::Caption},
    {41, "Tools_Scales", Set::Caption},
    {42, "Tools_AssistantPalmMute", Set::Dots},
    {43, "Affichage_StandardNotation", Set::Both},
    {44, "Affichage_ToolBar_FretBoard", Set::Both},
    {45, "Affichage_ToolBar_KeyBoard", Set::Both},
    {46, "TBSI_MenusToolBars", Set::Caption},
    {47, "Affichage_CustomizeToolBars", Set::Dots},
    {48, "Affichage_ResetToolBars", Set::Caption},
    {49, "Affichage_LB3Buttons", Set::Caption},
    {51, "Fichier_Export_LB220", Set::Dots},
    {52, "Fichier_Export_WAVE", Set::Dots},
    {53, "Fichier_Export_BMP", Set::Dots},
    {54, "TBToolbar_MainMenu", Set::Caption},
    {55, "TBToolbar_Note", Set::Caption},
    {55, "Affichage_ToolBar_TBNote", Set::CopyOf, "TBToolbar_Note"},
    {56, "TBToolbar_Fretboard", Set::Caption},
    {57, "TBToolbar_Keyboard", Set::Caption},
    {58, "TBToolbar_TrackSelector", Set::Caption},
    {58, "Affichage_ToolBar_TBTrackselector", Set::CopyOf, "TBToolbar_TrackSelector"},
    {60, "Options_ControlVolume", Set::Dots},
};

// The seven beat-duration actions. Each of them gets the single hint that TranslateMenus300
// composes from the TBSI_BeatDuration caption.
const char* const kBeatDurationActions[] = {"Duree_Accord_Ronde", "Duree_Accord_Blanche", "Duree_Accord_Noire",
                                            "Duree_Accord_Croche", "Duree_Accord_DCroche", "Duree_Accord_TCroche",
                                            "Duree_Accord_QCroche"};
// The nine tuplet actions. None of them has a row in the tables, so the hint composed in
// TranslateMenus300 is the only text set for them here.
const char* const kBeatTupletActions[] = {"Duree_Accord_Triolet_3",  "Duree_Accord_Triolet_5",  "Duree_Accord_Triolet_6",
                                          "Duree_Accord_Triolet_7",  "Duree_Accord_Triolet_9",  "Duree_Accord_Triolet_10",
                                          "Duree_Accord_Triolet_11", "Duree_Accord_Triolet_12", "Duree_Accord_Triolet_13"};

// Each filter is one or more pairs: a translated description with the patterns in parentheses,
// then "|" and the same patterns. Example: if key("Fichier-MIDI") gives T, both MIDI dialogs get
// "T (*.mid)|*.mid". The ASCII filter holds two pairs, the second matching every file. Only the
// MIDI and ASCII dialogs get titles.
void TranslateFileDialogs(MainWindowTarget& w)
{
    // TranslateKey takes a QString. The lambda only converts the Latin-1 key literal.
    auto key = [](const char* k) { return TranslateKey(QString::fromLatin1(k)); };
    w.SetDialogFilter("OpenDialog_LBT", key("Fichier-Lyrabellum") + QStringLiteral(" (*.lb4;*.lb3;*.lbt)|*.lb4;*.lb3;*.lbt"));
    w.SetDialogFilter("SaveDialog_LBT", key("Fichier-Lyrabellum") + QStringLiteral(" (*.lb4)|*.lb4"));
    w.SetDialogFilter("SaveDialog_LB300", key("Fichier-Lyrabellum300") + QStringLiteral(" (*.lb3)|*.lb3"));
    const QString midi = key("Fichier-MIDI") + QStringLiteral(" (*.mid)|*.mid");
    w.SetDialogFilter("OpenDialog_MIDI", midi);
    w.SetDialogFilter("SaveDialog_MIDI", midi);
    const QString ascii = key("Fichier-ASCII") + QStringLiteral(" (*.tab)|*.tab|") + key("Fichier-TousLesFichiers")
                          + QStringLiteral(" (*.*)|*.*");
    w.SetDialogFilter("OpenDialog_ASCII", ascii);
    w.SetDialogFilter("SaveDialog_ASCII", ascii);
    w.SetDialogTitle("OpenDialog_MIDI", key("Fichier-ImportMIDI"));
    w.SetDialogTitle("SaveDialog_MIDI", key("Fichier-ExportMIDI"));
    w.SetDialogTitle("OpenDialog_ASCII", key("Fichier-ImportASCII"));
    w.SetDialogTitle("SaveDialog_ASCII", key("Fichier-ExportASCII"));
}

void TranslateMenus300(MainWindowTarget& w, const LanguageSection& s)
{
    Apply(w, s, kMenus300);

    // Hints that follow the captions just set.
    const QString beatDuration = w.Caption("TBSI_BeatDuration");
    // Example: a TBSI_BeatDuration caption of "Beat Duration" gives each of the seven actions the
    // hint "Beat Duration (+/-)".
    for (const char* action : kBeatDurationActions)
        w.SetHint(action, beatDuration + QStringLiteral(" (+/-)"));
    w.SetHint("TBSI_BTNoteDuration", w.Caption("TBSI_NoteDuration") + QStringLiteral(" (Ctrl+'+/-')"));
    w.SetHint("TBSI_BTGoToMarker", s.text(33) + QStringLiteral("..."));

    // Composed hints of the tuplet and dot actions, in place of the fixed ones.
    const QString beat = s.text(23);
    const QString note = s.text(24);
    const QString xTuplet = w.Caption("Duree_Note_XTuplet");
    for (const char* action : kBeatTupletActions)
        w.SetHint(action, xTuplet + QStringLiteral(" [") + beat + QStringLiteral("] (/)"));
    // Both dotted hints start from the beat action's caption, which MN_000 copied from
    // Duree_Note_Pointe. The note and beat versions therefore differ only in the bracketed word
    // and the key text.
    const QString dotted = w.Caption("Duree_Accord_Pointe");
    w.SetHint("Duree_Accord_Pointe", dotted + QStringLiteral(" [") + beat + QStringLiteral("] (*)"));
    w.SetHint("Duree_Note_XTuplet", xTuplet + QStringLiteral(" [") + note + QStringLiteral("] (Ctrl+/)"));
    w.SetHint("Duree_Note_Pointe", dotted + QStringLiteral(" [") + note + QStringLiteral("] (Ctrl+*)"));

    // The marker menus' text for a song without markers.
    MessageTable << QStringLiteral("Gene-NoMarker=") + s.text(37);
}

void TranslateMenus400(MainWindowTarget& w, const LanguageSection& s)
{
    Apply(w, s, kMenus400);

    // The same text is the caption and, with the key appended, the hint. Example: "Up" becomes the
    // hint "Up (Shift+'+')".
    const QString up = s.text(13);
    w.SetCaption("Note_NSUp", up);
    w.SetHint("Note_NSUp", up + QStringLiteral(" (Shift+'+')"));
    const QString down = s.text(14);
    w.SetCaption("Note_NSDown", down);
    w.SetHint("Note_NSDown", down + QStringLiteral(" (Shift+'-')"));

    // The submenu gets the text as its caption. Each of the five fingering actions gets it only as
    // a hint.
    const QString left = s.text(15);
    w.SetCaption("TBSI_LeftHandFingering", left);
    for (const char* action : {"DoigteMG0", "DoigteMG1", "DoigteMG2", "DoigteMG3", "DoigteMG4"})
        w.SetHint(action, left);
    const QString right = s.text(16);
    w.SetCaption("TBSI_RightHandFingering", right);
    for (const char* action : {"DoigteMD0", "DoigteMD1", "DoigteMD2", "DoigteMD3", "DoigteMD4"})
        w.SetHint(action, right);

    // Example: an artificial text of "Artificial" gives Effet_Note_Harmonic_Art7 the caption and
    // the hint "Artificial (+7)".
    const QString artificial = s.text(22);
    const struct {
        const char* action;
        const char* suffix;
    } harmonics[] = {{"Effet_Note_Harmonic_Art5", " (+5)"},
                     {"Effet_Note_Harmonic_Art7", " (+7)"},
                     {"Effet_Note_Harmonic_Art12", " (+12)"}};
    for (const auto& h : harmonics) {
        const QString caption = artificial + QLatin1String(h.suffix);
        w.SetCaption(h.action, caption);
        w.SetHint(h.action, caption);
    }

    // Replaces only the tremolo actions' hints. Their captions stay the note-duration texts copied
    // in through MN_000.
    const QString tremolo = s.text(37);
    for (const char* action : {"EffetNote_TremoloP1", "EffetNote_TremoloP2", "EffetNote_TremoloP3"})
        w.SetHint(action, tremolo);
}

// Each of the three help-language items is enabled and shown only when its help file exists under
// AppDir + "hlp/". When none exists, the help file name is cleared and Aide_Index is disabled.
// With at least one file present, Aide_Index is left as it was.
void CheckHelpLanguageItems(MainWindowTarget& w)
{
    const struct {
        const char* action;
        const char* file;
    } items[] = {{"Options_LangueAide_US", "LB_en.hlp"},
                 {"Options_LangueAide_FR", "LB_fr.hlp"},
                 {"Options_LangueAide_DE", "LB_de.hlp"}};
    bool any = false;
    for (const auto& item : items) {
        const bool exists = QFileInfo::exists(AppDir + QStringLiteral("hlp/") + QLatin1String(item.file));
        w.SetEnabled(item.action, exists);
        w.SetVisible(item.action, exists);
        any = any || exists;
    }
    if (!any) {
        ApplicationHelpFile.clear();
        w.SetEnabled("Aide_Index", false);
    }
}

} // namespace

// Each section is checked before anything from it is written. A missing section therefore leaves
// its own components and all later ones untouched, and the help-language check at the end runs
// only when all six sections are present.
void TranslateMainWindow(MainWindowTarget& w)
{
    const LanguageSection dynamics("DLG_DYNA_000");
    if (!dynamics.found())
        return;
    Apply(w, dynamics, kDynamics);

    const LanguageSection menus("MN_000");
    if (!menus.found())
        return;
    Apply(w, menus, kMenus);
    // Fixed English dotted hints. TranslateMenus300 overwrites both when MN300_000 is found, so
    // these stay only when that section is missing.
    w.SetHint("Duree_Note_Pointe", QStringLiteral("Dotted Note (Ctrl+*)"));
    w.SetHint("Duree_Accord_Pointe", QStringLiteral("Dotted Beat (*)"));
    TranslateFileDialogs(w);

    const LanguageSection mixer("MIXT300_000");
    if (!mixer.found())
        return;
    QStringList texts;
    for (int line = 1; line <= 26; ++line)
        texts << mixer.text(line);
    w.SetCaption("PopupMenu_Port_Titre", texts[9]);
    w.SetCaption("MainChannelSelection1", texts[12]);
    w.SetCaption("MainChannelSelection2", texts[15]);
    w.SetMixCaptions(texts);

    const LanguageSection menus300("MN300_000");
    if (!menus300.found())
        return;
    TranslateMenus300(w, menus300);

    const LanguageSection menus400("MN400_000");
    if (!menus400.found())
        return;
    TranslateMenus400(w, menus400);

    const LanguageSection search("DLG400_SEARCHONWEB_000");
    if (!search.found())
        return;
    // The caption always gets "..." appended, and no hint is set.
    w.SetCaption("Fichier_SearchOnTheWeb", search.text(1) + QStringLiteral("..."));
    CheckHelpLanguageItems(w);
}

// The checks are written first and then read back, so the picture follows what the target reports.
// A target whose Checked ignores these names leaves the picture unchanged, as does any
// HelpLanguage other than 1 to 3. Example: HelpLanguage 3 checks only _DE and gives picture 2.
void UpdateHelpLanguageMenu(MainWindowTarget& window)
{
    window.SetChecked("Options_LangueAide_US", HelpLanguage == 2);
    window.SetChecked("Options_LangueAide_FR", HelpLanguage == 1);
    window.SetChecked("Options_LangueAide_DE", HelpLanguage == 3);
    if (window.Checked("Options_LangueAide_US"))
        window.SetImageIndex("TBSI_HelpLanguage", 0);
    else if (window.Checked("Options_LangueAide_FR"))
        window.SetImageIndex("TBSI_HelpLanguage", 1);
    else if (window.Checked("Options_LangueAide_DE"))
        window.SetImageIndex("TBSI_HelpLanguage", 2);
}

void RefreshTitleAndStatus()
{
    // With no open song, only the status bar is rewritten.
    if (CurrentSong)
        CurrentSong->UpdateWindowTitle();
    MainWindow().UpdateStatusBar();
}
