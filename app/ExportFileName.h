#pragma once
// The file proposed by the song's picture and sound exports: the song's own name with the
// export's extension, in the song's folder, or else the title made safe for a file name.

#include <QString>

class cPartition;

struct ExportFileProposal {
    QString Folder;   // empty: the save dialog's own folder
    QString Name;     // empty: no name proposed
};

// A song with a file name: its folder, and the file name in lower case with its last four
// characters replaced by "." and the extension. Otherwise the title with the characters a file
// name cannot hold replaced, followed by the extension; nothing for an empty title.
ExportFileProposal ProposeExportFile(const cPartition& song, const QString& extension);
