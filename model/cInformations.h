#pragma once
// The descriptive data of a song: eight texts, a free notice, the triplet-feel flag and the
// lyrics (one track, five lines with their start bars). Every song owns one; the settings
// object owns another that holds what new songs start from.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class cInformations {
public:
    static constexpr int MaxTextLength = 255;   // each of the eight texts, as stored in song files
    static constexpr int LyricsLineCount = 5;

    cInformations();

    // Copies the eight texts, replaces the notice lines by the source's and copies the
    // triplet feel, the lyrics track, the five start bars and the five lines.
    void Assign(const cInformations& source);

    // Lyrics track 0, every start bar 1, every line empty.
    void ResetLyrics();

    QString Title;
    QString SubTitle;
    QString Artist;
    QString Album;
    QString Author;        // words and music
    QString Copyright;
    QString Tab;           // author of the tablature
    QString Instructions;
    QStringList Notice;    // free text, one entry per line
    bool TripletFeel = false;
    int32_t LyricsTrack = 0;                                  // 0 = no lyrics track
    std::array<int32_t, LyricsLineCount> LyricsStartBar{};    // bar where line i starts (from 1)
    std::array<QString, LyricsLineCount> LyricsLines;         // the lines as typed
};

// The status-bar title of a song: the title, then " - " and the artist, or " - " and the
// author when there is no artist; " " when the result would be empty.
QString SongTitleText(const cInformations& info);

// Puts SongTitleText into the main window's title pane.
void ShowSongTitle(const cInformations& info);
