#pragma once
// The clipboard file: the bars that cut and copy put into ClipboardSong, stored in
// AppDir "tmp/clipboard.tmp" so that a paste finds them, also in a later run or in another
// running instance. The file is a 31-byte header, the four clipboard bounds (first and last
// bar, first and last track of the copied range) and a song body of the version the program
// saves (4.06, or 4.00 in the older build) without chord-list trailer.

#include <QByteArray>
#include <QString>

class cPartition;

namespace ClipboardFileFormat {
inline constexpr int HeaderSize = 31;
// "CLIPBOARD LYRABELLUM 4.0 [c6]", or "CLIPBOARD LYRABELLUM 4.0.3" in the older build: neither
// build accepts the other's clipboard file.
const char* HeaderText();
}

// Path of the clipboard file.
QString ClipboardFilePath();

// Writes ClipboardSong to the clipboard file; false (silently) when it cannot be written, in
// which case the file that was there stays as it was.
bool WriteClipboardFile();

// Replaces ClipboardSong by a new song read from the clipboard file; false when there is no
// clipboard file, it is foreign or damaged, or its bounds do not lie within the song it holds.
// The file is read into a song of its own: on failure ClipboardSong stays as it was (a new
// empty song when there was none).
bool ReadClipboardFile();

// The same on bytes in memory: the whole clipboard file of a song, and reading one into a song
// that holds the new-song defaults (the bounds go to the song's clipboard bounds).
QByteArray WriteClipboardBytes(cPartition& song);
bool ReadClipboardBytes(const QByteArray& data, cPartition& song);
