#pragma once
// Helpers of the text-tablature tests: a song whose first track has a chosen string count,
// and a compact text of a track's content to compare with.
//
// TrackText gives the bars separated by " | " and each bar's beats separated by spaces. A beat
// is its duration letter (w h q e s t x for whole .. sixty-fourth, "." when dotted), then its
// notes in brackets as string:fret (x for a dead note, ~ for a tie) followed by the note's
// effect letter when it has one (~ vibrato, h hammer-on, / slide, b bend, r bend and release);
// a beat with tapping or slapping starts with "t:" or "s:". An empty beat is "-", a rest "R".

#include <QStringList>
#include <ostream>
#include <string>

#include "model/cPartition.h"
#include "settings/cConfig.h"

namespace asciitest {

inline void SetStrings(cPiste& track, int strings)
{
    const int previous = track.StringCount;
    track.StringCount = strings;
    track.Tuning = cPiste::StandardTuningOf(strings);
    track.SetStringCount(previous);
}

inline std::string NoteText(const cNote& n)
{
    std::string t;
    if (n.Type == NoteNormal)
        t = std::to_string(n.Fret);
    else if (n.Type == NoteDead)
        t = "x";
    else if (n.Type == NoteTie)
        t = "~";
    if (const cEffets_Note* e = n.Effects.get()) {
        if (e->Hammer) t += "h";
        if (e->Slide > 0) t += "/";
        if (e->Bend) t += e->Bend->Type == 2 ? "r" : "b";
        if (e->Vibrato) t += "~";
    }
    return t;
}

inline std::string BeatText(const cAccord& b)
{
    if (b.Status == BeatEmpty)
        return "-";
    if (b.Status == BeatRest)
        return "R";
    std::string t;
    if (b.Effets && b.Effets->TapSlapPop == 1) t += "t:";
    if (b.Effets && b.Effets->TapSlapPop == 2) t += "s:";
    static const char kLetters[] = "whqestx";
    t += kLetters[b.Duration + 2];
    if (b.Dotted) t += ".";
    t += "[";
    bool first = true;
    for (int s = 1; s <= b.NoteCount; ++s) {
        const cNote& n = b.Notes[size_t(s - 1)];
        if (n.Type == NoteNone)
            continue;
        if (!first) t += ",";
        first = false;
        t += std::to_string(s) + ":" + NoteText(n);
    }
    return t + "]";
}

inline std::string TrackText(const cPiste& track)
{
    std::string t;
    for (const cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack) {
        if (c != track.FirstCell) t += " | ";
        for (const cAccord* b = c->FirstBeat; b; b = b->Next) {
            if (b != c->FirstBeat) t += " ";
            t += BeatText(*b);
        }
    }
    return t;
}

// The song's text with trailing empty bars left out (an import that ends with a bar line opens
// one more bar).
inline std::string TrimmedTrackText(const cPiste& track)
{
    std::string t = TrackText(track);
    const std::string empty = " | -";
    while (t.size() >= empty.size() && t.compare(t.size() - empty.size(), empty.size(), empty) == 0)
        t.resize(t.size() - empty.size());
    return t;
}

inline QStringList Lines(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

} // namespace asciitest
