/*
 * Builds the fixed layouts of the main menu, the toolbars and two popup menus as flat lists of
 * component names, and reads group contents back out of them. A list holds "-" entries,
 * "[Name|Text" and "{Name|Text" entries that open a group up to the matching "]" or "}", and other
 * entries kept as written, such as those starting with "@" or "#". Each layout is built once into
 * a function-local static and returned by reference; the main menu and the toolbar popup are built
 * once for each build kind. MenuItemsOf searches the menus first, then the toolbars.
 */
#include "app/MenuLayout.h"
#include "platform/BuildVariant.h"

namespace {

// Shared lists that both the menus and the toolbars splice in with <<, so a menu group and its
// toolbar counterpart list these actions in the same order.
const QStringList kBeatDurations = {"Duree_Accord_Ronde",  "Duree_Accord_Blanche", "Duree_Accord_Noire",
                                    "Duree_Accord_Croche", "Duree_Accord_DCroche", "Duree_Accord_TCroche",
                                    "Duree_Accord_QCroche"};
const QStringList kNoteDurations = {"Duree_Note_Ronde",  "Duree_Note_Blanche", "Duree_Note_Noire",
                                    "Duree_Note_Croche", "Duree_Note_DCroche", "Duree_Note_TCroche",
                                    "Duree_Note_QCroche"};
const QStringList kTuplets = {"Duree_Accord_Triolet_3",  "Duree_Accord_Triolet_5",  "Duree_Accord_Triolet_6",
                              "Duree_Accord_Triolet_7",  "Duree_Accord_Triolet_9",  "Duree_Accord_Triolet_10",
                              "Duree_Accord_Triolet_11", "Duree_Accord_Triolet_12", "Duree_Accord_Triolet_13"};
const QStringList kDynamics = {"Dynamic_ppp", "Dynamic_pp", "Dynamic_p",  "Dynamic_mp",
                               "Dynamic_mf",  "Dynamic_f",  "Dynamic_ff", "Dynamic_fff"};
const QStringList kLeft = {"DoigteMG0", "DoigteMG1", "DoigteMG2", "DoigteMG3", "DoigteMG4"};
const QStringList kRight = {"DoigteMD0", "DoigteMD1", "DoigteMD2", "DoigteMD3", "DoigteMD4"};
const QStringList kHarmonics = {"Effet_Note_Harmonic_Nat",   "Effet_Note_Harmonic_Art5", "Effet_Note_Harmonic_Art7",
                                "Effet_Note_Harmonic_Art12", "Effet_Note_Harmonic_Tap",  "Effet_Note_Harmonic_Pitch",
                                "Effet_Note_Harmonic_Semi"};
const QStringList kSlides = {"EffetNote_ShiftSlide",     "EffetNote_LegatoSlide",  "EffetNote_SlideIntoBelow",
                             "EffetNote_SlideIntoAbove", "EffetNote_SlideOutDown", "EffetNote_SlideOutUp"};
const QStringList kTremolo = {"EffetNote_TremoloP1", "EffetNote_TremoloP2", "EffetNote_TremoloP3"};
// The toolbar visibility items. They follow the order of the first eleven toolbars in
// BuildToolbars, and are used by both the View submenu and the toolbar popup.
const QStringList kToolbarActions = {"Affichage_ToolBar_TBStandard",     "Affichage_ToolBar_TBBar",
                                     "Affichage_ToolBar_TBNote",         "Affichage_ToolBar_TBBeatDuration",
                                     "Affichage_ToolBar_TBNoteDuration", "Affichage_ToolBar_TBDynamic",
                                     "Affichage_ToolBar_TBEffects",      "Affichage_ToolBar_TBMarkers",
                                     "Affichage_ToolBar_TBPlay",         "Affichage_ToolBar_TBView",
                                     "Affichage_ToolBar_TBTrackselector"};

// The tail starts with "-", which keeps it apart from the toolbar items it follows. Example: the
// newer build gives seven entries and the older one ten, with its three extras placed right after
// Affichage_LB3Buttons and no separator before them.
QStringList ToolbarMenuTail(bool older)
{
    QStringList tail{"-",  "Affichage_ToolBar_All", "Affichage_ToolBar_None", "-", "Affichage_ToolBar_DefaultPosition",
                     "-",  "Affichage_LB3Buttons"};
    // The older build keeps the layout in a file of its own, which the reset item deletes; its
    // toolbars are customised through a dialog and have two looks.
    if (older)
        tail << "Affichage_CustomizeToolBars" << "Affichage_ResetToolBars" << "Affichage_XPStyle";
    return tail;
}

// Each menu's list is written inline or built with << from the shared lists. Only the View submenu
// depends on older. Every "[" here has its "]" in the same list, which FindItems needs to end a
// group.
std::vector<MenuDef> BuildMenus(bool older)
{
    std::vector<MenuDef> menus;
    menus.push_back({"TBSI_File", "&File",
                     QStringList{"Fichier_Nouveau", "[TBSI_Open|Open...", "Fichier_Ouvrir", "-", "@TBMRUList1", "]",
                                 "-", "Fichier_Parcourir", "Fichier_SearchOnTheWeb", "-", "Fichier_Enregistrer",
                                 "Fichier_EnregistrerSous", "-", "Fichier_Proprietes", "-", "[TBSMI_Import|&Import",
                                 "Fichier_Import_MIDI", "Fichier_Import_ASCII", "]", "[TBSMI_Export|&Export",
                                 "Fichier_Export_MIDI", "Fichier_Export_ASCII", "-", "Fichier_Export_WAVE",
                                 "Fichier_Export_BMP", "-", "Fichier_Export_LB220", "]", "-", "Fichier_Imp_Config",
                                 "Fichier_Imprimer", "Fichier_Imp_Apercu", "-", "Fichier_Quitter"}});
    menus.push_back({"TBSI_Bar", "&Bar",
                     QStringList{"Bar_First", "Bar_Previous", "Bar_Next", "Bar_Last", "-", "Bar_Insert",
                                 "Edition_Couper", "Edition_Copier", "Edition_Coller", "-", "Bar_Clear", "-",
                                 "Mesure_KeySignature", "Mesure_Signature", "-", "Mesure_RenvDeb", "Mesure_Repet",
                                 "Mesure_RenvFin", "-", "Mesure_DoubleBarre"}});
    menus.push_back({"TBSI_Track", "&Track",
                     QStringList{"Track_First", "Track_Previous", "Track_Next", "Track_Last", "-", "Track_Properties",
                                 "-", "Track_Insert", "Track_Remove"}});

    // Groups open with their shown text after "|", and their "]" is pushed after the spliced
    // lists. Example: the Beat Duration group holds the seven durations, "-", the dotted action,
    // "-" and the nine tuplets, 19 entries in all.
    QStringList note{"Beat_Insert", "Beat_Delete", "Beat_CopyBeatToTheEnd", "-", "Beat_Link", "Duree_Note_Liee", "-",
                     "Duree_Accord_Silence", "-", "[TBSI_BeatDuration|Beat Duration"};
    note << kBeatDurations << "-" << "Duree_Accord_Pointe" << "-" << kTuplets << "]";
    note << "[TBSI_NoteDuration|Note Duration" << kNoteDurations << "-" << "Duree_Note_Pointe" << "-"
         << "Duree_Note_XTuplet" << "]" << "-";
    note << "[TBSI_Dynamic|Dynamic" << kDynamics << "-" << "Dynamic_Accord" << "Dynamic_SetDefault" << "]" << "-";
    note << "Accord_Diagramme" << "Accord_Texte" << "Edition_Inserer_MixTableChange" << "-";
    note << "[TBSI_LeftHandFingering|Left Hand Fingering" << kLeft << "]";
    note << "[TBSI_RightHandFingering|Right Hand Fingering" << kRight << "]" << "-";
    note << "EffetAccord_BrushUp" << "EffetAccord_BrushDown" << "-" << "EffetAccord_PickStroke_Down"
         << "EffetAccord_PickStroke_Up" << "-" << "Note_NSUp" << "Note_NSDown" << "-" << "Note_MoveUp"
         << "Note_MoveDown";
    menus.push_back({"TBSI_Note", "&Note", note});

    QStringList effects{"EffetNote_DeadNote", "EffetNote_Appogiature", "EffetNote_Sugeree", "EffetNote_Accentued",
                        "EffetNote_LetRing", "[TBSI_Harmonic|Harmonic"};
    effects << kHarmonics << "]" << "-" << "EffetNote_HOPO" << "EffetNote_BendType" << "EffetAccord_TremoloBar"
            << "[TBSI_Slide|Slide" << kSlides << "]" << "EffetNote_Vibrato" << "EffetAccord_WideVibrato" << "-"
            << "EffetNote_Trill" << "[TBSI_TremoloP|Tremolo Picking" << kTremolo << "]" << "EffetNote_PM"
            << "EffetNote_Staccato" << "-" << "EffetAccord_Tapping" << "EffetAccord_Slap" << "EffetAccord_Pop" << "-"
            << "EffetAccord_FadeIn";
    menus.push_back({"TBSI_Effects", "&Effects", effects});

    menus.push_back({"TBSI_Markers", "&Markers",
                     QStringList{"Marker_Ajouter", "Marker_Liste", "-", "Marker_AllerPrec",
                                 "[TBSI_GoToMarker|Go To", "@TBSI_GoToMarker", "]", "Marker_AllerSuiv"}});
    menus.push_back({"TBSI_Tools", "Too&ls",
                     QStringList{"Tools_GuitarTuner", "Tools_Scales", "Tools_Transposer", "Tools_PlacementAuto", "-",
                                 "Tools_AssistantLetRing", "Tools_AssistantPalmMute", "Tools_AssistantDynamic", "-",
                                 "Tools_CheckBarDuration", "Tools_Redecouper", "Tools_CompleterReduire"}});
    menus.push_back({"TBSI_Sound", "&Sound",
                     QStringList{"Lecture_JouerPosEC", "Lecture_JouerDebut", "Lecture_JouerMesureEC",
                                 "[TBSI_PlayFromMarker|Play from the Marker", "@TBSI_PlayFromMarker", "]", "-",
                                 "Tools_SpeedTrainer", "-", "Lecture_Stop", "-", "Lecture_EnBoucle",
                                 "Lecture_Metronome", "Lecture_CountDown", "-", "Tempo_Tempo", "-",
                                 "Lecture_JouerPendantSaisie"}});

    QStringList view{"Affichage_Vue_Multipiste", "-", "Affichage_Scrolling_Vertical", "Affichage_Scrolling_Horizontal",
                     "-", "Affichage_PermuterVue", "-", "Affichage_Esp_Regulier", "-", "Affichage_MontrerLetRing",
                     "Affichage_MontrerDynamique", "-", "Affichage_StandardNotation", "Tools_PercussionAssistant", "-",
                     "Affichage_ToolBar_FretBoard", "Affichage_ToolBar_KeyBoard", "-",
                     "[TBSI_MenusToolBars|Menus && Toolbars"};
    // The group TBSI_MenusToolBars holds kToolbarActions followed by the tail, the same list that
    // ToolbarPopupLayout returns for the same build.
    view << kToolbarActions << ToolbarMenuTail(older) << "]";
    menus.push_back({"TBSI_View", "&View", view});

    menus.push_back({"TBSI_Options", "&Options",
                     QStringList{"Options_Preferences", "-", "Options_MIDISetup", "Options_ControlVolume", "-",
                                 "[TBSI_Language|Language", "@TBSI_Language", "]",
                                 "[TBSI_HelpLanguage|Help Language", "Options_LangueAide_US", "Options_LangueAide_FR",
                                 "Options_LangueAide_DE", "]"}});
    menus.push_back({"TBSI_Help", "&Help", QStringList{"Aide_Index", "-", "Aide_APropos"}});
    return menus;
}

// Each toolbar has a name, a title, its visibility action, a number and its tokens. Inside the
// toolbars, "{" groups carry an action name after "|" instead of a shown text. The last three bars
// have no tokens, and the main-menu bar has no action.
std::vector<ToolbarDef> BuildToolbars()
{
    std::vector<ToolbarDef> bars;
    bars.push_back({"TBToolbar_Standard", "Standard", "Affichage_ToolBar_TBStandard", 1,
                    QStringList{"Fichier_Nouveau", "{TBSI_BTOuvrir|Fichier_Ouvrir", "@TBMRUList1", "}",
                                "Fichier_Enregistrer", "-", "Fichier_Proprietes", "-", "Fichier_Imprimer",
                                "Fichier_Imp_Apercu", "-", "Edition_Annuler", "Edition_Retablir", "-", "Bar_Insert",
                                "Edition_Couper", "Edition_Copier", "Edition_Coller", "-", "Track_Properties",
                                "Track_Insert", "Track_Remove", "-", "Options_Preferences"}});
    bars.push_back({"TBToolbar_Bar", "Bar", "Affichage_ToolBar_TBBar", 2,
                    QStringList{"Mesure_KeySignature", "Mesure_Signature", "-", "Mesure_RenvDeb", "Mesure_Repet",
                                "Mesure_RenvFin", "-", "Mesure_DoubleBarre"}});

    // The fingering groups name DoigteMG0 and DoigteMD0 after "|" and then list all five actions,
    // including that first one again.
    QStringList note{"Accord_Diagramme", "Accord_Texte", "Edition_Inserer_MixTableChange", "-",
                     "{TBSI_BTDoigteMG|DoigteMG0"};
    note << kLeft << "}" << "{TBSI_BTDoigteMD|DoigteMD0" << kRight << "}" << "-" << "EffetAccord_BrushUp"
         << "EffetAccord_BrushDown" << "-" << "EffetAccord_PickStroke_Up" << "EffetAccord_PickStroke_Down" << "-"
         << "Note_NSUp" << "Note_NSDown" << "-" << "Note_MoveUp" << "Note_MoveDown";
    bars.push_back({"TBToolbar_Note", "Note", "Affichage_ToolBar_TBNote", 3, note});

    QStringList beat = kBeatDurations;
    beat << "-" << "Duree_Accord_Pointe" << "{TBSI_BTDureeAccord|Duree_Accord_Triolet_3" << kTuplets << "}" << "-"
         << "Duree_Accord_Silence";
    bars.push_back({"TBToolbar_BeatDuration", "Beat Duration", "Affichage_ToolBar_TBBeatDuration", 4, beat});

    // This group has nothing after "|". FindItems matches only the text before "|", so the group
    // is still found as TBSI_BTNoteDuration.
    QStringList noteDuration{"{TBSI_BTNoteDuration|"};
    noteDuration << kNoteDurations << "}" << "-" << "Duree_Note_Pointe" << "#TBSI_BTDureeNote|Duree_Note_XTuplet"
                 << "-" << "Duree_Note_Liee";
    bars.push_back({"TBToolbar_NoteDuration", "Note Duration", "Affichage_ToolBar_TBNoteDuration", 5, noteDuration});

    QStringList dynamic = kDynamics;
    dynamic << "-" << "Dynamic_Accord" << "Dynamic_SetDefault";
    bars.push_back({"TBToolbar_Dynamic", "Dynamic", "Affichage_ToolBar_TBDynamic", 6, dynamic});

    QStringList effects{"EffetNote_DeadNote", "EffetNote_Appogiature", "EffetNote_Sugeree", "EffetNote_Accentued",
                        "EffetNote_LetRing", "{TBSI_BTHarmonic|Effet_Note_Harmonic_Nat"};
    effects << kHarmonics << "}" << "-" << "EffetNote_HOPO" << "EffetNote_BendType" << "EffetAccord_TremoloBar"
            << kSlides << "EffetNote_Vibrato" << "EffetAccord_WideVibrato" << "-" << "EffetNote_Trill"
            << "{TBSI_BTTremoloP|EffetNote_TremoloP1" << kTremolo << "}" << "EffetNote_PM" << "EffetNote_Staccato"
            << "-" << "EffetAccord_Tapping" << "EffetAccord_Slap" << "EffetAccord_Pop" << "-" << "EffetAccord_FadeIn";
    bars.push_back({"TBToolbar_Effects", "Effects", "Affichage_ToolBar_TBEffects", 7, effects});

    bars.push_back({"TBToolbar_Markers", "Markers", "Affichage_ToolBar_TBMarkers", 8,
                    QStringList{"Marker_Ajouter", "Marker_Liste", "-", "Marker_AllerPrec",
                                "{TBSI_BTGoToMarker|", "@TBSI_GoToMarker", "}", "Marker_AllerSuiv"}});
    // The "{TBS_BTLecture" group nests a "[" group. FindItems on TBS_BTLecture returns seven
    // items, including the nested entries with their brackets, while on TBSI_BTPlayFromMarker it
    // returns only "@TBSI_PlayFromMarker".
    bars.push_back({"TBToolbar_Play", "Play", "Affichage_ToolBar_TBPlay", 9,
                    QStringList{"{TBS_BTLecture|Lecture_JouerPosEC", "Lecture_JouerPosEC", "Lecture_JouerDebut",
                                "Lecture_JouerMesureEC", "[TBSI_BTPlayFromMarker|Play from the Marker",
                                "@TBSI_PlayFromMarker", "]", "Tools_SpeedTrainer", "}", "Lecture_Debut", "Lecture_Fin",
                                "-", "#TBI_BTLecture_PasAPas_Ar|Lecture_PasAPas_Ar",
                                "#TBI_BTLecture_PasAPas_Av|Lecture_PasAPas_Av", "-", "Lecture_EnBoucle", "-",
                                "Lecture_Metronome", "Lecture_CountDown", "-", "#TBI_BTTempo|Tempo_Tempo",
                                "{TBI_CoefTempo|Tempo_Coef", "Tempo_Coef025", "Tempo_Coef050", "Tempo_Coef075",
                                "Tempo_Coef125", "Tempo_Coef150", "Tempo_Coef175", "Tempo_Coef200", "}"}});
    bars.push_back({"TBToolbar_View", "View", "Affichage_ToolBar_TBView", 10,
                    QStringList{"Affichage_Vue_Multipiste", "-", "Affichage_Scrolling_Vertical",
                                "Affichage_Scrolling_Horizontal", "-", "Affichage_PermuterVue", "-",
                                "Affichage_StandardNotation", "Tools_PercussionAssistant", "-",
                                "Affichage_ToolBar_FretBoard", "Affichage_ToolBar_KeyBoard"}});
    bars.push_back({"TBToolbar_TrackSelector", "Track Selector", "Affichage_ToolBar_TBTrackselector", 11,
                    QStringList{"Track_GoToP", "Track_GoTo1", "Track_GoTo2", "Track_GoTo3", "Track_GoTo4",
                                "Track_GoTo5", "Track_GoTo6", "Track_GoTo7", "Track_GoTo8", "Track_GoToN"}});
    // These bars have empty token lists, so FindItems never finds a group in them.
    bars.push_back({"TBToolbar_MainMenu", "Main Menu", nullptr, 0, {}});
    bars.push_back({"TBToolbar_Fretboard", "Fretboard", "Affichage_ToolBar_FretBoard", 0, {}});
    bars.push_back({"TBToolbar_Keyboard", "Keyboard", "Affichage_ToolBar_KeyBoard", 0, {}});
    return bars;
}

// Scans for the first "[" or "{" entry whose text before "|" equals name, then collects the
// entries after it up to the closer at depth zero. Openers and closers of either kind count alike,
// and nested groups are copied with their brackets. Example: ["[A|a", "x", "{B|", "y", "}", "z",
// "]"] with name A gives ["x", "{B|", "y", "}", "z"]. A group never closed returns everything
// after its opener. No match, or an empty group, gives an empty list.
QStringList FindItems(const QStringList& tokens, const QString& name)
{
    for (int i = 0; i < tokens.size(); ++i) {
        const QString& t = tokens[i];
        if ((t.startsWith(QLatin1Char('[')) || t.startsWith(QLatin1Char('{')))
            && t.mid(1).section(QLatin1Char('|'), 0, 0) == name) {
            QStringList items;
            int depth = 0;
            for (int j = i + 1; j < tokens.size(); ++j) {
                const QString& u = tokens[j];
                if (u.startsWith(QLatin1Char('[')) || u.startsWith(QLatin1Char('{')))
                    ++depth;
                else if (u == QLatin1String("]") || u == QLatin1String("}")) {
                    // The closer of the matched group itself is not added.
                    if (depth == 0)
                        return items;
                    --depth;
                }
                items << u;
            }
            return items;
        }
    }
    return {};
}

} // namespace

// Both layouts are built on the first call. Later calls only pick one by OlderBuild(), so a change
// of build kind during the run takes effect on the next call.
const std::vector<MenuDef>& MainMenuLayout()
{
    // One layout for each build (tests run both in one process).
    static const std::vector<MenuDef> menus[2] = {BuildMenus(false), BuildMenus(true)};
    return menus[OlderBuild() ? 1 : 0];
}

// Built once, on the first call. The returned reference, and pointers into it, stay valid for the
// rest of the run.
const std::vector<ToolbarDef>& ToolbarLayouts()
{
    static const std::vector<ToolbarDef> bars = BuildToolbars();
    return bars;
}

// Linear search by Name. It returns nullptr when no toolbar has that name; otherwise the pointer
// points into the static list of ToolbarLayouts.
const ToolbarDef* FindToolbarDef(const QString& name)
{
    for (const ToolbarDef& def : ToolbarLayouts())
        if (name == QLatin1String(def.Name))
            return &def;
    return nullptr;
}

// Built once for each build kind, like MainMenuLayout. It holds the same content as the
// TBSI_MenusToolBars group of the main menu for that build.
const QStringList& ToolbarPopupLayout()
{
    static const QStringList items[2] = {kToolbarActions + ToolbarMenuTail(false),
                                         kToolbarActions + ToolbarMenuTail(true)};
    return items[OlderBuild() ? 1 : 0];
}

// One fixed list, shared by both builds.
const QStringList& ScorePopupLayout()
{
    static const QStringList items{"Bar_Insert",   "Edition_Couper", "Edition_Copier", "Edition_Coller",
                                   "-",            "Marker_Ajouter", "Edition_Inserer_MixTableChange",
                                   "Accord_Diagramme", "Accord_Texte", "-", "Lecture_JouerMesureEC"};
    return items;
}

// A top-level menu name returns that menu's whole list, separators and groups included. Any other
// name is looked up as a group in each menu, then in each toolbar, and the first non-empty result
// wins. An empty group therefore reads the same as an unknown name, and the search goes on past
// it. A toolbar's own name is never matched, only the groups inside it. Example: TBSI_GoToMarker
// is found in the Markers menu and gives ["@TBSI_GoToMarker"].
QStringList MenuItemsOf(const QString& submenuName)
{
    for (const MenuDef& menu : MainMenuLayout()) {
        if (submenuName == QLatin1String(menu.Name))
            return menu.Tokens;
        const QStringList items = FindItems(menu.Tokens, submenuName);
        if (!items.isEmpty())
            return items;
    }
    for (const ToolbarDef& bar : ToolbarLayouts()) {
        const QStringList items = FindItems(bar.Tokens, submenuName);
        if (!items.isEmpty())
            return items;
    }
    return {};
}
