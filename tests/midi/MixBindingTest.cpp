// The mixer bound to a song and the engine: filling, slider moves written into the channel
// table and sent while playing, solo and mute, the view box, the channel menus and their
// choices, the instrument chooser's outcome and the visible columns.
#include <gtest/gtest.h>

#include <QMenu>

#include "MixerTestUtil.h"
#include "midi/LB_Jauge.h"
#include "midi/LB_MixCheckBox.h"
#include "midi/LB_MixLabel.h"

using namespace mixertest;
using Seen = enginetest::EngineRig::Seen;

namespace {

void Name(cPartition& song, std::initializer_list<const char*> names)
{
    int k = 1;
    for (const char* n : names)
        song.TrackAt(k++)->Name = QString::fromLatin1(n);
}

std::vector<Seen> Controllers(const std::vector<Seen>& all)
{
    std::vector<Seen> out;
    for (const Seen& s : all)
        if ((s.status & 0xF0) == 0xB0 || (s.status & 0xF0) == 0xC0)
            out.push_back(s);
    return out;
}

} // namespace

TEST(MixBinding, FillShowsEveryTrackFromTheSongAndSelectsTheCursorTrack)
{
    MixerRig m(3);
    Name(*m.song, {"Lead", "Rhythm", "Bass"});
    m.song->TrackAt(2)->Solo = true;
    m.song->TrackAt(3)->Percussion = true;
    m.song->Canal(1, 3) = {33, 16, 2, 1, 0, 5, 0, {}};
    m.song->Cursor.TrackNo = 2;
    m.binding->MixTableFill();
    EXPECT_EQ(m.table.NbPistes(), 3);
    EXPECT_EQ(m.table.SelectedPiste(), 2);
    const TLB_MixTable_Values_UnePiste& v = m.table.Values(2);
    EXPECT_EQ(v.NomPiste, QStringLiteral("Rhythm"));
    EXPECT_TRUE(v.Solo);
    EXPECT_EQ(v.Channel, 3);
    EXPECT_EQ(v.ChannelE, 4);
    EXPECT_EQ(v.Instrument, 33);
    EXPECT_EQ(v.Volume, 48);
    EXPECT_EQ(v.Pan, 6);
    EXPECT_EQ(v.Chorus, 3);
    EXPECT_EQ(v.Phaser, 15);
    EXPECT_TRUE(m.table.Values(3).Batterie);
    EXPECT_EQ(m.table.TrackObject(3), m.song->TrackAt(3));
    EXPECT_EQ(m.table.Row(2)->Slider(mVolume)->Position(), 48);
    EXPECT_EQ(m.table.Row(2)->Label(mNomPiste)->Caption(), QStringLiteral(" Rhythm"));

    // The engine's mixer services reach the binding.
    m.song->TrackAt(1)->Name = QStringLiteral("Renamed");
    Midi().MixTableSetTrack(1, mNomPiste);
    EXPECT_EQ(m.table.Row(1)->Values().NomPiste, QStringLiteral("Renamed"));
    m.song->Cursor.TrackNo = 3;
    Midi().MixTableSyncSelected();
    EXPECT_EQ(m.table.SelectedPiste(), 3);
    cPiste* added = m.song->InsertTrackAfter(m.song->LastTrack());
    m.song->ResetTrack(added, false);
    Midi().MixTableFill();
    EXPECT_EQ(m.table.NbPistes(), 4);
}

TEST(MixBinding, SliderMovesWriteTheTableAndSendOnlyWhenTheStepChanges)
{
    MixerRig m(2);
    m.Play();
    TLB_Jauge* volume = m.table.Row(1)->Slider(mVolume);
    struct Step {
        int position;
        int tableValue;
        std::vector<Seen> sent;   // on main channel 1 and effects channel 2
    };
    const Step steps[] = {
        {40, 13, {}},
        {41, 14, {{0, 0xB0, 7, 112}, {0, 0xB1, 7, 112}}},
        {43, 14, {}},
        {48, 16, {{0, 0xB0, 7, 127}, {0, 0xB1, 7, 127}}},
        {0, 0, {{0, 0xB0, 7, 0}, {0, 0xB1, 7, 0}}},
    };
    std::size_t seen = 0;
    for (const Step& s : steps) {
        volume->SetPosition(s.position);
        EXPECT_EQ(m.song->Canal(1, 1).Volume, s.tableValue) << s.position;
        EXPECT_EQ(m.song->Canal(1, 2).Volume, s.tableValue) << s.position;
        const std::vector<Seen> all = Controllers(m.Sent());
        std::vector<Seen> fresh(all.begin() + std::ptrdiff_t(seen), all.end());
        for (Seen& f : fresh)
            f.tick = 0;
        EXPECT_EQ(fresh, s.sent) << s.position;
        seen = all.size();
    }
    EXPECT_EQ(m.song->Canal(1, 3).Volume, 13);   // the other track's channels are untouched

    // Pan from table value 3 to position 27 writes 9 and sends it; stopped, nothing goes out.
    m.song->Canal(1, 3).Balance = 3;
    m.song->Canal(1, 4).Balance = 3;
    m.table.Row(2)->Slider(mPan)->SetPosition(27);
    EXPECT_EQ(m.song->Canal(1, 3).Balance, 9);
    EXPECT_EQ(m.song->Canal(1, 4).Balance, 9);
    EXPECT_EQ(Controllers(m.Sent()).back(), (Seen{Controllers(m.Sent()).back().tick, 0xB3, 10, 72}));
    m.rig.engine->SetPlaying(false);
    const std::size_t before = m.Sent().size();
    m.table.Row(2)->Slider(mChorus)->SetPosition(30);
    EXPECT_EQ(m.song->Canal(1, 3).Chorus, 10);
    EXPECT_EQ(m.Sent().size(), before);
    EXPECT_TRUE(m.song->Modified);
}

TEST(MixBinding, TracksSharingAMainChannelShareItsValues)
{
    MixerRig m(3);
    // Tracks 1 and 3 on port 1, main channel 2; track 3's effects channel is 7.
    m.song->TrackAt(1)->Channel = 2;
    m.song->TrackAt(1)->EffectsChannel = 2;
    m.song->TrackAt(3)->Channel = 2;
    m.song->TrackAt(3)->EffectsChannel = 7;
    m.binding->MixTableFill();
    int events = 0;
    auto previous = m.table.OnMixActionIntercepted;
    m.table.OnMixActionIntercepted = [&](TLB_MixTable* t, int n, TMixList q, TMixActionQuoi w, int v) {
        ++events;
        previous(t, n, q, w, v);
    };
    m.table.Row(3)->Slider(mReverb)->SetPosition(30);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(m.song->Canal(1, 2).Reverb, 10);
    EXPECT_EQ(m.song->Canal(1, 7).Reverb, 10);
    EXPECT_EQ(m.table.Row(1)->Slider(mReverb)->Position(), 30);
    EXPECT_EQ(m.table.Row(2)->Slider(mReverb)->Position(), 0);
}

TEST(MixBinding, SoloAndMuteExcludeEachOtherAndSilenceTheOtherTracks)
{
    MixerRig m(3);
    m.Play();
    TLB_Mix1Piste* row = m.table.Row(2);
    struct Case {
        TMixList press;
        bool solo, mute, soloBox, muteBox;
    };
    const Case cases[] = {
        {mMute, false, true, false, true},
        {mSolo, true, false, true, false},   // solo on a muted track clears its mute
        {mMute, false, true, false, true},   // and mute on a soloed one clears its solo
        {mMute, false, false, false, false},
    };
    for (const Case& c : cases) {
        row->Box(c.press)->SetChecked(!row->Box(c.press)->Checked());
        const cPiste& t = *m.song->TrackAt(2);
        EXPECT_EQ(t.Solo, c.solo);
        EXPECT_EQ(t.Mute, c.mute);
        EXPECT_EQ(row->Box(mSolo)->Checked(), c.soloBox);
        EXPECT_EQ(row->Box(mMute)->Checked(), c.muteBox);
        EXPECT_EQ(m.table.Values(2).Solo, c.solo);
        EXPECT_EQ(m.table.Values(2).Mute, c.mute);
    }
    // A solo silences every other track at once (all notes off on their channels).
    m.Sent();
    const std::size_t before = m.Sent().size();
    m.table.Row(3)->Box(mSolo)->SetChecked(true);
    EXPECT_TRUE(m.rig.engine->SoloActive);
    std::vector<int> silenced;
    const std::vector<Seen> all = m.Sent();
    for (std::size_t i = before; i < all.size(); ++i)
        if ((all[i].status & 0xF0) == 0xB0 && all[i].d1 == 123)
            silenced.push_back((all[i].status & 0x0F) + 1);
    EXPECT_EQ(silenced, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(m.song->Modified);
}

TEST(MixBinding, TheViewBoxOfTheCursorTrackCannotBeClearedInMultitrackView)
{
    MixerRig m(2);
    m.song->TrackAt(1)->ShownInMultitrack = true;
    m.song->TrackAt(2)->ShownInMultitrack = true;
    m.binding->MixTableFill();
    m.table.SetVisibleMix(m.table.VisibleMix() | MixBit(mView));
    m.view.multiTrack = true;
    m.table.Row(1)->Box(mView)->SetChecked(false);
    EXPECT_TRUE(m.song->TrackAt(1)->ShownInMultitrack);
    EXPECT_TRUE(m.table.Row(1)->Box(mView)->Checked());
    EXPECT_EQ(m.view.counted, 0);

    m.table.Row(2)->Box(mView)->SetChecked(false);
    EXPECT_FALSE(m.song->TrackAt(2)->ShownInMultitrack);
    EXPECT_EQ(m.view.counted, 1);
    EXPECT_EQ(m.view.forced, 1);
    ASSERT_EQ(m.view.trackChanged.size(), 1u);
    EXPECT_EQ(m.view.trackChanged[0], m.song->TrackAt(1));
    EXPECT_FALSE(m.song->Modified);

    // A hidden track cannot be made current from the mixer while the view is on.
    Press(m.table.Row(2)->Label(mNumPiste), {3, 3});
    EXPECT_EQ(m.song->Cursor.TrackNo, 1);
    m.view.multiTrack = false;
    Press(m.table.Row(2)->Label(mNumPiste), {3, 3});
    EXPECT_EQ(m.song->Cursor.TrackNo, 2);
    // A second press on the current track opens its properties.
    int opened = 0;
    m.binding->OpenTrackProperties = [&opened] { ++opened; };
    Press(m.table.Row(2)->Label(mNomPiste), {3, 3});
    EXPECT_EQ(opened, 1);
}

TEST(MixBinding, ChannelMenusShowLinkedReservedAndPercussionChannels)
{
    MixerRig m(4);
    Name(*m.song, {"Lead", "Rhythm", "Bass", "Drums"});
    // Lead 1/2, Rhythm 3/4, Bass 5/5 (no effects channel), Drums on 10.
    m.song->TrackAt(3)->EffectsChannel = 5;
    cPiste& drums = *m.song->TrackAt(4);
    drums.Percussion = true;
    drums.Channel = drums.EffectsChannel = 10;
    m.binding->MixTableFill();

    cPiste& lead = *m.song->TrackAt(1);
    m.binding->BuildChannelMenus(1, lead);
    struct Item {
        int channel;
        QString main;
        bool mainEnabled;
        QString effects;
        bool effectsEnabled;
    };
    const Item items[] = {
        {1, QStringLiteral("01 - Free"), true, QStringLiteral("01 - Free"), true},
        {2, QStringLiteral("02 - Free"), true, QStringLiteral("02 - Free"), true},
        {3, QStringLiteral("03 - Linked with Rhythm"), true, QStringLiteral("03 - Reserved by Rhythm"), false},
        {4, QStringLiteral("04 - Reserved by Rhythm"), false, QStringLiteral("04 - Reserved by Rhythm"), false},
        {5, QStringLiteral("05 - Linked with Bass"), true, QStringLiteral("05 - Reserved by Bass"), false},
        {6, QStringLiteral("06 - Free"), true, QStringLiteral("06 - Free"), true},
        {10, QStringLiteral("10 - Percussion tracks only"), false, QStringLiteral("10 - Percussion tracks only"), false},
    };
    for (const Item& i : items) {
        EXPECT_EQ(m.binding->ChannelItems[std::size_t(i.channel)].Caption, i.main);
        EXPECT_EQ(m.binding->ChannelItems[std::size_t(i.channel)].Enabled, i.mainEnabled) << i.channel;
        EXPECT_EQ(m.binding->ChannelEItems[std::size_t(i.channel)].Caption, i.effects);
        EXPECT_EQ(m.binding->ChannelEItems[std::size_t(i.channel)].Enabled, i.effectsEnabled) << i.channel;
    }
    EXPECT_TRUE(m.binding->ChannelItems[1].Checked);
    EXPECT_TRUE(m.binding->ChannelEItems[2].Checked);
    EXPECT_FALSE(m.binding->ChannelItems[2].Checked);

    // A percussion track: channel 10 alone.
    m.binding->BuildChannelMenus(1, drums);
    for (int n = 1; n <= 16; ++n) {
        EXPECT_EQ(m.binding->ChannelItems[std::size_t(n)].Enabled, n == 10) << n;
        EXPECT_EQ(m.binding->ChannelEItems[std::size_t(n)].Enabled, n == 10) << n;
    }

    // The menus of the main window get the captions, states and check marks (after a title
    // item and a separator).
    QMenu menu;
    menu.addAction(QStringLiteral("Main Channel"));
    menu.addSeparator();
    for (int n = 1; n <= 16; ++n)
        menu.addAction(QString());
    QMenu effects;
    m.binding->SetMenus(nullptr, &menu, &effects);
    Press(m.table.Row(1)->Label(mChannel), {3, 3});
    EXPECT_EQ(m.binding->Popup.PopupTrack, &lead);
    EXPECT_EQ(m.binding->Popup.PopupRow, 1);
    EXPECT_EQ(menu.actions()[4]->text(), QStringLiteral("03 - Linked with Rhythm"));
    EXPECT_FALSE(menu.actions()[5]->isEnabled());
    EXPECT_TRUE(menu.actions()[2]->isChecked());
    menu.hide();
}

TEST(MixBinding, ChoosingAChannelCopiesSettingsOnlyToAFreeChannel)
{
    MixerRig m(3);
    Name(*m.song, {"Lead", "Rhythm", "Bass"});
    m.song->Canal(1, 1) = {30, 10, 8, 0, 0, 0, 0, {}};
    m.song->Canal(1, 3) = {40, 5, 8, 0, 0, 0, 0, {}};
    m.binding->MixTableFill();
    cPiste& lead = *m.song->TrackAt(1);

    // Channel 3 is Rhythm's main channel: linked, nothing copied, Rhythm's effects channel 4.
    Press(m.table.Row(1)->Label(mChannel), {3, 3});
    m.binding->TrackSetChannel(3);
    EXPECT_EQ(lead.Channel, 3);
    EXPECT_EQ(lead.EffectsChannel, 4);
    EXPECT_EQ(m.song->Canal(1, 3).Instrument, 40);
    EXPECT_EQ(m.table.Values(1).Instrument, 40);
    EXPECT_EQ(m.table.Values(1).ChannelE, 4);

    // A free channel takes a copy of the old one.
    m.song->Canal(1, 3).Instrument = 41;
    m.binding->TrackSetChannel(12);
    EXPECT_EQ(lead.Channel, 12);
    EXPECT_EQ(lead.EffectsChannel, 12);
    EXPECT_EQ(m.song->Canal(1, 12).Instrument, 41);

    // Channel 10 is refused for a guitar track.
    m.binding->TrackSetChannel(10);
    EXPECT_EQ(lead.Channel, 12);

    // Another port: a free channel there takes the track's settings.
    m.binding->TrackSetPort(3);
    EXPECT_EQ(lead.Port, 3);
    EXPECT_EQ(m.song->Canal(3, 12).Instrument, 41);
    EXPECT_EQ(m.table.Values(1).Port, 3);

    // An effects channel for every track on the same port and main channel.
    Press(m.table.Row(2)->Label(mChannelE), {3, 3});
    m.song->TrackAt(3)->Channel = 3;   // Bass joins Rhythm's main channel
    m.binding->TrackSetChannelE(9);
    EXPECT_EQ(m.song->TrackAt(2)->EffectsChannel, 9);
    EXPECT_EQ(m.song->TrackAt(3)->EffectsChannel, 9);
    EXPECT_EQ(m.table.Values(3).ChannelE, 9);
    EXPECT_EQ(m.song->Canal(1, 9).Instrument, 41);
    EXPECT_TRUE(m.song->Modified);
}

TEST(MixBinding, TheInstrumentChooserWritesOnOkAndRestoresOnCancel)
{
    MixerRig m(2);
    m.Play();
    struct Case {
        bool ok;
        int program;           // what the picker answers
        std::vector<int> clicks;
        int expected;          // the program afterwards
        int row;               // what the mixer row shows
    };
    const Case cases[] = {
        {false, 0, {30, 41, 57}, 24, 24},   // three clicks and Cancel: the old program
        {true, 65, {65}, 65, 65},
        {true, -1, {}, 65, 65},             // OK on a family heading: nothing written
    };
    for (const Case& c : cases) {
        m.binding->RunInstrumentPicker = [&](InstrumentPickRequest& r) {
            EXPECT_EQ(r.Track, m.song->TrackAt(1));
            for (int p : c.clicks)   // the picker writes every click
                r.Song->Canal(1, 1).Instrument = r.Song->Canal(1, 2).Instrument = p;
            r.Ok = c.ok;
            r.Program = c.program;
        };
        Press(m.table.Row(1)->Label(mInstrument), {3, 3});
        EXPECT_EQ(m.song->Canal(1, 1).Instrument, c.expected);
        EXPECT_EQ(m.song->Canal(1, 2).Instrument, c.expected);
        EXPECT_EQ(m.table.Row(1)->Values().Instrument, c.row);
        // While playing the program the record now holds is sent again.
        const std::vector<Seen> sent = Controllers(m.Sent());
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().status, 0xC1);
        EXPECT_EQ(sent.back().d1, c.expected);
    }

    // The tree handed to the picker: General MIDI families when the port uses that list.
    m.rig.engine->PortConfig[1].Patch.Name = GeneralMidiListName;
    m.rig.engine->PortConfig[1].Patch.Lines = QStringList{QStringLiteral("0 - Piano")};
    m.binding->RunInstrumentPicker = [&](InstrumentPickRequest& r) {
        EXPECT_TRUE(r.Tree.Families);
        EXPECT_EQ(r.Tree.Items.size(), 16u);
        EXPECT_EQ(r.Tree.SelectedTop, 8);     // 65 is in "Reeds" (64-71)
        EXPECT_EQ(r.Tree.SelectedChild, 1);
        r.Ok = false;
    };
    Press(m.table.Row(1)->Label(mInstrument), {3, 3});
}

TEST(MixBinding, TheColumnScrollBarHidesTheValueColumnsFromTheLeft)
{
    MixerRig m(1);
    int position = 0;
    m.binding->ColumnScrollPosition = [&position] { return position; };
    const TVisibleMix start = m.table.VisibleMix();
    struct Case {
        int position;
        std::vector<TMixList> hidden, shown;
    };
    const Case cases[] = {
        {3, {mPort, mChannel, mChannelE}, {mInstrument, mVolume, mTremolo, mNomPiste}},
        {10, {mPort, mInstrument, mVolume, mTremolo}, {mNumPiste, mNomPiste}},
        {0, {}, {mPort, mTremolo}},
    };
    for (const Case& c : cases) {
        position = c.position;
        m.binding->MixTableSetVisibleColumns();
        for (TMixList h : c.hidden)
            EXPECT_FALSE(InSet(m.table.VisibleMix(), h)) << c.position << " " << h;
        for (TMixList s : c.shown)
            EXPECT_TRUE(InSet(m.table.VisibleMix(), s)) << c.position << " " << s;
    }
    EXPECT_EQ(m.table.VisibleMix(), start);

    int minimum = 0;
    m.binding->FitPanel = [&minimum](int w) { minimum = w; };
    m.binding->MixTableSetTrack(*m.song->TrackAt(1), mMixLine);
    EXPECT_EQ(minimum, m.table.NameRight() + 8);
}

TEST(MixBinding, FillFitsThePanelToTheNamesItBrings)
{
    MixerRig m(2);
    std::vector<int> fits;
    m.binding->FitPanel = [&fits](int w) { fits.push_back(w); };
    Name(*m.song, {"A", "B"});
    m.binding->MixTableFill();
    ASSERT_FALSE(fits.empty());
    const int narrow = fits.back();
    EXPECT_EQ(narrow, m.table.NameRight() + 8);

    // A long name in a later track widens the name column, and the panel follows it once.
    fits.clear();
    Name(*m.song, {"A", "A rather long name for the second track"});
    m.binding->MixTableFill();
    EXPECT_EQ(fits, (std::vector<int>{m.table.NameRight() + 8}));
    EXPECT_GT(m.table.NameRight() + 8, narrow);

    // Back to short names: the panel narrows again.
    fits.clear();
    Name(*m.song, {"A", "B"});
    m.binding->MixTableFill();
    EXPECT_EQ(fits, (std::vector<int>{narrow}));
}
