// One mixer row: where its cells go, what the instrument cell reads, and the actions its mouse
// sends (selection, menus, stepping the instrument in virtual time).
#include <gtest/gtest.h>

#include "MixerTestUtil.h"
#include "midi/LB_Jauge.h"
#include "midi/LB_MixCheckBox.h"
#include "midi/LB_MixLabel.h"

using namespace mixertest;

namespace {

// The main window's mixer: every column but the view box, instrument, volume and pan wide.
constexpr TVisibleMix kMainVisible = MixBit(mNumPiste) | MixBit(mSoloMute) | MixBit(mNomPiste) | MixBit(mPort) |
                                     MixBit(mChannel) | MixBit(mChannelE) | MixBit(mInstrument) | MixBit(mVolume) |
                                     MixBit(mPan) | MixBit(mChorus) | MixBit(mReverb) | MixBit(mPhaser) |
                                     MixBit(mTremolo);
// Instrument, volume and pan are drawn wide and the other sliders narrow. A wide slider cell moves
// the next cell 69 pixels right (67 plus a 2-pixel separator). A narrow one moves it 23: chorus at
// 465 reaches tremolo at 534 in three narrow steps, and 534 + 23 gives the row width 557.
constexpr TExtendedViewJauges kMainWide = MixBit(jInstrument) | MixBit(jVolume) | MixBit(jPan);

// Records every action the row reports as an Act, keyed by the row's own track number from
// Values(), so a whole sequence can be compared at once.
struct RowActs {
    std::vector<Act> acts;
    void Attach(TLB_Mix1Piste& row)
    {
        // Assigning the handler replaces any earlier one. It captures this, so the RowActs must
        // stay alive for as long as the row can fire.
        row.OnActionIntercepted = [this](TLB_Mix1Piste* r, TMixList q, TMixActionQuoi w, int v) {
            acts.push_back({r->Values().NumPiste, q, w, v});
        };
    }
};

} // namespace

TEST(MixRowLayout, CellsFollowEachOtherWithTheirSeparators)
{
    struct Case {
        const char* name;
        TVisibleMix visible;
        TExtendedViewJauges wide;
        std::vector<std::pair<TMixList, int>> lefts;
        int rowWidth;
    };
    // Removing the solo and mute boxes shifts everything after the number 32 pixels left: port
    // goes from 116 to 84, and the row width from 557 to 525. With no wide sliders the instrument
    // cell is 27 wide, so volume starts at 200 + 29 = 229.
    const Case cases[] = {
        {"main window", kMainVisible, kMainWide,
         {{mNumPiste, 1}, {mSolo, 35}, {mMute, 47}, {mNomPiste, 64}, {mPort, 116}, {mChannel, 139},
          {mChannelE, 162}, {mInstrument, 185}, {mVolume, 327}, {mPan, 396}, {mChorus, 465}, {mTremolo, 534}},
         557},
        {"no boxes: the name follows the number's separator",
         kMainVisible & ~MixBit(mSoloMute), kMainWide, {{mNumPiste, 1}, {mNomPiste, 32}, {mPort, 84}}, 525},
        {"view box and boxes", kMainVisible | MixBit(mView), 0,
         {{mView, 35}, {mSolo, 50}, {mMute, 62}, {mNomPiste, 79}, {mInstrument, 200}, {mVolume, 229}}, 367},
        {"scrolled to the sliders", MixBit(mNumPiste) | MixBit(mNomPiste) | MixBit(mVolume), AllJauges,
         {{mNumPiste, 1}, {mNomPiste, 32}, {mVolume, 84}}, 153},
    };
    for (const Case& c : cases) {
        // The third argument is the name cell's width. The name at 64 and the port at 116 are 52
        // apart, which is 50 plus the separator.
        const MixRowLayout l = ArrangeMixCells(c.visible, c.wide, 50);
        for (auto [column, x] : c.lefts) {
            EXPECT_TRUE(l.Cells[column].Shown) << c.name << " column " << column;
            EXPECT_EQ(l.Cells[column].X, x) << c.name << " column " << column;
        }
        EXPECT_EQ(l.RowWidth, c.rowWidth) << c.name;
    }
    // Only shown columns get a separator: one at 30 after the number, and one at 99 after the
    // volume cell (32 + 67).
    const MixRowLayout scrolled = ArrangeMixCells(MixBit(mNumPiste) | MixBit(mVolume), AllJauges, 50);
    EXPECT_FALSE(scrolled.Cells[mPort].Shown);
    EXPECT_FALSE(scrolled.Cells[mNomPiste].Shown);
    EXPECT_EQ(scrolled.Separators, (std::vector<int>{30, 99}));
}

TEST(MixRowInstrument, TextDependsOnFormPercussionAndTheList)
{
    // Puts the English caption words in place for this test and restores the earlier ones when it
    // ends. The "unknown", "Drum Kit" and "no instrument list" texts below depend on it.
    EnglishTexts english;
    QStringList hundred;
    // Entry i reads "i - Name i". Program 99 is therefore the last one found, and 100 or more is
    // past the end.
    for (int i = 0; i < 100; ++i)
        hundred << QString::number(i) + QStringLiteral(" - Name ") + QString::number(i);
    struct Case {
        int number;
        bool wide, percussion;
        const QStringList* list;
        QString text;
    };
    const Case cases[] = {
        {24, false, false, &hundred, QStringLiteral("24")},
        {3, true, true, &hundred, QStringLiteral(" 3 - Drum Kit 3")},
        {5, true, false, &hundred, QStringLiteral(" 5 - Name 5")},
        {99, true, false, &hundred, QStringLiteral(" 99 - Name 99")},
        {100, true, false, &hundred, QStringLiteral(" 100 - unknown")},
        {110, true, false, &hundred, QStringLiteral(" 110 - unknown")},
        {24, true, false, nullptr, QStringLiteral(" 24 - no instrument list")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MixInstrumentText(c.number, c.wide, c.percussion, c.list), c.text) << c.number;

    // The row shows it for its own port's list and clamps the number.
    TLB_Mix1Piste row;
    row.SetExtendedViewJauges(kMainWide);
    row.SetInstrumentList(2, &hundred);
    // 200 is clamped to 127. That is still past the 100-entry list, so after the port change the
    // caption reads "unknown".
    row.SetValue_Instrument(200);
    EXPECT_EQ(row.Values().Instrument, 127);
    EXPECT_EQ(row.Label(mInstrument)->Caption(), QStringLiteral(" 127 - no instrument list"));
    row.SetValue_Port(2);
    EXPECT_EQ(row.Label(mInstrument)->Caption(), QStringLiteral(" 127 - unknown"));
    row.SetValue_Instrument(7);
    EXPECT_EQ(row.Label(mInstrument)->Caption(), QStringLiteral(" 7 - Name 7"));
    // Clearing the wide bits turns the caption back into the bare number.
    row.SetExtendedViewJauges(0);
    EXPECT_EQ(row.Label(mInstrument)->Caption(), QStringLiteral("7"));
}

TEST(MixRowValues, SettersClampAndShowEachField)
{
    TLB_Mix1Piste row;
    // Port 9 clamps to 4, channel 0 to 1, effects channel 17 to 16, and pan 60 to the top position
    // 48. The name caption gets a leading space.
    row.SetValue_Port(9);
    row.SetValue_Channel(0);
    row.SetValue_ChannelE(17);
    row.SetValue_Slider(mPan, 60);
    row.SetValue_NomPiste(QStringLiteral("Lead"));
    EXPECT_EQ(row.Values().Port, 4);
    EXPECT_EQ(row.Values().Channel, 1);
    EXPECT_EQ(row.Values().ChannelE, 16);
    EXPECT_EQ(row.Slider(mPan)->Position(), 48);
    EXPECT_EQ(row.Label(mPort)->Caption(), QStringLiteral("4"));
    EXPECT_EQ(row.Label(mNomPiste)->Caption(), QStringLiteral(" Lead"));

    // One field of a record shows that field alone.
    TLB_MixTable_Values_UnePiste v;
    v.Volume = 6;
    v.Mute = true;
    v.NomPiste = QStringLiteral("Other");
    // With mVolume only the volume is taken from the record. The mute flag and the name stay as
    // they were until mMixLine copies the whole record.
    row.SetAllValues(v, mVolume);
    EXPECT_EQ(row.Slider(mVolume)->Position(), 6);
    EXPECT_FALSE(row.Box(mMute)->Checked());
    EXPECT_EQ(row.Values().NomPiste, QStringLiteral("Lead"));
    row.SetAllValues(v, mSoloMute);   // shows nothing
    EXPECT_FALSE(row.Box(mMute)->Checked());
    row.SetAllValues(v, mMixLine);
    EXPECT_TRUE(row.Box(mMute)->Checked());
    EXPECT_EQ(row.Values().NomPiste, QStringLiteral("Other"));

    // Selection reaches every slider of the row, from the tremolo at one end to the volume.
    row.SetSelected(true);
    EXPECT_TRUE(row.Slider(mTremolo)->Selected());
    row.SetSelected(false);
    EXPECT_FALSE(row.Slider(mVolume)->Selected());
}

TEST(MixRowMouse, PressesSendSelectionMenuAndValueActions)
{
    TLB_Mix1Piste row;
    // 900 wide leaves room to the right of the 557-pixel row, so a press at RowWidth() + 50 still
    // lands on the row.
    row.resize(900, 20);
    row.SetVisibleMix(kMainVisible);
    row.SetExtendedViewJauges(kMainWide);
    row.SetValue_NumPiste(4);
    RowActs r;
    r.Attach(row);

    // The left and right buttons on the port and channel cells report the button. On the number
    // and name cells, either button reports a track selection.
    Press(row.Label(mPort), {5, 5}, Qt::LeftButton);
    Press(row.Label(mChannel), {5, 5}, Qt::RightButton);
    Press(row.Label(mChannelE), {5, 5}, Qt::LeftButton);
    Press(row.Label(mNumPiste), {5, 5}, Qt::RightButton);
    Press(row.Label(mNomPiste), {5, 5});
    Press(&row, {row.RowWidth(), 10});        // right of the last cell: a selection
    Press(&row, {row.RowWidth() + 50, 19});   // on the bottom line: nothing
    // x 30 is the separator after the number cell, as in the layout test.
    Press(&row, {30, 10});                    // on a separator: nothing
    Press(row.Label(mInstrument), {5, 5});    // the chooser
    row.Box(mSolo)->SetChecked(true);
    row.Slider(mReverb)->SetPosition(12);
    const std::vector<Act> expected = {
        {4, mPort, maClicGauche, 0},       {4, mChannel, maClicDroit, 0},     {4, mChannelE, maClicGauche, 0},
        {4, mNumPiste, maSelectionPiste, 0}, {4, mNomPiste, maSelectionPiste, 0}, {4, mMixLine, maSelectionPiste, 0},
        {4, mInstrument, maClicGauche, 0},   {4, mSolo, maNouvelleValeur, 1},   {4, mReverb, maNouvelleValeur, 12},
    };
    EXPECT_EQ(r.acts, expected);
    EXPECT_TRUE(row.Values().Solo);
    EXPECT_EQ(row.Values().Reverb, 12);

    // While playing the port and channel cells take no press.
    r.acts.clear();
    // CellMouseDown is called directly. This shows the row itself drops the press, not only the
    // widget in front of it.
    row.SetCanChangePort(false);
    row.CellMouseDown(mPort, Qt::LeftButton, {5, 5}, {});
    EXPECT_TRUE(r.acts.empty());
}

TEST(MixRowMouse, HoldingTheRightButtonOnTheInstrumentStepsInVirtualTime)
{
    TLB_Mix1Piste row;
    row.SetValue_Instrument(24);
    std::vector<std::pair<int, int>> sent;   // (virtual ms, program)
    VirtualRepeat* clock = nullptr;
    row.OnActionIntercepted = [&](TLB_Mix1Piste*, TMixList q, TMixActionQuoi w, int v) {
        ASSERT_EQ(q, mInstrument);
        ASSERT_EQ(w, maNouvelleValeur);
        sent.emplace_back(clock ? clock->Now() : 0, v);
    };
    TMixLabel* cell = row.Label(mInstrument);
    Press(cell, {5, 3}, Qt::RightButton);
    // Built after the press: the constructor reads the first interval right away, so the first
    // tick falls 200 ms after the press.
    VirtualRepeat time([&] { return row.InstrumentRepeat().Interval(); }, [&] { row.InstrumentStep(); });
    clock = &time;
    // The press sent 25 at once. Ticks follow at 200 (26) and at 370 (27), the interval shrinking
    // from 200 to 170 and then 140.
    time.Run(200 + 170);
    Move(cell, {5, 12}, Qt::RightButton);   // lower half: counting down
    // The tick at 510 comes after the move to the lower half, so it counts down to 26.
    time.Run(140);
    Release(cell, {5, 12}, Qt::RightButton);
    // Run still calls InstrumentStep after the release, and the expected list shows those calls
    // send nothing.
    time.Run(1000);                         // released: nothing more
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{0, 25}, {200, 26}, {370, 27}, {510, 26}}));

    // At the top it stays at 127 and keeps sending 127.
    sent.clear();
    clock = nullptr;
    // From 126 the press sends 127. Each later step is clamped but still sends 127, and with no
    // clock every entry is stamped 0.
    row.SetValue_Instrument(126);
    Press(cell, {5, 3}, Qt::RightButton);
    for (int i = 0; i < 3; ++i)
        row.InstrumentStep();
    Release(cell, {5, 3}, Qt::RightButton);
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{0, 127}, {0, 127}, {0, 127}, {0, 127}}));
}
