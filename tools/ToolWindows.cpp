/*
 * Passes each of the song's tool calls on to the fretboard, keyboard or scales window when it was
 * handed over and still exists (a QPointer turns null once its widget is deleted), and the
 * fingering progress calls to one progress window.
 */
#include "tools/ToolWindows.h"

#include "tools/TFFretBoard.h"
#include "tools/TFKeyBoard.h"
#include "tools/TFScales.h"

#include <type_traits>

// The program's ToolServices: it answers every call itself.
static_assert(!std::is_abstract_v<TToolWindows>, "TToolWindows answers every call of ToolServices");

bool TToolWindows::FretBoardShown() const
{
    // Shown means handed over and its toolbar visible; every beat and refresh call checks this
    // first.
    return FretBoard && MainWindow().ToolbarVisible(QStringLiteral("TBToolbar_Fretboard"));
}

bool TToolWindows::KeyBoardShown() const
{
    return KeyBoard && MainWindow().ToolbarVisible(QStringLiteral("TBToolbar_Keyboard"));
}

void TToolWindows::UpdateFretBoardBeat()
{
    if (FretBoardShown())
        FretBoard->UpdateFretBoardBeat();
}

void TToolWindows::RefreshFretBoard()
{
    if (FretBoardShown())
        FretBoard->RefreshFretBoard();
}

void TToolWindows::ResetFretBoardForTrack()
{
    if (!FretBoardShown())
        return;
    FretBoard->ResetFretBoardForTrack();
    // The scale is put back on the reloaded neck before the final refresh draws it.
    if (Scales)
        Scales->ShowScaleOnViews();
    FretBoard->RefreshFretBoard();
}

void TToolWindows::UpdateKeyBoardBeat()
{
    if (KeyBoardShown())
        KeyBoard->UpdateKeyBoardBeat();
}

void TToolWindows::RefreshKeyBoard()
{
    if (KeyBoardShown())
        KeyBoard->RefreshKeyBoard();
}

void TToolWindows::ForgetShownCell()
{
    // Cleared on each view handed over, whether or not it is shown.
    if (FretBoard)
        FretBoard->Model.BarCell = nullptr;
    if (KeyBoard)
        KeyBoard->Model.BarCell = nullptr;
}

void TToolWindows::RelabelTonics()
{
    if (Scales)
        Scales->RelabelTonics();
}

void TToolWindows::ShowFingeringProgress(const QString& label)
{
    progress_.Show(label);
}

void TToolWindows::SetFingeringProgress(int position)
{
    progress_.Set(position);
}

void TToolWindows::CloseFingeringProgress()
{
    progress_.Close();
}
