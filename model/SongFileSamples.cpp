/*
 * Builds one sample song in memory that exercises the song-file records. BuildRichSong first
 * resets the song to new-song defaults. It then sets the information, the song record and two MIDI
 * channels, appends bars and tracks and sets up their headers. Last, it fills the cells with
 * FillGuitar and FillSimpleCells and hands back the print-chord list. CellBuilder owns the work on
 * one cell: its constructor empties the cell, Beat appends beats, and its destructor runs the
 * cell's duration check. Because of that destructor, each builder sits in its own block, and the
 * check runs when the block closes. Bars and tracks must exist and be set up before any cell is
 * filled, because the fillers read song.BarCount and each track's string count.
 */
#include "model/SongFileSamples.h"

#include "model/Timing.h"
#include "model/cPartition.h"

namespace {

// Builds the beats of one cell from its start.
class CellBuilder {
public:
    CellBuilder(cMesurePiste& cell, int strings)
        : cell_(cell)
        , strings_(strings)
    {
        // Emptying the cell first means every beat added through Beat lands after the previous
        // one, starting from an empty cell.
        cell_.DeleteAllBeats();
    }
    // The duration check runs once, when the builder goes out of scope, after every beat of the
    // cell has been appended.
    ~CellBuilder() { cell_.CheckDuration(); }

    // A new beat at the end of the cell.
    cAccord& Beat(int8_t duration, bool dotted = false, int tuplet = 1, uint8_t status = BeatNormal)
    {
        // Inserting after LastBeat appends, so beats keep the order in which Beat is called.
        cAccord* beat = cell_.InsertBeatAfter(cell_.LastBeat());
        // Resetting with the track's string count prepares one note slot per string before any
        // field is set.
        cell_.ResetBeat(*beat, strings_);
        beat->Status = status;
        beat->Duration = duration;
        beat->Dotted = dotted;
        beat->Tuplet = tuplet;
        // Ticks are computed only after duration, dot and tuplet are all set, and the notes then
        // take the beat's duration from them.
        beat->ComputeTicks(false);
        beat->ApplyDurationToNotes();
        return *beat;
    }

private:
    cMesurePiste& cell_;
    int strings_;
};

// Setting the status to BeatNormal turns a beat built as a rest or an empty beat into a played one
// as soon as it holds a note.
cNote& Play(cAccord& beat, int string, int fret, uint8_t type = NoteNormal)
{
    cNote& n = *beat.Note(string);
    n.Type = type;
    n.Fret = int8_t(fret);
    beat.Status = BeatNormal;
    return n;
}

// The caller gives the points as an initializer list, and the curve is returned owned so it can be
// moved straight into a Bend or TremoloBar member.
std::unique_ptr<cEffet_Bend> Curve(uint8_t type, int32_t value, std::initializer_list<cEffet_Forme> points)
{
    auto curve = std::make_unique<cEffet_Bend>();
    curve->Type = type;
    curve->Value = value;
    curve->Points = points;
    return curve;
}

// Every field, the reserved ones included, is set away from the defaults, so a chord written and
// read back shows whether each field was kept.
TDiagramme ChordC()
{
    TDiagramme d;
    d.Sharps = 1;
    d.Root = 0;
    d.Type = 0;
    d.Extension = 1;
    d.Bass = 4;
    d.MinusPlus = 1;
    d.Add = 1;
    d.Name = QStringLiteral("C9/E");
    d.Fifth = 1;
    d.Ninth = 2;
    d.Eleventh = 1;
    d.BaseFret = 3;
    d.Frets = {3, 5, 5, 5, 3, -1, 8};
    d.BarreCount = 2;
    d.BarreFrets = {3, 5, 0, 0, 0};
    d.BarreFirstStrings = {1, 2, 0, 0, 0};
    d.BarreLastStrings = {5, 4, 0, 0, 0};
    d.DegreeFlags = {0, 0, 1, 1, 0, 1, 1};
    d.Fingers = {1, 3, 3, 3, 1, -2, 4};
    d.ShowFingering = 1;
    d.Reserved1 = {7, 8, 9};
    d.Reserved2 = {5, 6};
    d.Reserved3 = 4;
    return d;
}

// Uses four of the five barre slots, leaving only the last one zero.
TDiagramme ChordFourBarres()
{
    TDiagramme d;
    d.Sharps = 0;
    d.Root = 10;
    d.Type = 5;
    d.Name = QStringLiteral("Bbm7");
    d.BaseFret = 6;
    d.Frets = {6, 6, 6, 6, 8, 6, -1};
    d.BarreCount = 4;
    d.BarreFrets = {6, 7, 8, 9, 0};
    d.BarreFirstStrings = {1, 2, 3, 4, 0};
    d.BarreLastStrings = {6, 5, 4, 4, 0};
    return d;
}

// Only the name, base fret and frets vary; FillGuitar uses this for the named chord, the rest
// chord and the chord on base fret 0.
TDiagramme ChordNamed(const QString& name, int baseFret, std::array<int32_t, 7> frets)
{
    TDiagramme d;
    d.Root = 12;
    d.Name = name;
    d.BaseFret = baseFret;
    d.Frets = frets;
    return d;
}

void Attach(cAccord& beat, const TDiagramme& chord)
{
    // A fresh diagram replaces any diagram the beat already had, and the chord record is copied
    // into it.
    beat.Diagramme = std::make_unique<cDiagramme>();
    beat.Diagramme->Record = chord;
}

void Text(cAccord& beat, const QString& text)
{
    beat.Texte = std::make_unique<cTexte>();
    beat.Texte->SetText(text);
}

cEffets_Note& Fx(cNote& n) { return n.EnsureEffects(); }

// The effects object is created on first use only, so repeated calls on one beat, as for beat b in
// bar 2, add to the same object.
cEffets_Accord& BeatFx(cAccord& beat)
{
    if (!beat.Effets)
        beat.Effets = std::make_unique<cEffets_Accord>();
    return *beat.Effets;
}

void SetupTrack(cPiste& t, const QString& name, std::initializer_list<int> tuning, int port, int channel,
                int effectsChannel, uint32_t colour)
{
    const int previous = t.StringCount;
    t.Name = name;
    t.StringCount = int(tuning.size());
    // Filling with -1 first clears slots past the new tuning, so a track with fewer strings keeps
    // no pitch left over from its defaults.
    t.Tuning.fill(-1);
    int s = 0;
    for (int pitch : tuning)
        t.Tuning[size_t(s++)] = pitch;
    t.SetStringCount(previous);
    t.Port = port;
    t.Channel = channel;
    t.EffectsChannel = effectsChannel;
    t.Colour = colour;
}

void SetupBar(cMesure& bar, int numerator, int denominator, int key, int minor)
{
    bar.Numerator = uint8_t(numerator);
    bar.Denominator = uint8_t(denominator);
    bar.Key = int8_t(key);
    bar.Minor = uint8_t(minor);
    // The bar's duration is recomputed from the new numerator and denominator; the later 3/4 and
    // 6/8 bars depend on this.
    bar.ComputeDuration();
}

void AddMarker(cPartition& song, cMesure& bar, const QString& name, uint32_t colour)
{
    // The marker points back at its bar, and the song takes ownership of it through the move.
    auto marker = std::make_unique<cMarker>();
    marker->Bar = &bar;
    marker->Name = name;
    marker->Colour = colour;
    song.AddMarker(std::move(marker));
}

// Track 1, a 12-string guitar: every note attribute and note effect, chords, texts, mix changes.
void FillGuitar(cPartition& song)
{
    // Six slots, one per pitch in the six-note tuning that SetupTrack gives track 1.
    const int strings = 6;
    {
        CellBuilder c(*song.CellAt(1, 1), strings);
        cAccord& a = c.Beat(DurQuarter);
        Play(a, 1, 0);
        Fx(*a.Note(1)).Harmonic = 1;                      // natural harmonic: a beat carrier
        cNote& n2 = Play(a, 2, 12);
        n2.Ghost = true;
        n2.Accent = true;
        n2.Dynamic = 8;
        n2.LeftFinger = 1;
        n2.RightFinger = 2;
        Play(a, 3, 0, NoteDead);
        Play(a, 4, 7, NoteTie);
        cNote& n5 = Play(a, 5, 5);
        n5.OwnDuration = true;
        n5.Duration = DurEighth;
        n5.Dotted = true;
        n5.Tuplet = 3;
        // The note's own ticks are computed after its own duration, dot and tuplet of 3 are set,
        // separately from the beat's quarter.
        n5.ComputeTicks();
        cNote& n6 = Play(a, 6, 3);
        n6.Dynamic = 1;
        n6.LeftFinger = 0;
        n6.RightFinger = -1;
        Fx(n6).LetRing = true;
        // The accented letters are Windows-1252 characters, so this text can be stored as it
        // stands.
        Text(a, QStringLiteral("Intro \u00e0 la fran\u00e7aise"));
        Attach(a, ChordC());

        cAccord& b = c.Beat(DurEighth, true);
        cNote& b1 = Play(b, 1, 5);
        Fx(b1).Bend = Curve(1, 100, {{0, 0, 0}, {30, 100, 2}, {60, 100, 3}});
        Fx(Play(b, 2, 6)).Hammer = true;
        Fx(Play(b, 3, 7)).Slide = SlideShift;
        b.MixEvent = std::make_unique<cTableMixEvent>();
        cTableMixEvent& mix = *b.MixEvent;
        mix.Instrument = 30;
        mix.Values = {10, -1, 3, 5, -1, 2};
        mix.Tempo = 140;
        mix.Transitions = {2, 0, 0, 1, 0, 3, 4};
        mix.AllTracks = {true, false, false, true, false, true};

        // A rest beat carrying a 50-character text, the MaxBeatText limit, with a tuplet of 5
        // shared by the next beat.
        cAccord& r = c.Beat(DurSixteenth, false, 5, BeatRest);
        Text(r, QString(50, QLatin1Char('t')));
        cAccord& t = c.Beat(DurSixteenth, false, 5);
        Play(t, 2, 3);
        t.MixEvent = std::make_unique<cTableMixEvent>();
        t.MixEvent->Tempo = 90;   // only the tempo changes
        c.Beat(DurQuarter, false, 1, BeatEmpty);   // the entry beat editing leaves at the end
    }
    {
        CellBuilder c(*song.CellAt(2, 1), strings);
        cAccord& a = c.Beat(DurQuarter);
        cEffets_Accord& fx = BeatFx(a);
        fx.TremoloBar = Curve(6, 100, {{0, 0, 0}, {30, -100, 1}, {60, 0, 0}});
        fx.FadeIn = true;
        fx.TapSlapPop = 2;
        fx.StrokeDown = 3;
        fx.Rasgueado = true;
        fx.PickStroke = 2;
        Fx(Play(a, 1, 2)).Vibrato = true;                  // carriers stay off beside a tremolo bar
        Fx(Play(a, 2, 3)).Slide = SlideInFromBelow;
        Fx(Play(a, 3, 4)).Slide = SlideInFromAbove;
        Fx(Play(a, 4, 5)).Slide = SlideLegato;

        cAccord& b = c.Beat(DurEighth);
        BeatFx(b).WideVibrato = true;
        BeatFx(b).StrokeUp = 4;
        Fx(Play(b, 1, 5)).Slide = SlideOutDown;
        Fx(Play(b, 2, 5)).Slide = SlideOutUp;
        cEffets_Note& st = Fx(Play(b, 3, 5));
        st.Staccato = true;
        st.PalmMute = true;

        cAccord& d = c.Beat(DurEighth);
        BeatFx(d).PickStroke = 1;
        BeatFx(d).StrokeUp = 1;
        Fx(Play(d, 1, 9)).TremoloPicking = 1;
        Fx(Play(d, 2, 9)).TremoloPicking = 2;
        Fx(Play(d, 3, 9)).TremoloPicking = 3;
        cEffets_Note& tr = Fx(Play(d, 4, 7));
        tr.TrillFret = 9;
        tr.TrillPeriod = 2;
        // A grace note on a played note and one on a slot without a note.
        cEffets_Note& g = Fx(Play(d, 5, 3));
        g.GraceNote = std::make_unique<cEffet_Appogiature>();
        g.GraceNote->Fret = 2;
        g.GraceNote->Dynamic = 5;
        g.GraceNote->Transition = 1;
        g.GraceNote->Duration = 2;
        // The grace note sits on slot 6 without a Play call, so the slot's note type stays
        // untouched. Beat d is already normal from its earlier notes.
        cEffets_Note& g0 = Fx(*d.Note(6));
        g0.GraceNote = std::make_unique<cEffet_Appogiature>();
        g0.GraceNote->Fret = cEffet_Appogiature::DeadNote;
        g0.GraceNote->Dynamic = 7;
        g0.GraceNote->Transition = 3;
        g0.GraceNote->Duration = 1;
        d.Note(6)->Dynamic = 4;

        cAccord& e = c.Beat(DurEighth);
        Fx(Play(e, 1, 12)).Harmonic = 15;
        Fx(Play(e, 2, 12)).Harmonic = 17;
        Fx(Play(e, 3, 12)).Harmonic = 22;
        cAccord& f = c.Beat(DurEighth);
        Fx(Play(f, 1, 12)).Harmonic = 3;
        Fx(Play(f, 2, 12)).Harmonic = 4;
        cEffets_Note& semi = Fx(Play(f, 3, 12));
        semi.Harmonic = 5;
        semi.Vibrato = true;
        cAccord& h = c.Beat(DurQuarter);
        BeatFx(h).FadeIn = true;                            // carriers stay off beside a fade-in
        Fx(Play(h, 1, 1)).Harmonic = 1;
    }
    {
        CellBuilder c(*song.CellAt(3, 1), strings);
        cAccord& a = c.Beat(DurQuarter);
        Attach(a, ChordNamed(QStringLiteral("Perso"), 3, {3, 5, 5, 4, 3, 3, -1}));
        Play(a, 1, 3);
        Fx(Play(a, 2, 5)).Harmonic = 17;                    // natural and artificial together:
        Fx(Play(a, 3, 5)).Harmonic = 1;                     // the natural carrier wins
        cAccord& b = c.Beat(DurQuarter, false, 1, BeatRest);
        // A chord attached to a rest: no Play is called, so the beat keeps its BeatRest status.
        Attach(b, ChordNamed(QStringLiteral("N.C."), 1, {-1, -1, -1, -1, -1, -1, -1}));
        cAccord& d = c.Beat(DurQuarter);
        // Played strings on a base fret of 0: no short form can hold it.
        Attach(d, ChordNamed(QString(20, QLatin1Char('z')), 0, {0, 2, 2, 1, 0, 0, -1}));
        Play(d, 1, 0);
        cAccord& e = c.Beat(DurQuarter);
        Attach(e, ChordFourBarres());
        Play(e, 6, 6);
        Fx(*e.Note(6)).Harmonic = 22;                       // artificial harmonic carrier only
        Fx(Play(e, 5, 8)).Vibrato = true;
    }
    {
        // Every tuplet and duration code.
        CellBuilder c(*song.CellAt(4, 1), strings);
        // Together with the tuplets of 3 and 5 used earlier, these pairs cover the tuplet and
        // duration codes.
        const std::pair<int8_t, int> shapes[] = {{DurWhole, 1}, {DurHalf, 6}, {DurEighth, 7}, {DurSixteenth, 9},
                                                 {DurThirtySecond, 10}, {DurSixtyFourth, 11}, {DurEighth, 12},
                                                 {DurSixteenth, 13}};
        int fret = 0;
        for (const auto& [duration, tuplet] : shapes) {
            // The string cycles through the six strings as fret counts up: fret 0 goes to string 1
            // and fret 5 to string 6. Fret 6 wraps back to string 1, and fret 7 lands on string 2.
            Play(c.Beat(duration, false, tuplet), 1 + fret % 6, fret);
            ++fret;
        }
        cAccord& own = c.Beat(DurQuarter);
        cNote& n = Play(own, 2, 4);
        n.OwnDuration = true;
        n.Duration = DurSixtyFourth;
        n.Tuplet = 7;
        // Here the note's own ticks differ from its beat's quarter: a sixty-fourth with a tuplet
        // of 7.
        n.ComputeTicks();
    }
    {
        // Two beats, the last of them empty: stored as one.
        CellBuilder c(*song.CellAt(5, 1), strings);
        Play(c.Beat(DurHalf, true), 3, 2);
        c.Beat(DurQuarter, false, 1, BeatEmpty);
    }
}

void FillSimpleCells(cPartition& song, int track, std::initializer_list<std::pair<int, int>> notes)
{
    // The track's string count decides the slot count. Track 2 has seven strings, which lets its
    // notes use string 7.
    const cPiste& t = *song.TrackAt(track);
    for (int bar = 1; bar <= song.BarCount; ++bar) {
        if (bar == 6 && track != 2)
            continue;   // leave the reset cell: one empty beat
        CellBuilder c(*song.CellAt(bar, track), t.StringCount);
        for (int i = 0; i < 2; ++i) {
            // Each cell gets a quarter, then a dotted eighth. For the dotted eighth, i equals 1
            // and turns on the dot.
            cAccord& beat = c.Beat(i == 0 ? DurQuarter : DurEighth, i == 1);
            for (const auto& [string, fret] : notes)
                Play(beat, string, fret + bar);
        }
    }
}

} // namespace

void BuildRichSong(cPartition& song, std::vector<TDiagramme>& chords)
{
    // Defaults come first, so anything the song held before is replaced.
    song.InitNewSong();

    cInformations& info = *song.Informations;
    info.Title = QStringLiteral("Chanson d'\u00e9t\u00e9");
    info.SubTitle = QStringLiteral("Version longue");
    info.Artist = QStringLiteral("Les Cordes");
    info.Album = QStringLiteral("Premier \u00e2ge");
    info.Author = QStringLiteral("A. Auteur");
    info.Copyright = QStringLiteral("\u00a9 2024");
    info.Tab = QStringLiteral("T. Tablature");
    // 255 characters, the MaxInfoText limit; the third notice line below is at the same limit, and
    // the second is empty.
    info.Instructions = QString(255, QLatin1Char('i'));
    info.Notice = {QStringLiteral("Premi\u00e8re ligne"), QString(), QString(255, QLatin1Char('n'))};
    info.TripletFeel = true;
    info.LyricsTrack = 1;
    info.LyricsStartBar = {1, 2, 1, 3, 1};
    info.LyricsLines = {QStringLiteral("La la- la"), QString(), QStringLiteral("Oh\u00e9 oh"), QString(),
                        QStringLiteral("Fin")};

    song.Tempo = 96;
    song.Reserved = 0x5A;
    TCanalMidi& c1 = song.Canal(2, 3);
    c1.Instrument = 33;
    c1.Volume = 16;
    c1.Balance = 0;
    c1.Chorus = 4;
    c1.Reverb = 9;
    c1.Phaser = 2;
    c1.Tremolo = 1;
    c1.Spare = {1, 2};
    song.Canal(4, 16).Instrument = 127;

    // Six bars: repeats, alternate endings, markers, signature and key changes, a double bar.
    cMesure* last = song.FirstBar;
    // Five bars are appended after FirstBar, each getting a reset header before SetupBar
    // overwrites it.
    for (int i = 2; i <= 6; ++i) {
        last = song.InsertBarAfter(last);
        song.ResetBarHeader(last);
    }
    SetupBar(*song.BarAt(1), 4, 4, 2, 0);
    song.BarAt(1)->RepeatStart = true;
    AddMarker(song, *song.BarAt(1), QStringLiteral("Intro"), 0x00FF00);
    SetupBar(*song.BarAt(2), 4, 4, 2, 0);
    song.BarAt(2)->RepeatClose = 2;
    SetupBar(*song.BarAt(3), 3, 4, 2, 0);
    song.BarAt(3)->AlternateEnding = 1;
    // Bar 4 changes both the signature, to 6/8, and the key, to -3 minor. Bar 6 keeps 6/8 but
    // returns to key 0.
    SetupBar(*song.BarAt(4), 6, 8, -3, 1);
    song.BarAt(4)->DoubleBar = true;
    // A 100-character marker name, the MaxMarkerName limit.
    AddMarker(song, *song.BarAt(4), QString(100, QLatin1Char('m')), 0x123456);
    SetupBar(*song.BarAt(5), 6, 8, -3, 1);
    song.BarAt(5)->AlternateEnding = 2;
    song.BarAt(5)->RepeatClose = 1;
    song.BarAt(5)->RepeatStart = true;
    SetupBar(*song.BarAt(6), 6, 8, 0, 0);

    // Six tracks.
    cPiste* t = song.FirstTrack;
    // Five tracks are appended after FirstTrack and reset before SetupTrack fills them.
    for (int i = 2; i <= 6; ++i) {
        t = song.InsertTrackAfter(t);
        song.ResetTrack(t, false);
    }
    cPiste& guitar = *song.TrackAt(1);
    SetupTrack(guitar, QStringLiteral("Guitare \u00e9lectrique 12 cordes"), {64, 59, 55, 50, 45, 40}, 1, 1, 2, 0x0000FF);
    guitar.TwelveString = true;
    cPiste& seven = *song.TrackAt(2);
    // The name is 40 characters, the MaxTrackName limit. The seven-pitch tuning reaches
    // MaxStrings.
    SetupTrack(seven, QString(40, QLatin1Char('7')), {64, 59, 55, 50, 45, 40, 35}, 2, 3, 4, 0x00AA00);
    seven.FretCount = 27;
    seven.Capo = 2;
    cPiste& bass = *song.TrackAt(3);
    SetupTrack(bass, QStringLiteral("Basse"), {43, 38, 33, 28}, 1, 5, 6, 0x00FFFF);
    bass.FretCount = 20;
    cPiste& drums = *song.TrackAt(4);
    SetupTrack(drums, QStringLiteral("Batterie"), {0, 0, 0, 0, 0, 0}, 1, 10, 10, 0xFF0000);
    drums.Percussion = true;
    drums.FretCount = 87;
    cPiste& banjo = *song.TrackAt(5);
    SetupTrack(banjo, QStringLiteral("Banjo"), {62, 59, 55, 50, 67}, 3, 7, 8, 0x808080);
    banjo.Banjo = true;
    cPiste& capo = *song.TrackAt(6);
    SetupTrack(capo, QStringLiteral("Folk"), {64, 59, 55, 50, 45, 40}, 4, 16, 15, 0x112233);
    capo.Capo = 3;
    capo.Solo = true;
    capo.Mute = true;

    // Cells are filled only after every track is set up, because the fillers use each track's
    // string count.
    FillGuitar(song);
    FillSimpleCells(song, 2, {{1, 0}, {4, 2}, {7, 0}});
    FillSimpleCells(song, 3, {{3, 2}, {4, 0}});
    FillSimpleCells(song, 4, {{1, 36}, {3, 38}, {6, 42}});
    FillSimpleCells(song, 5, {{1, 0}, {5, 0}});
    FillSimpleCells(song, 6, {{2, 1}, {3, 0}, {5, 3}});

    // The four chords repeat, field for field, the chords attached in bars 1 and 3, without the
    // 20-character one.
    chords = {ChordC(), ChordNamed(QStringLiteral("Perso"), 3, {3, 5, 5, 4, 3, 3, -1}),
              ChordNamed(QStringLiteral("N.C."), 1, {-1, -1, -1, -1, -1, -1, -1}), ChordFourBarres()};
    song.ResetCursor();
}
