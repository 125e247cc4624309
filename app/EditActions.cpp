/*
 * Each Edit command first checks that its target exists: undo and redo also need a step to take,
 * and the three bar commands do nothing while Midi() reports playback.
 */
#include "app/EditActions.h"

#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"

namespace EditActions {

void Undo()
{
    if (UndoHistory && UndoHistory->CanUndo())
        UndoHistory->Undo();
}

void Redo()
{
    if (UndoHistory && UndoHistory->CanRedo())
        UndoHistory->Redo();
}

void Cut()
{
    // Cut, copy and paste share the same guard, so a shortcut pressed during playback is ignored
    // rather than queued.
    if (CurrentSong && !Midi().Playing())
        CurrentSong->CutBars();
}

void Copy()
{
    if (CurrentSong && !Midi().Playing())
        CurrentSong->CopyBars();
}

void Paste()
{
    if (CurrentSong && !Midi().Playing())
        CurrentSong->PasteBars();
}

} // namespace EditActions
