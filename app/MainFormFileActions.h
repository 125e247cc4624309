#pragma once
// The main window's File and Edit menu actions for songs, undo and the bar clipboard, over the
// window's own file dialogs (Qt's dialogs, with the filters of the language file).

#include "app/FileActions.h"

#include <QString>

class TMainForm;

class TMainFormFileHost : public FileActionHost {
public:
    explicit TMainFormFileHost(TMainForm& form) : form_(form) {}

    bool RunSaveDialog(const QString& dialog, const QString& folder, const QString& proposed, QString& chosen) override;
    bool RunOpenDialog(QString& chosen) override;
    void ProcessPendingMessages() override;
    void OpenSongInformation() override;

private:
    TMainForm& form_;
};

// OpenDialog_MIDI: the MIDI file chosen, empty when cancelled.
QString RunOpenMidiDialog(TMainForm& form);

// Connects Fichier_Nouveau, Fichier_Ouvrir, Fichier_Enregistrer, Fichier_EnregistrerSous,
// Fichier_Export_LB220, the text-tablature import and export Fichier_Import_ASCII and
// Fichier_Export_ASCII, the MIDI file actions Fichier_Export_MIDI and Fichier_Import_MIDI,
// the printing actions Fichier_Imprimer, Fichier_Imp_Config and Fichier_Imp_Apercu,
// Edition_Annuler, Edition_Retablir, Edition_Couper, Edition_Copier and
// Edition_Coller to their actions (once per window), and installs the window's dialogs of the
// bar and track commands.
void InstallMainFormFileActions(TMainForm& form);
