#include "app/BarTrackDialogsImpl.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "app/TFMesureColler.h"
#include "app/TFMesureCopier.h"
#include "app/TFMesureCouper.h"
#include "app/TFPisteInserer.h"
#include "app/TFPisteProprietesBat.h"
#include "model/cPiste.h"

namespace {

BarDialogHandler& Handler()
{
    static BarDialogHandler handler;
    return handler;
}

QWidget* DialogParent()
{
    return QApplication::activeWindow();
}

int Run(QDialog& dialog)
{
    return Handler() ? Handler()(dialog) : dialog.exec();
}

} // namespace

BarDialogHandler SetBarDialogHandler(BarDialogHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

TBarTrackDialogs& MainBarTrackDialogs()
{
    static TBarTrackDialogs dialogs;
    return dialogs;
}

bool TBarTrackDialogs::RunCutDialog(int current, int barCount, int& first, int& last)
{
    TFMesureCouper dialog(DialogParent());
    dialog.Preset(current, barCount);
    if (Run(dialog) != QDialog::Accepted)
        return false;
    first = dialog.FirstBar();
    last = dialog.LastBar();
    return true;
}

bool TBarTrackDialogs::RunCopyDialog(bool clearMode, int current, int barCount, int& first, int& last,
                                     bool& currentTrackOnly)
{
    TFMesureCopier dialog(DialogParent());
    dialog.ClearMode = clearMode;
    dialog.ApplyLanguage();
    dialog.Preset(current, barCount);
    if (Run(dialog) != QDialog::Accepted)
        return false;
    first = dialog.FirstBar();
    last = dialog.LastBar();
    currentTrackOnly = dialog.CurrentTrackOnly();
    return true;
}

bool TBarTrackDialogs::RunPasteDialog(const TPasteRequest& request, int& count, int& mode)
{
    TFMesureColler dialog(DialogParent());
    dialog.Preset(request);
    if (Run(dialog) != QDialog::Accepted)
        return false;
    count = dialog.Count();
    mode = dialog.Mode();
    return true;
}

bool TBarTrackDialogs::RunInsertTrackDialog(int& type, int& position)
{
    TFPisteInserer dialog(DialogParent());
    if (Run(dialog) != QDialog::Accepted)
        return false;
    type = dialog.TypeI->ItemIndex() == 1 ? NT_Percussion : NT_Instrument;
    position = dialog.Position->ItemIndex();
    return true;
}

void TBarTrackDialogs::RunNewPercussionTrackDialog(QString& name, uint32_t& colour)
{
    TFPisteProprietesBat dialog(DialogParent());
    dialog.EditedTrack = nullptr;
    dialog.IsPercussion = true;
    dialog.Name->setText(name);
    dialog.Couleur->SetSelected(colour);
    dialog.BT_Annuler->setEnabled(false);
    Run(dialog);
    // The track does not exist yet: its values are taken however the dialog was closed.
    name = dialog.TrackName();
    colour = dialog.Couleur->Selected();
}

bool TBarTrackDialogs::RunEditPercussionTrackDialog(cPiste& track, QString& name, uint32_t& colour)
{
    const uint32_t oldColour = track.Colour;
    TFPisteProprietesBat dialog(DialogParent());
    dialog.EditedTrack = &track;
    dialog.Name->setText(track.Name);
    dialog.Couleur->SetSelected(track.Colour);
    if (Run(dialog) != QDialog::Accepted) {
        track.Colour = oldColour;
        return false;
    }
    name = dialog.TrackName();
    colour = dialog.Couleur->Selected();
    return true;
}
