/*
 * Builds the first-run language dialog and decides its result. The free functions hold the button
 * languages and filter the list. TFWelcome stores the number of the button that closed it in
 * chosenButton_. After the dialog closes, ChosenLanguage therefore prefers that button over any
 * list selection. A button click accepts at once, while OK accepts only once a list entry is
 * selected.
 */
#include "app/WelcomeWindow.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/HelpWindow.h"
#include "app/ToolbarImages.h"
#include "platform/AppDir.h"

QStringList WelcomeButtonLanguages()
{
    return {QStringLiteral("English"), QStringLiteral("Fran\u00e7ais"), QStringLiteral("Deutsch"),
            QStringLiteral("Espa\u00f1ol")};
}

QStringList WelcomeListLanguages(const QStringList& languageNames)
{
    const QStringList buttons = WelcomeButtonLanguages();
    QStringList others;
    // Matching is exact and case-sensitive. The order of languageNames is kept, and so are
    // duplicates.
    for (const QString& name : languageNames)
        if (!buttons.contains(name))
            others << name;
    return others;
}

QString WelcomeChosenLanguage(int button, const QString& selectedEntry)
{
    // Button 2 gives "Français". 0 or any other value outside 1..4 falls back to the list entry.
    if (button >= 1 && button <= 4)
        return WelcomeButtonLanguages()[button - 1];
    return selectedEntry;
}

TFWelcome::TFWelcome(const QStringList& languageNames, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFWelcome"));
    setWindowTitle(QStringLiteral("Lyrabellum"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Welcome to Lyrabellum"), this);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 3);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* buttons = new QGridLayout;
    const QStringList names = WelcomeButtonLanguages();
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(QIcon(FlagPixmap(i, 24, 16)), names[i], this);
        button->setObjectName(QStringLiteral("BitBtn%1").arg(i + 1));
        button->setIconSize(QSize(24, 16));
        button->setMinimumHeight(32);
        // AppDir is joined directly, so "Deutsch" checks AppDir followed by "lbl/Deutsch.lbl". A
        // button without its file cannot be clicked.
        button->setEnabled(QFileInfo::exists(AppDir + QStringLiteral("lbl/") + names[i] + QStringLiteral(".lbl")));
        // i is captured by value and passed 1-based.
        connect(button, &QPushButton::clicked, this, [this, i] { ButtonClick(i + 1); });
        // Two columns: i / 2 picks the row and i % 2 the column, so English and Français share the
        // top row.
        buttons->addWidget(button, i / 2, i % 2);
        BitBtn[i] = button;
    }
    layout->addLayout(buttons);

    Label1 = new QLabel(QStringLiteral("Other languages available :"), this);
    layout->addWidget(Label1);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems(WelcomeListLanguages(languageNames));
    ListBox1->setMaximumHeight(100);
    layout->addWidget(ListBox1);

    auto* bottom = new QHBoxLayout;
    BT_Aide = new QPushButton(QStringLiteral("?"), this);
    BT_Aide->setObjectName(QStringLiteral("BT_Aide"));
    BT_Aide->setFixedWidth(32);
    // With auto-default off, Enter does not open the help.
    BT_Aide->setAutoDefault(false);
    bottom->addWidget(BT_Aide);
    bottom->addStretch(1);
    BT_OK = new QPushButton(QStringLiteral("OK"), this);
    BT_OK->setObjectName(QStringLiteral("BT_OK"));
    // OK starts disabled; the selection-change handler below is the only thing that enables it.
    BT_OK->setEnabled(false);
    bottom->addWidget(BT_OK);
    layout->addLayout(bottom);

    connect(ListBox1, &QListWidget::itemSelectionChanged, this,
            [this] { BT_OK->setEnabled(!ListBox1->selectedItems().isEmpty()); });
    // A double click goes through OK's click, so it closes the dialog exactly as OK does.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { BT_OK->click(); });
    connect(BT_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BT_Aide, &QPushButton::clicked, this,
            [this] { ShowHelpFileTopic(AppDir + QStringLiteral("hlp/LB_en.hlp"), 51, this); });
}

void TFWelcome::ButtonClick(int button)
{
    // Stored before accept, so ChosenLanguage sees it after the dialog closes.
    chosenButton_ = button;
    accept();
}

QString TFWelcome::ChosenLanguage() const
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    // The list selection is passed even after a button press, but the button takes precedence.
    return WelcomeChosenLanguage(chosenButton_, selected.isEmpty() ? QString() : selected.first()->text());
}
