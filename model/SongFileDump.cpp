/*
 * Renders a song and its print-chord list as indented, line-based text. Each stored field is
 * written in a fixed order: information, the song record and MIDI channels, tracks, markers, then
 * each bar with its cells, beats and notes, and finally the print chords. Helper functions format
 * one chord, curve, note or beat and are called from the bar loop in DumpSong. Strings are always
 * quoted and escaped, so each record stays on one line. Notes left at their defaults are omitted.
 */
#include "model/SongFileDump.h"

#include <QTextStream>

#include "model/cPartition.h"

namespace {

// The backslash is replaced first, so the backslashes added for quotes and line breaks are not
// doubled again. For example, a"b becomes "a\"b" and a line break becomes \n.
QString Quoted(const QString& s)
{
    QString out = s;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    out.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Each element is cast to int before printing, so arrays of small or char-like integers show as
// numbers rather than characters.
template <class Array>
QString List(const Array& values)
{
    QStringList parts;
    for (const auto& v : values)
        parts << QString::number(int(v));
    return parts.join(QLatin1Char(' '));
}

// The value is padded with zeros to at least six hex digits, so 255 prints as 0x0000ff; wider
// values are printed in full.
QString Hex(uint32_t v)
{
    return QStringLiteral("0x%1").arg(v, 6, 16, QLatin1Char('0'));
}

void DumpChord(QTextStream& out, const QString& indent, const TDiagramme& d)
{
    out << indent << "chord " << Quoted(d.Name) << " sharps " << d.Sharps << " root " << d.Root << " type "
        << d.Type << " extension " << d.Extension << " bass " << d.Bass << " minusplus " << d.MinusPlus
        << " add " << d.Add << " fifth " << d.Fifth << " ninth " << d.Ninth << " eleventh " << d.Eleventh
        << "\n";
    // The barre count is printed as stored, but the loop stops at MaxBarres as well, so a count
    // larger than the arrays never reads past them.
    out << indent << "  basefret " << d.BaseFret << " frets " << List(d.Frets) << " barres " << d.BarreCount;
    for (int i = 0; i < d.BarreCount && i < TDiagramme::MaxBarres; ++i)
        out << " [" << d.BarreFrets[size_t(i)] << ":" << d.BarreFirstStrings[size_t(i)] << "-"
            << d.BarreLastStrings[size_t(i)] << "]";
    out << " degrees " << List(d.DegreeFlags) << " fingers " << List(d.Fingers) << " showfingering "
        << d.ShowFingering << " reserved " << List(d.Reserved1) << " / " << List(d.Reserved2) << " / "
        << d.Reserved3 << "\n";
}

// Each curve point prints as position:value~vibrato, in stored order.
void DumpCurve(QTextStream& out, const char* what, const cEffet_Bend& c)
{
    out << " " << what << "(type " << c.Type << " value " << c.Value << " points";
    for (const cEffet_Forme& p : c.Points)
        out << " " << p.Position << ":" << p.Value << "~" << p.Vibrato;
    out << ")";
}

void DumpNote(QTextStream& out, int string, const cNote& n)
{
    static const char* kTypes[] = {"none", "normal", "tie", "dead"};
    // Type values 4 and above print as "?" instead of indexing past the name table.
    out << "        s" << string << " " << (n.Type < 4 ? kTypes[n.Type] : "?") << " fret " << n.Fret << " dyn "
        << n.Dynamic;
    // A note's own duration and tuplet appear only when OwnDuration is set; a dotted flag without
    // it is still shown on its own.
    if (n.OwnDuration)
        out << " own " << n.Duration << (n.Dotted ? " dotted" : "") << " tuplet " << n.Tuplet;
    else if (n.Dotted)
        out << " dotted";
    out << " ticks " << n.Ticks;
    if (n.Ghost)
        out << " ghost";
    if (n.Accent)
        out << " accent";
    // Fingers print as a pair when either is non-negative, so a negative value on one side still
    // appears beside a set one.
    if (n.LeftFinger >= 0 || n.RightFinger >= 0)
        out << " fingers " << n.LeftFinger << "/" << n.RightFinger;
    if (const cEffets_Note* e = n.Effects.get()) {
        out << " effects{";
        if (e->Bend)
            DumpCurve(out, "bend", *e->Bend);
        if (e->GraceNote)
            out << " grace(fret " << e->GraceNote->Fret << " dyn " << e->GraceNote->Dynamic << " transition "
                << e->GraceNote->Transition << " duration " << e->GraceNote->Duration << ")";
        if (e->Hammer)
            out << " hammer";
        if (e->Slide)
            out << " slide " << e->Slide;
        if (e->LetRing)
            out << " letring";
        if (e->Staccato)
            out << " staccato";
        if (e->PalmMute)
            out << " palmmute";
        if (e->Vibrato)
            out << " vibrato";
        // The trill appears when the fret differs from -1 or a period is set, so -1 with period 0
        // counts as no trill.
        if (e->TrillFret != -1 || e->TrillPeriod)
            out << " trill " << e->TrillFret << "/" << e->TrillPeriod;
        if (e->Harmonic)
            out << " harmonic " << e->Harmonic;
        if (e->TremoloPicking)
            out << " tremolopicking " << e->TremoloPicking;
        out << " }";
    }
    out << "\n";
}

void DumpBeat(QTextStream& out, int number, const cAccord& b)
{
    static const char* kStatus[] = {"empty", "normal", "rest"};
    // Status values 3 and above print as "?"; slots is the stored note count, not the number of
    // notes listed below.
    out << "      beat " << number << " " << (b.Status < 3 ? kStatus[b.Status] : "?") << " duration " << b.Duration
        << (b.Dotted ? " dotted" : "") << " tuplet " << b.Tuplet << " ticks " << b.Ticks << " slots "
        << b.NoteCount << "\n";
    if (b.Texte)
        out << "        text " << Quoted(b.Texte->Text) << "\n";
    if (b.Diagramme)
        DumpChord(out, QStringLiteral("        "), b.Diagramme->Record);
    if (const cEffets_Accord* e = b.Effets.get()) {
        out << "        beat effects{";
        if (e->TremoloBar)
            DumpCurve(out, "tremolobar", *e->TremoloBar);
        if (e->WideVibrato)
            out << " widevibrato";
        if (e->FadeIn)
            out << " fadein";
        if (e->TapSlapPop)
            out << " tapslappop " << e->TapSlapPop;
        if (e->StrokeDown)
            out << " strokedown " << e->StrokeDown;
        if (e->StrokeUp)
            out << " strokeup " << e->StrokeUp;
        if (e->Rasgueado)
            out << " rasgueado";
        if (e->PickStroke)
            out << " pickstroke " << e->PickStroke;
        // The three carrier values are printed back to back with no separator.
        if (e->BeatNaturalHarmonic || e->BeatArtificialHarmonic || e->BeatVibrato)
            out << " carriers " << e->BeatNaturalHarmonic << e->BeatArtificialHarmonic << e->BeatVibrato;
        out << " }\n";
    }
    if (const cTableMixEvent* m = b.MixEvent.get()) {
        out << "        mix instrument " << m->Instrument << " values " << List(m->Values) << " tempo " << m->Tempo
            << " transitions " << List(m->Transitions) << " alltracks " << List(m->AllTracks) << "\n";
    }
    // Slots are numbered from 1, matching the string number given to DumpNote. A slot is skipped
    // only when every listed field is at its default, so a blank note with just a finger or a
    // dynamic still appears.
    for (int s = 1; s <= b.NoteCount; ++s) {
        const cNote& n = b.Notes[size_t(s - 1)];
        if (n.Type != NoteNone || n.Effects || n.Dynamic != cNote::DefaultDynamic || n.LeftFinger >= 0
            || n.RightFinger >= 0 || n.Ghost || n.Accent || n.OwnDuration)
            DumpNote(out, s, n);
    }
}

} // namespace

QString DumpSong(const cPartition& song, const std::vector<TDiagramme>& chords)
{
    QString text;
    QTextStream out(&text);
    // Informations is dereferenced without a check, so the song must have one.
    const cInformations& info = *song.Informations;
    out << "information\n";
    out << "  title " << Quoted(info.Title) << "\n  subtitle " << Quoted(info.SubTitle) << "\n  artist "
        << Quoted(info.Artist) << "\n  album " << Quoted(info.Album) << "\n  author " << Quoted(info.Author)
        << "\n  copyright " << Quoted(info.Copyright) << "\n  tab " << Quoted(info.Tab) << "\n  instructions "
        << Quoted(info.Instructions) << "\n";
    for (const QString& line : info.Notice)
        out << "  notice " << Quoted(line) << "\n";
    out << "  triplet feel " << (info.TripletFeel ? 1 : 0) << "\n";
    out << "  lyrics track " << info.LyricsTrack << "\n";
    for (int i = 0; i < cInformations::LyricsLineCount; ++i)
        out << "  lyrics " << (i + 1) << " from bar " << info.LyricsStartBar[size_t(i)] << " "
            << Quoted(info.LyricsLines[size_t(i)]) << "\n";

    out << "song tempo " << song.Tempo << " key " << song.Key << " reserved " << song.Reserved << " bars "
        << song.BarCount << " tracks " << song.TrackCount << " clipboard " << song.ClipFirstBar << ".."
        << song.ClipLastBar << " / " << song.ClipFirstTrack << ".." << song.ClipLastTrack << "\n";
    // Ports and channels are numbered from 1, and every port/channel pair is listed, used or not.
    for (int port = 1; port <= cPartition::PortCount; ++port)
        for (int ch = 1; ch <= cPartition::ChannelsPerPort; ++ch) {
            const TCanalMidi& c = song.Canal(port, ch);
            out << "  channel " << port << "." << ch << " instrument " << c.Instrument << " volume " << c.Volume
                << " balance " << c.Balance << " chorus " << c.Chorus << " reverb " << c.Reverb << " phaser "
                << c.Phaser << " tremolo " << c.Tremolo << " spare " << List(c.Spare) << "\n";
        }

    for (int t = 1; t <= song.TrackCount; ++t) {
        const cPiste& tr = *song.TrackAt(t);
        out << "track " << t << " " << Quoted(tr.Name) << (tr.Percussion ? " percussion" : "")
            << (tr.TwelveString ? " 12-string" : "") << (tr.Banjo ? " banjo" : "") << " strings " << tr.StringCount
            << " tuning " << List(tr.Tuning) << " port " << tr.Port << " channel " << tr.Channel << "/"
            << tr.EffectsChannel << " frets " << tr.FretCount << " capo " << tr.Capo << " colour " << Hex(tr.Colour)
            << "\n";
    }
    // Markers are walked through their Next links. A marker without a bar prints bar 0.
    for (const cMarker* m = song.FirstMarker; m; m = m->Next)
        out << "marker bar " << (m->Bar ? m->Bar->Number : 0) << " " << Quoted(m->Name) << " colour "
            << Hex(m->Colour) << "\n";

    for (int b = 1; b <= song.BarCount; ++b) {
        const cMesure& bar = *song.BarAt(b);
        out << "bar " << b << " " << bar.Numerator << "/" << bar.Denominator << " key " << bar.Key
            << (bar.Minor ? " minor" : "") << " duration " << bar.Duration;
        if (bar.RepeatStart)
            out << " repeat-start";
        if (bar.RepeatClose)
            out << " repeat-close " << bar.RepeatClose;
        if (bar.AlternateEnding)
            out << " ending " << bar.AlternateEnding;
        if (bar.DoubleBar)
            out << " double-bar";
        if (bar.Marker)
            out << " marker " << Quoted(bar.Marker->Name);
        out << "\n";
        // Each bar lists its own cells by CellCount, which is not checked against the song's
        // TrackCount.
        for (int t = 1; t <= bar.CellCount(); ++t) {
            const cMesurePiste& cell = *bar.Cell(t);
            out << "    cell track " << t << " beats " << cell.BeatCount << " total " << cell.Total
                << (cell.Full ? " full" : "") << "\n";
            // A null beat in a cell is skipped, but the numbering still counts it, so the listed
            // beat numbers keep their slot positions.
            for (int i = 1; i <= cell.BeatCount; ++i)
                if (const cAccord* beat = cell.Beat(i))
                    DumpBeat(out, i, *beat);
        }
    }
    out << "print chords " << chords.size() << "\n";
    for (const TDiagramme& d : chords)
        DumpChord(out, QStringLiteral("  "), d);
    // The flush moves anything the stream still buffers into text before it is returned.
    out.flush();
    return text;
}
