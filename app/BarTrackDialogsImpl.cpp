/*
 * Runs each bar and track dialog of the main window. A dialog is built with the active window as
 * parent, preset from the caller's values and run through Run; only on an Accepted result are its
 * fields copied back into the caller's outputs. Run calls the handler installed with
 * SetBarDialogHandler if there is one, otherwise the dialog's own modal exec, so tests can answer
 * every dialog without showing it. The two new-track dialogs hand their values back however they
 * close.
 */
#include "app/BarTrackDialogsImpl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "app/TFChgtParam.h"
#include "app/TFListMarkers.h"
#include "app/TFMesureAllerA.h"
#include "app/TFMesureColler.h"
#include "app/TFMesureKeySignature.h"
#include "app/TFMesureMarker.h"
#include "app/TFMesureRenvoiFin.h"
#include "app/TFMesureRepet.h"
#include "app/TFMesureSignature.h"
#include "app/TFPartitionProprietes.h"
#include "app/TFPisteProprietes.h"
#include "app/TFText.h"
#include "midi/cMidi.h"
#include "model/cEffets.h"
#include "model/cPartition.h"
#include "app/TFMesureCopier.h"
#include "app/TFMesureCouper.h"
#include "app/TFPisteInserer.h"
#include "app/TFPisteProprietesBat.h"
#include "model/Globals.h"
#include "model/cPiste.h"

namespace {

BarDialogHandler& Handler()
{
    // A function-local static, so the handler exists before its first use and stays empty until
    // SetBarDialogHandler fills it.
    static BarDialogHandler handler;
    return handler;
}

QWidget* DialogParent()
{
    // This may be null when no window of the application is active, in which case the dialog has
    // no parent.
    return QApplication::activeWindow();
}

int Run(QDialog& dialog)
{
    // An empty handler tests false, so with none installed each dialog runs its own modal loop.
    return Handler() ? Handler()(dialog) : dialog.exec();
}

} // namespace

BarDialogHandler SetBarDialogHandler(BarDialogHandler handler)
{
    // Returns the previous handler so a test can put it back; installing an empty function brings
    // back the modal runs.
    return std::exchange(Handler(), std::move(handler));
}

TBarTrackDialogs& MainBarTrackDialogs()
{
    // Created on the first call and shared by every later caller.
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
    // ClearMode is set before ApplyLanguage and Preset are called, so both run with the mode
    // already chosen.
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
    // Item 1 of the type list picks a percussion track and any other index picks an instrument
    // track; the position is passed on as the list's index.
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
    // Cancel is switched off because the caller always receives a name and a colour from this
    // dialog.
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
        // The dialog holds the track through EditedTrack, so when it is not accepted the colour is
        // put back from the saved copy, undoing any change made while it was open.
        track.Colour = oldColour;
        return false;
    }
    name = dialog.TrackName();
    colour = dialog.Couleur->Selected();
    return true;
}

namespace {

// The lines of the instrument-name list of the port of the song's cursor track.
QStringList CursorPortInstruments(const cPartition& song)
{
    const cPiste* track = song.CursorTrack();
    const cMidi* engine = MidiEngine.get();
    // Returns no names when there is no cursor track or MIDI engine, or when the port lies outside
    // 1..PortCount. PortConfig is indexed by the port number itself.
    if (!track || !engine || track->Port < 1 || track->Port > cMidi::PortCount)
        return {};
    return engine->PortConfig[std::size_t(track->Port)].Patch.Lines;
}

} // namespace

void TBarTrackDialogs::RunNewInstrumentTrackDialog(TNewTrackValues& values)
{
    // Without a current song the dialog is not shown, and values stay as the caller gave them.
    if (!CurrentSong)
        return;
    TFPisteProprietes dialog(*CurrentSong, DialogParent());
    dialog.EditedTrack = nullptr;
    dialog.IsPercussion = false;
    dialog.IsNewTrack = true;
    dialog.Preset(values);
    // Six strings with the first six-string preset, red.
    dialog.ChangesEnabled = true;
    {
        // The blocker keeps the combo box from signalling this index change; StringCountChanged is
        // then called once by hand, after ChangesEnabled has been set.
        const QSignalBlocker block(dialog.NbCordes);
        dialog.NbCordes->setCurrentIndex(2);
    }
    dialog.StringCountChanged();
    dialog.NbFrets->setText(QStringLiteral("24"));
    dialog.Capo->setText(QStringLiteral("0"));
    dialog.BT_Annuler->setEnabled(false);
    Run(dialog);
    // The track does not exist yet: its values are taken however the dialog was closed.
    dialog.Read(values);
}

bool TBarTrackDialogs::RunEditInstrumentTrackDialog(cPiste& track, TNewTrackValues& values)
{
    if (!CurrentSong)
        return false;
    TFPisteProprietes dialog(*CurrentSong, DialogParent());
    dialog.EditedTrack = &track;
    dialog.IsNewTrack = false;
    dialog.Preset(values);
    // When the dialog is cancelled, values keep the contents they were preset from.
    if (Run(dialog) != QDialog::Accepted)
        return false;
    dialog.Read(values);
    return true;
}

bool TBarTrackDialogs::RunTimeSignatureDialog(int, TTimeSignatureValues& values)
{
    TFMesureSignature dialog(DialogParent());
    dialog.Preset(values.Numerator, values.Denominator);
    // values serves as both the preset and the result, and its fields are overwritten only on
    // Accepted.
    dialog.ApplyAll->setChecked(values.UntilEnd);
    if (Run(dialog) != QDialog::Accepted)
        return false;
    values.Numerator = dialog.Numerator();
    values.Denominator = dialog.Denominator();
    values.UntilEnd = dialog.ApplyAll->isChecked();
    return true;
}

bool TBarTrackDialogs::RunKeySignatureDialog(int, TKeySignatureValues& values)
{
    TFMesureKeySignature dialog(DialogParent());
    // BassClef is set before Preset, so the preset runs with the clef already known.
    dialog.BassClef = values.BassClef;
    dialog.Preset(values.Key, values.Minor, values.UntilEnd);
    if (Run(dialog) != QDialog::Accepted)
        return false;
    values.Key = dialog.Key();
    values.Minor = dialog.Minor();
    values.UntilEnd = dialog.ApplyAll->isChecked();
    return true;
}

bool TBarTrackDialogs::RunRepeatCloseDialog(int& count)
{
    TFMesureRenvoiFin dialog(DialogParent());
    if (Run(dialog) != QDialog::Accepted)
        return false;
    count = dialog.Count();
    return true;
}

bool TBarTrackDialogs::RunAlternateEndingDialog(int firstPass, int& lastPass)
{
    TFMesureRepet dialog(DialogParent());
    dialog.Preset(firstPass);
    if (Run(dialog) != QDialog::Accepted)
        return false;
    lastPass = dialog.LastPass();
    return true;
}

bool TBarTrackDialogs::RunSongInformationDialog(cPartition& song, TSongInfoValues& values)
{
    TFPartitionProprietes dialog(song, DialogParent());
    dialog.Preset(values);
    if (Run(dialog) != QDialog::Accepted)
        return false;
    dialog.Read(values);
    return true;
}

bool TBarTrackDialogs::RunTextDialog(QString& text)
{
    TFText dialog(DialogParent());
    dialog.Ed_Text->setText(text);
    if (Run(dialog) != QDialog::Accepted)
        return false;
    text = dialog.Ed_Text->text();
    return true;
}

bool TBarTrackDialogs::RunMarkerDialog(TMarkerValues& values)
{
    TFMesureMarker dialog(DialogParent());
    dialog.Preset(values);
    if (Run(dialog) != QDialog::Accepted)
        return false;
    dialog.Read(values);
    return true;
}

bool TBarTrackDialogs::RunMixChangeDialog(cPartition& song, std::unique_ptr<cTableMixEvent>& built)
{
    TFChgtParam dialog(song, DialogParent());
    // The cursor track's instrument names are handed over before the dialog runs; the list is
    // empty when CursorPortInstruments finds no port.
    dialog.InstrumentNames = CursorPortInstruments(song);
    if (Run(dialog) != QDialog::Accepted)
        return false;
    // built is replaced only on OK, and assigning the new pointer releases whatever built held
    // before.
    built = dialog.BuildMixTableEvent();
    return true;
}

int RunGoToBarDialog(int current, int barCount)
{
    TFMesureAllerA dialog(DialogParent());
    dialog.Preset(current, barCount);
    if (Run(dialog) != QDialog::Accepted)
        return 0;
    return dialog.Bar();
}

void RunMarkersList(cPartition& song)
{
    TFListMarkers dialog(song, DialogParent());
    // Marker dialogs opened from the list also go through Run, so an installed handler answers
    // them too; the list's own result is not used.
    dialog.MarkerDialogRunner = [](TFMesureMarker& marker) { return Run(marker); };
    Run(dialog);
}
