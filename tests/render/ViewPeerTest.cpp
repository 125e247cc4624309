// The view controller answers the model's refresh calls and passes on to the main window what
// belongs to it: action states, status bar, overview grid and the editing switch of playback.
#include <gtest/gtest.h>

#include <QStringList>

#include "render/cAffichage.h"

namespace {

// Logs every forwarded call as one string, in call order, so a single list comparison checks which
// calls arrived and in what sequence. A row refresh logs only its track number; the track pointer
// and the last flag are dropped.
class RecordingPeer : public ScoreViewServices {
public:
    QStringList calls;
    void UpdateActionStates() override { calls << QStringLiteral("UpdateActionStates"); }
    void UpdateStatusBar() override { calls << QStringLiteral("UpdateStatusBar"); }
    void RefreshOrchestreGrid() override { calls << QStringLiteral("RefreshOrchestreGrid"); }
    void RepaintOrchestreHeader() override { calls << QStringLiteral("RepaintOrchestreHeader"); }
    void RefreshOrchestreGridRow(cPiste*, int trackNo, bool) override
    {
        calls << QStringLiteral("RefreshOrchestreGridRow %1").arg(trackNo);
    }
    void SetEditingEnabled(bool enabled) override
    {
        calls << QStringLiteral("SetEditingEnabled %1").arg(enabled ? 1 : 0);
    }
};

} // namespace

TEST(ViewPeer, TheWindowsShareOfTheRefreshReachesTheMainWindow)
{
    cAffichage view;
    RecordingPeer peer;
    view.SetPeerServices(&peer);

    // These calls go through View(), not through the local view, yet the peer set on the local
    // object must still receive them.
    View().UpdateActionStates();
    View().UpdateStatusBar();
    View().RefreshOrchestreGrid();
    View().RepaintOrchestreHeader();
    // The track is null because the recorder never reads it; only the number 3 has to come
    // through.
    View().RefreshOrchestreGridRow(nullptr, 3, true);
    View().SetEditingEnabled(false);
    View().SetEditingEnabled(true);

    // Playback's editing switch is checked both ways, so a forwarder that ignored its argument
    // would log 0 twice and fail.
    EXPECT_EQ(peer.calls, (QStringList{QStringLiteral("UpdateActionStates"), QStringLiteral("UpdateStatusBar"),
                                       QStringLiteral("RefreshOrchestreGrid"), QStringLiteral("RepaintOrchestreHeader"),
                                       QStringLiteral("RefreshOrchestreGridRow 3"),
                                       QStringLiteral("SetEditingEnabled 0"), QStringLiteral("SetEditingEnabled 1")}));
}
