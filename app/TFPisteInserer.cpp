/*
 * TRadioGroup is a group box holding a column of radio buttons built from a string list, with the
 * first button checked and the choice read and set by index. The add-track dialog uses two of
 * them: track type (instrument or percussion) and position (first, last, before, after), starting
 * on instrument and last. OK and Cancel call accept and reject, and the choices are then read
 * through ItemIndex. ApplyLanguage relabels everything and assigns shortcuts across both buttons
 * and both group titles.
 */
#include "app/TFPisteInserer.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

// --- radio group ---

TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, QWidget* parent) : QGroupBox(title, parent)
{
    auto* column = new QVBoxLayout(this);
    for (const QString& text : items) {
        // All buttons share this box as parent, and Qt radio buttons are auto-exclusive among
        // siblings, so checking one unchecks the rest; ItemIndex relies on that.
        auto* button = new QRadioButton(text, this);
        column->addWidget(button);
        buttons_.push_back(button);
    }
    // With an empty list no button is checked, and ItemIndex returns -1.
    if (!buttons_.empty())
        buttons_.front()->setChecked(true);
}

int TRadioGroup::ItemIndex() const
{
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked())
            return int(i);
    // -1 means no button is checked.
    return -1;
}

void TRadioGroup::SetItemIndex(int index)
{
    // Out-of-range indexes are ignored, because Item returns null for them.
    if (QRadioButton* button = Item(index))
        button->setChecked(true);
}

QRadioButton* TRadioGroup::Item(int index) const
{
    // Both ends are checked, so -1 or Count() yield null instead of an element.
    return index >= 0 && index < Count() ? buttons_[size_t(index)] : nullptr;
}

void TRadioGroup::SetItemText(int index, const QString& text)
{
    if (QRadioButton* button = Item(index))
        button->setText(text);
}

// --- dialog ---

TFPisteInserer::TFPisteInserer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFPisteInserer"));
    setWindowTitle(QStringLiteral("Add a Track"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    TypeI = new TRadioGroup(QStringLiteral("Type"), {QStringLiteral("Instrument"), QStringLiteral("Percussions")}, this);
    TypeI->setObjectName(QStringLiteral("TypeI"));
    TypeI->SetItemIndex(0);
    Position = new TRadioGroup(QStringLiteral("Position"),
                               {QStringLiteral("First"), QStringLiteral("Last"), QStringLiteral("Before"),
                                QStringLiteral("After")},
                               this);
    Position->setObjectName(QStringLiteral("Position"));
    // Index 1 is "Last", the default position for a new track.
    Position->SetItemIndex(1);

    BT_OK = new QPushButton(QStringLiteral("OK"), this);
    BT_OK->setObjectName(QStringLiteral("BT_OK"));
    // As default button, OK is triggered by Enter.
    BT_OK->setDefault(true);
    BT_Annuler = new QPushButton(QStringLiteral("Cancel"), this);
    BT_Annuler->setObjectName(QStringLiteral("BT_Annuler"));
    connect(BT_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BT_Annuler, &QPushButton::clicked, this, &QDialog::reject);

    auto* groups = new QHBoxLayout;
    // Aligned to the top, the shorter Type box stays level with the top of the taller Position
    // box.
    groups->addWidget(TypeI, 0, Qt::AlignTop);
    groups->addWidget(Position, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BT_OK);
    buttons->addWidget(BT_Annuler);
    auto* main = new QVBoxLayout(this);
    main->addLayout(groups);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    ApplyLanguage();
}

void TFPisteInserer::ApplyLanguage()
{
    // OK and Cancel take entries 1 and 2 of the general section, and the rest needs the track
    // section too. The percussion caption comes from TranslateKey instead, and the four positions
    // use entries 5 to 8.
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    if (dlg.found()) {
        BT_OK->setText(dlg.text(1));
        BT_Annuler->setText(dlg.text(2));
        const LanguageSection info(QStringLiteral("DLG300_TRACK_INFO_000"));
        if (info.found()) {
            setWindowTitle(info.text(1));
            TypeI->setTitle(info.text(2));
            TypeI->SetItemText(0, info.text(3));
            TypeI->SetItemText(1, TranslateKey(QStringLiteral("Gene-Percussions")));
            Position->setTitle(info.text(4));
            for (int i = 0; i < 4; ++i)
                Position->SetItemText(i, info.text(5 + i));
        }
    }
    QString used;
    for (QPushButton* button : {BT_OK, BT_Annuler})
        button->setText(AddAutoShortcut(button->text(), used));
    // The group titles join the buttons' shortcut pass and are padded with a space on each side.
    for (TRadioGroup* group : {TypeI, Position})
        group->setTitle(QLatin1Char(' ') + AddAutoShortcut(group->title(), used) + QLatin1Char(' '));
}
