#include "app/MainFormFileActions.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "app/BarTrackDialogsImpl.h"
#include "app/EditActions.h"
#include "app/MainForm.h"
#include "app/MainFormFileDialogs.h"
#include "app/MidiFileActions.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "render/PrintLaunchers.h"

namespace {

// Keeps the host with the window.
class FileActionRouting : public QObject {
public:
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

bool TMainFormFileHost::RunSaveDialog(const QString& dialog, const QString& folder, const QString& proposed,
                                      QString& chosen)
{
    QFileDialog box(&form_);
    box.setObjectName(dialog);
    box.setOption(QFileDialog::DontUseNativeDialog, true);
    box.setOption(QFileDialog::DontConfirmOverwrite, true);
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    // A name typed without extension gets the one the dialog writes: the format's own.
    box.setDefaultSuffix(dialog == QLatin1String("SaveDialog_LB300")  ? QStringLiteral("lb3")
                         : dialog == QLatin1String("SaveDialog_MIDI") ? QStringLiteral("mid")
                                                                      : QStringLiteral("lb4"));
    const QString title = form_.DialogTitle(dialog);
    if (!title.isEmpty())
        box.setWindowTitle(title);
    const QStringList filters = QtNameFilters(form_.DialogFilter(dialog));
    if (!filters.isEmpty())
        box.setNameFilters(filters);
    const QString start = !folder.isEmpty() ? folder : LastFolder();
    if (!start.isEmpty())
        box.setDirectory(start);
    if (!proposed.isEmpty())
        box.selectFile(proposed);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    chosen = box.selectedFiles().first();
    LastFolder() = QFileInfo(chosen).absolutePath();
    return true;
}

bool TMainFormFileHost::RunOpenDialog(QString& chosen)
{
    QFileDialog box(&form_);
    box.setObjectName(QStringLiteral("OpenDialog_LBT"));
    box.setOption(QFileDialog::DontUseNativeDialog, true);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(QFileDialog::ExistingFile);
    const QString title = form_.DialogTitle(QStringLiteral("OpenDialog_LBT"));
    if (!title.isEmpty())
        box.setWindowTitle(title);
    const QStringList filters = QtNameFilters(form_.DialogFilter(QStringLiteral("OpenDialog_LBT")));
    if (!filters.isEmpty())
        box.setNameFilters(filters);
    // The folder the loader left for the open dialog, else the one used last.
    const QString start = !MainFileDialogs().OpenFolder.isEmpty() ? MainFileDialogs().OpenFolder : LastFolder();
    if (!start.isEmpty())
        box.setDirectory(start);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    chosen = box.selectedFiles().first();
    LastFolder() = QFileInfo(chosen).absolutePath();
    MainFileDialogs().OpenFolder = LastFolder();
    return true;
}

void TMainFormFileHost::ProcessPendingMessages()
{
    QApplication::processEvents();
}

void TMainFormFileHost::OpenSongInformation()
{
    if (QAction* info = form_.Action(QStringLiteral("Fichier_Proprietes")); info && info->isEnabled())
        info->trigger();
}

QString RunOpenMidiDialog(TMainForm& form)
{
    QFileDialog box(&form);
    box.setObjectName(QStringLiteral("OpenDialog_MIDI"));
    box.setOption(QFileDialog::DontUseNativeDialog, true);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(QFileDialog::ExistingFile);
    const QString title = form.DialogTitle(QStringLiteral("OpenDialog_MIDI"));
    if (!title.isEmpty())
        box.setWindowTitle(title);
    const QStringList filters = QtNameFilters(form.DialogFilter(QStringLiteral("OpenDialog_MIDI")));
    if (!filters.isEmpty())
        box.setNameFilters(filters);
    if (!LastFolder().isEmpty())
        box.setDirectory(LastFolder());
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return QString();
    const QString chosen = box.selectedFiles().first();
    LastFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

void InstallMainFormFileActions(TMainForm& form)
{
    InstallBarTrackDialogs(&MainBarTrackDialogs());
    if (form.findChild<QObject*>(QStringLiteral("FileActionRouting"), Qt::FindDirectChildrenOnly))
        return;
    auto* routing = new FileActionRouting(form);
    TMainFormFileHost* host = &routing->host;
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
        if (CurrentSong)
            CurrentSong->OpenAsciiExport();
    });
    on("Fichier_Export_MIDI", [host] { MidiFileActions::ExportMidi(*host); });
    on("Fichier_Import_MIDI", [&form] {
        TMainForm* window = &form;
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
