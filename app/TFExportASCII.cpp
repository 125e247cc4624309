/*
 * Runs the text-tablature export dialog. RunExportAsciiDialog builds one track's text into
 * MemoASCII before the dialog is shown. The column field, its spin buttons and the refresh button
 * change the column count stored in the settings and rebuild the text. Saving goes through a
 * replaceable save dialog, then the overwrite question, then the file write, and the dialog
 * accepts only after the write succeeds. Two function-local static handlers can replace the save
 * dialog and the whole modal run, and each setter returns the previous handler. Printing and
 * saving both take the text area's current lines, so edits made there are kept.
 */
#include "app/TFExportASCII.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/DialogParts.h"
#include "app/PlainTextPrint.h"
#include "settings/SpinRepeat.h"
#include "app/ToolbarImages.h"
#include "model/AsciiTabExport.h"
#include "model/BusyCursor.h"
#include "model/cPartition.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

namespace {

constexpr int kHelpContext = 36;

AsciiSaveDialogHandler& SaveHandler()
{
    // Constructed on first use, empty until a handler is set, and shared by every dialog.
    static AsciiSaveDialogHandler handler;
    return handler;
}

ExportAsciiDialogHandler& DialogHandler()
{
    static ExportAsciiDialogHandler handler;
    return handler;
}

// Empty text fails before parsing, and text such as "12a" fails through toInt's ok flag. Click and
// Repeat then return the field unchanged, and Applied falls back to the default.
bool ReadColumns(const QString& text, int& value)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

QString RunSaveDialog(QWidget* parent, const QString& folder, const QString& name)
{
    // An installed handler replaces the whole file dialog, so a path is obtained without any
    // window.
    if (SaveHandler())
        return SaveHandler()(parent, folder, name);
    const QString filter = TranslateKey(QStringLiteral("Fichier-ASCII")) + QStringLiteral(" (*.tab);;")
        + TranslateKey(QStringLiteral("Fichier-TousLesFichiers")) + QStringLiteral(" (*)");
    QFileDialog dialog(parent, TranslateKey(QStringLiteral("Fichier-ExportASCII")), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("tab"));
    // The question before replacing a file is the export's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!name.isEmpty())
        dialog.selectFile(name);
    // A cancelled dialog, or an accepted one with no file, gives an empty path, which SaveClicked
    // treats as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

int SettingsColumns()
{
    // Without settings the default count is used; a stored value outside the limits is clamped, so
    // a stored 20 becomes MinColumns.
    const int columns = Config ? Config->NbColASCII : AsciiTab::DefaultColumns;
    return std::clamp(columns, AsciiTab::MinColumns, AsciiTab::MaxColumns);
}

} // namespace

namespace AsciiColumnField {

// Steps by one only inside the limits and otherwise returns the text as it was, so an upward click
// at MaxColumns changes nothing. A value already beyond a limit, such as 1200, moves only when
// clicked back toward the range, which gives 1199.
QString Click(const QString& text, int step)
{
    int v = 0;
    if (!ReadColumns(text, v))
        return text;
    if (step > 0 && v < AsciiTab::MaxColumns)
        return QString::number(v + 1);
    if (step < 0 && v > AsciiTab::MinColumns)
        return QString::number(v - 1);
    return text;
}

// Unlike Click, a held button clamps: 1200 with step -1 jumps straight to MaxColumns.
QString Repeat(const QString& text, int step)
{
    int v = 0;
    if (!ReadColumns(text, v))
        return text;
    return QString::number(std::clamp(v + step, AsciiTab::MinColumns, AsciiTab::MaxColumns));
}

// Unreadable text gives DefaultColumns; a number is clamped, so "5" applies MinColumns.
int Applied(const QString& text)
{
    int v = 0;
    if (!ReadColumns(text, v))
        return AsciiTab::DefaultColumns;
    return std::clamp(v, AsciiTab::MinColumns, AsciiTab::MaxColumns);
}

} // namespace AsciiColumnField

TFExportASCII::TFExportASCII(const cPartition& song, int trackNo, int stringCount, QWidget* parent)
    : QDialog(parent)
    , StringCount(stringCount)
    , song_(song)
    , trackNo_(trackNo)
{
    setObjectName(QStringLiteral("TFExportASCII"));
    setWindowTitle(QStringLiteral("ASCII Tablature Export"));
    setModal(true);
    setSizeGripEnabled(true);

    auto* main = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    main->addLayout(tools);
    Lab_Colonne = new QLabel(QStringLiteral("Columns :"), this);
    Lab_Colonne->setObjectName(QStringLiteral("Lab_Colonne"));
    tools->addWidget(Lab_Colonne);
    NbCol = new QLineEdit(this);
    NbCol->setObjectName(QStringLiteral("NbCol"));
    NbCol->setMaxLength(3);
    NbCol->setFixedWidth(44);
    Lab_Colonne->setBuddy(NbCol);
    tools->addWidget(NbCol);
    auto* spin = new QVBoxLayout;
    spin->setSpacing(0);
    CVBUp = new QToolButton(this);
    CVBUp->setObjectName(QStringLiteral("CVBUp"));
    CVBUp->setArrowType(Qt::UpArrow);
    CVBUp->setFixedSize(16, 11);
    CVBD = new QToolButton(this);
    CVBD->setObjectName(QStringLiteral("CVBD"));
    CVBD->setArrowType(Qt::DownArrow);
    CVBD->setFixedSize(16, 11);
    spin->addWidget(CVBUp);
    spin->addWidget(CVBD);
    tools->addLayout(spin);
    // Single clicks on the arrows go through Click and held buttons through Repeat, both acting on
    // NbCol's text.
    Spin = new TSpinField(NbCol, CVBUp, CVBD, SpinRepeatProfile{300, 200, 100, 11, 30, 3}, AsciiColumnField::Click,
                          AsciiColumnField::Repeat, this);
    BT_Repaginer = new QToolButton(this);
    BT_Repaginer->setObjectName(QStringLiteral("BT_Repaginer"));
    BT_Repaginer->setIcon(ToolbarImage(4, ImgRedo));
    BT_Repaginer->setFocusPolicy(Qt::NoFocus);
    tools->addWidget(BT_Repaginer);
    Rythme = new QCheckBox(QStringLiteral("Rhythm"), this);
    Rythme->setObjectName(QStringLiteral("Rythme"));
    Rythme->hide();
    BT_Imprimer = new QToolButton(this);
    BT_Imprimer->setObjectName(QStringLiteral("BT_Imprimer"));
    BT_Imprimer->setIcon(ToolbarImage(4, ImgPrint));
    BT_Imprimer->setFocusPolicy(Qt::NoFocus);
    tools->addWidget(BT_Imprimer);
    tools->addStretch(1);
    BT_Aide = MakeHelpButton(this, kHelpContext);
    tools->addWidget(BT_Aide);

    MemoASCII = new QPlainTextEdit(this);
    MemoASCII->setObjectName(QStringLiteral("MemoASCII"));
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    MemoASCII->setFont(courier);
    MemoASCII->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoASCII->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoASCII->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    main->addWidget(MemoASCII, 1);

    auto* bottom = new QHBoxLayout;
    main->addLayout(bottom);
    bottom->addStretch(1);
    // Takes the Enter key, so that Enter does nothing.
    Default = new QPushButton(this);
    Default->setObjectName(QStringLiteral("Default"));
    Default->setDefault(true);
    Default->setFixedSize(0, 0);
    Default->setFocusPolicy(Qt::NoFocus);
    BT_Enregistrer = MakeButton(this, "BT_Enregistrer", QStringLiteral("Save"));
    BT_Annuler = MakeButton(this, "BT_Annuler", QStringLiteral("Cancel"));
    bottom->addWidget(Default);
    bottom->addWidget(BT_Enregistrer);
    bottom->addWidget(BT_Annuler);

    connect(BT_Enregistrer, &QPushButton::clicked, this, [this] { SaveClicked(); });
    connect(BT_Annuler, &QPushButton::clicked, this, &TFExportASCII::reject);
    connect(BT_Repaginer, &QToolButton::clicked, this, [this] { Repaginate(); });
    connect(Rythme, &QCheckBox::clicked, this, [this] { BuildAsciiTab(); });
    connect(BT_Imprimer, &QToolButton::clicked, this, [this] {
        // A song without Informations prints with an empty title.
        const QString title = song_.Informations ? song_.Informations->Title : QString();
        // Printing uses the text area's lines as they stand after any edits, not a fresh build.
        PrintPlainTextWithDialog(this, title, MemoASCII->font(), Lines());
    });

    resize(640, 460);
    ApplyLanguage();
    // The field is filled here and again by FormActivate on each show, so a typed but unapplied
    // count is replaced by the stored setting.
    NbCol->setText(QString::number(SettingsColumns()));
}

void TFExportASCII::ApplyLanguage()
{
    const LanguageSection common(QStringLiteral("DLG_000"));
    if (common.found()) {
        BT_Annuler->setText(common.text(2));
        BT_Aide->setToolTip(common.text(5));
        const LanguageSection own(QStringLiteral("DLG_EXPA_000"));
        if (own.found()) {
            setWindowTitle(own.text(1));
            BT_Enregistrer->setText(own.text(2));
            BT_Imprimer->setToolTip(own.text(3));
            Lab_Colonne->setText(own.text(4));
            BT_Repaginer->setToolTip(own.text(5));
            Rythme->setText(own.text(6));
        }
    }
    QString used;
    BT_Enregistrer->setText(AddAutoShortcut(BT_Enregistrer->text(), used));
    BT_Annuler->setText(AddAutoShortcut(BT_Annuler->text(), used));
    Lab_Colonne->setText(AddAutoShortcut(Lab_Colonne->text(), used));
}

void TFExportASCII::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFExportASCII::FormActivate()
{
    // Each show resets the field to the stored setting and moves focus to the export button.
    NbCol->setText(QString::number(SettingsColumns()));
    BT_Enregistrer->setFocus();
}

void TFExportASCII::BuildAsciiTab()
{
    BusyCursor busy;
    // The builder receives the settings' count, not NbCol's text, so a typed count takes effect
    // only after Repaginate stores it.
    const QStringList lines = ::BuildAsciiTab(song_, trackNo_, SettingsColumns());
    MemoASCII->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TFExportASCII::Lines() const
{
    return MemoASCII->toPlainText().split(QLatin1Char('\n'));
}

void TFExportASCII::Repaginate()
{
    // The applied count is written back to the field, so an empty or out-of-range entry shows the
    // value actually used. It is also stored in the settings, where BuildAsciiTab reads it.
    const int columns = AsciiColumnField::Applied(NbCol->text());
    NbCol->setText(QString::number(columns));
    if (Config)
        Config->NbColASCII = columns;
    // Repainting is suspended during the rebuild, so the text area is redrawn once at the end.
    MemoASCII->setUpdatesEnabled(false);
    BuildAsciiTab();
    MemoASCII->setUpdatesEnabled(true);
}

bool TFExportASCII::WriteAsciiTabFile(const QString& path)
{
    bool written = false;
    {
        BusyCursor busy;
        written = ::WriteAsciiTabFile(path, Lines());
    }
    if (!written)
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")),
                      TranslateKey(QStringLiteral("ASCIIExp-EcritureFichierImpossibleExportAb")), MI_Error, MB_OK,
                      MD_OK);
    return written;
}

void TFExportASCII::SaveClicked()
{
    // The file dialog opens in the song's export folder, with the song's export name for the
    // ".tab" extension preset.
    const QString chosen = RunSaveDialog(this, song_.ExportFolder(), song_.ExportFileName(QStringLiteral(".tab")));
    if (chosen.isEmpty())
        return;
    // The question is asked here because the file dialog's own question is turned off; a false
    // answer returns with the dialog still open.
    if (!ConfirmOverwrite(chosen))
        return;
    // A failed write leaves the dialog open after its error message.
    if (WriteAsciiTabFile(chosen))
        accept();
}

AsciiSaveDialogHandler SetAsciiSaveDialogHandler(AsciiSaveDialogHandler handler)
{
    // std::exchange installs the new handler and returns the old one, so a test can restore it
    // afterwards; an empty handler brings back the real file dialog.
    return std::exchange(SaveHandler(), std::move(handler));
}

ExportAsciiDialogHandler SetExportAsciiDialogHandler(ExportAsciiDialogHandler handler)
{
    return std::exchange(DialogHandler(), std::move(handler));
}

bool RunExportAsciiDialog(QWidget* parent, const cPartition& song, int trackNo, int stringCount)
{
    TFExportASCII dialog(song, trackNo, stringCount, parent);
    dialog.BuildAsciiTab();
    // The text is built before the run, and a dialog handler takes the place of exec. Only an
    // Accepted result counts as an export, and in the shown code the dialog reaches it only
    // through a successful save.
    const int result = DialogHandler() ? DialogHandler()(dialog) : dialog.exec();
    return result == QDialog::Accepted;
}
