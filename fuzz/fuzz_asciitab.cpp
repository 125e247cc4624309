// libFuzzer target: the text-tablature import. The first byte chooses the track's string count
// and the rhythm, the rest is the text. Any text must import (or be refused) into a sound song;
// the track exported and imported again keeps every fret on its string, bar by bar.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QString>

#include "model/AsciiTabExport.h"
#include "model/AsciiTabImport.h"
#include "fuzz/FuzzScratch.h"
#include "model/cPartition.h"
#include "tests/model/ModelTestUtil.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = std::string())
{
    fuzzscratch::Fail("fuzz_asciitab", what, detail);
}

void SetStrings(cPiste& track, int strings)
{
    const int previous = track.StringCount;
    track.StringCount = strings;
    track.Tuning = cPiste::StandardTuningOf(strings);
    track.SetStringCount(previous);
}

// The notes of a track, bar by bar: string:fret of every beat that holds notes.
std::string Frets(const cPiste& track)
{
    std::string out;
    for (const cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack) {
        std::string bar;
        for (const cAccord* b = c->FirstBeat; b; b = b->Next) {
            if (b->Status != BeatNormal)
                continue;
            bar += "[";
            for (int s = 1; s <= b->NoteCount; ++s) {
                const cNote& n = b->Notes[size_t(s - 1)];
                if (n.Type == NoteNormal)
                    bar += std::to_string(s) + ":" + std::to_string(n.Fret) + " ";
                else if (n.Type == NoteDead)
                    bar += std::to_string(s) + ":x ";
            }
            bar += "]";
        }
        if (!bar.empty())
            out += bar + "|";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int strings = 1 + data[0] % 7;
    AsciiImportOptions options;
    options.Mode = (data[0] >> 3) % 5;
    options.Dashes = 1 + (data[0] >> 5) % 8;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    cPartition song;
    song.InitNewSong();
    SetStrings(*song.FirstTrack, strings);
    const QStringList lines = AsciiTab::SplitLines(text);
    const bool fits = AsciiTab::MismatchedStaffLines(lines, strings) == 0;
    if (ImportAsciiTab(song, *song.FirstTrack, lines, options) != fits)
        Fail("the import and the staff check disagree");
    const std::string problems = modeltest::GridProblems(song);
    if (!problems.empty())
        Fail("import left a broken grid:", problems);
    if (!fits)
        return 0;

    const QStringList exported = BuildAsciiTab(song, 1, 40 + data[0] % 60);
    cPartition again;
    again.InitNewSong();
    SetStrings(*again.FirstTrack, strings);
    if (!ImportAsciiTab(again, *again.FirstTrack, exported, AsciiImportOptions{2, 1}))
        Fail("its own export was refused");
    if (Frets(*again.FirstTrack) != Frets(*song.FirstTrack))
        Fail("frets moved in an export read back:", Frets(*song.FirstTrack) + " / " + Frets(*again.FirstTrack));
    return 0;
}
