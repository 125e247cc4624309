/*
 * Runs each Tools dialog modally with the active window as parent, frees it on return, and copies
 * its values out only when it is accepted; ProgramToolDialogs holds the one instance the program
 * uses.
 */
#include "tools/ToolDialogsImpl.h"

#include <QApplication>
#include <memory>

#include "model/cPartition.h"
#include "tools/TFAssistantDoigte.h"
#include "tools/TFAssistantDynamic.h"
#include "tools/TFAssistantLetRing.h"
#include "tools/TFAssistantPalmMute.h"
#include "tools/TFSpeedTrainer.h"
#include "tools/TFTransposition.h"

TToolDialogs& ProgramToolDialogs()
{
    // A function-local static: built on the first call and kept until the program ends.
    static TToolDialogs dialogs;
    return dialogs;
}

bool TToolDialogs::RunTransposeDialog(int& semitones, bool& allTracks)
{
    TFTransposition dialog(QApplication::activeWindow());
    // On cancel the output arguments keep their values.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    semitones = dialog.Semitones();
    allTracks = dialog.AllTracks();
    return true;
}

bool TToolDialogs::RunFingeringDialog(const cPartition& song, int& first, int& last)
{
    TFAssistantDoigte dialog(QApplication::activeWindow());
    dialog.SetSong(&song);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    first = dialog.FirstBar();
    last = dialog.LastBar();
    return true;
}

bool TToolDialogs::RunStringAssistant(int kind, cPartition& song)
{
    std::unique_ptr<TStringAssistantFrame> dialog;
    // Any kind other than let-ring or palm-mute opens the dynamics assistant.
    if (kind == SA_LetRing)
        dialog = std::make_unique<TFAssistantLetRing>(QApplication::activeWindow());
    else if (kind == SA_PalmMute)
        dialog = std::make_unique<TFAssistantPalmMute>(QApplication::activeWindow());
    else
        dialog = std::make_unique<TFAssistantDynamic>(QApplication::activeWindow());
    dialog->SetSong(&song);
    // The assistant writes into the song itself on OK; only acceptance is reported here.
    return dialog->exec() == QDialog::Accepted;
}

bool TToolDialogs::RunSpeedTrainerDialog(const cPartition& song, bool preset, TSpeedTrainerValues& values)
{
    TFSpeedTrainer dialog(QApplication::activeWindow());
    dialog.SetSong(&song);
    // With preset the dialog starts from the given values; values changes only on accept.
    if (preset)
        dialog.Preset(values);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.Values();
    return true;
}
