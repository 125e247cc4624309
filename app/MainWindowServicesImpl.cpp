#include "app/MainWindowServicesImpl.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolButton>

#include "app/HelpWindow.h"
#include "app/MainForm.h"
#include "app/ProgramBlock.h"
#include "app/MainFormPanels.h"
#include "app/WelcomeWindow.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "app/ActionStates.h"
#include "render/OrchestreGrid.h"
#include "settings/TextLookup.h"

namespace {

QAction* FormAction(const char* name)
{
    return MainForm ? MainForm->Action(QString::fromLatin1(name)) : nullptr;
}

} // namespace

void TMainWindowServices::SetSaveEnabled(bool enabled)
{
    if (QAction* a = FormAction("Fichier_Enregistrer"))
        a->setEnabled(enabled);
}

void TMainWindowServices::SetUndoEnabled(bool enabled)
{
    if (QAction* a = FormAction("Edition_Annuler"))
        a->setEnabled(enabled);
}

void TMainWindowServices::SetRedoEnabled(bool enabled)
{
    if (QAction* a = FormAction("Edition_Retablir"))
        a->setEnabled(enabled);
}

void TMainWindowServices::SetTempoCaption(const QString& caption)
{
    if (QAction* a = FormAction("Tempo_Tempo"))
        a->setText(caption);
}

void TMainWindowServices::SetStatusTitle(const QString& text)
{
    if (MainForm)
        MainForm->SetStatusTitle(text);
}

void TMainWindowServices::SetWindowTitle(const QString& title)
{
    if (MainForm)
        MainForm->SetTitle(title);
}

void TMainWindowServices::ExecuteStop()
{
    if (MainForm)
        MainForm->ExecuteStop();
}

bool TMainWindowServices::DynamicAccordChecked() const
{
    const QAction* a = FormAction("Dynamic_Accord");
    return a && a->isChecked();
}

QString TMainWindowServices::ChooseFirstLanguage(const QStringList& languageNames)
{
    TFWelcome welcome(languageNames);
    welcome.exec();
    return welcome.ChosenLanguage();
}

int TMainWindowServices::SizePanelVWidth() const
{
    return MainForm ? MainForm->MixerPanelWidth() : 0;
}

int TMainWindowServices::SizePanelHHeight() const
{
    return MainForm ? MainForm->BottomAreaHeight() : 0;
}

bool TMainWindowServices::ToolbarVisible(const QString& toolbar) const
{
    return MainForm && MainForm->ToolbarShown(toolbar);
}

void TMainWindowServices::SetActionChecked(const QString& action, bool checked)
{
    if (QAction* a = MainForm ? MainForm->Action(action) : nullptr)
        a->setChecked(checked);
}

void TMainWindowServices::UpdatePercussionAssistant()
{
    if (MainForm)
        MainForm->UpdatePercussionAssistant();
}

void TMainWindowServices::SetBusyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TMainWindowServices::RecentFilesChanged()
{
    if (MainForm)
        MainForm->RebuildRecentFiles();
}

bool TMainWindowServices::ExportBmpWindowOpen() const
{
    return MainForm && MainForm->BitmapExportWindow;
}

void TMainWindowServices::ShowPlaybackButtons(bool playing, const QString& playAction)
{
    if (!MainForm)
        return;
    QToolButton* play = MainForm->Button(QStringLiteral("TBS_BTLecture"));
    QToolButton* back = MainForm->Button(QStringLiteral("TBI_BTLecture_PasAPas_Ar"));
    QToolButton* forward = MainForm->Button(QStringLiteral("TBI_BTLecture_PasAPas_Av"));
    auto show = [](QToolButton* button, QAction* action) {
        if (button && action)
            button->setDefaultAction(action);
    };
    if (playing) {
        show(play, MainForm->Action(QStringLiteral("Lecture_Stop")));
        show(back, MainForm->Action(QStringLiteral("Lecture_RetourRapide")));
        show(forward, MainForm->Action(QStringLiteral("Lecture_AvanceRapide")));
    } else {
        show(play, MainForm->Action(playAction));
        show(back, MainForm->Action(QStringLiteral("Lecture_PasAPas_Ar")));
        show(forward, MainForm->Action(QStringLiteral("Lecture_PasAPas_Av")));
    }
}

void TMainWindowServices::ProcessPendingMessages()
{
    QApplication::processEvents();
}

void TMainWindowServices::SetPlaybackTimers(bool midiTimer, bool displayTimer)
{
    if (MainForm)
        MainForm->SetPlaybackTimers(midiTimer, displayTimer);
}

void TMainWindowServices::FinishWaveExport()
{
    // The WAVE export records nothing in this build: nothing runs that could end here.
    if (MainForm)
        MainForm->WaveExportRunning = 0;
}

void TMainWindowServices::SetMarkerMenus(const QStringList& goTo, const QStringList& playFrom, bool hasMarkers)
{
    if (MainForm)
        MainForm->SetMarkerMenus(goTo, playFrom, hasMarkers);
}

bool TMainWindowServices::BrowserMode() const
{
    return ::BrowserMode;
}

void TMainWindowServices::ShowHelpTopic(int helpContext)
{
    ::ShowHelpTopic(helpContext, MainForm);
}

void TMainWindowServices::UpdateActionStates()
{
    if (MainForm)
        MainForm->RefreshActionStates();
}

void TMainWindowServices::UpdateStatusBar()
{
    if (MainForm)
        MainForm->RefreshStatusBar();
}

void TMainWindowServices::RefreshOrchestreGrid()
{
    if (MainForm)
        MainForm->RefreshGrid();
}

void TMainWindowServices::RepaintOrchestreHeader()
{
    if (MainForm && MainForm->GridHeaderPaintBox())
        MainForm->GridHeaderPaintBox()->update();
}

void TMainWindowServices::RefreshOrchestreGridRow(cPiste* track, int trackNo, bool keepVisible)
{
    if (MainForm && MainForm->Grid())
        MainForm->Grid()->RefreshOrchestreGrid(track, trackNo, keepVisible);
}

void TMainWindowServices::SetEditingEnabled(bool enabled)
{
    if (MainForm && CurrentSong)
        ::SetEditingEnabled(*MainForm, *CurrentSong, enabled);
}

// --- file dialogs ---

QStringList QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        const int paren = text.indexOf(QLatin1Char('('));
        if (paren >= 0)
            text = text.left(paren).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << text + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

void TSongFileDialogs::SetOpenDialogFolder(const QString& folder)
{
    OpenFolder = folder;
}

bool TSongFileDialogs::RunSaveDialog(const QString& presetName, QString& chosen)
{
    QFileDialog dialog(MainForm);
    dialog.setObjectName(QStringLiteral("SaveDialog_LBT"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // A name typed without an extension takes that of the song-file filter, so a song saved
    // in the current format never reopens as an old-format file.
    dialog.setDefaultSuffix(QStringLiteral("lb4"));
    if (MainForm) {
        const QStringList filters = QtNameFilters(MainForm->DialogFilter(QStringLiteral("SaveDialog_LBT")));
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
    }
    if (!presetName.isEmpty())
        dialog.selectFile(presetName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = dialog.selectedFiles().first();
    return true;
}

bool TSongFileDialogs::RunOpenDialog(QString& chosen)
{
    QFileDialog dialog(MainForm);
    dialog.setObjectName(QStringLiteral("OpenDialog_LBT"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!OpenFolder.isEmpty())
        dialog.setDirectory(OpenFolder);
    if (MainForm) {
        const QStringList filters = QtNameFilters(MainForm->DialogFilter(QStringLiteral("OpenDialog_LBT")));
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = dialog.selectedFiles().first();
    OpenFolder = QFileInfo(chosen).absolutePath();
    return true;
}

TSongFileDialogs& MainFileDialogs()
{
    static TSongFileDialogs dialogs;
    return dialogs;
}
