/*
 * Builds the tempo dialog and the EditSongTempo flow that runs it. The field holds the tempo as
 * text: TSpinField steps it through TempoInput::StepField, and TempoInput::ReadTempo checks it on
 * OK and when it is read. EditSongTempo presets the field from the song and runs the dialog
 * through the installed handler or modally. It then hands an accepted tempo to
 * TempoInput::ApplySongTempo.
 */
#include "app/TFTempo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "app/DialogParts.h"
#include "settings/SpinRepeat.h"
#include "app/TempoInput.h"
#include "app/ToolbarImages.h"
#include "model/cPartition.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

namespace {

TempoDialogHandler& Handler()
{
    // A function-local static holds the handler; it starts empty, and an empty handler means the
    // dialog runs modally.
    static TempoDialogHandler handler;
    return handler;
}

} // namespace

TFTempo::TFTempo(const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFTempo"));
    setWindowTitle(caption);
    setModal(true);

    auto* main = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    main->addLayout(row);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ToolbarImage(4, ImgTempo).pixmap(16, 16));
    row->addWidget(Image1);

    Ed_NbRenv = new QLineEdit(this);
    Ed_NbRenv->setObjectName(QStringLiteral("Ed_NbRenv"));
    // The field takes at most FieldLength characters, so the field cuts any longer preset.
    Ed_NbRenv->setMaxLength(TempoInput::FieldLength);
    Ed_NbRenv->setFixedWidth(44);
    row->addWidget(Ed_NbRenv);
    auto* spin = new QVBoxLayout;
    spin->setSpacing(0);
    RenvUp = new QToolButton(this);
    RenvUp->setObjectName(QStringLiteral("RenvUp"));
    RenvUp->setArrowType(Qt::UpArrow);
    RenvUp->setFixedSize(16, 11);
    RenvDown = new QToolButton(this);
    RenvDown->setObjectName(QStringLiteral("RenvDown"));
    RenvDown->setArrowType(Qt::DownArrow);
    RenvDown->setFixedSize(16, 11);
    spin->addWidget(RenvUp);
    spin->addWidget(RenvDown);
    row->addLayout(spin);
    row->addStretch(1);
    // Spin drives the field with TempoInput::StepField, which clamps stepped values to 1..400 and
    // leaves unreadable text as it is.
    Spin = new TSpinField(Ed_NbRenv, RenvUp, RenvDown, SpinRepeatProfile::Standard(), TempoInput::StepField,
                          TempoInput::StepField, this);
    // Releasing a spin button puts focus back in the field with its text selected.
    for (QToolButton* b : {RenvUp, RenvDown})
        connect(b, &QToolButton::released, this, [this] { FormActivate(); });

    AddOkCancelRow(this, main, BT_OK, BT_Annuler);

    ApplyLanguage();
}

void TFTempo::ApplyLanguage()
{
    const LanguageSection common(QStringLiteral("DLG_000"));
    if (common.found()) {
        BT_OK->setText(common.text(1));
        BT_Annuler->setText(common.text(2));
    }
    // The same used string goes to both calls, so the two buttons' shortcuts are chosen together.
    QString used;
    for (QPushButton* b : {BT_OK, BT_Annuler})
        b->setText(AddAutoShortcut(b->text(), used));
}

void TFTempo::Preset(int songTempo)
{
    Ed_NbRenv->setText(TempoInput::FieldText(songTempo));
}

int TFTempo::Tempo() const
{
    int tempo = 0;
    // Returns 0 when the text is not a tempo of 1..400, and EditSongTempo treats 0 as no tempo.
    return TempoInput::ReadTempo(Ed_NbRenv->text(), tempo) ? tempo : 0;
}

void TFTempo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFTempo::FormActivate()
{
    Ed_NbRenv->setFocus();
    Ed_NbRenv->selectAll();
}

bool TFTempo::ValidateInput()
{
    int tempo = 0;
    if (TempoInput::ReadTempo(Ed_NbRenv->text(), tempo))
        return true;
    // On a bad entry the error is shown and the field is selected again for retyping, while the
    // dialog stays open.
    ShowInvalidEntryError();
    FormActivate();
    return false;
}

void TFTempo::accept()
{
    if (ValidateInput())
        QDialog::accept();
}

TempoDialogHandler SetTempoDialogHandler(TempoDialogHandler handler)
{
    // std::exchange installs the new handler and returns the old one, so a test can restore it
    // afterwards.
    return std::exchange(Handler(), std::move(handler));
}

bool EditSongTempo(cPartition& song, const QString& caption, QWidget* parent)
{
    TFTempo dialog(caption, parent);
    dialog.Preset(song.Tempo);
    // A handler decides the result in place of exec and may return Accepted without ValidateInput
    // ever running.
    const int result = Handler() ? Handler()(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    const int tempo = dialog.Tempo();
    // Tempo() gives 0 for an unreadable field, so this rejects that case: a handler that accepts
    // with "abc" in the field returns false and leaves the song unchanged.
    if (tempo < TempoInput::MinTempo)
        return false;
    TempoInput::ApplySongTempo(song, tempo);
    return true;
}
