/*
 * Builds the toolbar customizing dialog from two check lists and the customisation records. Each
 * list item shows a caption with its accelerator marks removed and keeps the record's name under
 * NameRole; every lookup goes by that name. Choosing a toolbar row refills the button list for
 * that toolbar. A check change from the user is written through SetToolbarShown or SetItemShown,
 * and the matching callback runs only when that call returns true. The filling_ flag is set while
 * code fills the lists, so those item changes are not treated as user edits.
 */
#include "app/TFCustomizeToolbars.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ToolbarCustomization.h"

namespace {

// The record's name is stored beside the shown text, because the shown caption is altered and
// cannot be used to find the record.
constexpr int NameRole = Qt::UserRole + 1;

QString WithoutAccelerator(QString caption)
{
    // A doubled "&" is parked as \x01, so that removing the single accelerator marks leaves it as
    // one literal "&". For example, "Save &As..." becomes "Save As", and "Drum && Bass" becomes
    // "Drum & Bass".
    caption.replace(QLatin1String("&&"), QLatin1String("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    if (caption.endsWith(QLatin1String("...")))
        caption.chop(3);
    return caption;
}

QListWidgetItem* CheckItem(const QString& caption, const QString& name, bool checked, QListWidget* list)
{
    // Passing the list as parent appends the item to it.
    auto* item = new QListWidgetItem(WithoutAccelerator(caption), list);
    item->setData(NameRole, name);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

TFCustomizeToolbars::TFCustomizeToolbars(TToolbarCustomization& customization, QWidget* parent)
    : QDialog(parent), customization_(customization)
{
    setObjectName(QStringLiteral("TFCustomizeToolbars"));
    setWindowTitle(QStringLiteral("Customize"));

    auto* toolbarsLabel = new QLabel(QStringLiteral("Toolbars:"), this);
    LB_Toolbars = new QListWidget(this);
    LB_Toolbars->setObjectName(QStringLiteral("LB_Toolbars"));
    toolbarsLabel->setBuddy(LB_Toolbars);
    auto* buttonsLabel = new QLabel(QStringLiteral("Commands:"), this);
    LB_Buttons = new QListWidget(this);
    LB_Buttons->setObjectName(QStringLiteral("LB_Buttons"));
    buttonsLabel->setBuddy(LB_Buttons);
    BT_Close = new QPushButton(QStringLiteral("Close"), this);
    BT_Close->setObjectName(QStringLiteral("BT_Close"));
    BT_Close->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(toolbarsLabel);
    left->addWidget(LB_Toolbars);
    auto* right = new QVBoxLayout;
    right->addWidget(buttonsLabel);
    right->addWidget(LB_Buttons);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BT_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(bottom);
    resize(460, 380);

    // itemChanged fires for check changes made by code as well as by the user; the handlers drop
    // those that arrive while filling_ is set.
    connect(LB_Toolbars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { ToolbarItemChanged(item); });
    connect(LB_Buttons, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { ButtonItemChanged(item); });
    connect(LB_Toolbars, &QListWidget::currentRowChanged, this, [this] { FillButtons(); });
    connect(BT_Close, &QPushButton::clicked, this, &QDialog::close);
    Refill();
}

void TFCustomizeToolbars::Refill()
{
    // The name is taken before clearing, so the same toolbar can be selected again afterwards.
    const QString selected = SelectedToolbar();
    filling_ = true;
    LB_Toolbars->clear();
    for (const TCustomToolbar& bar : customization_.Toolbars())
        CheckItem(bar.Caption, bar.Name, bar.Shown, LB_Toolbars);
    filling_ = false;
    // Row 0 is chosen first and stays selected when the earlier toolbar is no longer listed.
    if (LB_Toolbars->count() > 0)
        LB_Toolbars->setCurrentRow(0);
    SelectToolbar(selected);
    // Refills explicitly as well, for the case where no row change fired, such as an empty toolbar
    // list.
    FillButtons();
}

void TFCustomizeToolbars::RefreshToolbarChecks()
{
    filling_ = true;
    for (int row = 0; row < LB_Toolbars->count(); ++row) {
        QListWidgetItem* item = LB_Toolbars->item(row);
        // A row whose name is no longer in the records keeps its check mark.
        if (const TCustomToolbar* bar = customization_.Find(item->data(NameRole).toString()))
            item->setCheckState(bar->Shown ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

QString TFCustomizeToolbars::SelectedToolbar() const
{
    const QListWidgetItem* item = LB_Toolbars->currentItem();
    return item ? item->data(NameRole).toString() : QString();
}

void TFCustomizeToolbars::SelectToolbar(const QString& toolbar)
{
    // Stops at no match, so the last matching row wins and no match leaves the current row
    // unchanged.
    for (int row = 0; row < LB_Toolbars->count(); ++row)
        if (LB_Toolbars->item(row)->data(NameRole).toString() == toolbar)
            LB_Toolbars->setCurrentRow(row);
}

void TFCustomizeToolbars::FillButtons()
{
    filling_ = true;
    LB_Buttons->clear();
    if (const TCustomToolbar* bar = customization_.Find(SelectedToolbar())) {
        for (qsizetype i = 0; i < bar->Items.size(); ++i)
            CheckItem(bar->Captions.value(i), bar->Items[i], !bar->Hidden.contains(bar->Items[i]), LB_Buttons);
        if (LB_Buttons->count() > 0)
            LB_Buttons->setCurrentRow(0);
    }
    filling_ = false;
}

void TFCustomizeToolbars::ToolbarItemChanged(QListWidgetItem* item)
{
    if (filling_ || !item)
        return;
    const QString toolbar = item->data(NameRole).toString();
    // The new check state is the requested visibility.
    const bool shown = item->checkState() == Qt::Checked;
    if (customization_.SetToolbarShown(toolbar, shown) && OnToolbarShown)
        OnToolbarShown(toolbar, shown);
}

void TFCustomizeToolbars::ButtonItemChanged(QListWidgetItem* item)
{
    if (filling_ || !item)
        return;
    // The button belongs to whichever toolbar is selected now.
    const QString toolbar = SelectedToolbar();
    if (customization_.SetItemShown(toolbar, item->data(NameRole).toString(), item->checkState() == Qt::Checked)
        && OnButtonsChanged)
        OnButtonsChanged(toolbar);
}
