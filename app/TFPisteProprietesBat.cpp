/*
 * Builds the track properties dialog and its colour combo box. The combo stores 0x00BBGGRR colours
 * as item data, with the solid colours first, any added colour inserted just before the trailing
 * custom entry, and the last picked colour kept in selected_. A user pick emits ColourChanged. The
 * dialog routes that signal to CouleurChange, which writes the colour into EditedTrack at once and
 * refreshes the track's grid row. The dialog holds TrackDialogOpen true for its whole lifetime and
 * reads the track's percussion flag again each time it is shown.
 */
#include "app/TFPisteProprietesBat.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/DialogParts.h"
#include "app/ToolbarImages.h"
#include "model/BarTrackDialogs.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "model/cPiste.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

namespace {

// Pairs a colour value with the English name the combo shows for it.
struct NamedColour {
    uint32_t Bgr;
    const char* Name;
};

// The solid colours offered (0x00BBGGRR).
constexpr NamedColour SolidColours[] = {
    {0x000000, "Black"},   {0x000080, "Maroon"}, {0x008000, "Green"},  {0x008080, "Olive"},
    {0x800000, "Navy"},    {0x800080, "Purple"}, {0x808000, "Teal"},   {0x808080, "Gray"},
    {0xC0C0C0, "Silver"},  {0x0000FF, "Red"},    {0x00FF00, "Lime"},   {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"},    {0xFF00FF, "Fuchsia"}, {0xFFFF00, "Aqua"},  {0xFFFFFF, "White"},
};

// Makes a 16x12 icon filled with the colour and framed in black; with a one-pixel pen, drawRect to
// 15,11 reaches the pixmap's last column and row.
QIcon Swatch(uint32_t bgr)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(TColourComboBox::ToQColor(bgr));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

} // namespace

// --- colour combo ---

TColourComboBox::TColourComboBox(QWidget* parent) : QComboBox(parent)
{
    // While filling_ is set, Activated ignores any activation that comes in as items are added.
    filling_ = true;
    for (const NamedColour& c : SolidColours)
        AddColour(c.Bgr, QString::fromLatin1(c.Name));
    addItem(QStringLiteral("Custom..."));
    // The custom entry stays last, because AddColour inserts above customIndex_ and moves it down
    // by one; with the 16 solid colours at 0..15 it sits at 16.
    customIndex_ = count() - 1;
    filling_ = false;
    // Black starts as both the shown entry and selected_, so a first cancelled custom pick falls
    // back to black.
    setCurrentIndex(0);
    selected_ = SolidColours[0].Bgr;
    connect(this, &QComboBox::activated, this, &TColourComboBox::Activated);
}

QColor TColourComboBox::ToQColor(uint32_t bgr)
{
    // The low byte is red, then green, then blue: 0x0000FF gives pure red and 0xFF0000 gives pure
    // blue.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

uint32_t TColourComboBox::FromQColor(const QColor& colour)
{
    // Inverse of ToQColor; the alpha channel is dropped.
    return uint32_t(colour.red()) | (uint32_t(colour.green()) << 8) | (uint32_t(colour.blue()) << 16);
}

int TColourComboBox::AddColour(uint32_t colour, const QString& name)
{
    // Before the custom entry exists (customIndex_ is -1), items are appended; after that they go
    // just above it, and the custom entry's index moves down.
    const int at = customIndex_ >= 0 ? customIndex_ : count();
    insertItem(at, Swatch(colour), name, QVariant::fromValue(uint(colour)));
    if (customIndex_ >= 0)
        ++customIndex_;
    return at;
}

void TColourComboBox::SetSelected(uint32_t colour)
{
    // The top byte is cleared so that a value carrying extra bits still matches the 24-bit item
    // data.
    colour &= 0x00FFFFFF;
    int index = findData(QVariant::fromValue(uint(colour)));
    // An unknown colour becomes a new entry named by its hex RGB: 0x123456 gives red 0x56, green
    // 0x34 and blue 0x12, so "#563412". With only the solid colours listed, it goes in at 16 and
    // the custom entry moves to 17.
    if (index < 0)
        index = AddColour(colour, ToQColor(colour).name(QColor::HexRgb).toUpper());
    // Signals are blocked so that selecting from code notifies no listener.
    const QSignalBlocker block(this);
    setCurrentIndex(index);
    selected_ = colour;
}

void TColourComboBox::Activated(int index)
{
    if (filling_)
        return;
    // Starts from the previous colour, so a cancelled chooser reports that colour unchanged.
    uint32_t colour = selected_;
    if (index == customIndex_) {
        // The chooser opens on the current colour; an invalid result means it was cancelled.
        const QColor chosen = QColorDialog::getColor(ToQColor(selected_), this);
        if (chosen.isValid())
            colour = FromQColor(chosen);
        SetSelected(colour);   // back on a real entry, also when the chooser was cancelled
    } else {
        colour = itemData(index).toUInt();
        selected_ = colour;
    }
    // Emitted on every user activation, including a cancelled custom pick and a reselection of the
    // same colour, so listeners can receive an unchanged value.
    emit ColourChanged(colour);
}

// --- dialog ---

TFPisteProprietesBat::TFPisteProprietesBat(QWidget* parent) : QDialog(parent)
{
    // TrackDialogOpen stays true from here until the destructor clears it.
    TrackDialogOpen = true;
    setObjectName(QStringLiteral("TFPisteProprietesBat"));
    setWindowTitle(QStringLiteral("Properties of the track"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Lab_Nom = new QLabel(QStringLiteral("Name :"), this);
    Lab_Nom->setObjectName(QStringLiteral("Lab_Nom"));
    Name = new QLineEdit(this);
    Name->setObjectName(QStringLiteral("Name"));
    Name->setMinimumWidth(220);
    Lab_Nom->setBuddy(Name);
    Lab_Couleur = new QLabel(QStringLiteral("Color :"), this);
    Lab_Couleur->setObjectName(QStringLiteral("Lab_Couleur"));
    Couleur = new TColourComboBox(this);
    Couleur->setObjectName(QStringLiteral("Couleur"));
    Lab_Couleur->setBuddy(Couleur);
    // Each user colour pick reaches CouleurChange at once, before OK or Cancel is pressed.
    connect(Couleur, &TColourComboBox::ColourChanged, this, &TFPisteProprietesBat::CouleurChange);

    BT_OK = new QPushButton(QStringLiteral("OK"), this);
    BT_OK->setObjectName(QStringLiteral("BT_OK"));
    BT_OK->setDefault(true);
    BT_Annuler = new QPushButton(QStringLiteral("Cancel"), this);
    BT_Annuler->setObjectName(QStringLiteral("BT_Annuler"));
    // MakeHelpButton ties the help button to HelpContext.
    BT_Aide = MakeHelpButton(this, HelpContext);
    // OK goes through the overridden accept, so ValidateInput decides whether the dialog closes.
    connect(BT_OK, &QPushButton::clicked, this, &TFPisteProprietesBat::accept);
    connect(BT_Annuler, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(Lab_Nom, 0, 0);
    grid->addWidget(Name, 0, 1);
    grid->addWidget(Lab_Couleur, 1, 0);
    grid->addWidget(Couleur, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BT_Aide);
    buttons->addStretch(1);
    buttons->addWidget(BT_OK);
    buttons->addWidget(BT_Annuler);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    // SetFixedSize sizes the dialog to its layout and keeps it from being resized.
    main->setSizeConstraint(QLayout::SetFixedSize);

    ApplyLanguage();
}

TFPisteProprietesBat::~TFPisteProprietesBat()
{
    TrackDialogOpen = false;
}

void TFPisteProprietesBat::ApplyLanguage()
{
    // Each section is read only when the step before it succeeded: if the common button texts are
    // missing, the name label, the title and the colour label all keep their English defaults.
    if (ApplyDialogButtonTexts(BT_OK, BT_Annuler, BT_Aide)) {
        const LanguageSection prop(QStringLiteral("DLG_PROP_000"));
        if (prop.found()) {
            Lab_Nom->setText(prop.text(7));
            const LanguageSection info(QStringLiteral("DLG300_TRACK_INFO_000"));
            if (info.found()) {
                setWindowTitle(info.text(9));
                Lab_Couleur->setText(info.text(10));
            }
        }
    }
    // The same used string goes to both AddAutoShortcut calls, so the second button's shortcut is
    // chosen knowing the first's.
    QString used;
    for (QPushButton* button : {BT_OK, BT_Annuler})
        button->setText(AddAutoShortcut(button->text(), used));
}

QString TFPisteProprietesBat::TrackName() const
{
    // Longer entries are cut to cPiste::MaxNameLength characters, since the field itself sets no
    // limit.
    return Name->text().left(cPiste::MaxNameLength);
}

void TFPisteProprietesBat::accept()
{
    // CloseAllowed records the outcome for callers; ValidateInput always returns true, so OK
    // always closes.
    CloseAllowed = ValidateInput();
    if (CloseAllowed)
        QDialog::accept();
}

void TFPisteProprietesBat::FormActivate()
{
    // Runs on every show: CloseAllowed is reset, and IsPercussion is copied from an existing
    // track. For a new track, IsPercussion keeps its current value.
    CloseAllowed = true;
    if (EditedTrack)
        IsPercussion = EditedTrack->Percussion;
    // Focusing the field with all its text selected lets typing replace the name.
    Name->setFocus();
    Name->selectAll();
}

void TFPisteProprietesBat::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFPisteProprietesBat::CouleurChange(uint32_t colour)
{
    if (!EditedTrack)
        return;
    EditedTrack->Colour = colour;
    // The grid row comes from the song cursor's track when a song is loaded, and otherwise from
    // the track's own number.
    const int row = CurrentSong ? CurrentSong->Cursor.TrackNo : EditedTrack->Number;
    MainWindow().RefreshOrchestreGridRow(EditedTrack, row, true);
}
