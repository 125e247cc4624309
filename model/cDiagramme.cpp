/*
 * Serialises chord diagrams to fixed-size byte records in two layouts and converts between them.
 * The current layout stores root, type, extension, fifth, ninth, eleventh and barre entries in
 * single bytes, has frets for StringCount strings, and adds fingers and a fingering flag. The V3
 * layout uses 32-bit fields, six strings and two barres. Integers are written little-endian byte
 * by byte, so records do not depend on the host's byte order. Names are stored as length-prefixed
 * Cp1252 strings.
 */
#include "model/cDiagramme.h"

#include <algorithm>
#include <cstring>

#include "platform/Cp1252.h"

namespace {

void PutI32(uint8_t* p, int32_t v)
{
    // The cast through unsigned keeps two's-complement bytes, so -1 is written as FF FF FF FF.
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
    p[2] = uint8_t(u >> 16);
    p[3] = uint8_t(u >> 24);
}

int32_t GetI32(const uint8_t* p)
{
    // Reassembles the four bytes, lowest first, and casts back to signed.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Short string of up to 20 characters in a 21-byte field: length byte, then the characters.
void PutName(uint8_t* p, const QString& name)
{
    // The name is cut to MaxNameLength characters before encoding, and the byte count is clamped
    // again. The field is zeroed first, so bytes after the name are 0.
    const QByteArray bytes = Cp1252::encode(name.left(TDiagramme::MaxNameLength));
    const int n = std::min<int>(int(bytes.size()), TDiagramme::MaxNameLength);
    std::memset(p, 0, 1 + TDiagramme::MaxNameLength);
    p[0] = uint8_t(n);
    std::memcpy(p + 1, bytes.constData(), size_t(n));
}

QString GetName(const uint8_t* p)
{
    // A length byte above MaxNameLength is clamped, so decoding stays inside the field.
    const int n = std::min<int>(p[0], TDiagramme::MaxNameLength);
    return Cp1252::decode(reinterpret_cast<const char*>(p + 1), n);
}

} // namespace

TDiagramme::Bytes TDiagramme::ToBytes() const
{
    // b{} zeroes the buffer, so any byte that no field writes stays 0.
    Bytes b{};
    uint8_t* p = b.data();
    p[0] = Sharps;
    std::copy(Reserved1.begin(), Reserved1.end(), p + 1);
    p[4] = uint8_t(Root);
    p[5] = uint8_t(Type);
    p[6] = uint8_t(Extension);
    PutI32(p + 7, Bass);
    PutI32(p + 11, MinusPlus);
    p[15] = Add;
    PutName(p + 16, Name);
    std::copy(Reserved2.begin(), Reserved2.end(), p + 37);
    p[39] = uint8_t(Fifth);
    p[40] = uint8_t(Ninth);
    p[41] = uint8_t(Eleventh);
    PutI32(p + 42, BaseFret);
    for (int s = 0; s < StringCount; ++s)
        PutI32(p + 46 + 4 * s, Frets[s]);
    // The barre fret, first-string and last-string entries lie in three byte runs starting at 75,
    // 80 and 85. Every one of the MaxBarres entries is written, whatever BarreCount says.
    p[74] = BarreCount;
    for (int j = 0; j < MaxBarres; ++j) {
        p[75 + j] = uint8_t(BarreFrets[j]);
        p[80 + j] = uint8_t(BarreFirstStrings[j]);
        p[85 + j] = uint8_t(BarreLastStrings[j]);
    }
    std::copy(DegreeFlags.begin(), DegreeFlags.end(), p + 90);
    p[97] = Reserved3;
    for (int s = 0; s < StringCount; ++s)
        p[98 + s] = uint8_t(Fingers[s]);
    p[105] = ShowFingering;
    return b;
}

TDiagramme TDiagramme::FromBytes(const uint8_t* p)
{
    TDiagramme d;
    d.Sharps = p[0];
    std::copy(p + 1, p + 4, d.Reserved1.begin());
    d.Root = int8_t(p[4]);
    d.Type = int8_t(p[5]);
    d.Extension = int8_t(p[6]);
    d.Bass = GetI32(p + 7);
    d.MinusPlus = GetI32(p + 11);
    d.Add = p[15];
    d.Name = GetName(p + 16);
    std::copy(p + 37, p + 39, d.Reserved2.begin());
    d.Fifth = int8_t(p[39]);
    d.Ninth = int8_t(p[40]);
    d.Eleventh = int8_t(p[41]);
    d.BaseFret = GetI32(p + 42);
    for (int s = 0; s < StringCount; ++s)
        d.Frets[s] = GetI32(p + 46 + 4 * s);
    // A record from outside may announce more barres than it has room for.
    d.BarreCount = std::min<uint8_t>(p[74], MaxBarres);
    // Every entry is read, including those past the clamped count.
    for (int j = 0; j < MaxBarres; ++j) {
        d.BarreFrets[j] = int8_t(p[75 + j]);
        d.BarreFirstStrings[j] = int8_t(p[80 + j]);
        d.BarreLastStrings[j] = int8_t(p[85 + j]);
    }
    std::copy(p + 90, p + 97, d.DegreeFlags.begin());
    d.Reserved3 = p[97];
    for (int s = 0; s < StringCount; ++s)
        d.Fingers[s] = int8_t(p[98 + s]);
    d.ShowFingering = p[105];
    return d;
}

TDiagrammeV3::Bytes TDiagrammeV3::ToBytes() const
{
    Bytes b{};
    uint8_t* p = b.data();
    p[0] = Sharps;
    std::copy(Reserved1.begin(), Reserved1.end(), p + 1);
    PutI32(p + 4, Root);
    PutI32(p + 8, Type);
    PutI32(p + 12, Extension);
    PutI32(p + 16, Bass);
    PutI32(p + 20, MinusPlus);
    p[24] = Add;
    PutName(p + 25, Name);
    std::copy(Reserved2.begin(), Reserved2.end(), p + 46);
    PutI32(p + 48, Fifth);
    PutI32(p + 52, Ninth);
    PutI32(p + 56, Eleventh);
    PutI32(p + 60, BaseFret);
    for (int s = 0; s < 6; ++s)
        PutI32(p + 64 + 4 * s, Frets[s]);
    // Bytes 89 to 91 are not written and stay zero. The barre values start at 92 as 32-bit fields,
    // with two entries of eight bytes per run.
    p[88] = BarreCount;
    for (int j = 0; j < 2; ++j) {
        PutI32(p + 92 + 4 * j, BarreFrets[j]);
        PutI32(p + 100 + 4 * j, BarreFirstStrings[j]);
        PutI32(p + 108 + 4 * j, BarreLastStrings[j]);
    }
    std::copy(DegreeFlags.begin(), DegreeFlags.end(), p + 116);
    p[123] = Reserved3;
    return b;
}

TDiagrammeV3 TDiagrammeV3::FromBytes(const uint8_t* p)
{
    TDiagrammeV3 d;
    d.Sharps = p[0];
    std::copy(p + 1, p + 4, d.Reserved1.begin());
    d.Root = GetI32(p + 4);
    d.Type = GetI32(p + 8);
    d.Extension = GetI32(p + 12);
    d.Bass = GetI32(p + 16);
    d.MinusPlus = GetI32(p + 20);
    d.Add = p[24];
    d.Name = GetName(p + 25);
    std::copy(p + 46, p + 48, d.Reserved2.begin());
    d.Fifth = GetI32(p + 48);
    d.Ninth = GetI32(p + 52);
    d.Eleventh = GetI32(p + 56);
    d.BaseFret = GetI32(p + 60);
    for (int s = 0; s < 6; ++s)
        d.Frets[s] = GetI32(p + 64 + 4 * s);
    // Capped at 2, since this layout holds two barres.
    d.BarreCount = std::min<uint8_t>(p[88], 2);
    for (int j = 0; j < 2; ++j) {
        d.BarreFrets[j] = GetI32(p + 92 + 4 * j);
        d.BarreFirstStrings[j] = GetI32(p + 100 + 4 * j);
        d.BarreLastStrings[j] = GetI32(p + 108 + 4 * j);
    }
    std::copy(p + 116, p + 123, d.DegreeFlags.begin());
    d.Reserved3 = p[123];
    return d;
}

void ConvertChordRecordV3ToV4(const TDiagrammeV3& s, TDiagramme& t)
{
    t.Sharps = s.Sharps;
    t.Reserved1 = s.Reserved1;
    // The 32-bit V3 values are cut to one byte each.
    t.Root = int8_t(s.Root);
    t.Type = int8_t(s.Type);
    t.Extension = int8_t(s.Extension);
    t.Bass = s.Bass;
    t.MinusPlus = s.MinusPlus;
    t.Add = s.Add;
    // The name is cut to what the current layout can store.
    t.Name = s.Name.left(TDiagramme::MaxNameLength);
    t.Reserved2 = s.Reserved2;
    t.Fifth = int8_t(s.Fifth);
    t.Ninth = int8_t(s.Ninth);
    t.Eleventh = int8_t(s.Eleventh);
    t.BaseFret = s.BaseFret;
    for (int i = 0; i < 6; ++i)
        t.Frets[i] = s.Frets[i];
    // The seventh string, which V3 lacks, gets -1 as its fret.
    t.Frets[6] = -1;
    // Only the barres V3 holds, at most two, are copied.
    t.BarreCount = std::min<uint8_t>(s.BarreCount, 2);
    for (int j = 0; j < t.BarreCount; ++j) {
        t.BarreFrets[j] = int8_t(s.BarreFrets[j]);
        t.BarreFirstStrings[j] = int8_t(s.BarreFirstStrings[j]);
        t.BarreLastStrings[j] = int8_t(s.BarreLastStrings[j]);
    }
    t.DegreeFlags = s.DegreeFlags;
    t.Reserved3 = s.Reserved3;
    // V3 has no fingers: each finger becomes NoFinger and fingering display is off.
    t.Fingers.fill(TDiagramme::NoFinger);
    t.ShowFingering = 0;
}

void ConvertChordRecordV4ToV3(const TDiagramme& s, TDiagrammeV3& t)
{
    t.Sharps = s.Sharps;
    t.Reserved1 = s.Reserved1;
    // The byte fields widen to 32 bits without loss.
    t.Root = s.Root;
    t.Type = s.Type;
    t.Extension = s.Extension;
    t.Bass = s.Bass;
    t.MinusPlus = s.MinusPlus;
    t.Add = s.Add;
    // The name is copied whole; PutName cuts it when the record is written.
    t.Name = s.Name;
    t.Reserved2 = s.Reserved2;
    t.Fifth = s.Fifth;
    t.Ninth = s.Ninth;
    t.Eleventh = s.Eleventh;
    t.BaseFret = s.BaseFret;
    // Only six frets fit. The seventh string's fret, the fingers and ShowFingering are dropped.
    for (int i = 0; i < 6; ++i)
        t.Frets[i] = s.Frets[i];
    t.BarreCount = std::min<uint8_t>(s.BarreCount, 2);
    // The barre arrays are zeroed first, so entries past the copied count are 0.
    t.BarreFrets = {};
    t.BarreFirstStrings = {};
    t.BarreLastStrings = {};
    for (int j = 0; j < t.BarreCount; ++j) {
        t.BarreFrets[j] = s.BarreFrets[j];
        t.BarreFirstStrings[j] = s.BarreFirstStrings[j];
        t.BarreLastStrings[j] = s.BarreLastStrings[j];
    }
    t.DegreeFlags = s.DegreeFlags;
    t.Reserved3 = s.Reserved3;
}

void CopyChordDiagram(const cDiagramme& source, cDiagramme& target)
{
    // Only the diagram's Record is copied.
    target.Record = source.Record;
}
