/*
 * Shows a song's markers in a two-column list and edits them through TFMesureMarker. The list is
 * rebuilt from the song's bar chain on each show and after each add or edit. Each row holds a raw
 * pointer to its cMarker, so after every change the list is refilled or the row is removed. Add,
 * Edit and Delete go through song_.ListAddMarker, ListEditMarker and ListDeleteMarker. Go uses the
 * row's position to move the cursor, stopping playback around the move and restarting it.
 */
#include "app/TFListMarkers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/DialogParts.h"
#include "app/TFMesureMarker.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

TFListMarkers::TFListMarkers(cPartition& song, QWidget* parent) : QDialog(parent), song_(song)
{
    setObjectName(QStringLiteral("TFListMarkers"));
    setWindowTitle(QStringLiteral("Markers List"));
    setModal(true);
    auto* main = new QHBoxLayout(this);
    ListMarkers = new QTreeWidget(this);
    ListMarkers->setObjectName(QStringLiteral("ListMarkers"));
    ListMarkers->setColumnCount(2);
    ListMarkers->setHeaderLabels({QStringLiteral("Pos"), QStringLiteral("Name")});
    ListMarkers->setRootIsDecorated(false);
    ListMarkers->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListMarkers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListMarkers->setColumnWidth(1, 170);
    ListMarkers->setMinimumWidth(260);
    main->addWidget(ListMarkers);
    auto* side = new QVBoxLayout;
    BT_Add = MakeButton(this, "BT_Add", QStringLiteral("Add..."));
    BT_Edit = MakeButton(this, "BT_Edit", QStringLiteral("Edit..."));
    BT_Delete = MakeButton(this, "BT_Delete", QStringLiteral("Delete"));
    BT_Go2 = MakeButton(this, "BT_Go2", QStringLiteral("Go"));
    BT_Close = MakeButton(this, "BT_Close", QStringLiteral("&Close"));
    BT_Aide = MakeHelpButton(this, HelpContext);
    for (QPushButton* b : {BT_Add, BT_Edit, BT_Delete, BT_Go2})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(BT_Aide);
    side->addWidget(BT_Close);
    main->addLayout(side);
    connect(BT_Add, &QPushButton::clicked, this, [this] { BT_AddClick(); });
    connect(BT_Edit, &QPushButton::clicked, this, [this] { BT_EditClick(); });
    connect(BT_Delete, &QPushButton::clicked, this, [this] { BT_DeleteClick(); });
    connect(BT_Go2, &QPushButton::clicked, this, [this] { BT_Go2Click(); });
    // Close only accepts; every change has already been applied to the song.
    connect(BT_Close, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguage();
}

void TFListMarkers::ApplyLanguage()
{
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    if (dlg.found()) {
        BT_Aide->setToolTip(dlg.text(5));
        BT_Close->setText(dlg.text(7));
        const LanguageSection markers(QStringLiteral("DLG300_MARKERS_000"));
        if (markers.found()) {
            setWindowTitle(markers.text(1));
            ListMarkers->setHeaderLabels({markers.text(2), markers.text(3)});
            BT_Add->setText(markers.text(4));
            BT_Edit->setText(markers.text(5));
            BT_Delete->setText(markers.text(6));
            BT_Go2->setText(markers.text(7));
            DeleteQuestion = markers.text(8);
        }
    }
    QString used;
    // Close is passed first, so the other captions see the letter it took.
    for (QPushButton* b : {BT_Close, BT_Add, BT_Edit, BT_Delete, BT_Go2})
        b->setText(AddAutoShortcut(b->text(), used));
}

void TFListMarkers::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFListMarkers::FormActivate()
{
    ListMarkers->clear();
    // Walking the bar chain puts the rows in bar order, and bars without a marker give no row. As
    // a result a row's index is the marker's position among the markers, which BT_Go2Click relies
    // on.
    for (cMesure* bar = song_.FirstBar; bar; bar = bar->Next) {
        if (!bar->Marker)
            continue;
        auto* row = new QTreeWidgetItem(ListMarkers, {QString::number(bar->Number), bar->Marker->Name});
        // The marker pointer is kept in column 0 as void* for SelectedMarker to cast back.
        row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(bar->Marker)));
    }
}

cMarker* TFListMarkers::SelectedMarker() const
{
    const QTreeWidgetItem* row = ListMarkers->currentItem();
    // A current item may be unselected, so both are required before a marker is returned.
    if (!row || !row->isSelected())
        return nullptr;
    return static_cast<cMarker*>(row->data(0, Qt::UserRole).value<void*>());
}

int TFListMarkers::RunMarkerDialog(TFMesureMarker& dialog)
{
    // The test hook, when set, replaces the modal run of the marker dialog.
    return MarkerDialogRunner ? MarkerDialogRunner(dialog) : dialog.exec();
}

void TFListMarkers::BT_AddClick()
{
    TFMesureMarker dialog(this);
    TMarkerValues values;
    values.Edit = false;
    values.Bar = song_.Cursor.BarNo;
    values.BarEnabled = true;
    values.BarCount = song_.BarCount;
    // The proposed name is the prefix, a space and the next count: with 2 markers it ends in " 3".
    // The bar starts at the cursor's bar, and the colour is preset to 255.
    values.Name = MarkerNamePrefix() + QLatin1Char(' ') + QString::number(song_.MarkerCount + 1);
    values.Colour = 255;
    dialog.Preset(values);
    if (RunMarkerDialog(dialog) != QDialog::Accepted)
        return;
    dialog.Read(values);
    song_.ListAddMarker(values.Bar, values.Name, values.Colour);
    // The list is refilled because the new row's place depends on the bar chosen.
    FormActivate();
}

void TFListMarkers::BT_EditClick()
{
    cMarker* marker = SelectedMarker();
    // A marker without a bar has no number to preset, so the edit is not offered.
    if (!marker || !marker->Bar)
        return;
    TFMesureMarker dialog(this);
    TMarkerValues values;
    values.Edit = true;
    values.Bar = marker->Bar->Number;
    values.BarEnabled = true;
    values.BarCount = song_.BarCount;
    values.Name = marker->Name;
    values.Colour = marker->Colour;
    dialog.Preset(values);
    if (RunMarkerDialog(dialog) != QDialog::Accepted)
        return;
    dialog.Read(values);
    song_.ListEditMarker(marker, values.Bar, values.Name, values.Colour);
    FormActivate();
}

void TFListMarkers::BT_DeleteClick()
{
    cMarker* marker = SelectedMarker();
    if (!marker)
        return;
    // The first "%s" in the question is replaced by the marker's name.
    const QString question = ReplaceFirst(DeleteQuestion, QStringLiteral("%s"), marker->Name);
    if (AppMessageBox(TranslateKey(QStringLiteral("Dlg-Confirmation")), question, MI_Confirmation, MB_Yes | MB_No,
                      MD_Yes) != MR_Yes)
        return;
    song_.ListDeleteMarker(marker);
    // Only this row is removed; the rows left keep their bar order and their pointers to markers
    // that still exist.
    delete ListMarkers->currentItem();
}

void TFListMarkers::BT_Go2Click()
{
    const QTreeWidgetItem* row = ListMarkers->currentItem();
    if (!row || !row->isSelected())
        return;
    // The row index is 0-based and GoToMarker takes it plus one: the third row gives
    // GoToMarker(3).
    const int index = ListMarkers->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row));
    const bool playing = Midi().Playing();
    // When playing, the timers are stopped and pending messages processed before the MIDI state is
    // cleared and playback stopped; the move then happens on a stopped song, and playback restarts
    // from the new position.
    if (playing) {
        MainWindow().SetPlaybackTimers(false, false);
        MainWindow().ProcessPendingMessages();
        Midi().SetPlaying(false);
        Midi().StopPlayback();
    }
    song_.GoToMarker(index + 1);
    if (playing)
        Midi().StartPlayback(song_);
    // The cursor track's row in the main window's grid is redrawn after the move.
    MainWindow().RefreshOrchestreGridRow(song_.CursorTrack(), song_.Cursor.TrackNo, true);
}
