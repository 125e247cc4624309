/*
 * Turns a song into the bytes of the clipboard file and back, and moves those bytes to and from
 * the file in the program's folder. Writing lays down the fixed-size header, the four clipboard
 * bounds and the song body in that order. Reading checks the header, reads the bounds and then the
 * body, and stores the bounds only once they fit the song just read. ReadClipboardFile reads into
 * a fresh song and swaps it into ClipboardSong only when the whole read succeeds. Both byte
 * routines set FileVersion to the save version before a body passes through them.
 */
#include "model/ClipboardFile.h"

#include <QFile>

#include "model/BusyCursor.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/SongFile.h"
#include "model/SongFileIO.h"
#include "model/SongFileRecords.h"
#include "model/SongStream.h"
#include "model/cPartition.h"
#include "platform/AppDir.h"
#include "platform/BuildVariant.h"

namespace {

// Byte 0 holds the text's length, the text follows from byte 1, and the rest stays zero. With the
// 29-character text, bytes 1..29 are text and byte 30 is the padding byte.
QByteArray HeaderField()
{
    const QByteArray text(ClipboardFileFormat::HeaderText());
    QByteArray field(ClipboardFileFormat::HeaderSize, '\0');
    field[0] = char(text.size());
    field.replace(1, text.size(), text);
    return field;
}

// The new empty clipboard song (the clipboard song needs no view refresh).
void ResetClipboardSong()
{
    ClipboardSong = std::make_unique<cPartition>();
    ClipboardSong->InitNewSong();
}

} // namespace

const char* ClipboardFileFormat::HeaderText()
{
    return OlderBuild() ? "CLIPBOARD LYRABELLUM 4.0.3" : "CLIPBOARD LYRABELLUM 4.0 [c6]";
}

QString ClipboardFilePath()
{
    return AppDir + QStringLiteral("tmp/clipboard.tmp");
}

QByteArray WriteClipboardBytes(cPartition& song)
{
    FileVersion = SongFileFormat::SaveVersion();
    SongWriter w(SongFileFormat::SaveVersion(), 16 * 1024);
    const QByteArray header = HeaderField();
    w.Bytes(header.constData(), header.size());
    // Bar pair first, then track pair; ReadClipboardBytes reads them back in this order.
    w.I32(song.ClipFirstBar);
    w.I32(song.ClipLastBar);
    w.I32(song.ClipFirstTrack);
    w.I32(song.ClipLastTrack);
    WriteToFile(song, w);
    return w.TakeData();
}

bool ReadClipboardBytes(const QByteArray& data, cPartition& song)
{
    FileVersion = SongFileFormat::SaveVersion();
    const QByteArray header = HeaderField();
    // Only the length byte and the characters count; the padding byte does not.
    if (data.size() < ClipboardFileFormat::HeaderSize || data.left(header.size() - 1) != header.left(header.size() - 1))
        return false;
    SongReader r(data, SongFileFormat::SaveVersion());
    // The reader starts at byte 0, so the header is passed by its fixed size.
    r.Skip(ClipboardFileFormat::HeaderSize);
    const int32_t firstBar = r.I32();
    const int32_t lastBar = r.I32();
    const int32_t firstTrack = r.I32();
    const int32_t lastTrack = r.I32();
    // A file too short for the bounds leaves Ok false, and the body is then not read at all.
    if (!r.Ok() || !ReadFromFile(song, r))
        return false;
    // Paste takes the bars and tracks the bounds name: they must exist in the song read.
    if (firstBar < 1 || firstBar > lastBar || lastBar > song.BarCount || firstTrack < 1 || firstTrack > lastTrack
        || lastTrack > song.TrackCount)
        return false;
    // The bounds are written only after every check, so a rejected file leaves the song's
    // clipboard bounds as they were.
    song.ClipFirstBar = firstBar;
    song.ClipLastBar = lastBar;
    song.ClipFirstTrack = firstTrack;
    song.ClipLastTrack = lastTrack;
    return true;
}

bool WriteClipboardFile()
{
    BusyCursor busy;
    if (!ClipboardSong)
        return false;
    return WriteFileSafely(ClipboardFilePath(), WriteClipboardBytes(*ClipboardSong));
}

bool ReadClipboardFile()
{
    BusyCursor busy;
    // ClipboardSong is non-null from here on, even when the file cannot be read.
    if (!ClipboardSong)
        ResetClipboardSong();
    QFile file(ClipboardFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    // A song of its own with the new-song defaults, so a failed read leaves ClipboardSong
    // untouched.
    auto read = std::make_unique<cPartition>();
    read->InitNewSong();
    if (!ReadClipboardBytes(data, *read))
        return false;
    ClipboardSong = std::move(read);
    return true;
}
