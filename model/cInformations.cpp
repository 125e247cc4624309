/*
 * Implements the song-information record. The constructor resets the lyrics, Assign copies every
 * field, and SongTitleText builds the text that ShowSongTitle gives the main window.
 */
#include "model/cInformations.h"

#include "model/Services.h"

cInformations::cInformations()
{
    // Needed because LyricsStartBar's initialiser gives 0, while a start bar counts from 1.
    ResetLyrics();
}

void cInformations::Assign(const cInformations& source)
{
    if (this == &source)
        return;
    Title = source.Title;
    SubTitle = source.SubTitle;
    Artist = source.Artist;
    Album = source.Album;
    Author = source.Author;
    Copyright = source.Copyright;
    Tab = source.Tab;
    Instructions = source.Instructions;
    Notice = source.Notice;
    TripletFeel = source.TripletFeel;
    LyricsTrack = source.LyricsTrack;
    LyricsStartBar = source.LyricsStartBar;
    LyricsLines = source.LyricsLines;
}

void cInformations::ResetLyrics()
{
    LyricsTrack = 0;
    LyricsStartBar.fill(1);
    for (QString& line : LyricsLines)
        line.clear();
}

QString SongTitleText(const cInformations& info)
{
    QString text = info.Title;
    // The artist takes precedence, and the author is used only without one. An empty title with an
    // artist still gives " - " followed by the artist.
    if (!info.Artist.isEmpty())
        text += QStringLiteral(" - ") + info.Artist;
    else if (!info.Author.isEmpty())
        text += QStringLiteral(" - ") + info.Author;
    if (text.isEmpty())
        text = QStringLiteral(" ");
    return text;
}

void ShowSongTitle(const cInformations& info)
{
    MainWindow().SetStatusTitle(SongTitleText(info));
}
