#pragma once
// The main window's services as the song model, the settings and the MIDI engine call them
// (model/Services.h): they reach the main window while it exists; before it is created only
// the first-run language chooser has something to do, and after it is gone nothing does.

#include "model/Services.h"

class TMainWindowServices : public MainWindowServices {
public:
    void SetSaveEnabled(bool enabled) override;
    void SetUndoEnabled(bool enabled) override;
    void SetRedoEnabled(bool enabled) override;
    void SetTempoCaption(const QString& caption) override;
    void SetStatusTitle(const QString& text) override;
    void SetWindowTitle(const QString& title) override;
    void ExecuteStop() override;
    bool DynamicAccordChecked() const override;
    QString ChooseFirstLanguage(const QStringList& languageNames) override;
    int SizePanelVWidth() const override;
    int SizePanelHHeight() const override;
    bool ToolbarVisible(const QString& toolbar) const override;
    void SetActionChecked(const QString& action, bool checked) override;
    void UpdatePercussionAssistant() override;
    void SetBusyCursor(bool busy) override;
    void RecentFilesChanged() override;
    bool ExportBmpWindowOpen() const override;
    void ShowPlaybackButtons(bool playing, const QString& playAction) override;
    void ProcessPendingMessages() override;
    void SetPlaybackTimers(bool midiTimer, bool displayTimer) override;
    void FinishWaveExport() override;
    void ShowStatusNotice(const QString& text) override;
    void SetMixerCanChangePort(bool allowed) override;
    void SetMarkerMenus(const QStringList& goTo, const QStringList& playFrom, bool hasMarkers) override;
    bool BrowserMode() const override;
    bool OpenPreferencesPrintTab() override;
    int BrowserJumpAfter() const override;
    bool BrowserFileListVisible() const override;
    void BrowserSelectNextFile() override;
    void ShowHelpTopic(int helpContext) override;
    void UpdateActionStates() override;
    void UpdateStatusBar() override;
    void RefreshOrchestreGrid() override;
    void RepaintOrchestreHeader() override;
    void RefreshOrchestreGridRow(cPiste* track, int trackNo, bool keepVisible) override;
    void SetEditingEnabled(bool enabled) override;
    bool AskSaveChanges() override;
    QString PlayButtonAction() const override;
    int AskGoToBar(int current, int barCount) override;
};
