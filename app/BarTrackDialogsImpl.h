#pragma once
// The bar and track commands' dialogs as the main window runs them (model/BarTrackDialogs.h):
// the cut, copy and clear, paste, add-track and track properties dialogs, the bar property,
// song information, text, marker and mix-change dialogs, each created, preset, shown modally
// and read after it closes. Tests install a handler that plays each
// dialog instead of showing it modally.

#include <QDialog>
#include <functional>

#include "model/BarTrackDialogs.h"

class TBarTrackDialogs : public BarTrackDialogs {
public:
    bool RunCutDialog(int current, int barCount, int& first, int& last) override;
    bool RunCopyDialog(bool clearMode, int current, int barCount, int& first, int& last,
                       bool& currentTrackOnly) override;
    bool RunPasteDialog(const TPasteRequest& request, int& count, int& mode) override;
    bool RunInsertTrackDialog(int& type, int& position) override;
    void RunNewPercussionTrackDialog(QString& name, uint32_t& colour) override;
    bool RunEditPercussionTrackDialog(cPiste& track, QString& name, uint32_t& colour) override;
    void RunNewInstrumentTrackDialog(TNewTrackValues& values) override;
    bool RunEditInstrumentTrackDialog(cPiste& track, TNewTrackValues& values) override;
    bool RunTimeSignatureDialog(int barCount, TTimeSignatureValues& values) override;
    bool RunKeySignatureDialog(int barCount, TKeySignatureValues& values) override;
    bool RunRepeatCloseDialog(int& count) override;
    bool RunAlternateEndingDialog(int firstPass, int& lastPass) override;
    bool RunSongInformationDialog(cPartition& song, TSongInfoValues& values) override;
    bool RunTextDialog(QString& text) override;
    bool RunMarkerDialog(TMarkerValues& values) override;
    bool RunMixChangeDialog(cPartition& song, std::unique_ptr<cTableMixEvent>& built) override;
};

// The go-to-bar dialog preset with the bar, limited to the bar count: the bar chosen, 0 when
// cancelled.
int RunGoToBarDialog(int current, int barCount);

// The markers list over the song, shown modally.
void RunMarkersList(cPartition& song);

TBarTrackDialogs& MainBarTrackDialogs();

// Plays a dialog in place of its modal run and returns the dialog's result (QDialog::Accepted
// for OK or Yes). Returns the handler it replaces.
using BarDialogHandler = std::function<int(QDialog&)>;
BarDialogHandler SetBarDialogHandler(BarDialogHandler handler);
