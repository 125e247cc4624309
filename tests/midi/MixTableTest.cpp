// The mixer table: rows that fit and scroll, the selected row's highlight, the header titles,
// the name column, and actions passed on with their track number (shared channels updated
// without a second event).
#include <gtest/gtest.h>

#include "MixerTestUtil.h"
#include "midi/LB_Jauge.h"
#include "midi/LB_MixCheckBox.h"
#include "midi/LB_MixLabel.h"

using namespace mixertest;

namespace {

struct TableActs {
    std::vector<Act> acts;
    explicit TableActs(TLB_MixTable& t)
    {
        t.OnMixActionIntercepted = [this](TLB_MixTable*, int n, TMixList q, TMixActionQuoi w, int v) {
            acts.push_back({n, q, w, v});
        };
    }
};

// The track numbers of the rows, top to bottom, and which rows are highlighted.
std::vector<int> Shown(const TLB_MixTable& t)
{
    std::vector<int> out;
    for (int i = 1; i <= t.RowCount(); ++i)
        out.push_back(t.Row(i)->Values().NumPiste);
    return out;
}
std::vector<int> Highlighted(const TLB_MixTable& t)
{
    std::vector<int> out;
    for (int i = 1; i <= t.RowCount(); ++i)
        if (t.Row(i)->Selected())
            out.push_back(t.Row(i)->Values().NumPiste);
    return out;
}

} // namespace

TEST(MixTableRows, RowsFitTheHeightTheTracksAndTheHundredRowLimit)
{
    struct Case {
        int height, tracks, first, rows;
    };
    const Case cases[] = {
        {138, 10, 1, 6},     // Trunc(118 / 20) + 1
        {138, 10, 8, 3},     // tracks 8 to 10
        {139, 3, 1, 3},
        {20, 5, 1, 1},
        {19, 5, 1, 1},       // a row of the header area still counts
        {0, 5, 1, 0},
        {5000, 256, 1, 100},
        {5000, 256, 200, 57},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MixRowsWanted(c.height, c.tracks, c.first), c.rows) << c.height << " " << c.tracks << " " << c.first;
    EXPECT_EQ(MixRowCapacity(138), 6);

    TLB_MixTable table;
    table.resize(600, 138);
    table.SetNbPistes(10);
    EXPECT_EQ(table.RowCount(), 6);
    table.SetPremNumPiste(8);
    EXPECT_EQ(Shown(table), (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(table.Row(1)->y(), 20);
    EXPECT_EQ(table.Row(3)->y(), 60);

    table.SetNbPistes(0);
    EXPECT_EQ(table.NbPistes(), 1);
    EXPECT_EQ(table.PremNumPiste(), 1);
    table.SetNbPistes(10);
    table.SetPremNumPiste(40);
    EXPECT_EQ(table.PremNumPiste(), 10);

    TLB_MixTable tall;
    tall.resize(600, 5000);
    tall.SetNbPistes(256);
    EXPECT_EQ(tall.RowCount(), 100);
    tall.SetPremNumPiste(250);
    EXPECT_EQ(tall.RowCount(), 7);
    EXPECT_EQ(tall.Row(7)->Values().NumPiste, 256);
    EXPECT_EQ(tall.Row(7)->Values().NomPiste, QStringLiteral("Track 256"));
}

TEST(MixTableRows, TheSelectedTrackStaysHighlightedThroughScrolling)
{
    TLB_MixTable table;
    table.resize(600, 138);
    table.show();
    table.SetNbPistes(20);
    table.SetSelectedPiste(3);
    EXPECT_EQ(Highlighted(table), (std::vector<int>{3}));
    table.SetPremNumPiste(2);     // rows reloaded in place
    EXPECT_EQ(Highlighted(table), (std::vector<int>{3}));
    EXPECT_TRUE(table.Row(2)->Selected());
    table.SetPremNumPiste(10);    // out of view
    EXPECT_TRUE(Highlighted(table).empty());
    table.resize(600, 40);        // fewer rows, then more rows made anew
    table.SetPremNumPiste(1);
    table.resize(600, 138);
    EXPECT_EQ(Shown(table), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Highlighted(table), (std::vector<int>{3}));
    table.SetSelectedPiste(99);   // clamped to the last track
    EXPECT_EQ(table.SelectedPiste(), 20);
}

TEST(MixTableRows, FewerTracksScrollBackAndTheRowsActForTheTracksTheyShow)
{
    TLB_MixTable table;
    table.resize(600, 138);   // six rows
    table.show();
    table.SetNbPistes(20);
    table.SetPremNumPiste(15);
    EXPECT_EQ(Shown(table), (std::vector<int>{15, 16, 17, 18, 19, 20}));

    // Down to 12 tracks the first shown track is 12, and the rows left show it.
    table.SetNbPistes(12);
    ASSERT_EQ(table.PremNumPiste(), 12);
    EXPECT_EQ(Shown(table), (std::vector<int>{12}));
    EXPECT_EQ(table.Row(1)->Values().NomPiste, QStringLiteral("Track 12"));
    TableActs a(table);
    table.Row(1)->Box(mMute)->SetChecked(true);
    EXPECT_EQ(a.acts, (std::vector<Act>{{12, mMute, maNouvelleValeur, 1}}));
    EXPECT_TRUE(table.Values(12).Mute);
    EXPECT_FALSE(table.Values(15).Mute);

    // More tracks again: the first shown track stays, new rows follow it.
    table.SetNbPistes(14);
    EXPECT_EQ(Shown(table), (std::vector<int>{12, 13, 14}));
}

TEST(MixTableHeader, NarrowTitlesShortenAndShowTheirWordAsHint)
{
    TLB_MixTable table;
    table.resize(900, 100);
    table.SetNbPistes(2);
    table.SetExtendedViewJauges(MixBit(jInstrument) | MixBit(jVolume) | MixBit(jPan));
    EXPECT_EQ(table.Title(8)->Caption(), QStringLiteral("Instrument"));
    EXPECT_TRUE(table.Title(8)->toolTip().isEmpty());
    EXPECT_EQ(table.Title(12)->Caption(), QStringLiteral("Rev"));
    EXPECT_EQ(table.Title(12)->toolTip(), QStringLiteral("Reverb"));

    table.HeaderMouseDown(8);   // Instrument becomes narrow
    EXPECT_EQ(table.Title(8)->Caption(), QStringLiteral("Instr"));
    EXPECT_EQ(table.Title(8)->toolTip(), QStringLiteral("Instrument"));
    EXPECT_EQ(table.Row(1)->Label(mInstrument)->width(), 27);
    table.HeaderMouseDown(12);  // Reverb becomes wide
    EXPECT_EQ(table.Title(12)->Caption(), QStringLiteral("Reverb"));
    EXPECT_TRUE(table.Row(2)->Slider(mReverb)->ExtendedView());

    table.SizeButtonClick(1);   // "<": everything narrow
    EXPECT_EQ(table.ExtendedViewJauges(), 0u);
    EXPECT_EQ(table.Title(9)->Caption(), QStringLiteral("Vol"));
    EXPECT_EQ(table.Title(14)->Caption(), QStringLiteral("Tre"));
    table.SizeButtonClick(2);   // ">": everything wide
    EXPECT_EQ(table.ExtendedViewJauges(), AllJauges);

    // Titles sit over row 1's cells; hidden columns hide their titles.
    const QWidget* port = table.Row(1)->Cell(mPort);
    EXPECT_EQ(table.Title(5)->x(), port->x());
    EXPECT_EQ(table.Title(5)->width(), port->width());
    EXPECT_FALSE(table.Title(1)->isHidden());   // "V": the view column is shown by default
    table.SetVisibleMix(table.VisibleMix() & ~MixBit(mView));
    EXPECT_TRUE(table.Title(1)->isHidden());
    EXPECT_EQ(table.Title(2)->x(), table.Row(1)->Cell(mSolo)->x());
    table.SetVisibleMix(table.VisibleMix() | MixBit(mView));
    EXPECT_FALSE(table.Title(1)->isHidden());
    EXPECT_EQ(table.Title(1)->x(), table.Row(1)->Cell(mView)->x());
}

TEST(MixTableHeader, CaptionsComeFromTheLanguageTexts)
{
    TLB_MixTable table;
    table.resize(900, 100);
    QStringList texts;
    for (int i = 0; i < 26; ++i)
        texts << QStringLiteral("T%1").arg(i);
    const MixCaptionWords saved = MixWords();
    table.SetMixCaptions(texts);
    EXPECT_EQ(table.SizeButton(1)->toolTip(), QStringLiteral("T0"));
    EXPECT_EQ(table.Title(2)->Caption(), QStringLiteral("T3"));
    EXPECT_EQ(table.Title(2)->toolTip(), QStringLiteral("T2"));
    EXPECT_EQ(table.Title(6)->Caption(), QStringLiteral("T11"));
    EXPECT_EQ(table.Title(1)->Caption(), QStringLiteral("V"));   // not translated
    EXPECT_EQ(table.Title(9)->Caption(), QStringLiteral("T17"));  // wide: the whole word
    EXPECT_EQ(MixWords().DrumKit, QStringLiteral("T25"));
    MixWords() = saved;
}

TEST(MixTableNames, TheNameColumnFitsTheLongestNameAndMovesTheTitles)
{
    TLB_MixTable table;
    table.resize(900, 120);
    table.SetNbPistes(3);
    const int before = table.NameWidth();
    const int portBefore = table.Title(5)->x();
    TLB_MixTable_Values_UnePiste v;
    v.NomPiste = QStringLiteral("A much longer name for the rhythm guitar");
    table.SetMixValues(2, v, mNomPiste);
    EXPECT_GT(table.NameWidth(), before);
    EXPECT_GT(table.Title(5)->x(), portBefore);
    for (int i = 1; i <= table.RowCount(); ++i)
        EXPECT_EQ(table.Row(i)->LargeurNomPiste(), table.NameWidth());
    EXPECT_EQ(table.NameRight(), table.Title(4)->x() + table.Title(4)->width());
    EXPECT_EQ(table.Row(2)->Values().NomPiste, v.NomPiste);
    EXPECT_EQ(table.Values(2).Volume, 39);   // one field stored, the rest kept
}

TEST(MixTableActions, ChangesReachSharedChannelsWithoutASecondEvent)
{
    TLB_MixTable table;
    table.resize(900, 100);   // five rows
    table.show();
    table.SetNbPistes(6);
    for (int n = 1; n <= 6; ++n) {
        TLB_MixTable_Values_UnePiste v;
        v.NumPiste = n;
        v.Port = 1;
        v.Channel = n + 6;
        v.ChannelE = n + 6;
        table.SetMixValues(n, v, mMixLine);
    }
    // Tracks 2 and 5 share port 1 and main channel 3 with different effects channels.
    TLB_MixTable_Values_UnePiste shared;
    shared.Channel = 3;
    table.SetMixValues(2, shared, mChannel);
    table.SetMixValues(5, shared, mChannel);
    shared.ChannelE = 9;
    table.SetMixValues(5, shared, mChannelE);
    TableActs a(table);

    table.Row(2)->Slider(mPan)->SetPosition(33);
    EXPECT_EQ(a.acts, (std::vector<Act>{{2, mPan, maNouvelleValeur, 33}}));
    EXPECT_EQ(table.Values(5).Pan, 33);
    EXPECT_EQ(table.Row(5)->Slider(mPan)->Position(), 33);
    EXPECT_EQ(table.Values(3).Pan, 24);   // channel 3 of its own: untouched

    // A click on the instrument cell only asks for the chooser: nothing stored.
    a.acts.clear();
    Press(table.Row(2)->Label(mInstrument), {5, 5});
    EXPECT_EQ(a.acts, (std::vector<Act>{{2, mInstrument, maClicGauche, 0}}));
    EXPECT_EQ(table.Values(2).Instrument, 24);
    EXPECT_EQ(table.Values(5).Instrument, 24);

    // Boxes store their flag before the event; a value shown by the table sends nothing.
    a.acts.clear();
    table.Row(4)->Box(mMute)->SetChecked(true);
    EXPECT_TRUE(table.Values(4).Mute);
    TLB_MixTable_Values_UnePiste solo;
    solo.Solo = true;
    table.SetMixValues(4, solo, mSolo);
    EXPECT_EQ(a.acts, (std::vector<Act>{{4, mMute, maNouvelleValeur, 1}}));
    EXPECT_TRUE(table.Row(4)->Box(mSolo)->Checked());

    // While playing the port and channel cells are disabled on every row, new ones too.
    table.SetCanChangePort(false);
    EXPECT_FALSE(table.Row(1)->Cell(mChannel)->isEnabled());
    table.resize(900, 200);
    ASSERT_EQ(table.RowCount(), 6);
    EXPECT_FALSE(table.Row(6)->Cell(mPort)->isEnabled());
    EXPECT_TRUE(table.Row(1)->Cell(mVolume)->isEnabled());
}
