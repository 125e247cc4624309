/*
 * Builds the key-signature dialog and keeps its key list, mode choice and preview in step. Keys
 * -7..7 sit at list indices 0..14. A mode click refills the key names for that mode, and a change
 * of list index redraws the preview on a copy of the template staff made once in the constructor.
 * FormActivate runs both steps and focuses the list, so the names and the picture match whatever
 * Preset set.
 */
#include "app/TFMesureKeySignature.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/BarPropertyInput.h"
#include "app/DialogParts.h"
#include "app/TFPisteInserer.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

QImage KeyPreviewTemplate()
{
    QImage image(TFMesureKeySignature::PreviewWidth, TFMesureKeySignature::PreviewHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QColor(128, 128, 128));
    // Five grey staff lines, 7 pixels apart from y 18 to 46, run across x 5..91.
    for (int y : {18, 25, 32, 39, 46})
        p.drawLine(5, y, 91, y);
    // Two black bars 2 pixels wide, at x 5 and x 8, are 46 - 18 + 1 = 29 pixels tall, so they
    // reach from the top line to the bottom one.
    p.fillRect(5, 18, 2, 46 - 18 + 1, Qt::black);
    p.fillRect(8, 18, 2, 46 - 18 + 1, Qt::black);
    return image;
}

TFMesureKeySignature::TFMesureKeySignature(QWidget* parent) : TCheckedDialog(parent)
{
    setObjectName(QStringLiteral("TFMesureKeySignature"));
    setWindowTitle(QStringLiteral("Key signature"));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    Ed_Tonalite = new QComboBox(this);
    Ed_Tonalite->setObjectName(QStringLiteral("Ed_Tonalite"));
    // Starts with the names for the first mode choice; Ed_TonaliteModeClick refills the list for
    // the other mode.
    Ed_Tonalite->addItems(BarPropertyInput::KeyNames(false));
    // Fifteen rows show all keys, -7..7, without scrolling.
    Ed_Tonalite->setMaxVisibleItems(15);
    Ed_TonaliteMode = new TRadioGroup(QStringLiteral("Mode"), {QStringLiteral("major"), QStringLiteral("minor")}, this);
    Ed_TonaliteMode->setObjectName(QStringLiteral("Ed_TonaliteMode"));
    left->addWidget(Ed_Tonalite);
    left->addWidget(Ed_TonaliteMode);
    row->addLayout(left);
    ImgCle = new QLabel(this);
    ImgCle->setObjectName(QStringLiteral("ImgCle"));
    ImgCle->setFixedSize(PreviewWidth, PreviewHeight);
    row->addWidget(ImgCle);
    main->addLayout(row);
    ApplyAll = new QCheckBox(QStringLiteral("Until the end"), this);
    ApplyAll->setObjectName(QStringLiteral("ApplyAll"));
    main->addWidget(ApplyAll);
    AddOkCancelRow(this, main, BT_OK, BT_Annuler);
    main->setSizeConstraint(QLayout::SetFixedSize);

    ImgCleModele = KeyPreviewTemplate();
    // The clicked signal comes only from the user, so Preset's SetItemIndex does not refill the
    // names; FormActivate does.
    for (int i = 0; i < Ed_TonaliteMode->Count(); ++i)
        connect(Ed_TonaliteMode->Item(i), &QAbstractButton::clicked, this, [this] { Ed_TonaliteModeClick(); });
    // Any index change redraws, including one made by Preset. The refill in Ed_TonaliteModeClick
    // blocks this signal.
    connect(Ed_Tonalite, &QComboBox::currentIndexChanged, this, [this] { DrawPreview(); });
    ApplyLanguage();
}

void TFMesureKeySignature::ApplyLanguage()
{
    if (ApplyDialogButtonTexts(BT_OK, BT_Annuler)) {
        const LanguageSection key(QStringLiteral("DLG400_KEYSIGN_000"));
        if (key.found()) {
            setWindowTitle(key.text(1));
            ApplyAll->setText(key.text(2));
            Ed_TonaliteMode->setTitle(QLatin1Char(' ') + key.text(3) + QLatin1Char(' '));
            Ed_TonaliteMode->SetItemText(0, key.text(4));
            Ed_TonaliteMode->SetItemText(1, key.text(5));
        }
    }
    QString used;
    for (QPushButton* b : {BT_OK, BT_Annuler})
        b->setText(AddAutoShortcut(b->text(), used));
    ApplyAll->setText(AddAutoShortcut(ApplyAll->text(), used));
}

void TFMesureKeySignature::Preset(int key, int minor, bool untilEnd)
{
    Ed_TonaliteMode->SetItemIndex(minor ? 1 : 0);
    // Keys outside -7..7 are clamped. For example, 9 shows as 7 (index 14) and -10 as -7 (index
    // 0).
    Ed_Tonalite->setCurrentIndex(std::clamp(key, -7, 7) + 7);
    ApplyAll->setChecked(untilEnd);
}

int TFMesureKeySignature::Key() const
{
    return Ed_Tonalite->currentIndex() - 7;
}

int TFMesureKeySignature::Minor() const
{
    // 0 only for the first mode choice, 1 for the other.
    return Ed_TonaliteMode->ItemIndex() == 0 ? 0 : 1;
}

void TFMesureKeySignature::Ed_TonaliteModeClick()
{
    // Keeps the index because clear() empties the list. The blocker keeps the clear and refill
    // from redrawing the preview midway, and the same key then stays selected under the other
    // mode's name.
    const int index = Ed_Tonalite->currentIndex();
    const QSignalBlocker block(Ed_Tonalite);
    Ed_Tonalite->clear();
    Ed_Tonalite->addItems(BarPropertyInput::KeyNames(Ed_TonaliteMode->ItemIndex() != 0));
    Ed_Tonalite->setCurrentIndex(index);
}

void TFMesureKeySignature::DrawPreview()
{
    // Starting from a fresh copy of the template drops the previous key's accidentals.
    Preview = ImgCleModele.copy();
    QPainter p(&Preview);
    p.setPen(Qt::black);
    QFont font(QStringLiteral("Lyrabellum"));
    font.setPointSize(23);
    p.setFont(font);
    // The 200 x 200 rectangle is larger than the picture, so text anchored at its top-left corner
    // is never clipped by it. Only the offsets place the glyphs.
    const QRect big(0, 0, 200, 200);
    // BassClef picks both the clef glyph and its vertical offset (-14 or -1).
    if (BassClef)
        p.drawText(big.translated(12, -14), Qt::AlignLeft | Qt::AlignTop, QStringLiteral(";"));
    else
        p.drawText(big.translated(12, -1), Qt::AlignLeft | Qt::AlignTop, QStringLiteral(":"));
    font.setPointSize(19);
    p.setFont(font);
    // KeyPreviewAccidentals gives each accidental's glyph and offset for the key and the clef.
    for (const auto& g : BarPropertyInput::KeyPreviewAccidentals(Key(), BassClef))
        p.drawText(big.translated(g.X, g.Y), Qt::AlignLeft | Qt::AlignTop, QString(g.Glyph));
    // Ends painting before the image becomes the label's pixmap.
    p.end();
    ImgCle->setPixmap(QPixmap::fromImage(Preview));
}

void TFMesureKeySignature::FormActivate()
{
    // Refills the names for the current mode first, then draws, because Preset's mode change sends
    // no click.
    Ed_TonaliteModeClick();
    DrawPreview();
    Ed_Tonalite->setFocus();
}
