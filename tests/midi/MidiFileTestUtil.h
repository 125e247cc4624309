#pragma once
// Shared pieces of the MIDI file tests: a song exported through a virtual-time engine and read
// back as absolute-time events per file track, and small MIDI files built event by event.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "EngineTestUtil.h"
#include "midi/MidiExport.h"
#include "platform/Cp1252.h"
#include "platform/SmfFile.h"
#include "settings/LanguageFile.h"

namespace miditest {

// The English texts for the life of a test.
class EnglishTexts {
public:
    EnglishTexts()
        : lines_(LanguageLines)
        , table_(MessageTable)
    {
        LoadLanguage(QStringLiteral("English"));
        BuildMessageTable();
    }
    ~EnglishTexts()
    {
        LanguageLines = lines_;
        MessageTable = table_;
    }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;

private:
    QStringList lines_;
    QStringList table_;
};

// One event of a file track: channel events with their status, meta events as 0xFF with the
// meta type in d1 and the data kept.
struct FileEvent {
    uint64_t tick = 0;
    int status = 0;
    int d1 = 0;
    int d2 = 0;
    QByteArray data;
};

// The events of every file track in file order (channel and meta events interleaved by time,
// metas first on equal times).
inline std::vector<std::vector<FileEvent>> TracksOf(const SmfFile& f)
{
    std::vector<std::vector<FileEvent>> out;
    for (const SmfTrack& t : f.Tracks) {
        std::vector<FileEvent> events;
        for (const SmfMetaEvent& m : t.Metas)
            events.push_back({m.Tick, 0xFF, m.Type, 0, m.Data});
        for (const SmfChannelEvent& e : t.Events)
            events.push_back({e.Tick, e.Status, e.Data1, e.Data2, {}});
        std::stable_sort(events.begin(), events.end(),
                         [](const FileEvent& a, const FileEvent& b) { return a.tick < b.tick; });
        out.push_back(std::move(events));
    }
    return out;
}

inline std::vector<FileEvent> Metas(const std::vector<FileEvent>& events, int type)
{
    std::vector<FileEvent> out;
    for (const FileEvent& e : events)
        if (e.status == 0xFF && e.d1 == type)
            out.push_back(e);
    return out;
}

// Note-ons with a velocity above 0.
inline std::vector<FileEvent> NoteOns(const std::vector<FileEvent>& events)
{
    std::vector<FileEvent> out;
    for (const FileEvent& e : events)
        if ((e.status & 0xF0) == 0x90 && e.d2 > 0)
            out.push_back(e);
    return out;
}

inline std::vector<FileEvent> OfKind(const std::vector<FileEvent>& events, int kind)
{
    std::vector<FileEvent> out;
    for (const FileEvent& e : events)
        if (e.status != 0xFF && (e.status & 0xF0) == kind)
            out.push_back(e);
    return out;
}

inline QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

// Builds a file: events are given with absolute ticks per track and written in that order.
class FileBuilder {
public:
    FileBuilder(int format, int division, int tracks)
        : format_(format)
        , division_(division)
        , tracks_(std::size_t(tracks))
    {
    }
    FileBuilder& Meta(int track, uint64_t tick, int type, const QByteArray& data)
    {
        tracks_[std::size_t(track)].push_back({tick, 0xFF, type, 0, data});
        return *this;
    }
    FileBuilder& Name(int track, const QString& name) { return Meta(track, 0, 0x03, Cp1252::encode(name)); }
    FileBuilder& Tempo(int track, uint64_t tick, uint32_t us)
    {
        return Meta(track, tick, 0x51, Bytes({int(us >> 16) & 0xFF, int(us >> 8) & 0xFF, int(us) & 0xFF}));
    }
    FileBuilder& Signature(int track, uint64_t tick, int numerator, int power)
    {
        return Meta(track, tick, 0x58, Bytes({numerator, power, 24, 8}));
    }
    FileBuilder& Event(int track, uint64_t tick, int status, int d1, int d2 = 0)
    {
        tracks_[std::size_t(track)].push_back({tick, status, d1, d2, {}});
        return *this;
    }
    // A note on channel (1..16) from tick to tick + length.
    FileBuilder& Note(int track, int channel, uint64_t tick, uint64_t length, int key, int velocity = 100)
    {
        Event(track, tick, 0x90 + channel - 1, key, velocity);
        return Event(track, tick + length, 0x80 + channel - 1, key, 0);
    }
    QByteArray Build() const
    {
        SmfWriter w(format_, division_, int(tracks_.size()));
        for (std::size_t t = 0; t < tracks_.size(); ++t) {
            std::vector<FileEvent> events = tracks_[t];
            std::stable_sort(events.begin(), events.end(),
                             [](const FileEvent& a, const FileEvent& b) { return a.tick < b.tick; });
            uint64_t last = 0;
            for (const FileEvent& e : events) {
                const uint32_t delta = uint32_t(e.tick - last);
                last = e.tick;
                if (e.status == 0xFF)
                    w.WriteMeta(int(t), uint8_t(e.d1), e.data, delta);
                else
                    w.WriteEvent(int(t), MidiOutEvent{delta, uint8_t(e.status), uint8_t(e.d1), uint8_t(e.d2), 0});
            }
        }
        return w.Bytes();
    }

private:
    int format_;
    int division_;
    std::vector<std::vector<FileEvent>> tracks_;
};

} // namespace miditest
