#pragma once
// The Edit menu's undo and bar-clipboard actions of the main window, apart from the window:
// undo, redo, cut, copy and paste on CurrentSong and UndoHistory.

namespace EditActions {

// Edition_Annuler and Edition_Retablir: a step back or forward when there is one.
void Undo();
void Redo();
// Edition_Couper, Edition_Copier, Edition_Coller: the bar commands while nothing plays.
void Cut();
void Copy();
void Paste();

} // namespace EditActions
