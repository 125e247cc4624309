/*
 * Reads and writes the native song file in memory: a 31-byte header field naming the format
 * version, then the song body, then the chord-list trailer. Writing builds the header for the
 * chosen version and appends what WriteToFile and WriteChordList produce. Reading first matches
 * the header against the known-header table. Versions 300 and up are then read natively, and older
 * ones are handed to the installed legacy reader. The global FileVersion is set to the file's
 * version before any body is written or read.
 */
#include "model/SongFile.h"

#include <algorithm>

#include "model/SongFileRecords.h"
#include "model/SongStream.h"
#include "model/cPartition.h"
#include "platform/BuildVariant.h"

int32_t FileVersion = SongFileFormat::CurrentVersion;

namespace {

// One row of the table of header texts this code recognises, paired with the version number
// VersionOfHeader returns for it.
struct KnownHeader {
    const char* text;
    int version;
};

// Kept in ascending version order: VersionOfHeader stops at the first row above SaveVersion(), so
// rows after that point are never matched.
constexpr KnownHeader kHeaders[] = {
    {"FICHIER LYRABELLUME v1", 100},
    {"FICHIER LYRABELLUME v1.01", 101},
    {"FICHIER LYRABELLUME v1.02", 102},
    {"FICHIER LYRABELLUME v1.03", 103},
    {"FICHIER LYRABELLUME v1.04", 104},
    {"FICHIER LYRABELLUM v2.20", 220},
    {"FICHIER LYRABELLUM v2.21", 221},
    {"FICHIER LYRABELLUM v3.00", 300},
    {"FICHIER LYRABELLUM v4.00", 400},
    {"FICHIER LYRABELLUM v4.06", 406},
};

// Stays null until InstallLegacySongReader is called; ReadSongFileBytes then refuses files below
// version 300 as VersionAncienne.
LegacySongReader gLegacyReader = nullptr;

} // namespace

QString SongFileStatusKey(SongFileStatus status)
{
    switch (status) {
    case SongFileStatus::Ok:
        return {};
    case SongFileStatus::AccessImpossible:
        return QStringLiteral("Fichier-AccesImpossible");
    case SongFileStatus::VersionAncienne:
        return QStringLiteral("Fichier-VersionAncienne");
    case SongFileStatus::Incorrect:
        return QStringLiteral("Fichier-Incorrect");
    case SongFileStatus::WriteFailed:
        return QStringLiteral("MidiExp-EcritureFichierImpossibleEnregAb");
    }
    // Reached only for a value outside the enumerators, which yields an empty key, like Ok.
    return {};
}

namespace SongFileFormat {

int SaveVersion()
{
    return OlderBuild() ? Version4 : CurrentVersion;
}

QByteArray Header(int version)
{
    // Any version other than 300 or 400 gets the 4.06 text.
    const QByteArray text = version == Version3   ? QByteArrayLiteral("FICHIER LYRABELLUM v3.00")
                            : version == Version4 ? QByteArrayLiteral("FICHIER LYRABELLUM v4.00")
                                                  : QByteArrayLiteral("FICHIER LYRABELLUM v4.06");
    // The field is a length byte followed by the text, padded with zero bytes to HeaderSize. For
    // 4.06 the text is 24 characters, so byte 0 is 24, bytes 1..24 hold the text and bytes 25..30
    // are zero.
    QByteArray field(HeaderSize, '\0');
    field[0] = char(text.size());
    field.replace(1, text.size(), text);
    return field;
}

int VersionOfHeader(const QByteArray& data, SongFileStatus* status)
{
    // Starts pessimistic, so every early return reports Incorrect unless changed below.
    if (status)
        *status = SongFileStatus::Incorrect;
    if (data.size() < HeaderSize)
        return 0;
    const int length = static_cast<unsigned char>(data[0]);
    // The length is clamped to the 30 bytes that follow it. A length of 200 still yields a 30-byte
    // text, but the table lookup below is skipped for it.
    const QByteArray text = data.mid(1, std::min(length, HeaderSize - 1));
    if (length <= HeaderSize - 1) {
        for (const KnownHeader& h : kHeaders) {
            if (h.version > SaveVersion())
                break;
            if (text == h.text) {
                if (status)
                    *status = SongFileStatus::Ok;
                return h.version;
            }
        }
    }
    // A recognisable prefix with no matching row, such as a newer version or an over-long length,
    // is reported as an old or unsupported version rather than as a foreign file.
    if (status && (text.startsWith("FICHIER LYRABELLUME") || text.startsWith("FICHIER LYRABELLUM")))
        *status = SongFileStatus::VersionAncienne;
    return 0;
}

} // namespace SongFileFormat

void InstallLegacySongReader(LegacySongReader reader)
{
    gLegacyReader = reader;
}

QByteArray WriteSongFileBytes(cPartition& song, int version, const std::vector<TDiagramme>& chords)
{
    // Any version other than 300 is replaced by SaveVersion(), so callers cannot write 100-series
    // or other unlisted versions.
    if (version != SongFileFormat::Version3)
        version = SongFileFormat::SaveVersion();
    FileVersion = version;
    SongWriter w(version, 64 * 1024);
    const QByteArray header = SongFileFormat::Header(version);
    w.Bytes(header.constData(), header.size());
    WriteToFile(song, w);
    WriteChordList(chords, w);
    return w.TakeData();
}

SongFileStatus ReadSongFileBytes(const QByteArray& data, cPartition& song, std::vector<TDiagramme>& chords,
                                 int* version)
{
    // Cleared first, so chords is empty on every failure, including a rejected header.
    chords.clear();
    SongFileStatus status = SongFileStatus::Incorrect;
    const int v = SongFileFormat::VersionOfHeader(data, &status);
    if (v == 0)
        return status;
    if (version)
        *version = v;
    FileVersion = v;
    SongReader r(data, v);
    // The body starts right after the fixed-size header field, whatever length its first byte
    // gave.
    r.Skip(SongFileFormat::HeaderSize);
    if (v >= SongFileFormat::Version3) {
        if (!ReadFromFile(song, r) || !ReadChordList(chords, r)) {
            chords.clear();
            return SongFileStatus::Incorrect;
        }
        return SongFileStatus::Ok;
    }
    if (!gLegacyReader)
        return SongFileStatus::VersionAncienne;
    // The legacy path also checks the reader's own Ok() state, so a read that ran past the data
    // fails even if the callback returned true.
    if (!gLegacyReader(r, song, chords) || !r.Ok()) {
        chords.clear();
        return SongFileStatus::Incorrect;
    }
    return SongFileStatus::Ok;
}
