// The instrument picker window.

#include "tools/TFInstruments.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "midi/uTableMixage.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "tools/InstrumentPicker.h"

// The picker is modal and exists for one pick. Run creates it on the stack and reads the answer
// after exec returns.
TFInstruments::TFInstruments(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFInstruments"));
    setWindowTitle(QStringLiteral("Instruments"));
    setModal(true);
    resize(320, 420);
    auto* main = new QVBoxLayout(this);
    List2 = new QTreeWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setHeaderHidden(true);
    List2->setColumnCount(1);
    main->addWidget(List2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BT_OK = new QPushButton(QStringLiteral("&OK"), this);
    BT_OK->setObjectName(QStringLiteral("BT_OK"));
    BT_OK->setDefault(true);
    BT_Annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    BT_Annuler->setObjectName(QStringLiteral("BT_Annuler"));
    buttons->addWidget(BT_OK);
    buttons->addWidget(BT_Annuler);
    main->addLayout(buttons);
    connect(List2, &QTreeWidget::itemClicked, this, [this] { List2Click(); });
    connect(List2, &QTreeWidget::itemDoubleClicked, this, [this] { List2DblClick(); });
    connect(BT_OK, &QPushButton::clicked, this, [this] { BT_OKClick(); });
    // Cancel only rejects. Undoing the programs already heard is left to the caller.
    connect(BT_Annuler, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguage();
    List2->setFocus();
}

void TFInstruments::ApplyLanguage()
{
    QString used;
    const LanguageSection common(QStringLiteral("DLG_000"));
    if (common.found()) {
        // The same used string is passed for both buttons, so AddAutoShortcut can keep track of
        // the letters already taken across the two captions.
        BT_OK->setText(AddAutoShortcut(common.text(1), used));
        BT_Annuler->setText(AddAutoShortcut(common.text(2), used));
    }
    const LanguageSection s(QStringLiteral("DLG_INSTR_000"));
    if (s.found())
        setWindowTitle(s.text(1));
}

void TFInstruments::Fill(const InstrumentTree& tree)
{
    List2->clear();
    families_ = tree.Families;
    QTreeWidgetItem* selected = nullptr;
    for (int i = 0; i < int(tree.Items.size()); ++i) {
        const InstrumentItem& item = tree.Items[std::size_t(i)];
        auto* top = new QTreeWidgetItem(List2, QStringList{item.Text});
        // A negative SelectedChild means the selection is the family row itself. For example,
        // SelectedTop 2 with SelectedChild -1 selects the third top-level item.
        if (i == tree.SelectedTop && tree.SelectedChild < 0)
            selected = top;
        for (int k = 0; k < int(item.Children.size()); ++k) {
            auto* child = new QTreeWidgetItem(top, QStringList{item.Children[std::size_t(k)].Text});
            if (i == tree.SelectedTop && k == tree.SelectedChild)
                selected = child;
        }
    }
    // When nothing matches, no item is made current, and SelectedProgramNumber returns -1 until
    // the user clicks.
    if (selected) {
        List2->setCurrentItem(selected);
        List2->scrollToItem(selected);
    }
}

void TFInstruments::SetTrack(cPartition* song, cPiste* track)
{
    song_ = song;
    track_ = track;
}

int TFInstruments::SelectedProgramNumber() const
{
    const QTreeWidgetItem* item = List2->currentItem();
    if (!item)
        return -1;
    // Tells the lookup whether the row is top-level, together with the families_ flag taken from
    // the tree in Fill.
    return ::SelectedProgramNumber(item->text(0), item->parent() == nullptr, families_);
}

void TFInstruments::List2Click()
{
    const int program = SelectedProgramNumber();
    // Clicks on a row with no program, or made before SetTrack, are ignored.
    if (program == -1 || !song_ || !track_)
        return;
    PickerProgramClicked(*song_, *track_, program);
}

void TFInstruments::List2DblClick()
{
    // A double click closes the dialog only on a row that maps to a program.
    if (SelectedProgramNumber() == -1)
        return;
    accept();
}

void TFInstruments::BT_OKClick()
{
    accept();
}

void TFInstruments::Run(InstrumentPickRequest& request)
{
    TFInstruments picker(QApplication::activeWindow());
    picker.Fill(request.Tree);
    picker.SetTrack(request.Song, request.Track);
    // Program is read even when the dialog was cancelled, so the caller must check Ok first.
    picker.exec();
    request.Ok = picker.OkFlag();
    request.Program = picker.SelectedProgramNumber();
}
