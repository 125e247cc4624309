/*
 * Gives the chord dialog's buttons one 1-based view over three global lists. ChordLibrary is an
 * array of owned pointers used from slot 1 up to ChordLibraryCount, while PrintChords and
 * UsedChords are vectors indexed from 0. ChordListAccess hides that difference. The *ChordInList
 * functions check the selection and name, call into the access, and report what the dialog should
 * do through ChordListStep. Deleting takes two calls: CheckChordDelete asks for confirmation, and
 * DeleteChordFromList repeats the check and then removes.
 */
#include "tools/ChordLists.h"

#include "model/Globals.h"
#include "settings/ChordLibrary.h"

#include <algorithm>
#include <utility>

int ChordListAccess::Count() const
{
    switch (kind_) {
    // Clamped so a bad count never reaches past the library array.
    case CL_Library: return std::clamp<int>(ChordLibraryCount, 0, MaxChordLibrary);
    case CL_Print: return int(PrintChords.size());
    case CL_Used: return int(UsedChords.size());
    }
    return 0;
}

int ChordListAccess::Capacity() const
{
    switch (kind_) {
    case CL_Library: return MaxChordLibrary;
    case CL_Print: return MaxPrintChords;
    case CL_Used: return MaxUsedChords;
    }
    return 0;
}

const TDiagramme& ChordListAccess::At(int i) const
{
    // Out-of-range indexes and empty library slots return this shared default record instead of
    // failing.
    static const TDiagramme none;
    if (i < 1 || i > Count())
        return none;
    switch (kind_) {
    case CL_Library: return ChordLibrary[size_t(i)] ? *ChordLibrary[size_t(i)] : none;
    case CL_Print: return PrintChords[size_t(i - 1)];
    case CL_Used: return UsedChords[size_t(i - 1)];
    }
    return none;
}

void ChordListAccess::Append(const TDiagramme& record)
{
    // A full list ignores the append silently, so callers check capacity first if they need to
    // tell the cases apart.
    if (Count() >= Capacity())
        return;
    switch (kind_) {
    case CL_Library:
        // Slot Count+1 is the first free one because library slot 0 is unused.
        ChordLibrary[size_t(ChordLibraryCount + 1)] = std::make_unique<TDiagramme>(record);
        ++ChordLibraryCount;
        break;
    case CL_Print: PrintChords.push_back(record); break;
    case CL_Used: UsedChords.push_back(record); break;
    }
}

void ChordListAccess::Replace(int i, const TDiagramme& record)
{
    if (i < 1 || i > Count())
        return;
    switch (kind_) {
    case CL_Library: ChordLibrary[size_t(i)] = std::make_unique<TDiagramme>(record); break;
    case CL_Print: PrintChords[size_t(i - 1)] = record; break;
    case CL_Used: UsedChords[size_t(i - 1)] = record; break;
    }
}

void ChordListAccess::Remove(int i)
{
    const int n = Count();
    if (i < 1 || i > n)
        return;
    switch (kind_) {
    case CL_Library:
        // Pointers move down one slot to close the gap, then the old last slot is reset so it owns
        // nothing.
        for (int k = i; k < n; ++k)
            ChordLibrary[size_t(k)] = std::move(ChordLibrary[size_t(k + 1)]);
        ChordLibrary[size_t(n)].reset();
        --ChordLibraryCount;
        break;
    case CL_Print: PrintChords.erase(PrintChords.begin() + (i - 1)); break;
    case CL_Used: UsedChords.erase(UsedChords.begin() + (i - 1)); break;
    }
}

void ChordListAccess::Swap(int i, int j)
{
    const int n = Count();
    if (i < 1 || i > n || j < 1 || j > n)
        return;
    switch (kind_) {
    case CL_Library: std::swap(ChordLibrary[size_t(i)], ChordLibrary[size_t(j)]); break;
    case CL_Print: std::swap(PrintChords[size_t(i - 1)], PrintChords[size_t(j - 1)]); break;
    case CL_Used: std::swap(UsedChords[size_t(i - 1)], UsedChords[size_t(j - 1)]); break;
    }
}

ChordListStep AddChordToList(ChordListAccess list, const TDiagramme& record)
{
    ChordListStep step;
    // A full list returns a default step: no change and no error key, so the dialog shows nothing.
    // Capacity is checked before the name.
    if (list.Count() >= list.Capacity())
        return step;
    if (record.Name.isEmpty()) {
        step.ErrorKey = QStringLiteral("Accord-DonnerUnNom");
        return step;
    }
    list.Append(record);
    step.Changed = true;
    step.Selection = list.Count();
    return step;
}

ChordListStep CheckChordDelete(ChordListAccess list, int selected)
{
    ChordListStep step;
    step.Selection = selected;
    // An empty list is not an error; the given selection passes through unchanged.
    if (list.Count() == 0)
        return step;
    if (selected < 1 || selected > list.Count()) {
        step.ErrorKey = QStringLiteral("Accord-SelectionnerSuppr");
        step.Selection = 0;
        return step;
    }
    step.AskConfirmation = true;
    return step;
}

ChordListStep DeleteChordFromList(ChordListAccess list, int selected)
{
    ChordListStep step = CheckChordDelete(list, selected);
    if (!step.AskConfirmation)
        return step;
    step.AskConfirmation = false;
    list.Remove(selected);
    step.Changed = true;
    // Example: deleting entry 5 of 5 selects 4, and deleting the only entry selects 0.
    step.Selection = std::min(selected, list.Count());
    return step;
}

ChordListStep UpdateChordInList(ChordListAccess list, int selected, const TDiagramme& record)
{
    ChordListStep step;
    step.Selection = selected;
    if (list.Count() == 0)
        return step;
    if (selected < 1 || selected > list.Count()) {
        step.ErrorKey = QStringLiteral("Accord-SelectionnerRempl");
        step.Selection = 0;
        return step;
    }
    if (record.Name.isEmpty()) {
        step.ErrorKey = QStringLiteral("Accord-DonnerUnNom");
        return step;
    }
    list.Replace(selected, record);
    step.Changed = true;
    return step;
}

ChordListStep MoveChordInList(ChordListAccess list, int selected, int direction)
{
    ChordListStep step;
    step.Selection = selected;
    const int n = list.Count();
    if (n == 0)
        return step;
    if (selected < 1 || selected > n) {
        step.ErrorKey = QStringLiteral("Accord-SelectionnerDepl");
        step.Selection = 0;
        return step;
    }
    // Any direction that is not negative, including 0, moves down.
    const int other = selected + (direction < 0 ? -1 : 1);
    // Moving past either end returns the step unchanged, with no error.
    if (other < 1 || other > n)
        return step;
    list.Swap(selected, other);
    step.Changed = true;
    step.Selection = other;
    return step;
}

bool SameUsedChord(const TDiagramme& a, const TDiagramme& b)
{
    if (a.Name != b.Name || a.Sharps != b.Sharps || a.Root != b.Root)
        return false;
    // A root of 12 skips the type and alteration fields; name, spelling, root, base fret and frets
    // are still compared.
    if (a.Root != 12) {
        if (a.Type != b.Type || a.Extension != b.Extension || a.Bass != b.Bass || a.MinusPlus != b.MinusPlus
            || a.Add != b.Add || a.Fifth != b.Fifth || a.Ninth != b.Ninth || a.Eleventh != b.Eleventh
            || a.DegreeFlags != b.DegreeFlags)
            return false;
    }
    return a.BaseFret == b.BaseFret && a.Frets == b.Frets;
}

bool AddUsedChord(const TDiagramme& record)
{
    // The duplicate check runs before the capacity check, and both cases return false.
    if (std::any_of(UsedChords.begin(), UsedChords.end(),
                    [&record](const TDiagramme& d) { return SameUsedChord(d, record); }))
        return false;
    if (int(UsedChords.size()) >= MaxUsedChords)
        return false;
    UsedChords.push_back(record);
    return true;
}
