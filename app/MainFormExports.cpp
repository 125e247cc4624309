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
    static QString folder;
    return folder;
}

// Text k of a language section, or the built-in text when the section is missing.
QString SectionText(const char* section, int k, const QString& builtIn)
{
    const int marker = FindLanguageSection(QString::fromLatin1(section));
    const QString text = marker >= 0 ? LanguageText(marker, k) : QString();
    return text.isEmpty() ? builtIn : text;
}

class WaveDialogHost : public WaveExportHost {
public:
    explicit WaveDialogHost(TMainForm& form) : form_(form) {}

    bool RunWaveSaveDialog(const QString& folder, const QString& proposed, QString& chosen) override
    {
        const QString filter = SectionText("DLG400_EXPWAV_000", 4, QStringLiteral("Wave File"))
                               + QStringLiteral(" (*.wav)|*.wav");
        return RunExportSaveDialog(&form_, QStringLiteral("SaveDialog_WAVE"), QString(), filter, QStringLiteral("wav"),
                                   folder, proposed, chosen);
    }

private:
    TMainForm& form_;
};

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

WaveExportContext WaveContext(TMainForm& form)
{
    return WaveExportContext{*form.MMWaveRecorder1, form.WaveExportRunning, CurrentSong.get(), MidiEngine.get()};
}

} // namespace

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

bool ExportCurrentSongAsWave(TMainForm& form)
{
    if (!CurrentSong || !form.MMWaveRecorder1)
        return false;
    if (OlderBuild() && form.WavRec) {
        // The older build asks for the quality and the file in its dialog; the recording runs
        // with the next playback.
        WaveDialogHost host(form);
        QString file;
        int quality = 0;
        if (!RunExportWaveDialog(&form, host, CurrentSong.get(), file, quality))
            return false;
        WaveExport::ArmWavRec(*form.WavRec, form.WaveExportRunning, file, quality);
        return true;
    }
    WaveDialogHost host(form);
    WaveExportContext context = WaveContext(form);
    return WaveExport::ExportWave(host, context);
}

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
    form.ScoreArea()->ExportTarget = nullptr;
    form.BitmapExportWindow = nullptr;
    // The export paint took the lines' redraw marks: the screen is drawn anew.
    ScoreView->ForceRepaint = 1;
    if (form.ScorePaintBox())
        form.ScorePaintBox()->update();
    return accepted;
}

namespace {

// The window steps as BitmapExport::ExportBitmap runs them, the picture already drawn.
class WindowBitmapHost : public BitmapExportHost {
public:
    WindowBitmapHost(TMainForm& form, const cPartition& song) : form_(form), song_(song) {}
    bool RunBitmapSaveDialog(const QString&, const QString&, QString&) override { return false; }
    bool RunBitmapDialog(const QImage&, QString& chosen) override
    {
        QImage picture;
        return RunBitmapExportWindow(form_, song_, chosen, picture);
    }

private:
    TMainForm& form_;
    const cPartition& song_;
};

} // namespace

bool ExportCurrentSongAsBitmap(TMainForm& form)
{
    if (!CurrentSong || !ScoreView || !form.ScoreArea())
        return false;
    if (!ScoreView->PageMode) {
        WindowBitmapHost host(form, *CurrentSong);
        return BitmapExport::ExportBitmap(host, *ScoreView, *CurrentSong);   // says why not
    }
    QString path;
    QImage picture;
    if (!RunBitmapExportWindow(form, *CurrentSong, path, picture) || path.isEmpty())
        return false;
    QString reason;
    if (BitmapExport::WritePicture(picture, path, &reason))
        return true;
    QString text = ReplaceFirst(TranslateKey(QStringLiteral("Gene-BMPExportFailed")), QStringLiteral("%s"), path);
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), text, MI_Error, MB_OK, MD_OK);
    return false;
}

TMainForm* ExportForm()
{
    return MainForm;
}

bool WaveExportPossible(TMainForm& form)
{
    if (!form.MMWaveRecorder1)
        return false;
    if (!CurrentSong || !MidiEngine)
        return true;
    const QString external = WaveExport::ExternalOutput(*CurrentSong, *MidiEngine);
    if (external.isEmpty())
        return true;
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")),
                  ReplaceFirst(TranslateKey(QStringLiteral("Gene-WAVEExportExternal")), QStringLiteral("%s"), external),
                  MI_Error, MB_OK, MD_OK);
    return false;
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
    form.MMWaveRecorder1->SetFileName(path);
    form.WaveExportRunning = 1;
}

void OpenSongBrowser(TMainForm& form)
{
    TMainFormFileHost host(form);
    if (!FileActions::AskSaveChanges(host))
        return;
    form.ExecuteStop();
    TFBrowser browser(&form);
    browser.StopPlayback = [&form] {
        if (QAction* stop = form.Action(QStringLiteral("Lecture_Stop")))
            stop->trigger();
    };
    browser.ClickPlay = [&form] {
        if (QToolButton* play = form.Button(QStringLiteral("TBS_BTLecture")))
            play->click();
    };
    BrowserMode = true;
    browser.exec();
    BrowserMode = false;
}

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
    if (form.property("lbExportActions").toBool())
        return;
    form.setProperty("lbExportActions", true);
    auto on = [&form](const char* name, std::function<void()> handler) {
        if (QAction* action = form.Action(QString::fromLatin1(name)))
            QObject::connect(action, &QAction::triggered, &form, std::move(handler));
    };
    on("Fichier_Export_WAVE", [&form] { ExportCurrentSongAsWave(form); });
    on("Fichier_Export_BMP", [&form] { ExportCurrentSongAsBitmap(form); });
    on("Fichier_Parcourir", [&form] { OpenSongBrowser(form); });
}
