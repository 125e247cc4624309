/*
 * Reads song files of the versions before version 3 into a song and its chord list. ReadLegacySong
 * tries each layout that the file's version allows, and before each retry it restores both the
 * reader and the song. For one layout, LegacyReader reads in this order: texts and tempo, tracks
 * and tunings, bar count, track settings, then every bar with its cells and beats, and from
 * version 104 the chord list. Each value is range-checked, and any failure marks the reader
 * failed, so callers see a damaged file through Ok. Version thresholds switch fields on.
 */
#include "model/LegacySongFile.h"

#include <QString>
#include <cmath>
#include <cstring>
#include <memory>

#include "model/SongFile.h"
#include "model/SongFileRecords.h"
#include "model/SongStream.h"
#include "model/cPartition.h"
#include "platform/Cp1252.h"
#include "settings/TextLookup.h"

namespace {

using namespace SongFileLimits;

constexpr int kVersion101 = 101;   // triplet feel
constexpr int kVersion103 = 103;   // eight tracks, key, track settings
constexpr int kVersion104 = 104;   // chord details, texts of any length, chord list
constexpr int kVersion220 = 220;   // strokes, mix changes, dynamics, grace notes

// Files of version 103 and later hold this many tracks, and the last one is made the percussion
// track.
constexpr int kLegacyTrackCount = 8;
// With at least kMinBeatRecord bytes per beat, a cell's count is also checked against the bytes
// still left.
constexpr int kMaxBeatsPerCell = 127;
constexpr int kMaxLegacyText = 40;
constexpr int kMinBeatRecord = 6;            // int32, duration, flags
constexpr int kBarHeaderSize = 10;           // signature and 8 spare bytes
constexpr int kCellHeaderSize = 12;          // beat count and 8 spare bytes
constexpr double kMaxCurveTones = 100.0;     // bends and tremolo bars, in tones

inline bool Bit(uint32_t flags, int bit) { return (flags >> bit) & 1; }
// Both bounds are inclusive.
bool InRange(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

bool ValidDenominator(int d)
{
    // A time-signature denominator must be a power of two from 1 to 32.
    return d == 1 || d == 2 || d == 4 || d == 8 || d == 16 || d == 32;
}

// A byte N, then a short string of N bytes: its own length byte and N - 1 characters.
QString CountedString(SongReader& r, int keep)
{
    const int n = r.U8();
    // N of zero is an empty text with nothing after it.
    if (!r.Ok() || n == 0)
        return {};
    QByteArray bytes(n, '\0');
    if (!r.Bytes(bytes.data(), n))
        return {};
    const int length = static_cast<unsigned char>(bytes[0]);
    // The inner length may not run past the N bytes: N = 5 with an inner length of 4 is fine, but
    // with 5 the reader fails.
    if (length > n - 1) {
        r.Fail();
        return {};
    }
    // Characters beyond keep are dropped rather than treated as an error.
    return Cp1252::decode(bytes.constData() + 1, length).left(keep);
}

// A byte N, then N characters.
QString ByteCountedText(SongReader& r, int keep)
{
    // Here N may be zero for an empty text, and there is no second length as in CountedString.
    const int n = r.U8();
    if (!r.Ok())
        return {};
    QByteArray bytes(n, '\0');
    if (!r.Bytes(bytes.data(), n))
        return {};
    return Cp1252::decode(bytes.constData(), n).left(keep);
}

// An 8-byte real, little-endian, as hundredths of a tone; false for a value no curve takes.
bool ReadTones(SongReader& r, int32_t& hundredths)
{
    unsigned char bytes[8];
    if (!r.Bytes(bytes, 8))
        return false;
    // The bytes are assembled from the last to the first, so bytes[0] lands in the lowest bits
    // whatever the host's byte order, and the bits are then copied into the double.
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | bytes[i];
    double tones = 0;
    std::memcpy(&tones, &bits, sizeof tones);
    // NaN, infinities and magnitudes over 100 tones fail the reader, and Fail's result is returned
    // as the failure.
    if (!std::isfinite(tones) || std::fabs(tones) > kMaxCurveTones)
        return r.Fail();
    // Rounded to the nearest hundredth: 1.5 tones gives 150, and -0.25 gives -25.
    hundredths = int32_t(std::nearbyint(tones * 100.0));
    return true;
}

// A channel-table value 0..127 in the table's 0..16 units, halves to even.
bool ToChannelUnits(int32_t value, uint8_t& units)
{
    if (!InRange(value, 0, 127))
        return false;
    // Under the default rounding mode, 100 gives 12.5 and so 12, 12 gives 1.5 and so 2, and 127
    // gives 15.875 and so 16.
    units = uint8_t(std::nearbyint(value / 8.0));
    return true;
}

// Builds a whole curve from one amount. Type 1 rises to value at position 30 and holds it to 60.
// Any other type rises by 15, holds to 30, returns to 0 at 45 and stays at 0 to 60. Each point
// goes after the current last one.
void MakeLegacyBend(cNote& slot, int type, int32_t value)
{
    auto bend = std::make_unique<cEffet_Bend>();
    bend->Type = uint8_t(type);
    bend->Value = value;
    auto point = [&](int position, int32_t v) {
        cEffet_Forme& p = bend->InsertAfter(int(bend->Points.size()) - 1);
        p.Position = position;
        p.Value = v;
        p.Vibrato = 0;
    };
    point(0, 0);
    if (type == 1) {
        point(30, value);
        point(60, value);
    } else {
        point(15, value);
        point(30, value);
        point(45, 0);
        point(60, 0);
    }
    // Any bend the slot already had is replaced.
    slot.EnsureEffects().Bend = std::move(bend);
}

// The version 3 record of a chord with the defaults a legacy chord starts from.
TDiagrammeV3 DefaultLegacyChord()
{
    // Root 12 carries no chord name, every fret starts at -1, and there are no barres until frets
    // are read.
    TDiagrammeV3 c;
    c.Sharps = 1;
    c.Root = 12;
    c.BaseFret = 1;
    c.Frets.fill(-1);
    c.BarreCount = 0;
    c.DegreeFlags.fill(1);
    return c;
}

void SetChordFlags(TDiagrammeV3& c, int32_t flags)
{
    // Bit 0 is the add flag and bits 1..7 are the seven degree flags: 0x03 sets add and the first
    // degree only.
    c.Add = Bit(uint32_t(flags), 0);
    for (int d = 0; d < 7; ++d)
        c.DegreeFlags[size_t(d)] = Bit(uint32_t(flags), d + 1);
}

// Base fret and, when it is above 0, six frets; false for values no diagram takes.
bool ReadChordFrets(SongReader& r, TDiagrammeV3& c, bool& fretsRead)
{
    // The base fret must be -1..127. Only a base fret above 0 is followed by six frets, each
    // -1..127; with 0 or -1, the default frets stay.
    c.BaseFret = r.I32();
    fretsRead = false;
    if (!r.Ok() || !InRange(c.BaseFret, -1, 127))
        return r.Fail();
    if (c.BaseFret > 0) {
        for (int s = 0; s < 6; ++s) {
            c.Frets[size_t(s)] = r.I32();
            if (!InRange(c.Frets[size_t(s)], -1, 127))
                return r.Fail();
        }
        fretsRead = true;
    }
    return r.Ok();
}

// What follows a chord's root: its quality when the root is a note (from 12 up there is no
// chord name, and the root is kept as 12), then its frets. Narrow records hold type, extension,
// fifth, ninth and eleventh in a byte each (signed), wide ones in four bytes.
bool ReadChordAfterRoot(SongReader& r, TDiagrammeV3& c, bool narrow, bool& fretsRead)
{
    // A narrow field is one signed byte, so 0xFF reads as -1.
    const auto field = [&r, narrow] { return narrow ? int(int8_t(r.U8())) : int(r.I32()); };
    if (c.Root < 12) {
        c.Type = field();
        c.Extension = field();
        c.Bass = r.I32();
        c.MinusPlus = r.I32();
        c.Fifth = field();
        c.Ninth = field();
        c.Eleventh = field();
        SetChordFlags(c, r.I32());
        if (!r.Ok() || !InRange(c.Type, 0, 14) || !InRange(c.Bass, 0, 11))
            return r.Fail();
    } else {
        // Roots 12..255 all become 12, and no quality fields are read for them.
        c.Root = 12;
    }
    return ReadChordFrets(r, c, fretsRead);
}

// The chord of a beat.
bool ReadBeatChord(SongReader& r, TDiagramme& out)
{
    TDiagrammeV3 c = DefaultLegacyChord();
    // From version 104 a beat chord holds a full record; before that, only a name in a
    // 10-character short string field.
    if (r.Version() >= kVersion104) {
        c.Name = ByteCountedText(r, MaxChordName);
        c.Sharps = r.U8() == 1 ? 1 : 0;
        c.Root = r.I32();
        if (!r.Ok() || !InRange(c.Root, 0, 255))
            return r.Fail();
        bool frets = false;
        if (!ReadChordAfterRoot(r, c, false, frets))
            return false;
        // Barres are worked out only when frets were read; chord-list entries below keep none.
        if (frets)
            ComputeLegacyBarres(c);
    } else {
        c.Name = r.ShortStringField(10);
    }
    if (!r.Ok())
        return false;
    ConvertChordRecordV3ToV4(c, out);
    return true;
}

// An entry of the chord list at the end of the file.
bool ReadChordListEntry(SongReader& r, TDiagramme& out)
{
    TDiagrammeV3 c = DefaultLegacyChord();
    c.Name = ByteCountedText(r, MaxChordName);
    c.Sharps = r.U8() == 1 ? 1 : 0;
    // In the list the root is a single byte, so it always lies in 0..255.
    c.Root = r.U8();
    if (!r.Ok())
        return false;
    bool frets = false;
    if (!ReadChordAfterRoot(r, c, true, frets))
        return false;
    ConvertChordRecordV3ToV4(c, out);
    return true;
}

bool ReadMixChange(SongReader& r, cTableMixEvent& mix)
{
    // Bit 5 is tempo, bits 4..1 are reverb, chorus, balance and volume, and bit 0 is instrument.
    // Each field is present only when its bit is set.
    const uint8_t m = r.U8();
    if (Bit(m, 5)) {
        mix.Tempo = r.I32();
        mix.Transitions[cTableMixEvent::TempoTransition] = r.U8();
        // A tempo must be 1..999.
        if (!r.Ok() || !InRange(mix.Tempo, 1, 999))
            return r.Fail();
    }
    // Reverb, chorus, balance and volume, in this order on file.
    static constexpr struct {
        int bit;
        int param;
    } kValues[] = {{4, cTableMixEvent::Reverb}, {3, cTableMixEvent::Chorus},
                   {2, cTableMixEvent::Balance}, {1, cTableMixEvent::Volume}};
    for (const auto& v : kValues) {
        if (!Bit(m, v.bit))
            continue;
        // Each value is followed by its transition byte, and the value is converted to channel
        // units only after both are read.
        const int32_t value = r.U8();
        mix.Transitions[size_t(v.param)] = r.U8();
        uint8_t units = 0;
        if (!r.Ok() || !ToChannelUnits(value, units))
            return r.Fail();
        mix.Values[size_t(v.param)] = int8_t(units);
    }
    if (Bit(m, 0)) {
        // Instruments 0..127 only.
        const int instrument = r.U8();
        if (!r.Ok() || instrument > 127)
            return r.Fail();
        mix.Instrument = int8_t(instrument);
    }
    return r.Ok();
}

// The two points the layout of these files leaves open, each written both ways by the
// programs of the time: the 10 spare bytes behind the track settings (6 bytes and an int32),
// once after all tracks or once after each track; and a beat's grace notes, each right after
// its string's note or all of them after the last string's note.
struct LegacyLayout {
    // True: the 10 spare bytes follow each track's settings. False: they come once, after all
    // tracks.
    bool SparePerTrack = false;
    // True: all grace notes come after the last string's note. False: each grace note follows its
    // own string's note.
    bool GracesAfterNotes = false;
};

// Reads one whole legacy body under one layout. Its only state is the reader, the song, the
// version and the layout, so ReadLegacySong builds a new one for each attempt.
class LegacyReader {
public:
    LegacyReader(SongReader& r, cPartition& song, LegacyLayout layout)
        : r_(r), song_(song), v_(r.Version()), layout_(layout)
    {
    }

    bool Read(std::vector<TDiagramme>& chords)
    {
        cInformations& info = *song_.Informations;
        info.Title = CountedString(r_, MaxInfoText);
        info.Author = CountedString(r_, MaxInfoText);
        info.Instructions = CountedString(r_, MaxInfoText);
        song_.Tempo = r_.I32();
        // There is no triplet-feel field before 101, and only the value 1 turns it on.
        info.TripletFeel = v_ >= kVersion101 ? r_.I32() == 1 : false;
        const int32_t key = v_ >= kVersion103 ? r_.I32() : 0;
        // Only the low byte of the key field counts, as a signed byte: 0x000000FE gives -2.
        song_.Key = int8_t(key & 0xFF);
        if (!r_.Ok() || song_.Tempo <= 0 || !InRange(song_.Key, -7, 7))
            return r_.Fail();

        if (!MakeTracks())
            return r_.Fail();
        for (int t = 1; t <= song_.TrackCount; ++t)
            if (!ReadTuning(*song_.TrackAt(t)))
                return false;

        const int32_t bars = r_.I32();
        // Each bar takes at least its header, the flags byte and one cell header per track. With 8
        // tracks that is 10 + 1 + 96 = 107 bytes, checked through Fits before any bar is built.
        const int64_t barBytes = kBarHeaderSize + 1 + int64_t(kCellHeaderSize) * song_.TrackCount;
        if (!r_.Ok() || !InRange(bars, 1, MaxBars) || !r_.Fits(bars, barBytes))
            return r_.Fail();
        if (!MakeBars(bars))
            return r_.Fail();

        if (!ReadTrackSettings())
            return false;
        for (int b = 1; b <= bars; ++b)
            if (!ReadBar(*song_.BarAt(b)))
                return false;

        chords.clear();
        if (v_ >= kVersion104 && !ReadChordList(chords))
            return false;

        // Empty tracks go only after the whole file is read, because bars and settings are laid
        // out for every track of the file.
        DropEmptyTracks();
        song_.ResetCursor();
        return r_.Ok();
    }

private:
    SongReader& r_;
    cPartition& song_;
    const int v_;
    const LegacyLayout layout_;

    // Files before 103 hold a single track.
    int TrackCountOfFile() const { return v_ >= kVersion103 ? kLegacyTrackCount : 1; }

    // The song's first track stays as an anchor while count new tracks are inserted after it; the
    // anchor is then deleted, leaving exactly the file's tracks. Track i gets channels 2i-1 and
    // 2i, shifted up by 2 from track 5: track 4 gets 7 and 8, track 5 gets 11 and 12, so no
    // melodic track uses 9 or 10. The eighth track takes channel 10 for both and is percussion.
    bool MakeTracks()
    {
        cPiste* first = song_.FirstTrack;
        if (!first)
            return false;
        song_.ResetTrack(first, false);
        cPiste* last = first;
        const int count = TrackCountOfFile();
        for (int i = 1; i <= count; ++i) {
            cPiste* track = song_.InsertTrackAfter(last);
            if (!track)
                return false;
            song_.ResetTrack(track, false);
            track->Port = 1;
            track->Channel = 2 * i - 1 + (i > 4 ? 2 : 0);
            track->EffectsChannel = 2 * i + (i > 4 ? 2 : 0);
            if (i == kLegacyTrackCount) {
                track->Channel = 10;
                track->EffectsChannel = 10;
                track->Percussion = true;
            }
            last = track;
        }
        song_.DeleteTrack(first);
        return song_.TrackCount == count;
    }

    bool ReadTuning(cPiste& track)
    {
        const int32_t strings = r_.I32();
        if (!r_.Ok() || !InRange(strings, 1, MaxStrings))
            return r_.Fail();
        const int previous = track.StringCount;
        track.StringCount = strings;
        track.SetStringCount(previous);
        for (int s = 1; s <= MaxStrings; ++s) {
            // Strings beyond the file's count get tuning -1, and each tuning read must be 0..127.
            track.Tuning[size_t(s - 1)] = s <= strings ? r_.I32() : -1;
            if (s <= strings && (!r_.Ok() || !InRange(track.Tuning[size_t(s - 1)], 0, 127)))
                return r_.Fail();
        }
        // The name is the translated track word plus the track's number, cut to the maximum name
        // length.
        track.Name = (TranslateKey(QStringLiteral("Gene-Piste")) + QLatin1Char(' ') + QString::number(track.Number))
                         .left(cPiste::MaxNameLength);
        track.FretCount = 24;
        track.Capo = 0;
        track.TwelveString = false;
        track.Colour = track.Percussion ? 16711680u : (strings == 4 || strings == 5) ? 65535u : 255u;
        return true;
    }

    bool MakeBars(int bars)
    {
        cMesure* first = song_.FirstBar;
        if (!first)
            return false;
        // The song holds one bar; bars - 1 more go in after the first under BulkBuild, and
        // numbering is redone once at the end. The order of insertion does not matter, since every
        // bar is reset right after.
        song_.BulkBuild = true;
        bool built = true;
        for (int i = 1; i < bars && built; ++i)
            built = song_.InsertBarAfter(first) != nullptr;
        song_.BulkBuild = false;
        song_.ReindexBars();
        song_.ReindexTracks();
        if (!built || song_.BarCount != bars)
            return false;
        // Every bar header and cell to its defaults: one empty beat with one slot per string.
        song_.ResetAllBarHeaders();
        return true;
    }

    // Instrument into both channels of a track (channel and effects channel, port 1).
    void SetInstrument(const cPiste& track, int32_t instrument)
    {
        // The instrument is set on port 1 for both channels of the track.
        song_.Canal(1, track.Channel).Instrument = instrument;
        song_.Canal(1, track.EffectsChannel).Instrument = instrument;
    }

    bool ReadTrackSettings()
    {
        // Before 103 the settings are a single instrument for the single track, with no spare
        // bytes.
        if (v_ < kVersion103) {
            const int32_t instrument = r_.I32();
            if (!r_.Ok() || !InRange(instrument, 0, 127))
                return r_.Fail();
            SetInstrument(*song_.FirstTrack, instrument);
            return true;
        }
        for (int t = 1; t <= song_.TrackCount; ++t) {
            cPiste& track = *song_.TrackAt(t);
            const int32_t instrument = r_.I32();
            const int32_t frets = r_.I32();
            const QString name = CountedString(r_, MaxTrackName);
            const uint8_t flags = r_.U8();
            int32_t values[4];
            for (int32_t& v : values)
                v = r_.I32();
            // Instrument, fret count, name, flags, four channel values and capo are all read
            // before any check, so a bad track changes nothing of itself.
            const int32_t capo = r_.I32();
            if (!r_.Ok() || !InRange(instrument, 0, 127) || !InRange(frets, 0, 127) || !InRange(capo, 0, 127))
                return r_.Fail();
            uint8_t units[4];
            for (int i = 0; i < 4; ++i)
                if (!ToChannelUnits(values[i], units[i]))
                    return r_.Fail();
            SetInstrument(track, instrument);
            track.FretCount = frets;
            track.Name = name;
            // Of the flags, only bit 3 (twelve-string) is used.
            track.TwelveString = Bit(flags, 3);
            for (int channel : {track.Channel, track.EffectsChannel}) {
                TCanalMidi& c = song_.Canal(1, channel);
                // File order is volume, balance, chorus, reverb, and both of the track's channels
                // take the same values.
                c.Volume = units[0];
                c.Balance = units[1];
                c.Chorus = units[2];
                c.Reverb = units[3];
            }
            track.Capo = capo;
            if (layout_.SparePerTrack && !r_.Skip(6 + 4))
                return false;
        }
        // When the spare bytes were skipped per track, nothing is left; otherwise they are skipped
        // once here, and Skip decides success.
        return layout_.SparePerTrack || r_.Skip(6 + 4);
    }

    bool ReadBar(cMesure& bar)
    {
        bar.Key = song_.Key;
        bar.Minor = 0;
        bar.Numerator = r_.U8();
        bar.Denominator = r_.U8();
        // The eight spare bytes; a short file shows up in the Ok check below.
        r_.Skip(8);
        if (!r_.Ok() || !InRange(bar.Numerator, 1, 32) || !ValidDenominator(bar.Denominator))
            return r_.Fail();
        bar.ComputeDuration();
        const int tracks = song_.TrackCount;
        for (int t = 1; t <= tracks; ++t) {
            cMesurePiste& cell = *bar.Cell(t);
            // The count is kept between the cell headers and the beat records, and cleared once
            // the beats are read.
            cell.LegacyBeatCount = r_.I32();
            r_.Skip(8);
            if (!r_.Ok() || !InRange(cell.LegacyBeatCount, 0, kMaxBeatsPerCell)
                || !r_.Fits(cell.LegacyBeatCount, kMinBeatRecord))
                return r_.Fail();
        }
        const uint8_t flags = r_.U8();
        bar.RepeatStart = Bit(flags, 0);
        // Bit 1 means a repeat close and bit 2 an alternate ending. Each is followed by a byte
        // that replaces the 1 set first.
        bar.RepeatClose = Bit(flags, 1) ? 1 : 0;
        bar.AlternateEnding = Bit(flags, 2) ? 1 : 0;
        if (Bit(flags, 1))
            bar.RepeatClose = r_.U8();
        if (Bit(flags, 2))
            bar.AlternateEnding = r_.U8();
        if (!r_.Ok())
            return false;

        for (int t = 1; t <= tracks; ++t) {
            cMesurePiste& cell = *bar.Cell(t);
            const int stringCount = song_.TrackAt(t)->StringCount;
            cAccord* beat = cell.FirstBeat;
            // The cell's reset beat is the first one; each further beat is inserted after the
            // previous one and reset to the track's string count. A count of 0 keeps the reset
            // beat.
            for (int i = 1; i <= cell.LegacyBeatCount; ++i) {
                if (i > 1) {
                    beat = cell.InsertBeatAfter(beat);
                    if (!beat)
                        return r_.Fail();
                    cell.ResetBeat(*beat, stringCount);
                }
                if (!beat || !ReadBeat(cell, *beat, stringCount))
                    return r_.Fail();
            }
            cell.LegacyBeatCount = 0;
            cell.CheckDuration();
        }
        return true;
    }

    bool ReadBeat(cMesurePiste& cell, cAccord& beat, int stringCount)
    {
        // The leading int32 of the beat record is skipped.
        r_.Skip(4);
        const int8_t duration = r_.I8();
        const uint8_t f = r_.U8();
        const uint8_t g = v_ >= kVersion220 ? r_.U8() : 0;
        if (!r_.Ok() || !InRange(duration, -2, 4))
            return r_.Fail();
        beat.Duration = duration;

        // Bit 1 of g is a mix change and bit 0 a stroke; both exist only from version 220.
        if (Bit(g, 1)) {
            beat.MixEvent = std::make_unique<cTableMixEvent>();
            if (!ReadMixChange(r_, *beat.MixEvent))
                return false;
        }
        if (Bit(g, 0)) {
            const uint8_t direction = r_.U8();
            const uint8_t length = r_.U8();
            int code = 0;
            // A length of 1..32 gives stroke code 6..1: 8 gives 3, and any other length fails.
            switch (length) {
            case 1: code = 6; break;
            case 2: code = 5; break;
            case 4: code = 4; break;
            case 8: code = 3; break;
            case 16: code = 2; break;
            case 32: code = 1; break;
            default: return r_.Fail();
            }
            if (!beat.Effets)
                beat.Effets = std::make_unique<cEffets_Accord>();
            // Direction 1 is a downstroke, and any other value an upstroke.
            if (direction == 1)
                beat.Effets->StrokeDown = uint8_t(code);
            else
                beat.Effets->StrokeUp = uint8_t(code);
        }
        // Bit 6 ties, bit 5 triplet, bit 4 dotted, bit 3 rest, bit 2 beat effect, bit 1 chord, bit
        // 0 text.
        const bool tied = Bit(f, 6);
        beat.Tuplet = Bit(f, 5) ? 3 : 1;
        beat.Dotted = Bit(f, 4);
        beat.Status = Bit(f, 3) ? uint8_t(BeatRest) : uint8_t(BeatEmpty);
        // A triplet carries one extra byte, which is skipped.
        if (Bit(f, 5))
            r_.Skip(1);

        if (Bit(f, 2) && !ReadBeatEffect(beat))
            return false;
        if (Bit(f, 1)) {
            beat.Diagramme = std::make_unique<cDiagramme>();
            if (!ReadBeatChord(r_, beat.Diagramme->Record))
                return false;
        }
        if (Bit(f, 0)) {
            // The text is cut to 40 characters as read, then to the beat-text limit when stored;
            // an empty text creates nothing.
            const QString text = v_ >= kVersion104 ? ByteCountedText(r_, kMaxLegacyText)
                                                   : r_.ShortStringField(kMaxLegacyText);
            if (!r_.Ok())
                return false;
            if (!text.isEmpty()) {
                beat.Texte = std::make_unique<cTexte>();
                beat.Texte->Text = text.left(MaxBeatText);
            }
        }
        // A tied beat or a rest has no note record on file.
        if (!tied && !Bit(f, 3) && !ReadNotes(beat, stringCount))
            return false;
        if (tied)
            TieToPrevious(cell, beat);
        // A beat that sounds no note still takes its time in the bar: it is a rest (an empty beat
        // would stand for the entry beat that editing leaves, and a saved song drops that one).
        if (beat.Status == BeatEmpty)
            beat.Status = BeatRest;
        // This comes after notes and ties are set, because only slots holding a note take the
        // beat's effects.
        CarryBeatEffectsIntoNotes(beat);

        beat.ComputeTicks(false);
        beat.ApplyDurationToNotes();
        return r_.Ok();
    }

    bool ReadBeatEffect(cAccord& beat)
    {
        // Codes 1..9 each set one effect, and only code 3 is followed by an amount.
        const uint8_t code = r_.U8();
        if (!r_.Ok() || !InRange(code, 1, 9))
            return r_.Fail();
        if (!beat.Effets)
            beat.Effets = std::make_unique<cEffets_Accord>();
        cEffets_Accord& e = *beat.Effets;
        switch (code) {
        case 1: e.BeatVibrato = true; break;
        case 2: e.WideVibrato = true; break;
        case 3: {
            int32_t value = 0;
            if (!ReadTones(r_, value))
                return false;
            e.TremoloBar = MakeLegacyTremoloBar(value);
            break;
        }
        case 4: e.FadeIn = true; break;
        // Codes 5, 6 and 7 give TapSlapPop 1, 2 and 3.
        case 5: e.TapSlapPop = 1; break;
        case 6: e.TapSlapPop = 2; break;
        case 7: e.TapSlapPop = 3; break;
        case 8: e.BeatNaturalHarmonic = true; break;
        case 9: e.BeatArtificialHarmonic = true; break;
        }
        return true;
    }

    bool ReadNotes(cAccord& beat, int stringCount)
    {
        const uint8_t strings = r_.U8();
        const uint8_t effects = r_.U8();
        const uint8_t graces = v_ >= kVersion220 ? r_.U8() : 0;
        if (!r_.Ok())
            return false;
        for (int s = 1; s <= stringCount; ++s) {
            // String 1 is in the highest used bit of each mask: with 6 strings, string 1 is bit 5
            // and string 6 is bit 0.
            const int bit = stringCount - s;
            cNote* slot = beat.Note(s);
            if (!slot)
                return r_.Fail();
            if (Bit(strings, bit)) {
                const uint8_t fret = r_.U8();
                if (v_ >= kVersion220) {
                    slot->Dynamic = r_.U8();
                    // A dynamic is present only from version 220 and must be 1..8.
                    if (!InRange(slot->Dynamic, 1, 8))
                        return r_.Fail();
                }
                // Fret 100 is a dead note. Fret 255 leaves the slot's type as it was, and any
                // other value is a normal fret.
                if (fret == 100) {
                    slot->Type = NoteDead;
                    slot->Fret = -1;
                } else if (fret != 255) {
                    slot->Type = NoteNormal;
                    slot->Fret = int8_t(fret);
                }
                if (slot->Type == NoteNormal || slot->Type == NoteDead)
                    beat.Status = BeatNormal;
                if (Bit(effects, bit) && !ReadNoteEffect(*slot))
                    return false;
            }
            // Under the usual layout, a grace note follows its own string's data, even for a
            // string with no note.
            if (!layout_.GracesAfterNotes && Bit(graces, bit) && !ReadGraceNote(*slot))
                return false;
        }
        if (layout_.GracesAfterNotes)
            for (int s = 1; s <= stringCount; ++s)
                if (Bit(graces, stringCount - s) && !ReadGraceNote(*beat.Note(s)))
                    return false;
        return r_.Ok();
    }

    bool ReadGraceNote(cNote& slot)
    {
        auto grace = std::make_unique<cEffet_Appogiature>();
        const uint8_t fret = r_.U8();
        // Fret 100 becomes the dead-note grace; any other byte is kept as the fret.
        grace->Fret = fret == 100 ? cEffet_Appogiature::DeadNote : fret;
        grace->Dynamic = r_.U8();
        grace->Duration = r_.U8();
        grace->Transition = 0;
        // The dynamic must be 1..8 and the duration 0..3.
        if (!r_.Ok() || !InRange(grace->Dynamic, 1, 8) || grace->Duration > 3)
            return r_.Fail();
        slot.EnsureEffects().GraceNote = std::move(grace);
        return true;
    }

    bool ReadNoteEffect(cNote& slot)
    {
        const uint8_t code = r_.U8();
        if (!r_.Ok() || !InRange(code, 1, 7))
            return r_.Fail();
        // Codes 1 and 2 both give a hammer, 3 and 4 a slide, 5 and 6 bends of type 1 and 2, and 7
        // let ring.
        switch (code) {
        case 1:
        case 2:
            slot.EnsureEffects().Hammer = true;
            break;
        case 3:
        case 4:
            slot.EnsureEffects().Slide = SlideShift;
            break;
        case 5:
        case 6: {
            int32_t value = 0;
            if (!ReadTones(r_, value))
                return false;
            MakeLegacyBend(slot, code == 5 ? 1 : 2, value);
            break;
        }
        case 7:
            slot.EnsureEffects().LetRing = true;
            break;
        }
        return true;
    }

    // A tied beat continues every string that sounds in the beat before it (the last beat of
    // the track's previous cell for a cell's first beat).
    static void TieToPrevious(const cMesurePiste& cell, cAccord& beat)
    {
        // Only slots whose previous note exists with a type other than NoteNone become ties. The
        // beat counts as normal even when none do.
        const cAccord* previous = beat.Prev;
        if (!previous && cell.PrevInTrack)
            previous = cell.PrevInTrack->LastBeat();
        for (int s = 1; s <= beat.NoteCount; ++s) {
            const cNote* before = previous ? previous->Note(s) : nullptr;
            if (before && before->Type != NoteNone) {
                cNote& slot = beat.Notes[size_t(s - 1)];
                slot.Type = NoteTie;
                ResetNoteAttributes(slot);
            }
        }
        beat.Status = BeatNormal;
    }

    // The beat-level vibrato and harmonics of these files become the notes' own, as for
    // version 3 files.
    static void CarryBeatEffectsIntoNotes(cAccord& beat)
    {
        if (!beat.Effets)
            return;
        cEffets_Accord& e = *beat.Effets;
        if (e.BeatNaturalHarmonic || e.BeatArtificialHarmonic || e.BeatVibrato) {
            for (int s = 1; s <= beat.NoteCount; ++s) {
                cNote& slot = beat.Notes[size_t(s - 1)];
                if (slot.Type == NoteNone)
                    continue;
                cEffets_Note& n = slot.EnsureEffects();
                if (e.BeatNaturalHarmonic)
                    n.Harmonic = 1;
                // When both harmonic flags are set, the artificial one wins because it is written
                // last.
                if (e.BeatArtificialHarmonic)
                    n.Harmonic = 22;
                if (e.BeatVibrato)
                    n.Vibrato = true;
            }
        }
        // The beat flags are cleared in every case, and beat effects left empty are dropped.
        e.BeatNaturalHarmonic = false;
        e.BeatArtificialHarmonic = false;
        e.BeatVibrato = false;
        beat.DropEmptyBeatEffects();
    }

    bool ReadChordList(std::vector<TDiagramme>& chords)
    {
        const int32_t count = r_.I32();
        // At most MaxPrintChords entries. Each takes at least 7 bytes: the name count, sharps,
        // root and the four-byte base fret.
        if (!r_.Ok() || !InRange(count, 0, MaxPrintChords) || !r_.Fits(count, 7))
            return r_.Fail();
        for (int32_t i = 0; i < count; ++i) {
            TDiagramme chord;
            if (!ReadChordListEntry(r_, chord))
                return false;
            chords.push_back(chord);
        }
        return true;
    }

    // Tracks without a normal note go, but the song keeps its first track when all are empty.
    void DropEmptyTracks()
    {
        if (song_.TrackCount <= 1)
            return;
        // Tracks are collected first and deleted afterwards, so the walk along Next never meets a
        // deleted track.
        std::vector<cPiste*> empty;
        for (cPiste* t = song_.FirstTrack; t; t = t->Next)
            if (t->IsEmpty())
                empty.push_back(t);
        // With all 8 tracks empty, the first is kept and seven go.
        if (int(empty.size()) == song_.TrackCount)
            empty.erase(empty.begin());
        for (cPiste* t : empty)
            song_.DeleteTrack(t);
    }
};

} // namespace

void ComputeLegacyBarres(TDiagrammeV3& chord)
{
    // Up to two barres are found on the five frets from the base fret, and only in chords with
    // more than three strings above fret 0. For each fret holding two or more strings, the scan
    // from string 1 stops at a string fretted lower; muted strings at -1 do not stop it. Example:
    // base fret 1 and frets 1,3,3,2,1,1 give a barre on fret 1 over strings 1..6. Fret 3 gives
    // none, because string 1 at fret 1 stops the scan at once.
    chord.BarreCount = 0;
    const auto& f = chord.Frets;
    int fretted = 0;
    for (int32_t fret : f)
        fretted += fret > 0 ? 1 : 0;
    if (fretted <= 3)
        return;
    for (int j = 1; j <= 5 && chord.BarreCount < 2; ++j) {
        const int fret = chord.BaseFret + j - 1;
        int onFret = 0;
        for (int32_t x : f)
            onFret += x == fret ? 1 : 0;
        if (onFret <= 1)
            continue;
        int counted = 0;
        int last = 0;
        for (int s = 1; s <= 6; ++s) {
            const int32_t x = f[size_t(s - 1)];
            if (x >= 0 && x < fret)
                break;
            if (x == fret) {
                ++counted;
                last = s;
            }
        }
        if (counted > 1) {
            const int k = chord.BarreCount++;
            chord.BarreFrets[size_t(k)] = fret;
            chord.BarreFirstStrings[size_t(k)] = 1;
            chord.BarreLastStrings[size_t(k)] = last;
        }
    }
}

bool ReadLegacySong(SongReader& r, cPartition& song, std::vector<TDiagramme>& chords)
{
    chords.clear();
    // Only versions from 100 up to below version 3 are accepted here.
    if (r.Version() < 100 || r.Version() >= SongFileFormat::Version3)
        return r.Fail();
    // The file is read under the usual layout first; when that fails, under each other layout
    // its version allows, every time from the start and into the song as it was given.
    std::vector<LegacyLayout> layouts{{false, false}};
    if (r.Version() >= kVersion103)
        layouts.push_back({true, false});
    if (r.Version() >= kVersion220) {
        layouts.push_back({false, true});
        layouts.push_back({true, true});
    }
    // The reader is copied to keep its start position and state, and the given song is copied into
    // a spare so every attempt starts from the same song.
    const SongReader start = r;
    cPartition given;
    cPartition::CopySong(song, given);
    for (size_t i = 0; i < layouts.size(); ++i) {
        if (i > 0) {
            r = start;
            cPartition::CopySong(given, song);
            chords.clear();
        }
        LegacyReader reader(r, song, layouts[i]);
        // The first layout that reads the whole file wins; chords are emptied on every retry and
        // on final failure.
        if (reader.Read(chords) && r.Ok())
            return true;
    }
    chords.clear();
    return false;
}

void InstallLegacySongFiles()
{
    // Hands ReadLegacySong to InstallLegacySongReader.
    InstallLegacySongReader(&ReadLegacySong);
}
