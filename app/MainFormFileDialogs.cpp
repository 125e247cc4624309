/*
 * Turns filters written as "Text|patterns" pairs into Qt name filters and runs a non-native
 * QFileDialog described by a MainFileDialogRequest. It also holds the single TSongFileDialogs,
 * whose OpenFolder is where the open dialog starts next.
 */
#include "app/MainFormFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

// For example, "Songs (*.lb4)|*.lb4;*.lb3|All|*.*" gives "Songs (*.lb4 *.lb3)" and "All (*.*)".
// The text before '(' is trimmed, and a final text without patterns is dropped.
QStringList QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        const int paren = text.indexOf(QLatin1Char('('));
        if (paren >= 0)
            text = text.left(paren).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << text + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

void TSongFileDialogs::SetOpenDialogFolder(const QString& folder)
{
    OpenFolder = folder;
}

TSongFileDialogs& MainFileDialogs()
{
    static TSongFileDialogs dialogs;
    return dialogs;
}

bool RunMainFileDialog(QWidget* parent, const MainFileDialogRequest& request, QString& lastFolder, QString& chosen)
{
    QFileDialog box(parent);
    box.setObjectName(request.Name);
    box.setOption(QFileDialog::DontUseNativeDialog, true);
    if (request.Save) {
        // Qt asks no overwrite question for save dialogs.
        box.setOption(QFileDialog::DontConfirmOverwrite, true);
        box.setAcceptMode(QFileDialog::AcceptSave);
        box.setFileMode(QFileDialog::AnyFile);
        box.setDefaultSuffix(request.Suffix);
    } else {
        box.setAcceptMode(QFileDialog::AcceptOpen);
        box.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.Title.isEmpty())
        box.setWindowTitle(request.Title);
    const QStringList filters = QtNameFilters(request.Filter);
    if (!filters.isEmpty())
        box.setNameFilters(filters);
    if (!request.StartFolder.isEmpty())
        box.setDirectory(request.StartFolder);
    if (!request.Proposed.isEmpty())
        box.selectFile(request.Proposed);
    // On cancel or an empty selection, both chosen and lastFolder are left untouched.
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    chosen = box.selectedFiles().first();
    lastFolder = QFileInfo(chosen).absolutePath();
    return true;
}
