// The chord dialog's three chord lists: library, print list and used list.
#include "tools/TFDiagramme.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include "render/ChordDiagramPainter.h"
#include "render/PainterCanvas.h"
#include "settings/AppMessageBox.h"
#include "settings/TextLookup.h"
#include "tools/ChordDialogState.h"
#include "tools/ChordFingering.h"
#include "tools/ChordLists.h"
#include "tools/DiagramImage.h"

namespace {

ChordListAccess Access(int list)
{
    // Indices outside 0..2 are clamped to the nearest list.
    return ChordListAccess(ChordListKind(std::clamp(list, 0, 2)));
}

void ShowListError(const QString& key)
{
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), TranslateKey(key), MI_Error, MB_OK, MD_OK);
}

} // namespace

void TFDiagramme::FillList(int list)
{
    // List entries are 1-based in the access and rows are 0-based in the box. quietLists_ keeps
    // the refill from running selection handlers.
    QListWidget* box = Lists[size_t(std::clamp(list, 0, 2))];
    const ChordListAccess access = Access(list);
    quietLists_ = true;
    box->clear();
    for (int i = 1; i <= access.Count(); ++i)
        box->addItem(access.At(i).Name);
    quietLists_ = false;
}

// A list step done: the box refilled and the entry to select selected.
static void ShowStep(TFDiagramme& dialog, int list, const ChordListStep& step)
{
    // Any error is shown first. The box is refilled only when the list changed, and Selection is
    // 1-based, so 0 leaves no row selected.
    if (!step.ErrorKey.isEmpty())
        ShowListError(step.ErrorKey);
    if (step.Changed) {
        dialog.FillList(list);
        dialog.quietLists_ = true;
        dialog.Lists[size_t(list)]->setCurrentRow(step.Selection - 1);
        dialog.quietLists_ = false;
    }
}

void TFDiagramme::ListAddClick(int list)
{
    ShowStep(*this, list, AddChordToList(Access(list), RecordOfDialog()));
}

void TFDiagramme::ListDeleteClick(int list)
{
    // The current row plus one gives the 1-based entry; no selection gives 0.
    const int selected = Lists[size_t(list)]->currentRow() + 1;
    const ChordListStep check = CheckChordDelete(Access(list), selected);
    // A step that needs no confirmation, such as an error, is only shown.
    if (!check.AskConfirmation) {
        ShowStep(*this, list, check);
        return;
    }
    const QString text = FormatParam1(TranslateKey(QStringLiteral("Accord-ConfirmerSuppr")), Access(list).At(selected).Name);
    // Any answer but Yes leaves the list as it is.
    if (AppMessageBox(TranslateKey(QStringLiteral("Dlg-Confirmation")), text, MI_Confirmation, MB_Yes | MB_No, MD_Yes)
        != MR_Yes)
        return;
    const ChordListStep step = DeleteChordFromList(Access(list), selected);
    FillList(list);
    quietLists_ = true;
    Lists[size_t(list)]->setCurrentRow(step.Selection - 1);
    quietLists_ = false;
    // If an entry stays selected after deleting, that chord is loaded; otherwise the dialog is
    // cleared.
    if (step.Selection > 0)
        ListChoose(list);
    else
        BT_ClearClick();
}

void TFDiagramme::ListUpdateClick(int list)
{
    ShowStep(*this, list, UpdateChordInList(Access(list), Lists[size_t(list)]->currentRow() + 1, RecordOfDialog()));
}

void TFDiagramme::ListMoveClick(int list, int direction)
{
    ShowStep(*this, list, MoveChordInList(Access(list), Lists[size_t(list)]->currentRow() + 1, direction));
}

void TFDiagramme::ListChoose(int list)
{
    const ChordListAccess access = Access(list);
    const int row = Lists[size_t(list)]->currentRow();
    // Ignores an empty list and a row outside it.
    if (access.Count() == 0 || row < 0 || row >= access.Count())
        return;
    const TDiagramme entry = access.At(row + 1);
    CurrentDiagram = entry;
    ReadDiagramFingering(CurrentDiagram, StringCount());
    DrawChordDiagram();
    Ed_Accord->setText(entry.Name);
    // SearchStoredChord sets the lists and searches. The chosen record is then put back, so the
    // shown diagram stays the stored one rather than a search result. The label shows only the
    // total, the solutions bar is off, and the fret bar is on at the base fret clamped to 1..20.
    const TDiagramme remembered = CurrentDiagram;
    SearchStoredChord(remembered);
    Loading = false;
    CurrentDiagram = remembered;
    NbComb->setText(DiagramSearchCount > 0 ? QString::number(DiagramSearchCount) : QString());
    ScrollSol->setEnabled(false);
    ScrollFret->blockSignals(true);
    ScrollFret->setEnabled(true);
    ScrollFret->setValue(std::clamp<int>(remembered.BaseFret, 1, 20));
    ScrollFret->blockSignals(false);
}

void TFDiagramme::ListHover(int list, int y)
{
    QListWidget* box = Lists[size_t(list)];
    const ChordListAccess access = Access(list);
    const QModelIndex index = box->indexAt(QPoint(4, y));
    if (!index.isValid() || index.row() >= access.Count()) {
        HideDiagramPopup();
        return;
    }
    const QRect item = box->visualRect(index);
    const QPoint topLeft = box->viewport()->mapTo(this, item.topLeft());
    const QPoint bottomLeft = box->viewport()->mapTo(this, item.bottomLeft());
    const int w = PanelImagePopup->width();
    const int h = PanelImagePopup->height();
    QPoint place;
    const int left = box->mapTo(this, QPoint(0, 0)).x();
    const int right = left + box->width();
    // The library's popup opens left of the box at the item's top. The print list's popup opens
    // right, with its bottom at the item's bottom. The used list's popup opens right at the item's
    // top.
    if (list == 0)
        place = QPoint(left - w, topLeft.y() + 2);
    else if (list == 1)
        place = QPoint(right, bottomLeft.y() + 2 - h);
    else
        place = QPoint(right, topLeft.y() + 2);
    // A popup already shown at the same place is not redrawn on each mouse move.
    if (PanelImagePopup->isVisible() && PanelImagePopup->pos() == place)
        return;
    PanelImagePopup->move(place);
    ShowDiagramPopup(access.At(index.row() + 1));
    PanelImagePopup->raise();
    PanelImagePopup->show();
}

void TFDiagramme::HideDiagramPopup()
{
    if (!PanelImagePopup->isVisible())
        return;
    PanelImagePopup->hide();
    // Also parked at x -500 while hidden.
    PanelImagePopup->move(-500, PanelImagePopup->y());
}

void TFDiagramme::ShowDiagramPopup(const TDiagramme& record)
{
    QImage& picture = PanelImagePopup->Picture();
    picture.fill(Qt::white);
    {
        PainterCanvas c(&picture);
        c.SetPen(CanvasPen{Qt::black, PenStyle::Solid, 1});
        const int base = record.BaseFret;
        // The drawing's left offset depends on the base fret: below 1 gives 16, 1 gives 13, 2..9
        // give 15 and higher gives 17.
        const int x = base < 1 ? 16 : base == 1 ? 13 : base <= 9 ? 15 : 17;
        DrawChordDiagramLarge(record, c, x, 25, true, false, Qt::black);
    }
    PanelImagePopup->update();
}
