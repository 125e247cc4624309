/*
 * Connects the main window to the song's WAVE and bitmap exports and opens the song browser. Two
 * small host classes adapt the export modules' dialog interfaces to Qt save dialogs whose filter
 * texts come from the language file, and both share one remembered export folder through
 * RunExportSaveDialog. The bitmap window sets the form's BitmapExportWindow and the score area's
 * ExportTarget while it is open, clears them afterwards and then forces a repaint. The WAVE steps
 * build a WaveExportContext from the form's recorder, its running flag, the current song and the
 * MIDI engine. InstallMainFormExportActions wires the three File actions once per window, guarded
 * by a property.
 */
#include "app/MainFormExports.h"

#include <QAction>
#include <QToolButton>

#include "app/BitmapExport.h"
#include "app/MainForm.h"
#include "app/MainFormPanels.h"
#include "app/TFExportBMP.h"
#include "app/MainFormFileActions.h"
#include "app/MainFormFileDialogs.h"
#include "app/ProgramBlock.h"
#include "app/TFBrowser.h"
#include "app/TFExportWAVE.h"
#include "app/WavRecComponent.h"
#include "app/WaveExport.h"
#include "midi/cMidi.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "platform/BuildVariant.h"
#include "platform/WaveRecorder.h"
#include "settings/cConfig.h"
#include "render/cAffichage.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

namespace {

// The folder the export dialogs were last in.
QString& LastExportFolder()
{
    // Function-local static: a single folder for the WAVE and bitmap save dialogs for the whole
    // run, kept apart from the folder of the song-file dialogs. It starts empty.
    static QString folder;
    return folder;
}

// Text k of a language section, or the built-in text when the section is missing.
QString SectionText(const char* section, int k, const QString& builtIn)
{
    // A negative marker means the section is absent. An empty entry in a section that is present
    // also falls back, so a blank entry 4 still gives "Wave File".
    const int marker = FindLanguageSection(QString::fromLatin1(section));
    const QString text = marker >= 0 ? LanguageText(marker, k) : QString();
    return text.isEmpty() ? builtIn : text;
}

// Gives the WAVE export its save dialog, parented on the main window.
class WaveDialogHost : public WaveExportHost {
public:
    explicit WaveDialogHost(TMainForm& form) : form_(form) {}

    bool RunWaveSaveDialog(const QString& folder, const QString& proposed, QString& chosen) override
    {
        // Builds "Wave File (*.wav)|*.wav", or the translated text in its place. QtNameFilters
        // later turns this into Qt's form, and "wav" is added to a name typed without an
        // extension.
        const QString filter = SectionText("DLG400_EXPWAV_000", 4, QStringLiteral("Wave File"))
                               + QStringLiteral(" (*.wav)|*.wav");
        return RunExportSaveDialog(&form_, QStringLiteral("SaveDialog_WAVE"), QString(), filter, QStringLiteral("wav"),
                                   folder, proposed, chosen);
    }

private:
    TMainForm& form_;
};

// Bitmap export host: its save dialog is parented on the export window, not on the main window,
// and it runs that window modally.
class BitmapDialogHost : public BitmapExportHost {
public:
    BitmapDialogHost(TFExportBMP& dialog, const cPartition& song)
        : dialog_(dialog), song_(song)
    {
    }

    bool RunBitmapSaveDialog(const QString& folder, const QString& proposed, QString& chosen) override
    {
        const QString filter = SectionText("DLG400_EXPBMP_000", 3, QStringLiteral("Bitmap File"))
                               + QStringLiteral(" (*.bmp)|*.bmp");
        return RunExportSaveDialog(&dialog_, QStringLiteral("SaveDialog_BMP"), QString(), filter, QStringLiteral("bmp"),
                                   folder, proposed, chosen);
    }

    // ChooseFile sends the window's file choice back through BitmapExport::ChooseFile with this
    // host, so the file button inside the window reaches RunBitmapSaveDialog above. The path is
    // read only when the window closes with Accepted.
    bool RunBitmapDialog(const QImage& picture, QString& chosen) override
    {
        dialog_.SetPicture(picture);
        dialog_.ChooseFile = [this](QString& file) { return BitmapExport::ChooseFile(*this, song_, file); };
        if (dialog_.exec() != QDialog::Accepted)
            return false;
        chosen = dialog_.FileName();
        return true;
    }

private:
    TFExportBMP& dialog_;
    const cPartition& song_;
};

// form.MMWaveRecorder1 is dereferenced here, so every caller in this file checks that it is set
// first.
WaveExportContext WaveContext(TMainForm& form)
{
    return WaveExportContext{*form.MMWaveRecorder1, form.WaveExportRunning, CurrentSong.get(), MidiEngine.get()};
}

} // namespace

// Called by both export hosts. The start folder falls back to the shared export folder, and
// RunMainFileDialog writes the chosen file's folder back into it only when the user accepts.
bool RunExportSaveDialog(QWidget* parent, const QString& dialog, const QString& caption, const QString& filter,
                         const QString& extension, const QString& folder, const QString& proposed, QString& chosen)
{
    MainFileDialogRequest request;
    request.Name = dialog;
    request.Title = caption;
    request.Filter = filter;
    request.StartFolder = !folder.isEmpty() ? folder : LastExportFolder();
    request.Proposed = proposed;
    request.Suffix = extension;
    request.Save = true;
    return RunMainFileDialog(parent, request, LastExportFolder(), chosen);
}

// Returns false, showing nothing, when there is no score view or no score area.
bool RunBitmapExportWindow(TMainForm& form, const cPartition& song, QString& path, QImage& picture)
{
    if (!ScoreView || !form.ScoreArea())
        return false;
    // While the window exists the score is drawn without the cursor boxes and playback marks,
    // into its picture.
    TFExportBMP dialog(&form);
    QImage target;
    form.BitmapExportWindow = &dialog;
    form.ScoreArea()->ExportTarget = &target;
    picture = BitmapExport::PaintScore(*ScoreView);
    BitmapDialogHost host(dialog, song);
    const bool accepted = host.RunBitmapDialog(picture, path);
    // Both hooks are cleared whether the window was accepted or cancelled, and this happens before
    // the screen is repainted.
    form.ScoreArea()->ExportTarget = nullptr;
    form.BitmapExportWindow = nullptr;
    // The export paint took the lines' redraw marks: the screen is drawn anew.
    ScoreView->ForceRepaint = 1;
    if (form.ScorePaintBox())
        form.ScorePaintBox()->update();
    return accepted;
}

TMainForm* ExportForm()
{
    return MainForm;
}

// False when the form has no recorder, or when WaveExport refuses the song because of its external
// MIDI output.
bool WaveExportPossible(TMainForm& form)
{
    return form.MMWaveRecorder1 && !WaveExport::RefuseExternalOutput(CurrentSong.get(), MidiEngine.get());
}

bool RunWaveExportSaveDialog(TMainForm& form, const QString& folder, const QString& proposed, QString& chosen)
{
    WaveDialogHost host(form);
    return host.RunWaveSaveDialog(folder, proposed, chosen);
}

void ArmWaveExport(TMainForm& form, const QString& path)
{
    if (!form.MMWaveRecorder1)
        return;
    WaveExportContext context = WaveContext(form);
    WaveExport::ArmRecorder(context, path);
}

// Needs the older WavRec component. The dialog fills in file and quality (which starts at 0); on
// cancel nothing is armed.
bool RunOlderWaveExportDialog(TMainForm& form)
{
    if (!form.WavRec)
        return false;
    WaveDialogHost host(form);
    QString file;
    int quality = 0;
    if (!RunExportWaveDialog(&form, host, CurrentSong.get(), file, quality))
        return false;
    WaveExport::ArmWavRec(*form.WavRec, form.WaveExportRunning, file, quality);
    return true;
}

void OpenSongBrowser(TMainForm& form)
{
    TMainFormFileHost host(form);
    // A false answer means the user cancelled the save question, so playback is left running and
    // no browser opens.
    if (!FileActions::AskSaveChanges(host))
        return;
    form.ExecuteStop();
    TFBrowser browser(&form);
    // These callbacks let the browser reach the window's stop action and play button. Each does
    // nothing when that action or button is missing.
    browser.StopPlayback = [&form] {
        if (QAction* stop = form.Action(QStringLiteral("Lecture_Stop")))
            stop->trigger();
    };
    browser.ClickPlay = [&form] {
        if (QToolButton* play = form.Button(QStringLiteral("TBS_BTLecture")))
            play->click();
    };
    // BrowserMode is true only while the modal browser runs.
    BrowserMode = true;
    browser.exec();
    BrowserMode = false;
}

// Takes the WavRec path only when OlderBuild() holds and WavRec exists; otherwise it takes the
// recorder's own stop.
void TMainForm::StopWaveRecorder()
{
    if (!MMWaveRecorder1)
        return;
    WaveExportContext context = WaveContext(*this);
    if (OlderBuild() && WavRec)
        WaveExport::StartWavRec(*WavRec, context);
    else
        WaveExport::StopWaveRecorder(context);
}

// Chooses between the WavRec path and the recorder path on the same condition as StopWaveRecorder.
void TMainForm::FinishWaveExport()
{
    if (!MMWaveRecorder1)
        return;
    if (OlderBuild() && WavRec) {
        WaveExport::FinishWavRecExport(*WavRec, WaveExportRunning);
        return;
    }
    WaveExportContext context = WaveContext(*this);
    WaveExport::FinishWaveExport(context);
}

void InstallMainFormExportActions(TMainForm& form)
{
    // The dynamic property marks a window as already wired. Without it, a second call would
    // connect each action twice and run each export twice per click.
    if (form.property("lbExportActions").toBool())
        return;
    form.setProperty("lbExportActions", true);
    auto on = [&form](const char* name, std::function<void()> handler) {
        if (QAction* action = form.Action(QString::fromLatin1(name)))
            QObject::connect(action, &QAction::triggered, &form, std::move(handler));
    };
    // Both exports only when nothing plays.
    on("Fichier_Export_WAVE", [] {
        // CurrentSong may be null, and the export is skipped while MIDI is playing.
        if (CurrentSong && !Midi().Playing())
            CurrentSong->ExportWave();
    });
    on("Fichier_Export_BMP", [] {
        if (CurrentSong && !Midi().Playing())
            CurrentSong->ExportBitmap();
    });
    on("Fichier_Parcourir", [&form] { OpenSongBrowser(form); });
}
