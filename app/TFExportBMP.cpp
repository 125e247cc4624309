/*
 * Shows a picture in a scroll area above the export buttons and closes as accepted only when the
 * ChooseFile callback supplies a file. The picture is kept as well as displayed, so Picture()
 * returns it, and FileName() holds the path from the last successful Export.
 */
#include "app/TFExportBMP.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/DialogParts.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

TFExportBMP::TFExportBMP(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFExportBMP"));
    setWindowTitle(QStringLiteral("BMP Export"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    Img_Export = new QLabel(ScrollBox1);
    Img_Export->setObjectName(QStringLiteral("Img_Export"));
    Img_Export->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setWidget(Img_Export);
    // The label keeps the picture's own size, set by adjustSize in SetPicture, so a large picture
    // scrolls instead of being scaled.
    ScrollBox1->setWidgetResizable(false);
    main->addWidget(ScrollBox1, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(53);
    auto* row = new QHBoxLayout(panel);
    AddExportButtons(this, panel, row, BT_Aide, BT_OK, BT_Annuler);
    main->addWidget(panel);

    connect(BT_OK, &QPushButton::clicked, this, [this] { BT_OKClick(); });

    ApplyLanguage();
    resize(800, 600);
    // The dialog is centred on the primary screen's available area once it has its size; without a
    // screen it stays where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFExportBMP::ApplyLanguage()
{
    ApplyExportDialogTexts(this, QStringLiteral("DLG400_EXPBMP_000"), BT_OK, BT_Annuler, BT_Aide);
}

void TFExportBMP::SetPicture(const QImage& picture)
{
    picture_ = picture;
    Img_Export->setPixmap(QPixmap::fromImage(picture));
    Img_Export->adjustSize();
}

void TFExportBMP::BT_OKClick()
{
    QString chosen;
    // With no ChooseFile set, Export does nothing.
    if (!ChooseFile || !ChooseFile(chosen))
        return;   // cancelled, or not to be replaced: the dialog stays open
    fileName_ = chosen;
    accept();
}
