#pragma once
// The chord dialog as the song's chord command reaches it (cPartition::EditChordDiagram): the
// dialog is reset, shown modally over the song's cursor beat and, on OK, writes the chosen
// chord into that beat itself. The program installs the real window at start; tests install a
// scripted one. With nothing installed the dialog answers as if it was cancelled.

class cPartition;

class ChordDialogService {
public:
    virtual ~ChordDialogService() = default;
    // True when the dialog closed with OK.
    virtual bool RunChordDialog(cPartition& /*song*/) { return false; }
};

ChordDialogService& ChordDialog();
// Installs an implementation (not owned); nullptr puts the cancelling one back.
void InstallChordDialog(ChordDialogService* dialog);
