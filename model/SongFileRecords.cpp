/*
 * Converts the song model to and from the binary records of the song file, with one WriteToFile
 * and ReadFromFile pair per record kind: information, chord diagram, text, curve, beat effects,
 * mix change, note effects, note, beat, cell, bar, track, the whole song body and the chord-list
 * trailer. Each writer asks the SongWriter for its version and writes only the fields that version
 * has, often behind presence bits in a leading flag byte. The reader takes the same fields in the
 * same order from the SongReader, checks counts against the bytes left and values against their
 * ranges, and stops with r.Fail() or false at the first bad one. The song body is written as
 * information, tempo, key, channel table, counts, every bar header, every track record, then the
 * cells bar by bar. On reading, the bar-by-track grid is built first and then filled in that same
 * order.
 */
#include "model/SongFileRecords.h"

#include <algorithm>

#include "model/cAccord.h"
#include "model/cEffets.h"
#include "model/cInformations.h"
#include "model/cMarker.h"
#include "model/cMesure.h"
#include "model/cMesurePiste.h"
#include "model/cNote.h"
#include "model/cPartition.h"
#include "model/cPiste.h"
#include "model/cTexte.h"

namespace {

using namespace SongFileLimits;

// Writers and readers compare against these with >=, so a version 300 file takes every branch
// meant for versions below 400.
constexpr int kVersion4 = 400;     // from here on: lyrics, keys per bar, byte B of the effects ...
constexpr int kVersion406 = 406;   // from here on: chords always in the long form, 7 short-form frets

// Bit 0 is the lowest: for flags 0x24 (binary 100100), Bit gives true for bits 2 and 5 only.
inline bool Bit(uint8_t flags, int bit) { return (flags >> bit) & 1; }
// The masks are ORed into one flag byte: BitIf(true, 3) | BitIf(true, 0) gives 0x09, and a false
// condition adds nothing.
inline uint8_t BitIf(bool on, int bit) { return on ? uint8_t(1u << bit) : uint8_t(0); }

// Both ends are inclusive. The int64_t parameters let int32 fields and byte fields be compared
// without overflow.
bool InRange(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

// Coded values the model defines; anything else in a file is refused.
bool ValidDuration(int v) { return InRange(v, -2, 4); }
bool ValidTuplet(int v) { return InRange(v, 0, 13); }     // 1 none; others unscaled when unknown
bool ValidDynamic(int v) { return InRange(v, 1, 8); }
bool ValidFinger(int v) { return InRange(v, -1, 4); }
// 0 is the value the note effects writer treats as no harmonic; any code outside this list is
// refused by the note effects reader.
bool ValidHarmonic(int v)
{
    switch (v) {
    case 0: case 1: case 3: case 4: case 5: case 15: case 17: case 22:
        return true;
    default:
        return false;
    }
}

// The smallest record sizes, used to check counts against the bytes left.
constexpr int kMinBeatRecord = 3;      // flags, duration, strings byte
constexpr int kMinChordRecord = 10;    // short form: form byte, N, length byte, fret int32
constexpr int kMinNoticeLine = 5;      // int32 N, length byte
// Two int32 values and one int8 per point, as the curve writer stores them.
constexpr int kCurvePointSize = 9;
// The track record as written: flag byte, 41-byte name field, string count, seven tuning values,
// port, channel, effects channel, fret count and capo, then the colour, for 98 bytes in all.
constexpr int kTrackRecordSize = 1 + 41 + 4 + 7 * 4 + 5 * 4 + 4;
// A cell holds at least its int32 beat count.
constexpr int kMinCellRecord = 4;

// Used to check that the whole channel table fits in the bytes left before any of it is read.
constexpr int kChannelRecordSize = 12;

} // namespace

// ---------------------------------------------------------------------------------------------
// Information record

void WriteToFile(const cInformations& info, SongWriter& w)
{
    // The eight texts are written in this fixed order, and the reader's loop must list them in the
    // same order.
    for (const QString* text : {&info.Title, &info.SubTitle, &info.Artist, &info.Album, &info.Author,
                                &info.Copyright, &info.Tab, &info.Instructions})
        w.CountedShortString(*text, MaxInfoText);
    // The line count comes first so that the reader can check it against the bytes left before
    // reading the lines.
    w.I32(int32_t(info.Notice.size()));
    for (const QString& line : info.Notice)
        w.CountedShortString(line, MaxInfoText);
    // The reader accepts only the value 1 as on, so writing exactly 0 or 1 keeps the value when it
    // is read back.
    w.U8(info.TripletFeel ? 1 : 0);
    // Files before 4.00 have no lyrics section, and the reader skips the same block for them.
    if (w.Version() >= kVersion4) {
        w.I32(info.LyricsTrack);
        for (int i = 0; i < cInformations::LyricsLineCount; ++i) {
            w.I32(info.LyricsStartBar[i]);
            w.PlainString(info.LyricsLines[i]);
        }
    }
}

// Reads the record in writer order and returns false at the first count or value out of range. The
// fields read before that point stay in info.
bool ReadFromFile(cInformations& info, SongReader& r)
{
    for (QString* text : {&info.Title, &info.SubTitle, &info.Artist, &info.Album, &info.Author,
                          &info.Copyright, &info.Tab, &info.Instructions})
        *text = r.CountedShortString(MaxInfoText);
    const int32_t lines = r.I32();
    // At 5 bytes or more per line, a count the rest of the file cannot hold is refused before any
    // memory is reserved for it.
    if (!r.Fits(lines, kMinNoticeLine))
        return false;
    QStringList notice;
    notice.reserve(lines);
    // Ends early once the reader has failed, so a cut-off file does not go on reading the whole
    // count.
    for (int32_t i = 0; i < lines && r.Ok(); ++i)
        notice.append(r.CountedShortString(MaxInfoText));
    info.Notice = notice;
    info.TripletFeel = r.U8() == 1;
    if (r.Version() >= kVersion4) {
        info.LyricsTrack = r.I32();
        // The lyrics track may be 0 up to MaxTracks; anything else ends the read.
        if (!InRange(info.LyricsTrack, 0, MaxTracks))
            return r.Fail();
        for (int i = 0; i < cInformations::LyricsLineCount; ++i) {
            info.LyricsStartBar[i] = r.I32();
            // Each of the lyric lines must start on a bar from 1 to MaxBars.
            if (!InRange(info.LyricsStartBar[i], 1, MaxBars))
                return r.Fail();
            info.LyricsLines[i] = r.PlainString(MaxLyricsLine);
        }
    }
    return r.Ok();
}

// ---------------------------------------------------------------------------------------------
// Chord diagram

namespace {

// A fret of -1 marks an unplayed string; every entry of Frets must be -1 for this to be true.
bool AllFretsUnplayed(const TDiagramme& chord)
{
    return std::all_of(chord.Frets.begin(), chord.Frets.end(), [](int32_t f) { return f == -1; });
}

// Little-endian: bytes 01 02 00 00 give 513.
int32_t ReadInt32At(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

} // namespace

// Three layouts exist: a short form (form byte 0) with a name and frets, a long form (form byte 1)
// carrying the version 4 byte record, and a long form carrying the record converted to the version
// 3 layout for files before 4.00.
void WriteToFile(const TDiagramme& chord, SongWriter& w)
{
    // The short form keeps a chord known by its name in files before 4.06. It cannot carry
    // played strings on a base fret of 0 or less (a reader stops at such a fret), so those
    // chords take the long form.
    const bool unplayed = AllFretsUnplayed(chord);
    // Example: at version 300, a chord with Root 12 and BaseFret 3 with played strings takes the
    // short form. The same chord with BaseFret 0 takes the long form, as does any chord at version
    // 406.
    if (w.Version() < kVersion406 && chord.Root == 12 && (unplayed || chord.BaseFret > 0)) {
        w.U8(0);
        w.CountedShortString(chord.Name, MaxChordName);
        if (unplayed) {
            // A base fret of 0 is what the reader takes as having no diagram.
            w.I32(0);
        } else {
            w.I32(chord.BaseFret);
            // Only six frets are written in the short form, and the reader restores the seventh as
            // -1 for these versions.
            for (int s = 0; s < 6; ++s)
                w.I32(chord.Frets[s]);
        }
        return;
    }
    w.U8(1);
    if (w.Version() >= kVersion4) {
        const TDiagramme::Bytes bytes = chord.ToBytes();
        w.Bytes(bytes.data(), bytes.size());
    } else {
        TDiagrammeV3 v3;
        ConvertChordRecordV4ToV3(chord, v3);
        const TDiagrammeV3::Bytes bytes = v3.ToBytes();
        w.Bytes(bytes.data(), bytes.size());
    }
}

// The form byte chooses the layout. Long-form records are range-checked on a few bytes before they
// are converted or copied in whole.
bool ReadFromFile(TDiagramme& chord, SongReader& r)
{
    const uint8_t form = r.U8();
    if (!r.Ok())
        return false;
    if (form != 0) {
        if (r.Version() < kVersion4) {
            TDiagrammeV3::Bytes bytes;
            if (!r.Bytes(bytes.data(), bytes.size()))
                return false;
            // In the version 3 record, the int32 values at byte offsets 4 and 8 and the bytes at
            // 25 and 88 are the only fields checked before conversion.
            const int32_t root = ReadInt32At(&bytes[4]);
            const int32_t type = ReadInt32At(&bytes[8]);
            if (!InRange(root, 0, 12) || !InRange(type, 0, 14) || bytes[25] > MaxChordName || bytes[88] > 2)
                return r.Fail();
            ConvertChordRecordV3ToV4(TDiagrammeV3::FromBytes(bytes.data()), chord);
        } else {
            TDiagramme::Bytes bytes;
            if (!r.Bytes(bytes.data(), bytes.size()))
                return false;
            // The version 4 record is checked at byte offsets 4, 5, 16 and 74 and then taken over
            // whole.
            if (bytes[4] > 12 || bytes[5] > 14 || bytes[16] > MaxChordName
                || bytes[74] > TDiagramme::MaxBarres)
                return r.Fail();
            chord = TDiagramme::FromBytes(bytes.data());
        }
        return r.Ok();
    }
    // Short form: name, base fret, and the frets only when the base fret is positive.
    chord.Name = r.CountedShortString(MaxChordName);
    const int32_t baseFret = r.I32();
    if (!r.Ok())
        return false;
    if (baseFret <= 0)
        return true;   // no diagram: the frets stay unplayed
    chord.BaseFret = baseFret;
    // The writer uses the short form only below 406, but a short form in a 406 file is read with
    // seven frets.
    const int frets = r.Version() >= kVersion406 ? 7 : 6;
    for (int s = 0; s < frets; ++s)
        chord.Frets[s] = r.I32();
    if (frets == 6)
        chord.Frets[6] = -1;
    return r.Ok();
}

// ---------------------------------------------------------------------------------------------
// Text

void WriteToFile(const cTexte& text, SongWriter& w)
{
    w.CountedShortString(text.Text, MaxBeatText);
}

bool ReadFromFile(cTexte& text, SongReader& r)
{
    // The text is limited to MaxBeatText, the same bound the writer passes.
    text.Text = r.CountedShortString(MaxBeatText);
    return r.Ok();
}

// ---------------------------------------------------------------------------------------------
// Curves

void WriteToFile(const cEffet_Bend& curve, SongWriter& w)
{
    // Layout: type byte, int32 value, int32 point count, then 9 bytes per point in the order the
    // reader expects.
    w.U8(curve.Type);
    w.I32(curve.Value);
    w.I32(int32_t(curve.Points.size()));
    for (const cEffet_Forme& p : curve.Points) {
        w.I32(p.Position);
        w.I32(p.Value);
        w.I8(p.Vibrato);
    }
}

// Checks the type (at most 11), the point count against MaxCurvePoints and the bytes left, then
// every point. The first bad point ends the read with the points before it kept.
bool ReadFromFile(cEffet_Bend& curve, SongReader& r)
{
    curve.Type = r.U8();
    curve.Value = r.I32();
    const int32_t count = r.I32();
    if (!r.Ok() || curve.Type > 11 || count > MaxCurvePoints || !r.Fits(count, kCurvePointSize))
        return r.Fail();
    curve.Points.clear();
    curve.Points.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        cEffet_Forme p;
        p.Position = r.I32();
        p.Value = r.I32();
        p.Vibrato = r.I8();
        // Position must lie between 0 and cEffet_Bend::LastPosition and vibrato between 0 and 3.
        if (!r.Ok() || !InRange(p.Position, 0, cEffet_Bend::LastPosition) || !InRange(p.Vibrato, 0, 3))
            return r.Fail();
        curve.Points.push_back(p);
    }
    return r.Ok();
}

// ---------------------------------------------------------------------------------------------
// Beat effects

void WriteToFile(const cEffets_Accord& e, bool naturalCarrier, bool artificialCarrier,
                 bool vibratoCarrier, SongWriter& w)
{
    const bool v4 = w.Version() >= kVersion4;
    // Before 4.00 there is no byte B, so bit 5 also announces a tremolo bar. Example: version 300,
    // TapSlapPop 0 and a bar with Value 50 give bit 5, then byte 0 and int32 50; only the bar's
    // Value survives, and the reader builds it again with MakeLegacyTremoloBar(50).
    const bool tapBit = v4 ? e.TapSlapPop > 0 : (e.TapSlapPop > 0 || e.TremoloBar != nullptr);
    const bool strokes = e.StrokeDown + e.StrokeUp > 0;
    // Byte A: vibrato carrier, wide vibrato, natural and artificial harmonic carriers, fade in,
    // tap/tremolo bit, strokes. The carriers come from the beat writer rather than from e.
    w.U8(BitIf(vibratoCarrier, 0) | BitIf(e.WideVibrato, 1) | BitIf(naturalCarrier, 2)
         | BitIf(artificialCarrier, 3) | BitIf(e.FadeIn, 4) | BitIf(tapBit, 5) | BitIf(strokes, 6));
    if (v4) {
        // Byte B (4.00 on): rasgueado, pick stroke present, tremolo bar present. Its optional
        // values follow in the order tap byte, curve, strokes, pick stroke.
        w.U8(BitIf(e.Rasgueado, 0) | BitIf(e.PickStroke > 0, 1) | BitIf(e.TremoloBar != nullptr, 2));
        if (e.TapSlapPop > 0)
            w.U8(e.TapSlapPop);
        if (e.TremoloBar)
            WriteToFile(*e.TremoloBar, w);
    } else if (tapBit) {
        w.U8(e.TapSlapPop);
        w.I32(e.TremoloBar ? e.TremoloBar->Value : 0);
    }
    // Example: StrokeDown 0 and StrokeUp 3 set bit 6 and write the bytes 0 and 3.
    if (strokes) {
        w.U8(e.StrokeDown);
        w.U8(e.StrokeUp);
    }
    if (v4 && e.PickStroke > 0)
        w.U8(e.PickStroke);
}

// Byte A sets the carrier flags here. The beat reader then moves them into the notes for files
// before 4.00 and clears them for all files.
bool ReadFromFile(cEffets_Accord& e, SongReader& r)
{
    const uint8_t a = r.U8();
    e.BeatVibrato = Bit(a, 0);
    e.WideVibrato = Bit(a, 1);
    e.BeatNaturalHarmonic = Bit(a, 2);
    e.BeatArtificialHarmonic = Bit(a, 3);
    e.FadeIn = Bit(a, 4);
    bool pickStroke = false;
    if (r.Version() >= kVersion4) {
        const uint8_t b = r.U8();
        e.Rasgueado = Bit(b, 0);
        pickStroke = Bit(b, 1);
        // Bit 5 is read only after byte B, which matches the order the writer uses.
        if (Bit(a, 5))
            e.TapSlapPop = r.U8();
        if (Bit(b, 2)) {
            e.TremoloBar = std::make_unique<cEffet_Bend>();
            if (!ReadFromFile(*e.TremoloBar, r))
                return false;
        }
    } else if (Bit(a, 5)) {
        e.TapSlapPop = r.U8();
        const int32_t value = r.I32();
        // A value of 0 means the bit carried only a tap/slap/pop, so no tremolo bar is made.
        if (value > 0)
            e.TremoloBar = MakeLegacyTremoloBar(value);
    }
    if (Bit(a, 6)) {
        e.StrokeDown = r.U8();
        e.StrokeUp = r.U8();
    }
    if (pickStroke)
        e.PickStroke = r.U8();
    // Ranges are checked once, after every optional byte has been read.
    if (e.TapSlapPop > 3 || e.StrokeDown > 6 || e.StrokeUp > 6 || e.PickStroke > 2)
        return r.Fail();
    return r.Ok();
}

// ---------------------------------------------------------------------------------------------
// Mix change

void WriteToFile(const cTableMixEvent& mix, SongWriter& w)
{
    // Instrument and parameter values come first as signed bytes, then the int32 tempo.
    w.I8(mix.Instrument);
    for (int8_t v : mix.Values)
        w.I8(v);
    w.I32(mix.Tempo);
    // A transition byte follows only for a parameter whose value is 0 or more. The tempo has one
    // only when it is 0 or more, and the reader uses the same tests to know which bytes are there.
    for (int p = 0; p < cTableMixEvent::ParamCount; ++p)
        if (mix.Values[p] >= 0)
            w.U8(mix.Transitions[p]);
    if (mix.Tempo >= 0)
        w.U8(mix.Transitions[cTableMixEvent::TempoTransition]);
    if (w.Version() >= kVersion4) {
        // Version 4 adds one bit per parameter for AllTracks, with bit p standing for parameter p.
        uint8_t flags = 0;
        for (int p = 0; p < cTableMixEvent::ParamCount; ++p)
            flags |= BitIf(mix.AllTracks[p], p);
        w.U8(flags);
    }
}

// The instrument must be -1 to 127 and the tempo -1 or positive. Each parameter must be -1 to 16
// and is checked before its transition byte is read.
bool ReadFromFile(cTableMixEvent& mix, SongReader& r)
{
    mix.Instrument = r.I8();
    for (int8_t& v : mix.Values)
        v = r.I8();
    mix.Tempo = r.I32();
    if (!r.Ok() || !InRange(mix.Instrument, -1, 127) || !(mix.Tempo == -1 || mix.Tempo > 0))
        return r.Fail();
    for (int p = 0; p < cTableMixEvent::ParamCount; ++p) {
        if (!InRange(mix.Values[p], -1, 16))
            return r.Fail();
        if (mix.Values[p] >= 0)
            mix.Transitions[p] = r.U8();
    }
    if (mix.Tempo >= 0)
        mix.Transitions[cTableMixEvent::TempoTransition] = r.U8();
    if (r.Version() >= kVersion4) {
        const uint8_t flags = r.U8();
        for (int p = 0; p < cTableMixEvent::ParamCount; ++p)
            mix.AllTracks[p] = Bit(flags, p);
    }
    return r.Ok();
}

// ---------------------------------------------------------------------------------------------
// Note effects

void WriteToFile(const cEffets_Note& e, SongWriter& w)
{
    const bool v4 = w.Version() >= kVersion4;
    // Byte A: bend, hammer, slide (only when positive), let ring, grace note. Before 4.00 this bit
    // is all that remains of a slide.
    w.U8(BitIf(e.Bend != nullptr, 0) | BitIf(e.Hammer, 1) | BitIf(e.Slide > 0, 2) | BitIf(e.LetRing, 3)
         | BitIf(e.GraceNote != nullptr, 4));
    // Byte B (4.00 on): staccato, palm mute, tremolo picking, slide value present, harmonic,
    // trill, vibrato. Its values follow the bend and grace note.
    if (v4)
        w.U8(BitIf(e.Staccato, 0) | BitIf(e.PalmMute, 1) | BitIf(e.TremoloPicking > 0, 2)
             | BitIf(e.Slide != 0, 3) | BitIf(e.Harmonic > 0, 4) | BitIf(e.TrillFret != -1, 5)
             | BitIf(e.Vibrato, 6));
    if (e.Bend)
        WriteToFile(*e.Bend, w);
    if (e.GraceNote) {
        w.U8(e.GraceNote->Fret);
        w.U8(e.GraceNote->Dynamic);
        w.U8(e.GraceNote->Transition);
        w.U8(e.GraceNote->Duration);
    }
    if (v4) {
        if (e.TremoloPicking > 0)
            w.U8(e.TremoloPicking);
        // Example: Slide -1 at version 4 sets only bit 3 of byte B and writes -1. At version 300
        // the same slide sets no bit and reads back as SlideNone.
        if (e.Slide != 0)
            w.I8(e.Slide);
        if (e.Harmonic > 0)
            w.U8(e.Harmonic);
        if (e.TrillFret != -1) {
            w.I8(e.TrillFret);
            w.U8(e.TrillPeriod);
        }
    }
}

// Reads the flag bytes first, then the bend curve and grace note, then the version 4 values, in
// writer order.
bool ReadFromFile(cEffets_Note& e, SongReader& r)
{
    const uint8_t a = r.U8();
    e.Hammer = Bit(a, 1);
    e.LetRing = Bit(a, 3);
    // This default, SlideShift or SlideNone from bit 2, is replaced at 462 when a version 4 file
    // sets bit 3.
    e.Slide = Bit(a, 2) ? int8_t(SlideShift) : int8_t(SlideNone);
    uint8_t b = 0;
    const bool v4 = r.Version() >= kVersion4;
    if (v4) {
        b = r.U8();
        e.Staccato = Bit(b, 0);
        e.PalmMute = Bit(b, 1);
        e.Vibrato = Bit(b, 6);
    }
    if (Bit(a, 0)) {
        e.Bend = std::make_unique<cEffet_Bend>();
        if (!ReadFromFile(*e.Bend, r))
            return false;
    }
    if (Bit(a, 4)) {
        e.GraceNote = std::make_unique<cEffet_Appogiature>();
        e.GraceNote->Fret = r.U8();
        e.GraceNote->Dynamic = r.U8();
        e.GraceNote->Transition = r.U8();
        e.GraceNote->Duration = r.U8();
        // Grace note dynamic must be valid, and its transition and duration at most 3; the fret is
        // not checked.
        if (!ValidDynamic(e.GraceNote->Dynamic) || e.GraceNote->Transition > 3 || e.GraceNote->Duration > 3)
            return r.Fail();
    }
    if (v4) {
        if (Bit(b, 2))
            e.TremoloPicking = r.U8();
        if (Bit(b, 3))
            e.Slide = r.I8();
        if (Bit(b, 4))
            e.Harmonic = r.U8();
        if (Bit(b, 5)) {
            e.TrillFret = r.I8();
            e.TrillPeriod = r.U8();
        }
        // These checks apply only to version 4 files, the only ones in which these fields are
        // read.
        if (e.TremoloPicking > 3 || !InRange(e.Slide, -2, 4) || !ValidHarmonic(e.Harmonic) || e.TrillPeriod > 3)
            return r.Fail();
    }
    return r.Ok();
}

// ---------------------------------------------------------------------------------------------
// Note

void WriteToFile(const cNote& n, SongWriter& w)
{
    const bool v4 = w.Version() >= kVersion4;
    // Fingering is stored from 4.00 on, and only when at least one finger is 0 or more; -1 means
    // none.
    const bool fingering = v4 && (n.LeftFinger >= 0 || n.RightFinger >= 0);
    // Flags: own duration, dotted, ghost, effects, non-default dynamic, note type present, accent
    // (4.00 on), fingering. The values follow in the order type, duration and tuplet, dynamic,
    // fret, fingers, effects.
    w.U8(BitIf(n.OwnDuration, 0) | BitIf(n.Dotted, 1) | BitIf(n.Ghost, 2) | BitIf(n.Effects != nullptr, 3)
         | BitIf(n.Dynamic != cNote::DefaultDynamic, 4) | BitIf(n.Type != NoteNone, 5)
         | BitIf(v4 && n.Accent, 6) | BitIf(fingering, 7));
    if (n.Type != NoteNone)
        w.U8(n.Type);
    if (n.OwnDuration) {
        w.I8(n.Duration);
        w.U8(n.Tuplet);
    }
    if (n.Dynamic != cNote::DefaultDynamic)
        w.U8(n.Dynamic);
    if (n.Type != NoteNone)
        w.I8(n.Fret);
    if (fingering) {
        w.I8(n.LeftFinger);
        w.I8(n.RightFinger);
    }
    if (n.Effects)
        WriteToFile(*n.Effects, w);
}

// The note type is read right after the flags, but the fret comes later, matching the two separate
// places where the writer puts them.
bool ReadFromFile(cNote& n, SongReader& r)
{
    const uint8_t flags = r.U8();
    n.Type = Bit(flags, 5) ? r.U8() : uint8_t(NoteNone);
    n.Accent = Bit(flags, 6);
    n.Ghost = Bit(flags, 2);
    const bool dotted = n.Dotted;   // the beat's, given to the slot before it is read
    n.Dotted = Bit(flags, 1);
    n.OwnDuration = Bit(flags, 0);
    if (n.OwnDuration) {
        n.Duration = r.I8();
        n.Tuplet = r.U8();
        if (!ValidDuration(n.Duration) || !ValidTuplet(n.Tuplet))
            return r.Fail();
    }
    if (Bit(flags, 4)) {
        n.Dynamic = r.U8();
        if (!ValidDynamic(n.Dynamic))
            return r.Fail();
    }
    if (Bit(flags, 5))
        n.Fret = r.I8();
    if (Bit(flags, 7)) {
        n.LeftFinger = r.I8();
        n.RightFinger = r.I8();
        if (!ValidFinger(n.LeftFinger) || !ValidFinger(n.RightFinger))
            return r.Fail();
    }
    // The type is checked against NoteDead only after the fret and fingers are read, and before
    // the effects.
    if (!r.Ok() || n.Type > NoteDead)
        return r.Fail();
    if (Bit(flags, 3)) {
        n.Effects = std::make_unique<cEffets_Note>();
        if (!ReadFromFile(*n.Effects, r))
            return false;
    }
    // The slot holds the ticks of the beat's duration: only a duration of its own or another
    // dot changes them.
    if (n.OwnDuration || n.Dotted != dotted)
        n.ComputeTicks();
    return r.Ok();
}

// ---------------------------------------------------------------------------------------------
// Beat

namespace {

// A slot is stored when it holds a note, or carries a grace note without one.
bool SlotIsWritten(const cNote& n)
{
    // A slot with no note type but with a grace note is still stored, so the grace note is kept.
    return n.Type != NoteNone || (n.Effects && n.Effects->GraceNote);
}

} // namespace

void WriteToFile(const cAccord& beat, SongWriter& w)
{
    // The version 3 format knows harmonics and vibrato only per beat: carry them in the beat
    // effects (written in every version, read back into the notes from version 3 files). A beat
    // whose effects hold a tremolo bar, wide vibrato, fade in or tap/slap/pop keeps its own
    // carriers. Nothing of the beat is changed.
    bool natural = false, artificial = false, vibrato = false;
    // Notes are numbered by string from 1, so slot s is Notes[s - 1].
    for (int s = 1; s <= beat.NoteCount; ++s) {
        const cNote& n = beat.Notes[s - 1];
        if (n.Type == NoteNone || !n.Effects)
            continue;
        // Harmonic 1 asks for the natural carrier, and any higher code for the artificial one.
        natural = natural || n.Effects->Harmonic == 1;
        artificial = artificial || n.Effects->Harmonic > 1;
        vibrato = vibrato || n.Effects->Vibrato;
    }
    static const cEffets_Accord kNoEffects;
    const cEffets_Accord* effects = beat.Effets.get();
    bool naturalCarrier = effects && effects->BeatNaturalHarmonic;
    bool artificialCarrier = effects && effects->BeatArtificialHarmonic;
    bool vibratoCarrier = effects && effects->BeatVibrato;
    // Example: a beat without effects whose note has Harmonic 22 points effects at kNoEffects, so
    // bit 3 is set and a beat effects record is written carrying only the artificial carrier.
    if (natural || artificial || vibrato) {
        const cEffets_Accord& base = effects ? *effects : kNoEffects;
        if (!(base.TremoloBar || base.WideVibrato || base.FadeIn || base.TapSlapPop)) {
            naturalCarrier = natural;
            // When both kinds occur, only the natural carrier is set and the artificial one keeps
            // the beat's own value.
            if (!natural)
                artificialCarrier = artificial;
            vibratoCarrier = vibrato;
            effects = &base;
        }
    }

    const bool tuplet = beat.Tuplet != 1;
    const bool status = beat.Status != BeatNormal;
    // Flags: dotted, chord, text, effects, mix, tuplet, status. Then come status, duration,
    // tuplet, chord, text, effects, mix, the strings byte and the notes.
    w.U8(BitIf(beat.Dotted, 0) | BitIf(beat.Diagramme != nullptr, 1) | BitIf(beat.Texte != nullptr, 2)
         | BitIf(effects != nullptr, 3) | BitIf(beat.MixEvent != nullptr, 4) | BitIf(tuplet, 5)
         | BitIf(status, 6));
    if (status)
        w.U8(beat.Status);
    w.I8(beat.Duration);
    if (tuplet)
        w.I32(beat.Tuplet);
    if (beat.Diagramme)
        WriteToFile(beat.Diagramme->Record, w);
    if (beat.Texte)
        WriteToFile(*beat.Texte, w);
    if (effects)
        WriteToFile(*effects, naturalCarrier, artificialCarrier, vibratoCarrier, w);
    if (beat.MixEvent)
        WriteToFile(*beat.MixEvent, w);

    uint8_t strings = 0;
    const int slotCount = std::min(beat.NoteCount, MaxStrings);
    for (int s = 1; s <= slotCount; ++s)
        if (SlotIsWritten(beat.Notes[s - 1]))
            strings |= uint8_t(1u << (7 - s));
    w.U8(strings);
    for (int s = 1; s <= slotCount; ++s)
        if (SlotIsWritten(beat.Notes[s - 1]))
            WriteToFile(beat.Notes[s - 1], w);
}

// Reads the beat header and its sub-records, recomputes ticks only when the length changed, and
// then reads each flagged note slot. The version 3 carriers are moved into those notes.
bool ReadFromFile(cAccord& beat, SongReader& r)
{
    const uint8_t flags = r.U8();
    // A reset beat and its slots hold the ticks of its present duration, dot and tuplet (often
    // those of the beat before, which the next one mostly repeats).
    const int8_t duration0 = beat.Duration;
    const bool dotted0 = beat.Dotted;
    const int32_t tuplet0 = beat.Tuplet;
    beat.Status = Bit(flags, 6) ? r.U8() : uint8_t(BeatNormal);
    beat.Duration = r.I8();
    beat.Tuplet = Bit(flags, 5) ? r.I32() : 1;
    beat.Dotted = Bit(flags, 0);
    if (!r.Ok() || beat.Status > BeatRest || !ValidDuration(beat.Duration) || !ValidTuplet(beat.Tuplet))
        return r.Fail();
    // A beat whose Ticks are not positive is recomputed even when its length looks unchanged.
    const bool lengthChanged = beat.Duration != duration0 || beat.Dotted != dotted0 || beat.Tuplet != tuplet0
        || beat.Ticks <= 0;
    if (Bit(flags, 1)) {
        beat.Diagramme = std::make_unique<cDiagramme>();
        if (!ReadFromFile(beat.Diagramme->Record, r))
            return false;
    }
    if (Bit(flags, 2)) {
        beat.Texte = std::make_unique<cTexte>();
        if (!ReadFromFile(*beat.Texte, r))
            return false;
    }
    if (Bit(flags, 3)) {
        beat.Effets = std::make_unique<cEffets_Accord>();
        if (!ReadFromFile(*beat.Effets, r))
            return false;
    }
    if (Bit(flags, 4)) {
        beat.MixEvent = std::make_unique<cTableMixEvent>();
        if (!ReadFromFile(*beat.MixEvent, r))
            return false;
    }
    const uint8_t strings = r.U8();
    if (!r.Ok())
        return false;
    // This runs before the notes are read, because each note compares its own dot with the beat's
    // at 510 and keeps the beat's ticks unless they differ.
    if (lengthChanged) {
        beat.ComputeTicks(false);
        beat.ApplyDurationToNotes();
    }

    // Only files before 4.00 turn the carriers into note effects, since later files store
    // harmonics and vibrato on the notes themselves.
    const cEffets_Accord* carriers = r.Version() < kVersion4 ? beat.Effets.get() : nullptr;
    for (int s = 1; s <= MaxStrings; ++s) {
        if (!Bit(strings, 7 - s))
            continue;
        cNote* slot = beat.Note(s);
        if (!slot)
            return r.Fail();   // a note on a string the track does not have
        if (!ReadFromFile(*slot, r))
            return false;
        if (carriers && (carriers->BeatNaturalHarmonic || carriers->BeatArtificialHarmonic || carriers->BeatVibrato)) {
            cEffets_Note& e = slot->EnsureEffects();
            // Both carriers may be set; the artificial one is assigned later, so 22 wins.
            if (carriers->BeatNaturalHarmonic)
                e.Harmonic = 1;
            if (carriers->BeatArtificialHarmonic)
                e.Harmonic = 22;
            if (carriers->BeatVibrato)
                e.Vibrato = true;
        }
    }
    if (beat.Effets) {
        // The carriers are cleared in every version, so the model keeps harmonics and vibrato only
        // on notes, before DropEmptyBeatEffects runs.
        beat.Effets->BeatNaturalHarmonic = false;
        beat.Effets->BeatArtificialHarmonic = false;
        beat.Effets->BeatVibrato = false;
        beat.DropEmptyBeatEffects();
    }
    return r.Ok();
}

// ---------------------------------------------------------------------------------------------
// Cell

void WriteToFile(const cMesurePiste& cell, SongWriter& w)
{
    // The entry beat that editing leaves at the end of a cell is not stored.
    int32_t count = cell.BeatCount;
    const cAccord* last = cell.LastBeat();
    // Example: three beats ending with a BeatEmpty one write a count of 2. A cell whose only beat
    // is empty still writes 1.
    if (count > 1 && last && last->Status == BeatEmpty)
        --count;
    w.I32(count);
    for (int32_t i = 1; i <= count; ++i)
        if (const cAccord* beat = cell.Beat(i))
            WriteToFile(*beat, w);
}

// Reuses the cell's first beat (creating it when missing), appends a reset beat for each later
// one, and reads each in turn. The cell's duration is checked once all beats are read.
bool ReadFromFile(cMesurePiste& cell, int stringCount, SongReader& r)
{
    const int32_t count = r.I32();
    // At 3 bytes or more per beat, a count the file cannot hold is refused before beats are
    // reserved.
    if (!r.Fits(count, kMinBeatRecord))
        return false;
    cell.ReserveBeats(count);
    if (!cell.FirstBeat) {
        cAccord* first = cell.InsertBeatAfter(nullptr);
        if (!first)
            return r.Fail();
        cell.ResetBeat(*first, stringCount);
    } else if (count == 0) {
        // A cell stored without beats is one empty beat. The beat waiting here went through the
        // track's string-count change, which makes a beat without notes a rest: reset it.
        cell.ResetBeat(*cell.FirstBeat, stringCount);
    }
    cAccord* beat = cell.FirstBeat;
    for (int32_t i = 1; i <= count; ++i) {
        // Each new beat is reset to the track's string count before its record is read into it.
        if (i > 1) {
            beat = cell.InsertBeatAfter(beat);
            if (!beat)
                return r.Fail();
            cell.ResetBeat(*beat, stringCount);
        }
        if (!ReadFromFile(*beat, r))
            return false;
    }
    cell.CheckDuration();
    return r.Ok();
}

// ---------------------------------------------------------------------------------------------
// Bar

void WriteToFile(const cMesure& bar, const cMesure* previous, SongWriter& w)
{
    // The first bar always carries its signature and (version 4) its key, whatever their
    // values: a reader starts from the defaults of a reset bar, not from the previous bar.
    const bool v4 = w.Version() >= kVersion4;
    // Example: bar 2 in 4/4 after a 4/4 bar 1 leaves bits 0 and 1 clear, and the reader copies
    // both values from bar 1.
    const bool numerator = !previous || bar.Numerator != previous->Numerator;
    const bool denominator = !previous || bar.Denominator != previous->Denominator;
    const bool key = v4 && (!previous || bar.Key != previous->Key || bar.Minor != previous->Minor);
    // Flags: numerator, denominator, repeat start, repeat close, alternate ending, marker, key,
    // and double bar (4.00 on).
    w.U8(BitIf(numerator, 0) | BitIf(denominator, 1) | BitIf(bar.RepeatStart, 2) | BitIf(bar.RepeatClose > 0, 3)
         | BitIf(bar.AlternateEnding > 0, 4) | BitIf(bar.Marker != nullptr, 5) | BitIf(key, 6)
         | BitIf(v4 && bar.DoubleBar, 7));
    if (numerator)
        w.U8(bar.Numerator);
    if (denominator)
        w.U8(bar.Denominator);
    if (bar.RepeatClose > 0)
        w.U8(bar.RepeatClose);
    if (bar.AlternateEnding > 0)
        w.U8(bar.AlternateEnding);
    if (bar.Marker) {
        w.CountedShortString(bar.Marker->Name, MaxMarkerName);
        w.U32(bar.Marker->Colour);
    }
    if (key) {
        w.I8(bar.Key);
        w.U8(bar.Minor);
    }
}

// Fields with a clear bit are copied from the previous bar. For the first bar they keep their
// reset values, except the key in files before 4.00.
bool ReadFromFile(cPartition& song, cMesure& bar, const cMesure* previous, SongReader& r)
{
    const uint8_t flags = r.U8();
    bar.RepeatStart = Bit(flags, 2);
    bar.DoubleBar = Bit(flags, 7);
    if (Bit(flags, 0))
        bar.Numerator = r.U8();
    else if (previous)
        bar.Numerator = previous->Numerator;
    if (Bit(flags, 1))
        bar.Denominator = r.U8();
    else if (previous)
        bar.Denominator = previous->Denominator;
    if (Bit(flags, 3))
        bar.RepeatClose = r.U8();
    if (Bit(flags, 4))
        bar.AlternateEnding = r.U8();
    if (Bit(flags, 5)) {
        const QString name = r.CountedShortString(MaxMarkerName);
        const uint32_t colour = r.U32();
        if (!r.Ok())
            return false;
        // A marker is created only after its name and colour have been read in full.
        cMarker* marker = song.CreateBarMarker(&bar);
        if (!marker)
            return r.Fail();
        marker->Name = name;
        marker->Colour = colour;
    }
    if (Bit(flags, 6)) {
        bar.Key = r.I8();
        bar.Minor = r.U8();
    } else if (previous) {
        bar.Key = previous->Key;
        bar.Minor = previous->Minor;
    } else if (r.Version() < kVersion4) {
        // Files before 4.00 keep the key in the song record only.
        bar.Key = int8_t(song.Key & 0xFF);
        bar.Minor = 0;
    }
    // A signature of 0 in either part is refused before ComputeDuration uses it.
    if (!r.Ok() || bar.Numerator == 0 || bar.Denominator == 0)
        return r.Fail();
    bar.ComputeDuration();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Track

void WriteToFile(const cPiste& track, SongWriter& w)
{
    // Flags: percussion, twelve-string, banjo. The name is a fixed-size field, so the record
    // always has the same length.
    w.U8(BitIf(track.Percussion, 0) | BitIf(track.TwelveString, 1) | BitIf(track.Banjo, 2));
    w.ShortStringField(track.Name, MaxTrackName);
    w.I32(track.StringCount);
    for (int32_t pitch : track.Tuning)
        w.I32(pitch);
    w.I32(track.Port);
    w.I32(track.Channel);
    w.I32(track.EffectsChannel);
    w.I32(track.FretCount);
    w.I32(track.Capo);
    w.U32(track.Colour);
}

bool ReadFromFile(cPiste& track, SongReader& r)
{
    const uint8_t flags = r.U8();
    track.Banjo = Bit(flags, 2);
    track.TwelveString = Bit(flags, 1);
    track.Percussion = Bit(flags, 0);
    track.Name = r.ShortStringField(MaxTrackName);
    const int32_t strings = r.I32();
    if (!r.Ok() || !InRange(strings, 1, MaxStrings))
        return r.Fail();
    const int previous = track.StringCount;
    // The new count is stored first and SetStringCount receives the old one. The comment at 949
    // relies on this step to give the beats their slots.
    track.StringCount = strings;
    track.SetStringCount(previous);
    // All MaxStrings tuning entries are in the record, but only those of existing strings must be
    // from 0 to 127.
    for (int s = 0; s < MaxStrings; ++s) {
        track.Tuning[s] = r.I32();
        if (s < strings && !InRange(track.Tuning[s], 0, 127))
            return r.Fail();
    }
    track.Port = r.I32();
    track.Channel = r.I32();
    track.EffectsChannel = r.I32();
    track.FretCount = r.I32();
    track.Capo = r.I32();
    track.Colour = r.U32();
    // Port and channels index the channel table (0 is what a reset track holds).
    if (!r.Ok() || !InRange(track.Port, 0, cPartition::PortCount)
        || !InRange(track.Channel, 0, cPartition::ChannelsPerPort)
        || !InRange(track.EffectsChannel, 0, cPartition::ChannelsPerPort)
        || !InRange(track.FretCount, 0, 127) || !InRange(track.Capo, 0, 127))
        return r.Fail();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Song body

void WriteToFile(cPartition& song, SongWriter& w)
{
    WriteToFile(*song.Informations, w);
    w.I32(song.Tempo);
    // Writing changes the song: its key is taken from the first bar, so that readers of files
    // before 4.00 find it in the song record.
    if (song.FirstBar)
        song.Key = song.FirstBar->Key;
    w.I32(song.Key);
    if (w.Version() >= kVersion4)
        w.U8(song.Reserved);
    // Every port's channels are written in table order, and each channel ends with its Spare
    // bytes.
    for (const auto& port : song.ChannelTable) {
        for (const TCanalMidi& c : port) {
            w.I32(c.Instrument);
            w.U8(c.Volume);
            w.U8(c.Balance);
            w.U8(c.Chorus);
            w.U8(c.Reverb);
            w.U8(c.Phaser);
            w.U8(c.Tremolo);
            w.Bytes(c.Spare.data(), c.Spare.size());
        }
    }
    w.I32(song.BarCount);
    w.I32(song.TrackCount);
    // BarAt(b - 1) is the previous bar, and bar 1 gets BarAt(0) as the missing previous that the
    // first-bar rule expects.
    for (int b = 1; b <= song.BarCount; ++b)
        WriteToFile(*song.BarAt(b), song.BarAt(b - 1), w);
    for (int t = 1; t <= song.TrackCount; ++t)
        WriteToFile(*song.TrackAt(t), w);
    // Cells go bar by bar, and within a bar track by track, the same order the reader uses.
    for (int b = 1; b <= song.BarCount; ++b) {
        const cMesure* bar = song.BarAt(b);
        for (int t = 1; t <= song.TrackCount; ++t)
            WriteToFile(*bar->Cell(t), w);
    }
}

// Reads the header and channel table, then grows a one-bar, one-track song to the stored counts.
// The bar headers, track records and cells are then read in file order.
bool ReadFromFile(cPartition& song, SongReader& r)
{
    if (!ReadFromFile(*song.Informations, r))
        return false;
    song.Tempo = r.I32();
    song.Key = r.I32();
    if (r.Version() >= kVersion4)
        song.Reserved = r.U8();
    // Tempo must be positive, and the full channel table must fit in the bytes left.
    if (!r.Ok() || song.Tempo <= 0 || !r.Fits(cPartition::PortCount * cPartition::ChannelsPerPort, kChannelRecordSize))
        return r.Fail();
    for (auto& port : song.ChannelTable) {
        for (TCanalMidi& c : port) {
            c.Instrument = r.I32();
            c.Volume = r.U8();
            c.Balance = r.U8();
            c.Chorus = r.U8();
            c.Reverb = r.U8();
            c.Phaser = r.U8();
            c.Tremolo = r.U8();
            r.Bytes(c.Spare.data(), c.Spare.size());
        }
    }
    const int32_t bars = r.I32();
    const int32_t tracks = r.I32();
    if (!r.Ok() || !InRange(bars, 1, MaxBars) || !InRange(tracks, 1, MaxTracks))
        return r.Fail();
    // Every bar, track and cell record needs some bytes: refuse counts the file cannot hold
    // before building the grid for them.
    if (!r.Fits(1, int64_t(bars) + int64_t(tracks) * kTrackRecordSize + int64_t(bars) * tracks * kMinCellRecord))
        return false;
    // The grid is grown from an existing first bar and first track, so a song without them is
    // refused.
    if (!song.FirstBar || !song.FirstTrack)
        return r.Fail();

    song.BulkBuild = true;
    bool built = true;
    // Count - 1 inserts are needed because one bar and one track already exist. A failed insert
    // stops the loop and is caught by the check at 946.
    for (int i = 1; i < bars && built; ++i)
        built = song.InsertBarBefore(song.FirstBar) != nullptr;
    for (int i = 1; i < tracks && built; ++i)
        built = song.InsertTrackBefore(song.FirstTrack) != nullptr;
    song.BulkBuild = false;
    // Bar and track numbers are rebuilt once after the bulk inserts, before BarAt and TrackAt are
    // used.
    song.ReindexBars();
    song.ReindexTracks();
    if (!built || song.BarCount != bars || song.TrackCount != tracks)
        return r.Fail();
    // Bar headers to their defaults, each cell with one empty beat. The tracks keep what the
    // track records do not set at its reset value; everything else of a track comes from its
    // record (the beats get their slots when the string count is read), so the cells need not
    // be cleared a second time for the track reset.
    song.ResetAllBarHeaders();
    for (int t = 1; t <= tracks; ++t) {
        cPiste& track = *song.TrackAt(t);
        // The track record carries no solo, mute or multitrack visibility, so they are set here
        // for every track.
        track.Solo = false;
        track.Mute = false;
        track.ShownInMultitrack = true;
    }

    for (int b = 1; b <= bars; ++b)
        if (!ReadFromFile(song, *song.BarAt(b), song.BarAt(b - 1), r))
            return false;
    // Tracks are read before the cells because each cell needs its track's string count.
    for (int t = 1; t <= tracks; ++t)
        if (!ReadFromFile(*song.TrackAt(t), r))
            return false;
    // The marker list is rebuilt once all bar markers have been created.
    song.RebuildMarkerList();
    for (int b = 1; b <= bars; ++b) {
        const cMesure* bar = song.BarAt(b);
        for (int t = 1; t <= tracks; ++t)
            if (!ReadFromFile(*bar->Cell(t), song.TrackAt(t)->StringCount, r))
                return false;
    }
    // The grid was rebuilt under the cursor: put it back on the first beat.
    song.ResetCursor();
    return r.Ok();
}

// ---------------------------------------------------------------------------------------------
// Chord-list trailer

void WriteChordList(const std::vector<TDiagramme>& chords, SongWriter& w)
{
    // Chords past MaxPrintChords are not written.
    const int count = std::min<int>(int(chords.size()), MaxPrintChords);
    w.I32(count);
    for (int i = 0; i < count; ++i)
        WriteToFile(chords[size_t(i)], w);
}

// A file that ends before the trailer gives an empty list. A count above MaxPrintChords or more
// than the bytes left can hold is refused.
bool ReadChordList(std::vector<TDiagramme>& chords, SongReader& r)
{
    chords.clear();
    if (r.AtEnd())
        return r.Ok();
    const int32_t count = r.I32();
    if (!r.Ok() || count > MaxPrintChords || !r.Fits(count, kMinChordRecord))
        return r.Fail();
    chords.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        TDiagramme chord;
        if (!ReadFromFile(chord, r))
            return false;
        chords.push_back(chord);
    }
    return true;
}
