// libFuzzer target: the chord fingering file and the shape keys of chord records. The first 40
// bytes make a chord record as a song file may hold it (any frets, barres and fingers); the
// rest is the fingering file. Reading the fingering never fails: every finger comes out as
// unknown, none, the thumb or 1..4; a default fingering is empty or seven characters of
// fingers and "X"; a complete fingering written is read back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "tools/ChordFingering.h"
#include "fuzz/FuzzScratch.h"

namespace {

constexpr size_t kRecordBytes = 40;

TDiagramme RecordFrom(const uint8_t* b)
{
    TDiagramme d;
    d.BaseFret = int8_t(b[0]);
    for (int s = 0; s < 7; ++s)
        d.Frets[size_t(s)] = int8_t(b[1 + s]);
    d.BarreCount = b[8];
    for (int i = 0; i < 5; ++i) {
        d.BarreFrets[size_t(i)] = int8_t(b[9 + i]);
        d.BarreFirstStrings[size_t(i)] = int8_t(b[14 + i]);
        d.BarreLastStrings[size_t(i)] = int8_t(b[19 + i]);
    }
    for (int s = 0; s < 7; ++s)
        d.Fingers[size_t(s)] = int8_t(b[24 + s]);
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kRecordBytes)
        return 0;
    const QString path = fuzzscratch::WriteScratch(QStringLiteral("Fingering.dat"), data + kRecordBytes,
                                                   size - kRecordBytes);
    if (path.isEmpty())
        return 0;
    SetFingeringFilePath(path);
    const int strings = 1 + data[31] % 7;

    TDiagramme d = RecordFrom(data);
    const QString def = DefaultDiagramFingering(d);
    if (!def.isEmpty()) {
        if (def.size() != 7)
            fuzzscratch::Fail("fuzz_fingering", "default fingering is not seven characters");
        for (QChar c : def) {
            if (c != QLatin1Char('X') && (c < QLatin1Char('0') || c > QLatin1Char('4')))
                fuzzscratch::Fail("fuzz_fingering", "default fingering holds something else than fingers");
        }
    }
    ReadDiagramFingering(d, strings);
    for (int s = 0; s < 7; ++s) {
        const int f = d.Fingers[size_t(s)];
        if (f < FingerUnknown || f > 4)
            fuzzscratch::Fail("fuzz_fingering", "finger out of range");
        if (d.Frets[size_t(s)] <= 0 && f != FingerNone)
            fuzzscratch::Fail("fuzz_fingering", "an open or unplayed string got a finger");
    }
    (void)FingeringComplete(d);

    // Give every fretted string a finger, write, read back.
    for (int s = 0; s < 7; ++s) {
        if (d.Frets[size_t(s)] > 0)
            ChooseFinger(d, s + 1, data[32 + s] % 5);
    }
    const TDiagramme written = d;
    if (WriteDiagramFingering(d, strings) && strings >= 4) {
        TDiagramme again = written;
        ReadDiagramFingering(again, strings);
        if (again.Fingers != written.Fingers)
            fuzzscratch::Fail("fuzz_fingering", "a written fingering reads back otherwise");
    }
    SetFingeringFilePath(QString());
    return 0;
}
