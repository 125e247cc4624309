/*
 * Builds the trill dialog from a fret field and three period radio buttons with clickable
 * pictures. Preset fills it from the caller's fret and period, and TrillFret and Period read it
 * back after OK. Preset and Period use the same mapping (3 CDuration1, 2 CDuration2, anything else
 * CDuration3), so a period of 1, 2 or 3 comes back unchanged. Showing the dialog focuses the fret
 * and selects its text. OK closes the dialog only when the fret passes GraceNoteInput's check
 * against FretCount.
 */
#include "app/TFEffetTrill.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/DialogParts.h"
#include "app/GraceNoteInput.h"
#include "app/ToolbarImages.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

TFEffetTrill::TFEffetTrill(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFEffetTrill"));
    setWindowTitle(QStringLiteral("Trill"));
    setModal(true);

    auto* main = new QVBoxLayout(this);
    GBNote = new QGroupBox(QStringLiteral(" Trill Note "), this);
    GBNote->setObjectName(QStringLiteral("GBNote"));
    auto* note = new QHBoxLayout(GBNote);
    Lab_Fret = new QLabel(QStringLiteral("Fret:"), GBNote);
    Lab_Fret->setObjectName(QStringLiteral("Lab_Fret"));
    note->addWidget(Lab_Fret);
    // The field gets no change callback; the dialog reads it only through TrillFret.
    note->addWidget(Fret.Build(GBNote, nullptr));
    NbFrets = Fret.NbFrets;
    Lab_Fret->setBuddy(NbFrets);
    main->addWidget(GBNote);

    GBDuration = new QGroupBox(QStringLiteral(" Period "), this);
    GBDuration->setObjectName(QStringLiteral("GBDuration"));
    auto* period = new QHBoxLayout(GBDuration);
    struct Choice {
        QRadioButton** Radio;
        const char* Name;
        const char* Picture;
        int Image;
    };
    const Choice choices[] = {{&CDuration1, "CDuration1", "Image1", ImgThirtySecond},
                              {&CDuration2, "CDuration2", "Image2", ImgSixteenth},
                              {&CDuration3, "CDuration3", "Image3", ImgEighth}};
    for (const Choice& c : choices) {
        auto* radio = new QRadioButton(GBDuration);
        radio->setObjectName(QString::fromLatin1(c.Name));
        *c.Radio = radio;
        auto* picture = new TClickPicture(c.Picture, c.Image, GBDuration);
        // The radio is the connection's context object, so the connection ends when the radio is
        // destroyed.
        connect(picture, &TClickPicture::clicked, radio, [radio] { radio->setChecked(true); });
        period->addWidget(radio);
        period->addWidget(picture);
        period->addSpacing(8);
    }
    period->addStretch(1);
    // Eighth is the choice until Preset selects another period.
    CDuration3->setChecked(true);
    main->addWidget(GBDuration);

    AddOkCancelRow(this, main, BT_OK, BT_Annuler);

    ApplyLanguage();
}

void TFEffetTrill::ApplyLanguage()
{
    const LanguageSection common(QStringLiteral("DLG_000"));
    if (common.found()) {
        BT_OK->setText(common.text(1));
        BT_Annuler->setText(common.text(2));
        const LanguageSection trill(QStringLiteral("DLG400_TRILL_000"));
        if (trill.found()) {
            setWindowTitle(trill.text(1));
            GBNote->setTitle(trill.text(2));
            GBDuration->setTitle(trill.text(3));
            Lab_Fret->setText(trill.text(4));
        }
    }
    // One shared set of used letters keeps the automatic shortcuts of the buttons and group titles
    // distinct. Titles are trimmed first so their padding spaces take no part, and are then padded
    // again with one space on each side.
    QString used;
    for (QPushButton* b : {BT_OK, BT_Annuler})
        b->setText(AddAutoShortcut(b->text(), used));
    for (QGroupBox* g : {GBNote, GBDuration})
        g->setTitle(AddAutoShortcut(g->title().trimmed(), used));
    for (QGroupBox* g : {GBNote, GBDuration})
        g->setTitle(QLatin1Char(' ') + g->title().trimmed() + QLatin1Char(' '));
}

void TFEffetTrill::Preset(int noteFret, int period, int fretCount)
{
    FretCount = fretCount;
    NbFrets->setText(QString::number(noteFret));
    switch (period) {
    case 3: CDuration1->setChecked(true); break;
    case 2: CDuration2->setChecked(true); break;
    // Any other value, including 1, 0 or an out-of-range number, selects the eighth.
    default: CDuration3->setChecked(true); break;
    }
}

int TFEffetTrill::TrillFret() const
{
    // QString::toInt gives 0 for non-numeric text; ValidateInput keeps OK from accepting such
    // text.
    return NbFrets->text().toInt();
}

int TFEffetTrill::Period() const
{
    if (CDuration1->isChecked())
        return 3;
    if (CDuration2->isChecked())
        return 2;
    return 1;
}

void TFEffetTrill::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFEffetTrill::FormActivate()
{
    Fret.FocusAndSelect();
}

bool TFEffetTrill::ValidateInput()
{
    if (GraceNoteInput::FretFieldValid(NbFrets->text(), FretCount))
        return true;
    // On failure the message is shown and the field is refocused with its text selected, so the
    // dialog stays open for a correction.
    ShowInvalidEntryError();
    Fret.FocusAndSelect();
    return false;
}

void TFEffetTrill::accept()
{
    // Only a fret that passes the check lets the dialog close as accepted; otherwise it stays
    // open.
    if (ValidateInput())
        QDialog::accept();
}
