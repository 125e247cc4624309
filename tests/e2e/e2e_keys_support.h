#pragma once
// Helpers of the editing, file and clipboard end-to-end tests: the program started with
// English chosen, text typed with xdotool, Qt's file dialogs filled in, and the saved song read
// back with songtool.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "tests/e2e/E2EDriver.h"

namespace e2ekeys {

inline constexpr int kStart = 30000;

inline QByteArray EnglishSettings(const QByteArray& extraConfig = QByteArray())
{
    return "[General]\r\nVersion=400\r\n[Config]\r\nPatcheLangue=English\r\nStartingMusic=3\r\n" + extraConfig;
}

// Starts the program (in the folder given, by default its own) and waits for its main window
// with the splash gone; empty on failure.
inline QString StartAndWait(E2EProgram& program, const QString& titleRegex, const QStringList& arguments = {},
                            const QString& folder = QString())
{
    program.Start(arguments, folder);
    const QString main = WaitForWindow(titleRegex, kStart);
    if (!main.isEmpty()) {
        WaitForNoWindow(QStringLiteral("Lyrabellum"), 15000);
        WaitForDrawn(main);
    }
    return main;
}

inline QString Untitled()
{
    return QStringLiteral("Lyrabellum 4\\.0 - Untitled");
}

// Types text into the window that has the keyboard focus.
inline void TypeText(const QString& text)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

// Every window title on the display (for failure messages).
inline std::string Titles()
{
    QStringList titles;
    for (const QString& id : FindWindows(QStringLiteral(".+")))
        if (WindowMapped(id))
            titles << WindowTitle(id);
    return titles.join(QStringLiteral(" | ")).toStdString();
}

// Waits for one of Qt's file dialogs and accepts it with the full path typed as the file
// name. False when no dialog came.
inline bool FillFileDialog(const QString& path, const QString& titleRegex = QStringLiteral("Save As|Save|Open|Save File|Open File"))
{
    const QString dialog = WaitForDrawnWindow(titleRegex, 30000);
    if (dialog.isEmpty())
        return false;
    // The file name field has the focus: replace what it proposes.
    SendKeys(dialog, {QStringLiteral("ctrl+a")});
    TypeText(path);
    SendKeys(dialog, {QStringLiteral("Return")});
    // A busy machine may take long over the dialog's check of the folder: the time only bounds
    // the wait.
    if (WaitForNoWindow(titleRegex, 30000))
        return true;
    Screenshot(QStringLiteral("file-dialog-left-open"));
    return false;
}

// The songtool dump of a song file (empty when it cannot be read).
inline QString Dump(const QString& path)
{
    QProcess tool;
    tool.start(QStringLiteral(LB_BIN_DIR "/songtool"), {QStringLiteral("dump"), path});
    tool.waitForFinished(20000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

inline QString DumpClipboard(const QString& path)
{
    QProcess tool;
    tool.start(QStringLiteral(LB_BIN_DIR "/songtool"), {QStringLiteral("dump-clipboard"), path});
    tool.waitForFinished(20000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The lines of a dump that describe one cell: "cell track t" under "bar b", up to the next
// cell or bar.
inline QStringList CellLines(const QString& dump, int bar, int track)
{
    QStringList out;
    bool inBar = false;
    bool inCell = false;
    for (const QString& line : dump.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("bar "))) {
            inBar = line.startsWith(QStringLiteral("bar %1 ").arg(bar));
            inCell = false;
            continue;
        }
        if (line.trimmed().startsWith(QStringLiteral("cell track "))) {
            inCell = inBar && line.trimmed().startsWith(QStringLiteral("cell track %1 ").arg(track));
            if (inCell)
                out << line.trimmed();
            continue;
        }
        if (inCell && line.startsWith(QStringLiteral("      ")))
            out << line.trimmed();
    }
    return out;
}

// The number in "song ... bars N tracks M" of a dump.
inline int DumpCount(const QString& dump, const char* what)
{
    const QRegularExpression re(QStringLiteral("^song .* %1 (\\d+)").arg(QLatin1String(what)),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(dump);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Closes the main window through File > Exit.
inline void ExitProgram(const QString& window)
{
    SendKeys(window, {QStringLiteral("alt"), QStringLiteral("Down"), QStringLiteral("x")});
}

} // namespace e2ekeys
