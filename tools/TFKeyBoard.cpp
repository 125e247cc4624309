/*
 * Builds the keyboard tool window: a toolbar row with a display-mode menu button, the hover label
 * and a button that opens the scales tool, above a fixed-size board image. The keyboard offers
 * only modes 1, 2, 4 and 5, so modeItems_[3] stays null, and every loop and check walks just those
 * four tags. Mode choices write Model and the setting, then SyncMenu marks the chosen entry and
 * copies its caption onto the button. Rendering, clicks and hover pass straight to Model.
 */
#include "tools/TFKeyBoard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/Globals.h"
#include "model/cPartition.h"
#include "settings/LanguageFile.h"
#include "settings/cConfig.h"

TFKeyBoard::TFKeyBoard(QWidget* parent)
    : TNoteBoardView(parent)
{
    setObjectName(QStringLiteral("KeyBoardWindow"));
    setWindowTitle(QStringLiteral("Keyboard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    btDisplayMode_ = new QToolButton(this);
    btDisplayMode_->setObjectName(QStringLiteral("BT_DisplayMode"));
    btDisplayMode_->setAutoRaise(true);
    btDisplayMode_->setPopupMode(QToolButton::InstantPopup);
    btScales_ = new QToolButton(this);
    btScales_->setObjectName(QStringLiteral("BT_Scales"));
    btScales_->setAutoRaise(true);
    btScales_->setText(QStringLiteral("Scales"));
    row->addWidget(btDisplayMode_);
    row->addWidget(labSurvol_);
    row->addStretch(1);
    row->addWidget(btScales_);
    column->addLayout(row);

    auto* menu = new QMenu(this);
    // Menu tags are the model's mode numbers, not menu positions. The third entry is tag 4, so
    // modeItems_ is indexed by tag.
    const std::pair<int, const char*> items[4] = {{1, "Show [Beat]"},
                                                  {2, "Show [Beat] + [Bar]"},
                                                  {4, "Show [Beat] + [Next Beat]"},
                                                  {5, "Show [Beat] + [Scale]"}};
    for (const auto& [tag, caption] : items) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QStringLiteral("Mn_DisplayMode%1").arg(tag));
        a->setCheckable(true);
        modeItems_[tag] = a;
        const int mode = tag;
        connect(a, &QAction::triggered, this, [this, mode] { ChooseDisplayMode(mode); });
    }
    btDisplayMode_->setMenu(menu);
    connect(btScales_, &QToolButton::clicked, this, [this] {
        if (OpenScales)
            OpenScales();
    });

    // The board has a fixed size from TKeyBoardModel, unlike the fretboard, which resizes with its
    // picture.
    img_->setFixedSize(TKeyBoardModel::Width(), TKeyBoardModel::Height());
    column->addWidget(img_);
    ApplyLanguage();
    SyncMenu();
}

QImage TFKeyBoard::RenderBoard(const cPartition& song) const
{
    return Model.Render(song);
}

void TFKeyBoard::ClickBoard(cPartition& song, int x, int y)
{
    Model.Click(song, x, y);
}

QString TFKeyBoard::HoverBoard(const cPartition& song, int x, int y, bool& moved)
{
    const int previous = Model.HoverPitch;
    const QString name = Model.HoverName(song, x, y);
    // moved is true only when HoverName changed HoverPitch, so the caller learns whether the key
    // under the mouse changed.
    moved = previous != Model.HoverPitch;
    return name;
}

void TFKeyBoard::ApplyLanguage()
{
    LanguageSection s(QStringLiteral("DLG400_KEYBOARD_000"));
    if (!s.found())
        return;
    btDisplayMode_->setToolTip(s.text(1));
    modeItems_[1]->setText(s.text(2));
    modeItems_[2]->setText(s.text(3));
    modeItems_[4]->setText(s.text(4));
    modeItems_[5]->setText(s.text(5));
    btScales_->setToolTip(s.text(6));
    btScales_->setText(s.text(7));
    SyncMenu();
}

void TFKeyBoard::SyncMenu()
{
    for (int m : {1, 2, 4, 5})
        modeItems_[m]->setChecked(Model.DisplayMode == m);
    const int m = Model.DisplayMode;
    // Only the four offered modes set the caption. For any other value the button keeps its text.
    if (m == 1 || m == 2 || m == 4 || m == 5)
        btDisplayMode_->setText(modeItems_[m]->text());
}

void TFKeyBoard::InitKeyBoard()
{
    ApplyLanguage();
    if (Config) {
        const int m = Config->KeyBoard_DisplayMode;
        // A stored mode that the keyboard does not offer falls back to 2. For example, 3 reads as
        // 2.
        Model.DisplayMode = (m == 1 || m == 2 || m == 4 || m == 5) ? m : 2;
    }
    Model.ClearMarks();
    labSurvol_->clear();
    SyncMenu();
}

void TFKeyBoard::UpdateKeyBoardBeat()
{
    if (Song())
        Model.UpdateBeat(*Song());
}

void TFKeyBoard::RefreshKeyBoard()
{
    RepaintBoard();
}

void TFKeyBoard::SetScalePitches(std::vector<int> pitches)
{
    Model.ScalePitches = std::move(pitches);
    RefreshKeyBoard();
}

void TFKeyBoard::ChooseDisplayMode(int mode, bool openScales)
{
    Model.DisplayMode = mode;
    if (Config)
        Config->KeyBoard_DisplayMode = mode;
    SyncMenu();
    UpdateKeyBoardBeat();
    RefreshKeyBoard();
    // Only mode 5 needs scale pitches, so the scales tool is asked for only then, and only when
    // the caller allows it.
    if (openScales && mode == 5)
        OpenScalesIfNone(Model.ScalePitches.empty());
}
