#pragma once
// The undo history: whole-song snapshots of the current song taken after each edit, so that
// the user can step back and forward through the last edits. Slot 1 holds the newest snapshot;
// at most five are kept, which gives four steps back. The state shown is always slot
// Undone() + 1; the slots before it are the redo states.

#include <array>
#include <memory>

class cPartition;

class cUndoRedo {
public:
    static constexpr int MaxSnapshots = 5;

    cUndoRedo();
    ~cUndoRedo();
    cUndoRedo(const cUndoRedo&) = delete;
    cUndoRedo& operator=(const cUndoRedo&) = delete;

    // Frees every snapshot.
    void Clear();

    // Records the current song as the newest state, dropping the redo states and, beyond five
    // snapshots, the oldest one. Without force nothing is recorded while the NoUndoRedo
    // setting is on (force is for a song just created or opened).
    void PushSnapshot(bool force);

    // Keeps the current song's cursor numbers with the state shown, so that undoing the coming
    // edit puts the cursor back where the edit began.
    void StoreCursor();

    // One step back / forward; nothing when there is no such step. Mixer settings made since
    // the state shown stay (KeepMixerSettings).
    void Undo();
    void Redo();

    // The mixer's settings are no edits and no undo step: the values of the channel table
    // (instrument, volume, pan and the four effects) and the tracks' solo and mute flags in
    // which the current song differs from the state shown are written into every snapshot, so
    // that undo and redo leave them as the mixer set them. The mixer calls it after each of its
    // changes; Undo and Redo call it first. A track's flags go to the snapshots whose track of
    // that number bears the same name.
    void KeepMixerSettings();

    int Count() const { return count; }
    int Undone() const { return undone; }
    bool CanUndo() const { return count - undone > 1; }
    bool CanRedo() const { return undone > 0; }

    // Snapshot i (1 = newest), nullptr beyond the count.
    const cPartition* Snapshot(int i) const;

private:
    std::array<std::unique_ptr<cPartition>, MaxSnapshots> snapshots;
    int count = 0;
    int undone = 0;

    void Restore(int slot);
    void UpdateActionStates() const;
};

// The program's one undo history, created and freed with the main window.
extern std::unique_ptr<cUndoRedo> UndoHistory;
