/*
 * Runs the wave export dialog: a combo of twelve quality choices, preset from the settings, above
 * the export buttons. Export asks WaveExport::ChooseWaveFile for a file, passing the host, the
 * song and the selected quality index. The dialog accepts only when a file was chosen.
 * RunExportWaveDialog then returns the file and the quality index; on cancel it leaves both
 * outputs untouched.
 */
#include "app/TFExportWAVE.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/DialogParts.h"
#include "app/WaveExport.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

namespace {

// Three rates times four formats, matching the combo's items.
constexpr int kQualityCount = 12;

} // namespace

TFExportWAVE::TFExportWAVE(WaveExportHost& host, const cPartition* song, QWidget* parent)
    : QDialog(parent), host_(host), song_(song)
{
    setObjectName(QStringLiteral("TFExportWAVE"));
    setWindowTitle(QStringLiteral("WAVE Export"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* main = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Label_Quality = new QLabel(QStringLiteral("Quality:"), this);
    Label_Quality->setObjectName(QStringLiteral("Label_Quality"));
    Ed_WAVEExportQuality = new QComboBox(this);
    Ed_WAVEExportQuality->setObjectName(QStringLiteral("Ed_WAVEExportQuality"));
    // Rates form the outer loop, so index = rate × 4 + format; for example 22,050 kHz with 16 bit
    // Stereo is 1 × 4 + 3 = 7.
    for (const char* rate : {"11,025", "22,050", "44,100"})
        for (const char* kind : {"8 bit; Mono", "8 bit; Stereo", "16 bit; Mono", "16 bit; Stereo"})
            Ed_WAVEExportQuality->addItem(QStringLiteral("%1 kHz; %2").arg(QLatin1String(rate), QLatin1String(kind)));
    Ed_WAVEExportQuality->setCurrentIndex(0);
    Label_Quality->setBuddy(Ed_WAVEExportQuality);
    row->addWidget(Label_Quality);
    row->addWidget(Ed_WAVEExportQuality, 1);
    main->addLayout(row);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* bevel = new QFrame(panel);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    panelLayout->addWidget(bevel);
    auto* buttons = new QHBoxLayout;
    AddExportButtons(this, panel, buttons, BT_Aide, BT_OK, BT_Annuler);
    panelLayout->addLayout(buttons);
    main->addWidget(panel);

    connect(BT_OK, &QPushButton::clicked, this, [this] { BT_OKClick(); });

    ApplyLanguage();
}

void TFExportWAVE::ApplyLanguage()
{
    const QString section = QStringLiteral("DLG400_EXPWAV_000");
    ApplyExportDialogTexts(this, section, BT_OK, BT_Annuler, BT_Aide);
    // Only a non-empty text replaces the label.
    const QString quality = LanguageSection(section).text(3);
    if (!quality.isEmpty())
        Label_Quality->setText(quality);
    // The filter (line 4) is the save dialog's: the host reads it when it runs the dialog.
}

int TFExportWAVE::Quality() const
{
    return Ed_WAVEExportQuality->currentIndex();
}

void TFExportWAVE::SetQuality(int index)
{
    // An out-of-range value, such as 12 or -1, selects the first quality.
    Ed_WAVEExportQuality->setCurrentIndex(index >= 0 && index < kQualityCount ? index : 0);
}

void TFExportWAVE::BT_OKClick()
{
    QString file;
    // ChooseWaveFile receives the current quality index; on a false return the dialog stays open
    // and the previous file name is kept.
    if (WaveExport::ChooseWaveFile(host_, song_, Quality(), file)) {
        fileName_ = file;
        accept();
    }
}

bool RunExportWaveDialog(QWidget* parent, WaveExportHost& host, const cPartition* song, QString& file, int& quality)
{
    TFExportWAVE dialog(host, song, parent);
    // Without settings the first quality is preset.
    dialog.SetQuality(Config ? Config->WAVEExportQuality : 0);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    file = dialog.FileName();
    quality = dialog.Quality();
    return true;
}
