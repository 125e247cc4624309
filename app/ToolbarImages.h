#pragma once
// The pictures of the main window's buttons and menu items (the image list TBImageList1) in
// two sets: 4, the current look, and 3, the older look chosen by "Classic Buttons". Both sets
// hold the same pictures at the same indices, 16 x 16 pixels each; they are drawn by the
// program. Also the flags of the language menus (ImageList_Drap) and the three bar-state
// glyphs of the status bar.

#include <QIcon>
#include <QPixmap>

// Picture indices. Durations run from whole to sixty-fourth and dynamics from ppp to fff at
// consecutive indices: the action states compute a picture as "first + offset".
enum TBImage : int {
    ImgNew, ImgOpen, ImgSave, ImgSongInfo, ImgPrint, ImgPrintPreview, ImgUndo, ImgRedo,
    ImgBarInsert, ImgCut, ImgCopy, ImgPaste, ImgTrackProperties, ImgTrackInsert, ImgTrackRemove,
    ImgPreferences,
    ImgPlay, ImgPlayStart, ImgPlayBar, ImgStop, ImgGoStart, ImgGoEnd, ImgStepBack, ImgStepForward,
    ImgFastBack, ImgFastForward, ImgLoop, ImgMetronome, ImgCountDown, ImgTempo, ImgCoef,
    ImgKeySignature, ImgTimeSignature, ImgRepeatOpen, ImgAlternateEnding, ImgRepeatClose, ImgDoubleBar,
    ImgChord, ImgText, ImgMixChange, ImgBrushUp, ImgBrushDown,
    ImgPickUp, ImgPickDown, ImgSemitoneUp, ImgSemitoneDown, ImgStringUp, ImgStringDown,
    ImgWhole, ImgHalf, ImgQuarter, ImgEighth, ImgSixteenth, ImgThirtySecond, ImgSixtyFourth,
    ImgDotted,
    ImgTuplet3, ImgTuplet5, ImgTuplet6, ImgTuplet7, ImgTuplet9, ImgTuplet10, ImgTuplet11, ImgTuplet12, ImgTuplet13,
    ImgRest, ImgXTuplet, ImgTie,
    ImgPPP, ImgPP, ImgP, ImgMP, ImgMF, ImgF, ImgFF, ImgFFF, ImgDynamicBeat, ImgDynamicDefault,
    ImgDeadNote, ImgGraceNote, ImgGhostNote, ImgAccent, ImgLetRing,
    ImgHarmNatural, ImgHarmArt5, ImgHarmArt7, ImgHarmArt12, ImgHarmTapped, ImgHarmPinch, ImgHarmSemi,
    ImgHammer, ImgBend, ImgTremoloBar,
    ImgShiftSlide, ImgLegatoSlide, ImgSlideInBelow, ImgSlideInAbove, ImgSlideOutDown, ImgSlideOutUp,
    ImgVibrato, ImgWideVibrato, ImgTrill, ImgTremolo8, ImgTremolo16, ImgTremolo32, ImgPalmMute, ImgStaccato,
    ImgTapping, ImgSlap, ImgPop, ImgFadeIn,
    ImgMarkerAdd, ImgMarkerList, ImgMarkerPrev, ImgMarkerGoTo, ImgMarkerNext,
    ImgMultitrack, ImgScrollVertical, ImgScrollHorizontal, ImgPermute, ImgNotation, ImgPercussion,
    ImgFretboard, ImgKeyboard,
    ImgTrackPrev, ImgTrack1, ImgTrack2, ImgTrack3, ImgTrack4, ImgTrack5, ImgTrack6, ImgTrack7, ImgTrack8,
    ImgTrackNext,
    ImgHelp, ImgAbout,
    ImgLeftFinger0, ImgLeftFinger1, ImgLeftFinger2, ImgLeftFinger3, ImgLeftFinger4,
    ImgRightFinger0, ImgRightFinger1, ImgRightFinger2, ImgRightFinger3, ImgRightFinger4,
    TBImageCount
};

// Picture `index` of set 3 or 4 (16 x 16); a null icon for an index out of range.
QIcon ToolbarImage(int set, int index);

// Flag of a language: 0 English, 1 French, 2 German, 3 Spanish (ImageList_Drap); null beyond.
QIcon FlagImage(int index);
// A flag at a size of choice (the welcome window's buttons).
QPixmap FlagPixmap(int index, int width, int height);

// The status bar's bar-state glyphs by picture name ("Img_Mesure_Complete",
// "Img_Mesure_Incomplete", "Img_Mesure_Depassee"); null for any other name.
QPixmap BarStateGlyph(const char* imageName);
