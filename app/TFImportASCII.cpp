/*
 * Builds and runs the text-tablature import dialog. The constructor lays out the tool row, the
 * text area and the Import/Cancel row. It then applies the language texts and presets the rhythm
 * and dash lists from Config. A user's choice in any list is written to Config at once, so it is
 * kept even when the dialog is cancelled. Import goes through accept, which keeps the dialog open
 * until every staff matches the track's string count; only then does RunImportAsciiDialog read the
 * text and options from the still-living dialog. The file open dialog and the modal run can each
 * be replaced by a handler held in a function-local static.
 */
#include "app/TFImportASCII.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "app/DialogParts.h"
#include "app/PlainTextPrint.h"
#include "app/ToolbarImages.h"
#include "model/BusyCursor.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

namespace {

constexpr int kHelpContext = 35;

// A function-local static, so the handler exists on first use in any order of initialisation;
// while it is empty, RunAsciiOpenDialog shows the real file dialog.
AsciiOpenDialogHandler& OpenHandler()
{
    static AsciiOpenDialogHandler handler;
    return handler;
}

ImportAsciiDialogHandler& DialogHandler()
{
    static ImportAsciiDialogHandler handler;
    return handler;
}

// The TypeWriter hint and fixed pitch make a fallback font monospaced too when no font named
// Courier exists, so tablature columns stay aligned.
QFont CourierFont()
{
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// With NoFocus, clicking Open or Print does not take the keyboard focus away from where it was,
// normally the text area.
QToolButton* SmallButton(QWidget* parent, const char* name, int image)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(ToolbarImage(4, image));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// std::exchange installs the new handler and returns the old one, so a test can put it back
// afterwards; installing an empty function brings back the real dialog.
AsciiOpenDialogHandler SetAsciiOpenDialogHandler(AsciiOpenDialogHandler handler)
{
    return std::exchange(OpenHandler(), std::move(handler));
}

// An installed handler replaces the whole dialog, including its filter and title.
QString RunAsciiOpenDialog(QWidget* parent)
{
    if (OpenHandler())
        return OpenHandler()(parent);
    const QString filter = TranslateKey(QStringLiteral("Fichier-ASCII")) + QStringLiteral(" (*.tab *.txt);;")
        + TranslateKey(QStringLiteral("Fichier-TousLesFichiers")) + QStringLiteral(" (*)");
    QFileDialog dialog(parent, TranslateKey(QStringLiteral("Fichier-ImportASCII")), QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name without a suffix gets .tab.
    dialog.setDefaultSuffix(QStringLiteral("tab"));
    // Cancelling, or accepting with nothing selected, gives an empty string, which OpenClicked
    // takes as "nothing to open".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

TFImportASCII::TFImportASCII(int stringCount, QWidget* parent)
    : QDialog(parent)
    , stringCount_(stringCount)
{
    setObjectName(QStringLiteral("TFImportASCII"));
    setWindowTitle(QStringLiteral("ASCII Tablature Import"));
    setModal(true);
    setSizeGripEnabled(true);

    auto* main = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    main->addLayout(tools);
    BT_Ouvrir = SmallButton(this, "BT_Ouvrir", ImgOpen);
    BT_Imprimer = SmallButton(this, "BT_Imprimer", ImgPrint);
    tools->addWidget(BT_Ouvrir);
    tools->addWidget(BT_Imprimer);
    tools->addSpacing(12);
    Lab_ImporterEn = new QLabel(QStringLiteral("Rhythm :"), this);
    Lab_ImporterEn->setObjectName(QStringLiteral("Lab_ImporterEn"));
    tools->addWidget(Lab_ImporterEn);
    TypeImport = new QComboBox(this);
    TypeImport->setObjectName(QStringLiteral("TypeImport"));
    TypeImport->addItems({QStringLiteral("Variable"), QStringLiteral("Half notes"), QStringLiteral("Quarter notes"),
                          QStringLiteral("Eighth notes"), QStringLiteral("Sixteenth notes")});
    Lab_ImporterEn->setBuddy(TypeImport);
    tools->addWidget(TypeImport);
    NbTirets = new QComboBox(this);
    NbTirets->setObjectName(QStringLiteral("NbTirets"));
    // Entries "1".."8" sit at indexes 0..7; Options turns the index back into a count by adding 1.
    for (int i = 1; i <= 8; ++i)
        NbTirets->addItem(QString::number(i));
    tools->addWidget(NbTirets);
    // The time signature lists are kept hidden: the import sets no time signature.
    Lab_Sign = new QLabel(this);
    Lab_Sign->setObjectName(QStringLiteral("Lab_Sign"));
    SignImpNum = new QComboBox(this);
    SignImpNum->setObjectName(QStringLiteral("SignImpNum"));
    for (int i = 1; i <= 32; ++i)
        SignImpNum->addItem(QString::number(i));
    SignImpDen = new QComboBox(this);
    SignImpDen->setObjectName(QStringLiteral("SignImpDen"));
    SignImpDen->addItems({"1", "2", "4", "8", "16", "32"});
    for (QWidget* w : {static_cast<QWidget*>(Lab_Sign), static_cast<QWidget*>(SignImpNum),
                       static_cast<QWidget*>(SignImpDen)})
        w->hide();
    tools->addStretch(1);
    BT_Aide = MakeHelpButton(this, kHelpContext);
    tools->addWidget(BT_Aide);

    MemoASCII = new QPlainTextEdit(this);
    MemoASCII->setObjectName(QStringLiteral("MemoASCII"));
    MemoASCII->setFont(CourierFont());
    MemoASCII->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoASCII->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoASCII->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoASCII->installEventFilter(this);
    main->addWidget(MemoASCII, 1);

    auto* bottom = new QHBoxLayout;
    main->addLayout(bottom);
    InfoImp = new QLabel(this);
    InfoImp->setObjectName(QStringLiteral("InfoImp"));
    InfoImp->setWordWrap(true);
    bottom->addWidget(InfoImp, 1);
    BT_Importer = new QPushButton(QStringLiteral("Import"), this);
    BT_Importer->setObjectName(QStringLiteral("BT_Importer"));
    BT_Importer->setDefault(true);
    bottom->addWidget(BT_Importer);
    BT_Annuler = MakeButton(this, "BT_Annuler", QStringLiteral("Cancel"));
    bottom->addWidget(BT_Annuler);

    connect(BT_Importer, &QPushButton::clicked, this, &TFImportASCII::accept);
    connect(BT_Annuler, &QPushButton::clicked, this, &TFImportASCII::reject);
    connect(BT_Ouvrir, &QToolButton::clicked, this, [this] { OpenClicked(); });
    connect(BT_Imprimer, &QToolButton::clicked, this, [this] { PrintClicked(); });
    // activated is emitted only for a user's choice, not for setCurrentIndex, so the presets made
    // in FormActivate and UpdateDashesControl never write back into Config.
    connect(TypeImport, &QComboBox::activated, this, [this](int index) {
        if (Config)
            Config->TypeImport = index;
        UpdateDashesControl();
    });
    connect(NbTirets, &QComboBox::activated, this, [](int index) {
        if (Config)
            Config->NbTirets = index;
    });
    connect(SignImpNum, &QComboBox::activated, this, [](int index) {
        if (Config)
            Config->SignImpNum = index;
    });
    connect(SignImpDen, &QComboBox::activated, this, [](int index) {
        if (Config)
            Config->SignImpDen = index;
    });

    // The width scales with the screen's logical DPI against 96: at 144 dpi, 630 * 144 / 96 = 945
    // px, while the height stays 420. screen() can be null before the dialog has a screen, hence
    // the 96 fallback.
    const double dpi = screen() ? screen()->logicalDotsPerInchX() : 96.0;
    resize(int(std::nearbyint(dpi * 630.0 / 96.0)), 420);
    // ApplyLanguage clears and refills TypeImport, which resets its index, so FormActivate must
    // come after it to restore the saved choice.
    ApplyLanguage();
    FormActivate();
}

void TFImportASCII::ApplyLanguage()
{
    // The dialog's own section is read only when the common section exists, and the string-count
    // message only when both exist; any missing section leaves the texts as they were.
    const LanguageSection common(QStringLiteral("DLG_000"));
    if (common.found()) {
        BT_Annuler->setText(common.text(2));
        BT_Aide->setToolTip(common.text(5));
        const LanguageSection own(QStringLiteral("DLG_IMPA_000"));
        if (own.found()) {
            setWindowTitle(own.text(1));
            OpenErrorText = own.text(2);
            BT_Importer->setText(own.text(3));
            BT_Ouvrir->setToolTip(own.text(4));
            BT_Imprimer->setToolTip(own.text(5));
            Lab_ImporterEn->setText(own.text(6));
            InfoImp->setText(own.text(7));
            TypeImport->clear();
            for (int line = 10; line <= 14; ++line)
                TypeImport->addItem(own.text(line));
            const LanguageSection more(QStringLiteral("DLG300_IMPA_000"));
            if (more.found())
                StringCountErrorText = more.text(1) + QLatin1Char(' ') + more.text(2);
        }
    }
    // Taken after translation, so OpenTextFile can append " - file" to the translated title
    // without stacking earlier file names.
    BaseCaption = windowTitle();
    // The same used string goes through all three calls, so each later caption can see the letters
    // the earlier ones took.
    QString used;
    BT_Importer->setText(AddAutoShortcut(BT_Importer->text(), used));
    BT_Annuler->setText(AddAutoShortcut(BT_Annuler->text(), used));
    Lab_ImporterEn->setText(AddAutoShortcut(Lab_ImporterEn->text(), used));
}

void TFImportASCII::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show puts the focus in the text area; later shows leave the focus where it
    // is.
    if (!activated_) {
        activated_ = true;
        MemoASCII->setFocus();
    }
}

void TFImportASCII::FormActivate()
{
    if (Config) {
        // The clamp keeps stored indexes inside the lists: for example, a saved NbTirets of 9
        // gives entry 7 ("8"), and -2 gives 0.
        TypeImport->setCurrentIndex(std::clamp(Config->TypeImport, 0, TypeImport->count() - 1));
        NbTirets->setCurrentIndex(std::clamp(Config->NbTirets, 0, NbTirets->count() - 1));
    } else {
        TypeImport->setCurrentIndex(0);
        NbTirets->setCurrentIndex(0);
    }
    UpdateDashesControl();
}

void TFImportASCII::UpdateDashesControl()
{
    // Only the variable rhythm (index 0) uses dashes; the <= also catches -1. Other rhythms blank
    // the list (index -1) and disable it.
    if (TypeImport->currentIndex() <= 0) {
        NbTirets->setEnabled(true);
        // Blanking the list lost its index, so re-enabling restores the count from Config, or the
        // first entry without Config.
        NbTirets->setCurrentIndex(Config ? std::clamp(Config->NbTirets, 0, NbTirets->count() - 1) : 0);
    } else {
        NbTirets->setCurrentIndex(-1);
        NbTirets->setEnabled(false);
    }
}

QStringList TFImportASCII::Lines() const
{
    return AsciiTab::SplitLines(MemoASCII->toPlainText());
}

AsciiImportOptions TFImportASCII::Options() const
{
    AsciiImportOptions o;
    // max turns the -1 of a list with no current entry into 0.
    o.Mode = std::max(0, TypeImport->currentIndex());
    // A blanked list falls back to Config, or 0. The clamp and +1 give 1..8 dashes: index 3 gives
    // 4, and a stored 12 gives 8.
    const int dashes = NbTirets->currentIndex() >= 0 ? NbTirets->currentIndex() : Config ? Config->NbTirets : 0;
    o.Dashes = std::clamp(dashes, 0, 7) + 1;
    return o;
}

bool TFImportASCII::OpenTextFile(const QString& path)
{
    QString text;
    bool read = false;
    {
        BusyCursor busy;
        read = ReadAsciiTextFile(path, text);
    }
    if (!read) {
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), OpenErrorText, MI_Error, MB_OK, MD_OK);
        return false;
    }
    MemoASCII->setPlainText(text);
    // Only the file name, not the path, is kept for the title and for printing.
    openedFile_ = QFileInfo(path).fileName();
    setWindowTitle(BaseCaption + QStringLiteral(" - ") + openedFile_);
    return true;
}

void TFImportASCII::OpenClicked()
{
    const QString path = RunAsciiOpenDialog(this);
    if (!path.isEmpty())
        OpenTextFile(path);
}

void TFImportASCII::PrintClicked()
{
    // Prints the current text, edited or not, in the text area's font, with the loaded file's
    // name, which is empty when nothing was loaded.
    PrintPlainTextWithDialog(this, openedFile_, MemoASCII->font(), AsciiTab::SplitLines(MemoASCII->toPlainText()));
}

bool TFImportASCII::ValidateInput()
{
    // Only a zero count from MismatchedStaffLines lets the import go ahead.
    if (AsciiTab::MismatchedStaffLines(Lines(), stringCount_) == 0)
        return true;
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), StringCountErrorText, MI_Error, MB_OK, MD_OK);
    // The focus goes back to the text so it can be corrected; the text is left as typed.
    MemoASCII->setFocus();
    return false;
}

void TFImportASCII::accept()
{
    // On failure QDialog::accept is not called, so both the Import button and Enter leave the
    // dialog open.
    if (ValidateInput())
        QDialog::accept();
}

bool TFImportASCII::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the text area imports (the import button is the default button).
    if (watched == MemoASCII && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Ctrl+Enter or Shift+Enter still break a line.
            if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
                MemoASCII->insertPlainText(QStringLiteral("\n"));
            else
                BT_Importer->click();
            // Returning true consumes the key in both cases, so QPlainTextEdit never adds a line
            // break of its own.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

ImportAsciiDialogHandler SetImportAsciiDialogHandler(ImportAsciiDialogHandler handler)
{
    return std::exchange(DialogHandler(), std::move(handler));
}

bool RunImportAsciiDialog(QWidget* parent, int stringCount, QStringList& lines, AsciiImportOptions& options)
{
    // The dialog lives on the stack, so Lines and Options are read after the run while its widgets
    // still exist.
    TFImportASCII dialog(stringCount, parent);
    // A handler plays the dialog instead of exec, and its int result is compared with Accepted
    // just as exec's would be.
    const int result = DialogHandler() ? DialogHandler()(dialog) : dialog.exec();
    // On cancel, lines and options are left untouched.
    if (result != QDialog::Accepted)
        return false;
    lines = dialog.Lines();
    options = dialog.Options();
    return true;
}
