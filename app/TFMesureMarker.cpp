/*
 * Builds the marker dialog: a bar field with spin buttons limited to BarCount, a name and a
 * colour. Preset fills them from a TMarkerValues and may lock the bar field. On OK, ValidateInput
 * checks the bar against BarCount, and Read writes the fields back into a record of the same kind.
 * Preset picks the window caption from InsertCaption or EditCaption; the constructor's
 * ApplyLanguage call may already have replaced these.
 */
#include "app/TFMesureMarker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/BarDialogInput.h"
#include "app/BarPropertyInput.h"
#include "app/DialogParts.h"
#include "app/TFPisteProprietesBat.h"
#include "model/cMarker.h"
#include "settings/LanguageFile.h"
#include "settings/SpinRepeat.h"
#include "settings/TextLookup.h"

TFMesureMarker::TFMesureMarker(QWidget* parent) : TCheckedDialog(parent)
{
    setObjectName(QStringLiteral("TFMesureMarker"));
    setWindowTitle(QStringLiteral("Insert/Edit a Marker"));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    Lab_Mesure = new QLabel(QStringLiteral("Bar :"), this);
    Lab_Mesure->setObjectName(QStringLiteral("Lab_Mesure"));
    MesDeb = new QLineEdit(this);
    MesDeb->setObjectName(QStringLiteral("MesDeb"));
    MesDeb->setMaxLength(BarDialogInput::BarFieldLength);
    MesDeb->setFixedWidth(44);
    auto* barRow = new QHBoxLayout;
    barRow->addWidget(MesDeb);
    AddSpinButtons(this, barRow, MesDebUp, MesDebDown, "MesDebUp", "MesDebDown");
    barRow->addStretch(1);
    Lab_Nom = new QLabel(QStringLiteral("Name :"), this);
    Lab_Nom->setObjectName(QStringLiteral("Lab_Nom"));
    NameMarker = new QLineEdit(this);
    NameMarker->setObjectName(QStringLiteral("NameMarker"));
    NameMarker->setMinimumWidth(220);
    Lab_Couleur = new QLabel(QStringLiteral("Color :"), this);
    Lab_Couleur->setObjectName(QStringLiteral("Lab_Couleur"));
    Couleur = new TColourComboBox(this);
    Couleur->setObjectName(QStringLiteral("Couleur"));
    grid->addWidget(Lab_Mesure, 0, 0);
    grid->addLayout(barRow, 0, 1);
    grid->addWidget(Lab_Nom, 1, 0);
    grid->addWidget(NameMarker, 1, 1);
    grid->addWidget(Lab_Couleur, 2, 0);
    grid->addWidget(Couleur, 2, 1);
    main->addLayout(grid);
    AddHelpOkCancelRow(this, main, HelpContext, BT_Aide, BT_OK, BT_Annuler);
    main->setSizeConstraint(QLayout::SetFixedSize);
    // This spin field gets no repeat timer of its own. Its steppers read BarCount when called, so
    // the limit follows Preset.
    Spin = std::make_unique<TSpinField>(
        MesDeb, MesDebUp, MesDebDown, SpinRepeatProfile::Standard(),
        [this](const QString& text, int step) { return BarDialogInput::BarFieldClick(text, step, BarCount); },
        [this](const QString& text, int step) { return BarDialogInput::BarFieldRepeat(text, step, BarCount); });
    ApplyLanguage();
}

TFMesureMarker::~TFMesureMarker() = default;

void TFMesureMarker::ApplyLanguage()
{
    // The marker texts are read only when ApplyDialogButtonTexts returns true; texts 9 and 10 are
    // the two captions.
    if (ApplyDialogButtonTexts(BT_OK, BT_Annuler, BT_Aide)) {
        const LanguageSection markers(QStringLiteral("DLG300_MARKERS_000"));
        if (markers.found()) {
            InsertCaption = markers.text(9);
            EditCaption = markers.text(10);
            Lab_Mesure->setText(markers.text(11));
            Lab_Couleur->setText(markers.text(12));
            Lab_Nom->setText(markers.text(13));
        }
    }
    // Only OK and Cancel get shortcuts.
    QString used;
    for (QPushButton* b : {BT_OK, BT_Annuler})
        b->setText(AddAutoShortcut(b->text(), used));
}

void TFMesureMarker::Preset(const TMarkerValues& values)
{
    setWindowTitle(values.Edit ? EditCaption : InsertCaption);
    BarCount = values.BarCount;
    MesDeb->setText(QString::number(values.Bar));
    // With BarEnabled false, the field and both spin buttons are locked, and FormActivate focuses
    // the name instead.
    MesDeb->setEnabled(values.BarEnabled);
    MesDebUp->setEnabled(values.BarEnabled);
    MesDebDown->setEnabled(values.BarEnabled);
    NameMarker->setText(values.Name);
    Couleur->SetSelected(values.Colour);
}

void TFMesureMarker::Read(TMarkerValues& values) const
{
    // The bar starts at the record's own value and changes only when ReadInteger returns true. The
    // name is cut to cMarker::MaxNameLength characters.
    int bar = values.Bar;
    if (BarPropertyInput::ReadInteger(MesDeb->text(), bar))
        values.Bar = bar;
    values.Name = NameMarker->text().left(cMarker::MaxNameLength);
    values.Colour = Couleur->Selected();
}

void TFMesureMarker::FormActivate()
{
    // Selecting all the text means typing replaces the field.
    QLineEdit* field = MesDeb->isEnabled() ? MesDeb : NameMarker;
    field->setFocus();
    field->selectAll();
}

bool TFMesureMarker::ValidateInput()
{
    if (BarPropertyInput::ValidGoToBar(MesDeb->text(), BarCount))
        return true;
    RefuseEntry(MesDeb, MesDeb);
    return false;
}
