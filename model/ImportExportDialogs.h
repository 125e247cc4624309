#pragma once
// The windows that the song's import and export commands open: the text-tablature import and
// export dialogs, the WAVE recorder's format chooser and save dialog, and the bitmap export
// window. The program installs its implementation at start; tests install scripted ones. With
// nothing installed every dialog counts as cancelled.

#include <QString>
#include <QStringList>

#include "model/AsciiTabImport.h"

class QImage;
class cPartition;

class ImportExportDialogs {
public:
    virtual ~ImportExportDialogs() = default;

    // TFImportASCII, shown modally for a track of stringCount strings. True when it closed
    // with its import button: lines and options then hold the text and the rhythm chosen (the
    // dialog lets no staff with another line count through).
    virtual bool RunAsciiImport(int /*stringCount*/, QStringList& /*lines*/, AsciiImportOptions& /*options*/)
    {
        return false;
    }

    // TFExportASCII for track trackNo of the song (stringCount strings), shown modally with the
    // text built; true when it closed with its export button (the file written).
    virtual bool RunAsciiExport(const cPartition& /*song*/, int /*trackNo*/, int /*stringCount*/) { return false; }

    // The WAVE recorder's format chooser: true when a format was chosen (the recorder has it);
    // false also when the song cannot be recorded (the user is told why).
    virtual bool ChooseWaveFormat() { return false; }
    // The older build's TFExportWAVE, shown modally: its Export button chooses the file (asking
    // before replacing one) and the quality; when it closes with Export the recorder takes both
    // and the main window's WAVE-export flag is set. True when armed.
    virtual bool RunWaveQualityDialog() { return false; }
    // TFExportWAVE's save dialog, starting in folder with the file name preset: true with the
    // chosen path, false when cancelled.
    virtual bool RunWaveSaveDialog(const QString& /*folder*/, const QString& /*presetName*/, QString& /*chosen*/)
    {
        return false;
    }
    // Gives the recorder the file and sets the main window's WAVE-export flag: the recording
    // runs with the next playback.
    virtual void StartWaveExport(const QString& /*path*/) {}

    // Whether the score view is in page mode (the bitmap export draws the page view only).
    virtual bool ScorePageMode() const { return false; }
    // TFExportBMP over the whole score drawn as one picture, held by the main window while it is
    // shown modally: true when it closed with OK, with the file chosen in its save dialog (the
    // replacement of an existing file agreed to) and the picture.
    virtual bool RunBitmapExport(QString& /*path*/, QImage& /*image*/) { return false; }
};

ImportExportDialogs& ExportDialogs();
// Installs an implementation (not owned); nullptr puts the do-nothing one back.
void InstallImportExportDialogs(ImportExportDialogs* dialogs);
