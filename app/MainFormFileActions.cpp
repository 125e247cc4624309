/*
 * Connects the main window's File and Edit actions to FileActions, MidiFileActions, printing and
 * EditActions, and implements the file-action host over the window's Qt file dialogs. A single
 * TMainFormFileHost lives inside a FileActionRouting child of the window, so the host lasts as
 * long as the window and serves as the context of the connections. The child's object name is how
 * a repeated install is detected. All song-file dialogs share one remembered folder, and the open
 * dialog also reads and updates MainFileDialogs().OpenFolder, which the song loader may set.
 */
#include "app/MainFormFileActions.h"

#include <QAction>
#include <QApplication>

#include "app/BarTrackDialogsImpl.h"
#include "app/EditActions.h"
#include "app/MainForm.h"
#include "app/MainFormFileDialogs.h"
#include "app/MidiFileActions.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "render/PrintLaunchers.h"

namespace {

// Keeps the host with the window.
class FileActionRouting : public QObject {
public:
    // Parented to the form, so Qt deletes it, and the host inside it, with the window.
    // InstallMainFormFileActions looks it up by this object name.
    explicit FileActionRouting(TMainForm& form) : QObject(&form), host(form)
    {
        setObjectName(QStringLiteral("FileActionRouting"));
    }

    TMainFormFileHost host;
};

// The song-file dialogs of the window keep the folder they were last in.
QString& LastFolder()
{
    static QString folder;
    return folder;
}

} // namespace

// The title and filter come from the form, keyed by the dialog's name.
bool TMainFormFileHost::RunSaveDialog(const QString& dialog, const QString& folder, const QString& proposed,
                                      QString& chosen)
{
    MainFileDialogRequest request;
    request.Name = dialog;
    request.Title = form_.DialogTitle(dialog);
    request.Filter = form_.DialogFilter(dialog);
    request.StartFolder = !folder.isEmpty() ? folder : LastFolder();
    request.Proposed = proposed;
    // A name typed without extension gets the one the dialog writes: the format's own.
    request.Suffix = dialog == QLatin1String("SaveDialog_LB300")  ? QStringLiteral("lb3")
                     : dialog == QLatin1String("SaveDialog_MIDI") ? QStringLiteral("mid")
                                                                  : QStringLiteral("lb4");
    request.Save = true;
    return RunMainFileDialog(&form_, request, LastFolder(), chosen);
}

bool TMainFormFileHost::RunOpenDialog(QString& chosen)
{
    MainFileDialogRequest request;
    request.Name = QStringLiteral("OpenDialog_LBT");
    request.Title = form_.DialogTitle(request.Name);
    request.Filter = form_.DialogFilter(request.Name);
    // The folder the loader left for the open dialog, else the one used last.
    request.StartFolder = !MainFileDialogs().OpenFolder.isEmpty() ? MainFileDialogs().OpenFolder : LastFolder();
    if (!RunMainFileDialog(&form_, request, LastFolder(), chosen))
        return false;
    // RunMainFileDialog has just written the chosen file's folder into LastFolder. Copying it into
    // OpenFolder makes the next open start there, even when the loader sets nothing.
    MainFileDialogs().OpenFolder = LastFolder();
    return true;
}

void TMainFormFileHost::ProcessPendingMessages()
{
    // Lets queued GUI events run while a file action is in progress.
    QApplication::processEvents();
}

void TMainFormFileHost::OpenSongInformation()
{
    // Triggers only an existing, enabled action; otherwise the request is silently dropped.
    if (QAction* info = form_.Action(QStringLiteral("Fichier_Proprietes")); info && info->isEnabled())
        info->trigger();
}

// Starts in the shared last folder and ignores OpenFolder. Returns an empty string on cancel.
QString RunOpenMidiDialog(TMainForm& form)
{
    MainFileDialogRequest request;
    request.Name = QStringLiteral("OpenDialog_MIDI");
    request.Title = form.DialogTitle(request.Name);
    request.Filter = form.DialogFilter(request.Name);
    request.StartFolder = LastFolder();
    QString chosen;
    return RunMainFileDialog(&form, request, LastFolder(), chosen) ? chosen : QString();
}

void InstallMainFormFileActions(TMainForm& form)
{
    // Runs on every call, before the duplicate check, so the bar and track dialogs are installed
    // even when the actions are already connected.
    InstallBarTrackDialogs(&MainBarTrackDialogs());
    if (form.findChild<QObject*>(QStringLiteral("FileActionRouting"), Qt::FindDirectChildrenOnly))
        return;
    auto* routing = new FileActionRouting(form);
    TMainFormFileHost* host = &routing->host;
    // With routing as the context object, the connections end when routing is destroyed. Actions
    // the window lacks are skipped.
    auto on = [&form, routing](const char* name, std::function<void()> handler) {
        if (QAction* action = form.Action(QString::fromLatin1(name)))
            QObject::connect(action, &QAction::triggered, routing, std::move(handler));
    };
    on("Fichier_Nouveau", [host] { FileActions::New(*host); });
    on("Fichier_Ouvrir", [host] { FileActions::Open(*host); });
    on("Fichier_Enregistrer", [host] { FileActions::Save(*host); });
    on("Fichier_EnregistrerSous", [host] { FileActions::SaveAs(*host); });
    on("Fichier_Export_LB220", [host] { FileActions::ExportVersion3(*host); });
    on("Fichier_Import_ASCII", [] {
        if (CurrentSong)
            CurrentSong->OpenAsciiImport();
    });
    on("Fichier_Export_ASCII", [] {
        if (CurrentSong && !Midi().Playing())
            CurrentSong->OpenAsciiExport();
    });
    on("Fichier_Export_MIDI", [host] { MidiFileActions::ExportMidi(*host); });
    on("Fichier_Import_MIDI", [&form] {
        TMainForm* window = &form;
        // ImportMidi gets the window's MidiImportWindow and a callback that runs the MIDI open
        // dialog only when it is asked for a file.
        MidiFileActions::ImportMidi(form.MidiImportWindow, [window] { return RunOpenMidiDialog(*window); });
    });
    on("Fichier_Imprimer", [] { PrintSong(); });
    on("Fichier_Imp_Config", [&form] { RunPrinterSetup(&form); });
    on("Fichier_Imp_Apercu", [] { PrintPreview(); });
    on("Edition_Annuler", [] { EditActions::Undo(); });
    on("Edition_Retablir", [] { EditActions::Redo(); });
    on("Edition_Couper", [] { EditActions::Cut(); });
    on("Edition_Copier", [] { EditActions::Copy(); });
    on("Edition_Coller", [] { EditActions::Paste(); });
}
