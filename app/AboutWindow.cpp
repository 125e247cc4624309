/*
 * Builds the frameless about dialog TFApropos and the build-stamp text it shows. The constructor
 * nests three bevelled frames around InnerPanel and fills it through a vertical layout with the
 * name, version, sub-version, rights, a white credits box and the OK button. It then centres the
 * fixed-size window on the primary screen and calls ApplyLanguage, which replaces captions from
 * language-file sections when they exist. Each showEvent calls FormActivate, which pins Image2 to
 * InnerPanel's top-right corner and refreshes the translator label from PatchAuthor.
 */
#include "app/AboutWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/BuildVariant.h"
#include "render/MusicFont.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

namespace {

// The build stamp of each program (year, month, day).
constexpr const char* kBuildStamp = "20030120";
// OlderBuild() decides which of the two stamps AboutBuildStamp returns; both keep the
// eight-character layout that AboutSubVersion slices at fixed positions.
constexpr const char* kOlderBuildStamp = "20021231";

// Draws one music-font glyph centred on a transparent square pixmap. The font's pixel size is
// three quarters of the side, so 48 gives 36 and 72 gives 54, leaving a margin around the glyph.
QPixmap ClefPicture(int size, const QColor& colour)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(MusicFontFace);
    font.setPixelSize(size * 3 / 4);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral(":"));
    return pixmap;
}

// A panel frame with the given shadow and a 2-pixel line; the constructor stacks raised, sunken
// and raised ones to draw the nested border.
QFrame* Bevel(QWidget* parent, QFrame::Shadow shadow)
{
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | shadow);
    frame->setLineWidth(2);
    return frame;
}

} // namespace

QString AboutBuildStamp()
{
    return QString::fromLatin1(OlderBuild() ? kOlderBuildStamp : kBuildStamp);
}

// Slices fixed offsets, so the stamp must follow YYYYMMDD order; "12345678" gives "4.0 [c6]
// (56/78/1234)" in the current build.
QString AboutSubVersion(const QString& buildStamp)
{
    const QString year = buildStamp.mid(0, 4);
    const QString month = buildStamp.mid(4, 2);
    const QString day = buildStamp.mid(6, 2);
    const QString version = OlderBuild() ? QStringLiteral("4.0.3 (") : QStringLiteral("4.0 [c6] (");
    return version + month + QLatin1Char('/') + day + QLatin1Char('/') + year + QLatin1Char(')');
}

TFApropos::TFApropos(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TFApropos"));
    setWindowTitle(QStringLiteral("Lyrabellum"));
    // The centring step below subtracts half of this size, 162 by 218 pixels, from the screen
    // centre.
    setFixedSize(324, 436);

    auto* outerLayout = new QVBoxLayout(this);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    QFrame* outer = Bevel(this, QFrame::Raised);
    outerLayout->addWidget(outer);
    auto* middleLayout = new QVBoxLayout(outer);
    middleLayout->setContentsMargins(6, 6, 6, 6);
    QFrame* middle = Bevel(outer, QFrame::Sunken);
    middleLayout->addWidget(middle);
    auto* innerLayout = new QVBoxLayout(middle);
    innerLayout->setContentsMargins(4, 4, 4, 4);
    InnerPanel = Bevel(middle, QFrame::Raised);
    innerLayout->addWidget(InnerPanel);

    auto* layout = new QVBoxLayout(InnerPanel);
    ProductName = new QLabel(QStringLiteral("Lyrabellum"), InnerPanel);
    QFont big(ResolveFontFamily(QStringLiteral("Times New Roman")));
    big.setPixelSize(30);
    big.setBold(true);
    big.setItalic(true);
    ProductName->setFont(big);
    layout->addWidget(ProductName);
    Version = new QLabel(QStringLiteral("Version 4.0"), InnerPanel);
    Version->setObjectName(QStringLiteral("Version"));
    layout->addWidget(Version);
    SousVersion = new QLabel(AboutSubVersion(AboutBuildStamp()), InnerPanel);
    SousVersion->setObjectName(QStringLiteral("SousVersion"));
    layout->addWidget(SousVersion);
    Droits = new QLabel(QStringLiteral("Free software."), InnerPanel);
    Droits->setObjectName(QStringLiteral("Droits"));
    Droits->setWordWrap(true);
    layout->addWidget(Droits);

    // Parented to InnerPanel but never added to its layout, so it floats and FormActivate
    // positions it by hand.
    Image2 = new QLabel(InnerPanel);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(ClefPicture(48, QColor(60, 40, 120)));
    Image2->setFixedSize(48, 48);

    auto* white = new QFrame(InnerPanel);
    white->setAutoFillBackground(true);
    QPalette pal = white->palette();
    pal.setColor(QPalette::Window, Qt::white);
    white->setPalette(pal);
    white->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* credits = new QVBoxLayout(white);
    auto* picture = new QLabel(white);
    picture->setPixmap(ClefPicture(72, QColor(20, 40, 90)));
    picture->setAlignment(Qt::AlignCenter);
    credits->addWidget(picture);
    for (const char* line : {"Written by the Lyrabellum project.",
                             "Music font made from LilyPond's Emmentaler (SIL Open Font License).",
                             "Sound: FluidSynth, RtMidi."}) {
        auto* label = new QLabel(QString::fromUtf8(line), white);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        credits->addWidget(label);
    }
    auto* translation = new QLabel(QStringLiteral("Translation :"), white);
    translation->setAlignment(Qt::AlignCenter);
    credits->addWidget(translation);
    PatcheAuteur = new QLabel(white);
    PatcheAuteur->setObjectName(QStringLiteral("PatcheAuteur"));
    PatcheAuteur->setAlignment(Qt::AlignCenter);
    credits->addWidget(PatcheAuteur);
    // Stretch factor 1 gives the credits box whatever vertical space the other rows leave.
    layout->addWidget(white, 1);

    BT_OK = new QPushButton(QStringLiteral("OK"), InnerPanel);
    BT_OK->setObjectName(QStringLiteral("BT_OK"));
    BT_OK->setDefault(true);
    connect(BT_OK, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(BT_OK, 0, Qt::AlignHCenter);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));

    ApplyLanguage();
}

void TFApropos::ApplyLanguage()
{
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    // Each section is applied only when found, so without a language file the English captions
    // from the constructor stay.
    if (dlg.found())
        BT_OK->setText(dlg.text(1));
    const LanguageSection gene(QStringLiteral("GENE_000"));
    if (gene.found()) {
        Version->setText(gene.text(1) + QStringLiteral(" 4.0"));
        SousVersion->setText(AboutSubVersion(AboutBuildStamp()));
        Droits->setText(gene.text(2));
        QString used;
        // Runs after the DLG_000 caption may have been set, so it works on the translated OK text,
        // but only when GENE_000 is found.
        BT_OK->setText(AddAutoShortcut(BT_OK->text(), used));
    }
}

void TFApropos::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFApropos::FormActivate()
{
    // Done on show rather than in the constructor because InnerPanel's width comes from the
    // layout. With a 2-pixel inset and Image2's 48-pixel width, a 300-pixel panel puts it at x
    // 250; raise keeps it above the laid-out siblings.
    Image2->move(InnerPanel->width() - Image2->width() - 2, 2);
    Image2->raise();
    PatcheAuteur->setText(PatchAuthor);
}
