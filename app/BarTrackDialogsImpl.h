#pragma once
// The bar and track commands' dialogs as the main window runs them (model/BarTrackDialogs.h):
// the cut, copy and clear, paste, add-track and percussion-track dialogs, each created,
// preset, shown modally and read after it closes. Tests install a handler that plays each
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
};

TBarTrackDialogs& MainBarTrackDialogs();

// Plays a dialog in place of its modal run and returns the dialog's result (QDialog::Accepted
// for OK or Yes). Returns the handler it replaces.
using BarDialogHandler = std::function<int(QDialog&)>;
BarDialogHandler SetBarDialogHandler(BarDialogHandler handler);
