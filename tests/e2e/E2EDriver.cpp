/*
 * Runs end-to-end tests against a copy of the built program kept in a temporary folder, acting on
 * its windows through the X display with xdotool, xprop and direct xcb queries. E2EProgram copies
 * the executable and its data folders there, starts numbered instances under the xcb platform and
 * can freeze one with SIGSTOP; the shared list of frozen pids is resumed by WaitUntil, which every
 * wait in the file goes through and which polls every kPollMs until its condition holds or its
 * timeout passes. Screen waits compare grabs of the primary screen pixel by pixel, and key and
 * text input first waits for the target window to be free of modal windows and then focuses it.
 * The file also builds test data: a song file of a given size and an upper-cased language file.
 */
#include "tests/e2e/E2EDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "model/SongFile.h"
#include "model/Timing.h"
#include "model/cPartition.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"

namespace {

QString BinDir()
{
    return QString::fromUtf8(LB_BIN_DIR) + QLatin1Char('/');
}

// Copies a file or a whole folder, hidden entries included, stopping at the first entry that fails
// and leaving what was copied so far.
bool CopyTree(const QString& from, const QString& to)
{
    const QFileInfo info(from);
    if (info.isDir()) {
        if (!QDir().mkpath(to))
            return false;
        const QDir dir(from);
        for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (!CopyTree(from + QLatin1Char('/') + entry, to + QLatin1Char('/') + entry))
                return false;
        return true;
    }
    // QFile::copy does not overwrite, so an existing file at the destination is removed first.
    QFile::remove(to);
    return QFile::copy(from, to);
}

// Runs xdotool and gives its standard output.
QString Xdotool(const QStringList& arguments, int timeoutMs = 5000)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    // A hung xdotool is killed and reaped; whatever it wrote before that is still returned, so
    // callers get empty or partial output instead of a blocked test.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Programs held by E2EProgram::Hold, let run again at the driver's next wait.
std::vector<qint64>& HeldPrograms()
{
    // Shared by every E2EProgram instance, since the resume happens in free functions that know no
    // program.
    static std::vector<qint64> held;
    return held;
}

void ReleaseHeldPrograms()
{
    // Each held pid gets SIGCONT once; clearing the list keeps a later wait from signalling it
    // again.
    for (qint64 pid : HeldPrograms())
        ::kill(pid_t(pid), SIGCONT);
    HeldPrograms().clear();
}

// This process's own connection to the display (the tests run on the xcb platform).
xcb_connection_t* XConnection()
{
    // Null without a QGuiApplication or off the xcb platform; every xcb helper's caller then gives
    // up.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // only_if_exists is 0, so the atom is created if the server does not know it yet; a failed
    // request gives XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

// A property of 32-bit items (atoms, window ids); empty when the window has none.
std::vector<uint32_t> Property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    std::vector<uint32_t> items;
    // The length is counted in 32-bit units, so at most 4096 items are read; the format check
    // skips properties of 8- or 16-bit items, and the byte length is divided by 4 to count items.
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr);
    if (r && r->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        items.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return items;
}

// The top-level windows from the bottom of the stack to its top: the window manager's list of
// the windows it manages, else the root window's children.
std::vector<xcb_window_t> StackingOrder(xcb_connection_t* c, xcb_window_t root)
{
    std::vector<xcb_window_t> stack = Property32(c, root, Atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    if (!stack.empty())
        return stack;
    // Without the window manager's list, the root's children are used; the X server gives them
    // bottom to top as well.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        stack.assign(children, children + xcb_query_tree_children_length(tree));
    }
    std::free(tree);
    return stack;
}

bool Viewable(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* r =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    // Viewable needs the window and all its ancestors mapped; a failed reply, as for a window that
    // is gone, counts as not viewable.
    const bool viewable = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(r);
    return viewable;
}

} // namespace

// ok_ ends true only when the executable and every folder present beside it copied; folders absent
// from the build folder are skipped.
E2EProgram::E2EProgram(const QString& executable) : executable_(executable)
{
    if (!dir_.isValid())
        return;
    const QString bin = BinDir();
    ok_ = QFile::copy(bin + executable_, Path(executable_));
    // Owner read, write and execute are set so the copy can be started from the temporary folder.
    QFile::setPermissions(Path(executable_),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
    for (const char* folder : {"lbl", "data", "lbp", "hlp", "fonts"})
        if (QFileInfo(bin + QLatin1String(folder)).isDir())
            ok_ = ok_ && CopyTree(bin + QLatin1String(folder), Path(QLatin1String(folder)));
    // A first start: no settings file, no folders the program makes itself.
    QFile::remove(Path(QStringLiteral("data/Lyra400.ini")));
    // Removing the settings file and tmp folder makes every E2EProgram start as a first run unless
    // the test writes files itself.
    QDir(Path(QStringLiteral("tmp"))).removeRecursively();
}

E2EProgram::~E2EProgram()
{
    // Every instance started is killed, frozen ones included; Kill waits up to five seconds for
    // each.
    for (size_t i = 0; i < processes_.size(); ++i)
        Kill(int(i));
}

QString E2EProgram::Dir() const
{
    return dir_.path() + QLatin1Char('/');
}

QString E2EProgram::Path(const QString& relative) const
{
    return Dir() + relative;
}

// Missing parent folders are made first; a failed open fails the test through ASSERT_TRUE, which
// returns from this function only, so callers go on.
void E2EProgram::PutFile(const QString& relative, const QByteArray& bytes) const
{
    QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
    QFile f(Path(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative.toStdString();
    f.write(bytes);
}

QByteArray E2EProgram::ReadFile(const QString& relative) const
{
    QFile f(Path(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void E2EProgram::RemoveFile(const QString& relative) const
{
    QFile::remove(Path(relative));
}

void E2EProgram::Start(const QStringList& arguments, const QString& folder)
{
    // A settings file the test wrote stands for a user who has run the program before: unless it
    // says otherwise, the first-run MIDI setup is behind them.
    const QString settings = Path(QStringLiteral("data/Lyra400.ini"));
    QByteArray ini = ReadFile(QStringLiteral("data/Lyra400.ini"));
    if (QFileInfo::exists(settings) && !ini.contains("PremMidiSetup=")) {
        // The header "[Config]\r\n" is ten bytes, so the key lands on the line right after it:
        // "[Config]\r\nX=1\r\n" becomes "[Config]\r\nPremMidiSetup=0\r\nX=1\r\n". A file without
        // that exact header, as one with bare line feeds, gets a new section appended.
        const int config = ini.indexOf("[Config]\r\n");
        if (config >= 0)
            ini.insert(config + 10, "PremMidiSetup=0\r\n");
        else
            ini.append("[Config]\r\nPremMidiSetup=0\r\n");
        PutFile(QStringLiteral("data/Lyra400.ini"), ini);
    }
    auto process = std::make_unique<QProcess>();
    // Merged channels let Output return standard output and standard error together, in the order
    // written.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setWorkingDirectory(folder.isEmpty() ? Dir() : folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is inherited; only the platform is forced, so the windows appear
    // on the X display the driver queries.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process->setProcessEnvironment(env);
    process->start(Path(executable_), arguments);
    process->waitForStarted(10000);
    // The process is kept whether or not it started, so instance numbers count Start calls: the
    // first call is instance 0, the second 1.
    processes_.push_back(std::move(process));
}

bool E2EProgram::Running(int instance) const
{
    return instance < int(processes_.size()) && processes_[size_t(instance)]->state() != QProcess::NotRunning;
}

bool E2EProgram::WaitForExit(int timeoutMs, int instance)
{
    // An instance never started, or already stopped, counts as having exited.
    if (instance >= int(processes_.size()))
        return true;
    QProcess& p = *processes_[size_t(instance)];
    if (p.state() == QProcess::NotRunning)
        return true;
    return p.waitForFinished(timeoutMs);
}

int E2EProgram::ExitCode(int instance) const
{
    // -1 for an instance never started; otherwise whatever QProcess reports, which for a crash or
    // a running process is not the program's own code.
    return instance < int(processes_.size()) ? processes_[size_t(instance)]->exitCode() : -1;
}

void E2EProgram::Hold(int instance)
{
    if (!Running(instance))
        return;
    const qint64 pid = processes_[size_t(instance)]->processId();
    // The pid is recorded only when SIGSTOP succeeded, so the next wait resumes exactly the
    // programs that were frozen.
    if (pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0)
        HeldPrograms().push_back(pid);
}

void E2EProgram::Kill(int instance)
{
    if (instance >= int(processes_.size()))
        return;
    QProcess& p = *processes_[size_t(instance)];
    // Dropping the pid from the held list before killing keeps a later release from sending
    // SIGCONT to that number.
    std::erase(HeldPrograms(), p.processId());
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
}

QString E2EProgram::Output(int instance) const
{
    if (instance >= int(processes_.size()))
        return QString();
    // readAll consumes what it reads, so each call gives only the output since the previous call.
    return QString::fromLocal8Bit(processes_[size_t(instance)]->readAll());
}

QString E2EProgram::Setting(const QString& section, const QString& key) const
{
    // Read from disk on each call, so the value is whatever the program last saved.
    const IniFile ini(Path(QStringLiteral("data/Lyra400.ini")));
    return ini.ReadString(section, key);
}

// --- the display ---

// How often a wait looks again at what it waits for; a screen is "at rest" when it is unchanged
// over one such step. Every wait is bounded by its own timeout, not by this step.
constexpr unsigned long kPollMs = 100;

QStringList FindWindows(const QString& titleRegex)
{
    // The pattern "." lists every window with a non-empty name; its title is then fetched with one
    // xdotool call per window.
    const QString out = Xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral(".")});
    QStringList ids = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Every named window; keep those whose whole title matches.
    const QRegularExpression re(QStringLiteral("^(?:") + titleRegex + QStringLiteral(")$"));
    QStringList matching;
    for (const QString& id : ids)
        if (re.match(WindowTitle(id)).hasMatch())
            matching << id;
    return matching;
}

// The first matching mapped window not listed in `except` wins; passing known ids finds a second
// window with the same title. Empty on timeout.
QString WaitForWindow(const QString& titleRegex, int timeoutMs, const QStringList& except)
{
    QString found;
    WaitUntil(
        [&] {
            for (const QString& id : FindWindows(titleRegex))
                if (!except.contains(id) && WindowMapped(id)) {
                    found = id;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

// True as soon as no matching window is mapped, including when none exists; unmapped matches do
// not count.
bool WaitForNoWindow(const QString& titleRegex, int timeoutMs)
{
    return WaitUntil(
        [&] {
            for (const QString& id : FindWindows(titleRegex))
                if (WindowMapped(id))
                    return false;
            return true;
        },
        timeoutMs);
}

QString WindowTitle(const QString& id)
{
    return Xdotool({QStringLiteral("getwindowname"), id}).trimmed();
}

QRect WindowGeometry(const QString& id)
{
    // The --shell output is KEY=value lines; keys not found stay 0, so an unknown id gives an
    // empty rectangle.
    const QString out = Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const int value = line.section(QLatin1Char('='), 1).toInt();
        if (key == QLatin1String("X")) x = value;
        if (key == QLatin1String("Y")) y = value;
        if (key == QLatin1String("WIDTH")) w = value;
        if (key == QLatin1String("HEIGHT")) h = value;
    }
    return QRect(x, y, w, h);
}

bool WindowMapped(const QString& id)
{
    // A window counts as mapped when xdotool lists it among the visible named windows.
    const QString visible = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                     QStringLiteral(".*")});
    return visible.split(QLatin1Char('\n'), Qt::SkipEmptyParts).contains(id);
}

QString FocusedWindow()
{
    return Xdotool({QStringLiteral("getwindowfocus")}).trimmed();
}

bool FocusWindow(const QString& id, int timeoutMs)
{
    // Under a window manager the focus may sit on the frame's client or be reported through
    // the active window; either names the window.
    auto focused = [&] { return FocusedWindow() == id || ActiveWindow() == id; };
    if (focused())
        return true;
    Xdotool({QStringLiteral("windowfocus"), id});
    // Asked once before waiting: a wait lets a held program run, and a focus the X server gave
    // at once needs nothing of the program.
    if (focused() || WaitUntil(focused, timeoutMs))
        return true;
    ADD_FAILURE() << "window " << id.toStdString() << " (" << WindowTitle(id).toStdString()
                  << ") did not take the keyboard focus; it is on " << FocusedWindow().toStdString();
    // The failure is non-fatal, so the test goes on and reports what follows as well.
    return false;
}

// Gives the id of the lowest blocking modal window in stacking order, or empty when nothing
// blocks, the id is not a decimal number or there is no X connection. With the stack main, A
// (modal), B (modal): main is blocked by A, A by B, and B by nothing.
QString BlockingModalWindow(const QString& id)
{
    xcb_connection_t* c = XConnection();
    bool valid = false;
    const xcb_window_t target = id.toUInt(&valid);
    if (!c || !valid)
        return QString();
    // The first screen's root, whose properties list the managed windows.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t modal = Atom(c, "_NET_WM_STATE_MODAL");
    auto isModal = [&](xcb_window_t w) {
        const std::vector<uint32_t> states = Property32(c, w, state, XCB_ATOM_ATOM);
        return std::find(states.begin(), states.end(), modal) != states.end();
    };
    // A modal window is blocked only by the modal windows opened after it, which lie above it;
    // any other window by every modal window (whatever raised it since).
    const std::vector<xcb_window_t> stack = StackingOrder(c, root);
    auto from = stack.begin();
    // A modal target missing from the stack leaves `from` at the end, so nothing is reported as
    // blocking it.
    if (isModal(target)) {
        from = std::find(stack.begin(), stack.end(), target);
        if (from != stack.end())
            ++from;
    }
    for (auto w = from; w != stack.end(); ++w)
        if (*w != target && Viewable(c, *w) && isModal(*w))
            return QString::number(*w);
    return QString();
}

bool WaitForUnblocked(const QString& id, int timeoutMs)
{
    // Checked once before WaitUntil, so programs held by Hold stay frozen when nothing blocks the
    // window.
    QString blocking = BlockingModalWindow(id);
    if (blocking.isEmpty())
        return true;
    if (WaitUntil(
            [&] {
                blocking = BlockingModalWindow(id);
                return blocking.isEmpty();
            },
            timeoutMs))
        return true;
    ADD_FAILURE() << "window " << id.toStdString() << " (" << WindowTitle(id).toStdString()
                  << ") is still blocked by the modal window " << blocking.toStdString() << " ("
                  << WindowTitle(blocking).toStdString() << ")";
    return false;
}

void SendKeys(const QString& id, const QStringList& keys)
{
    if (!WaitForUnblocked(id))
        return;
    FocusWindow(id);
    // The keys go out in runs, each in one xdotool call: the X server hands them to the program
    // in order. A run ends after an Alt chord (or Alt alone) that more keys follow: a mnemonic
    // clicks its button through a short animation (the click comes when it ends) or opens a menu,
    // Alt alone puts the menu bar in front, so the next key waits until the display has shown it
    // and come to rest.
    QStringList run;
    auto send = [&run] {
        if (run.isEmpty())
            return;
        Xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("--delay"),
                            QStringLiteral("20")} + run,
                5000 + 200 * int(run.size()));
        run.clear();
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        run << keys[i];
        const bool alt = keys[i].compare(QStringLiteral("alt"), Qt::CaseInsensitive) == 0
                         || keys[i].startsWith(QStringLiteral("alt+"), Qt::CaseInsensitive);
        // An Alt key at the end of the list needs no wait; the final send carries it with the rest
        // of its run.
        if (!alt || i + 1 == keys.size())
            continue;
        // Grabbed before sending, so the change measured is the one the Alt key caused. With
        // alt+f, Down, Return, alt+f goes alone, then the screen must change in at least 40 pixels
        // within three seconds, then Down and Return go together.
        const QImage before = GrabScreen();
        send();
        // More than a text cursor's blink.
        WaitForScreenChange(before, before.rect(), 40, 3000);
    }
    send();
}

void TypeInto(const QString& id, const QString& text)
{
    if (!WaitForUnblocked(id))
        return;
    FocusWindow(id);
    // The text goes in one call with a millisecond between characters, after the same unblocking
    // and focusing as keys.
    Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"), text});
}

void ClickAt(int x, int y, int button)
{
    // The X server hands the pointer's move and the click to the program in this order.
    Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y)});
    // Buttons use xdotool's numbering: 1 left, 2 middle, 3 right.
    Xdotool({QStringLiteral("click"), QString::number(button)});
}

void DoubleClickAt(int x, int y)
{
    Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y)});
    // One xdotool call, so that the two clicks come well within the double-click time.
    Xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
}

// The condition is tested at once, then every poll step, and once more after the deadline, so a
// condition that turns true right at the timeout still counts; a timeout of 0 tests it twice, 100
// ms apart.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // A held program can only bring what the test waits for once it runs.
    ReleaseHeldPrograms();
    QElapsedTimer timer;
    timer.start();
    do {
        if (condition())
            return true;
        QThread::msleep(kPollMs);
    } while (timer.elapsed() < timeoutMs);
    return condition();
}


QImage GrabScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window 0 grabs the whole screen; without a primary screen the image is null.
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

QString ArtefactDir()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // One folder per test, named Suite.Test under artefacts in the build folder, or "e2e" when no
    // test is running; made on demand.
    QString name = info ? QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name())
                        : QStringLiteral("e2e");
    const QString dir = BinDir() + QStringLiteral("artefacts/") + name + QLatin1Char('/');
    QDir().mkpath(dir);
    return dir;
}

QImage Screenshot(const QString& name)
{
    // The image is saved even when the screen did not come to rest within three seconds; it is
    // then the last grab that differed.
    const QImage image = WaitForStillScreen(QRect(), 3000);
    image.save(ArtefactDir() + name + QStringLiteral(".png"));
    return image;
}

QImage WaitForStillScreen(const QRect& area, int timeoutMs, bool* still)
{
    // At rest: unchanged for one poll step since it last changed.
    QImage last = GrabScreen();
    // An empty area means the whole screen.
    const QRect r = area.isEmpty() ? last.rect() : area;
    QElapsedTimer unchanged;
    unchanged.start();
    const bool rested = WaitUntil(
        [&] {
            QImage next = GrabScreen();
            if (ChangedPixels(last, next, r) != 0) {
                // The kept image is replaced only when it differs, so the result is the latest
                // distinct state and the timer measures time since the last change.
                last = std::move(next);
                unchanged.restart();
            }
            return unchanged.elapsed() >= qint64(kPollMs);
        },
        timeoutMs);
    if (still)
        *still = rested;
    return last;
}

QImage WaitForScreenChange(const QImage& before, const QRect& area, int pixels, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QImage now;
    if (!WaitUntil(
            [&] {
                now = GrabScreen();
                // Pixels are counted against the image passed in, not the previous grab, so slow
                // changes add up until they reach the count.
                return ChangedPixels(before, now, area) >= pixels;
            },
            timeoutMs))
        return QImage();
    // The rest wait gets at least a second: with a 3000 ms timeout and the change found at 2500
    // ms, it gets 1000 ms, not 500.
    const int left = int(qMax<qint64>(1000, timeoutMs - timer.elapsed()));
    return WaitForStillScreen(area, left);
}

// Three stages share one timeout: the window must be mapped, have a non-empty geometry, and its
// area must come to rest without being one flat colour.
bool WaitForDrawn(const QString& id, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    if (!WaitUntil([&] { return WindowMapped(id); }, timeoutMs))
        return false;
    const QRect area = WindowGeometry(id);
    if (area.isEmpty())
        return false;
    const int left = int(qMax<qint64>(200, timeoutMs - timer.elapsed()));
    return WaitUntil(
        [&] {
            bool still = false;
            // Each try gets the time still left, never under 200 ms, so a slow repaint can still
            // settle on a later try.
            const QImage screen = WaitForStillScreen(area, int(qMax<qint64>(200, timeoutMs - timer.elapsed())), &still);
            const QRect r = area.intersected(screen.rect());
            if (!still || r.isEmpty())
                return false;
            // Not one flat colour: the program has painted its widgets.
            const QRgb first = screen.pixel(r.topLeft());
            // Every third pixel in each direction is sampled, enough to see widgets against a flat
            // background.
            for (int y = r.top(); y <= r.bottom(); y += 3)
                for (int x = r.left(); x <= r.right(); x += 3)
                    if (screen.pixel(x, y) != first)
                        return true;
            return false;
        },
        left);
}

QStringList OpenMenus()
{
    QStringList menus;
    const QString visible = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                     QStringLiteral(".")});
    for (const QString& id : visible.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QProcess xprop;
        // Each visible window is asked for its EWMH window type; a window whose xprop hangs is
        // skipped rather than stalling the search.
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_TYPE")});
        if (!xprop.waitForFinished(5000)) {
            xprop.kill();
            xprop.waitForFinished();
            continue;
        }
        const QString type = QString::fromLocal8Bit(xprop.readAllStandardOutput());
        // Matches menu types such as the popup and dropdown menus, and combo box lists.
        if (type.contains(QStringLiteral("_MENU")) || type.contains(QStringLiteral("_COMBO")))
            menus << id;
    }
    return menus;
}

bool WaitForMenusClosed(int timeoutMs)
{
    return WaitUntil([] { return OpenMenus().isEmpty(); }, timeoutMs);
}

QString WaitForDrawnWindow(const QString& titleRegex, int timeoutMs, const QStringList& except)
{
    QElapsedTimer timer;
    timer.start();
    const QString id = WaitForWindow(titleRegex, timeoutMs, except);
    // Both steps share the timeout, with at least a second left for drawing even when finding the
    // window took it all.
    if (id.isEmpty() || !WaitForDrawn(id, int(qMax<qint64>(1000, timeoutMs - timer.elapsed()))))
        return QString();
    return id;
}

// Moves the file's modification time an hour back so a later write is seen as newer even within
// the same second, and returns the new time to pass as `after`. Invalid when the file is missing;
// when the time cannot be set it gives the unchanged time.
QDateTime AgeFile(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return QDateTime();
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(old, QFileDevice::FileModificationTime))
        return QFileInfo(path).lastModified();
    f.close();
    return QFileInfo(path).lastModified();
}

bool WaitForFileWritten(const QString& path, const QDateTime& after, int timeoutMs)
{
    return WaitUntil(
        [&] {
            const QFileInfo info(path);
            // With an invalid `after`, the file existing is enough.
            return info.exists() && (!after.isValid() || info.lastModified() > after);
        },
        timeoutMs);
}

QList<QPoint> FindBlackSquares(const QImage& image, const QRect& area, int size)
{
    QList<QPoint> found;
    // The area is shrunk by 1 at the top and left and by size+1 at the right and bottom, so every
    // pixel looked at around a candidate lies inside the image.
    const QRect r = area.intersected(image.rect().adjusted(1, 1, -(size + 1), -(size + 1)));
    // Black means all three colour channels zero; alpha is ignored.
    auto black = [&](int x, int y) { return (image.pixel(x, y) & 0x00FFFFFF) == 0; };
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            // A candidate is a top-left corner: black, with non-black pixels to its left and
            // above.
            if (!black(x, y) || black(x - 1, y) || black(x, y - 1))
                continue;
            bool square = true;
            for (int j = 0; j < size && square; ++j)
                for (int i = 0; i < size && square; ++i)
                    square = black(x + i, y + j);
            // The pixels past the middle of the right and bottom edges must not be black, so black
            // areas larger than the square are rejected: with size 10, (x+10, y+5) and (x+5, y+10)
            // are checked.
            if (square && !black(x + size, y + size / 2) && !black(x + size / 2, y + size))
                found << QPoint(x, y);
        }
    }
    return found;
}

QList<QPoint> FindCursorBoxes(const QImage& image, const QRect& area)
{
    return FindBlackSquares(image, area, 10);
}

// Builds the song in memory with every bar in 4/4 and four quarter beats per cell, then writes it
// as file bytes.
QByteArray MakeSongFile(int tracks, int bars)
{
    cPartition song;
    song.InitNewSong();
    song.Informations->Title = QStringLiteral("Test song");
    for (int t = 1; t < tracks; ++t)
        song.InsertTrackAfter(song.LastTrack());
    for (int b = 1; b < bars; ++b)
        song.InsertBarAfter(song.LastBar());
    for (cPiste* t = song.FirstTrack->Next; t; t = t->Next) {
        song.ResetTrack(t, false);
        t->Name = QStringLiteral("Guitar %1").arg(t->Number);
        t->Channel = song.FindFreeChannel(1);
        t->EffectsChannel = song.FindFreeChannelExcept(t->Channel, 1);
    }
    song.TrackAt(1)->Name = QStringLiteral("Guitar 1");
    song.TrackAt(1)->Colour = 0x000000C0;
    if (tracks >= 2)
        song.TrackAt(2)->Colour = 0x0000A000;
    if (tracks >= 3)
        song.TrackAt(3)->Colour = 0x00C00000;
    for (int b = 1; b <= song.BarCount; ++b) {
        cMesure& bar = *song.BarAt(b);
        bar.Numerator = 4;
        bar.Denominator = 4;
        bar.ComputeDuration();
        for (int t = 1; t <= song.TrackCount; ++t) {
            cMesurePiste& cell = *song.CellAt(b, t);
            // The cell's beats are removed first so it holds exactly the four built here.
            cell.DeleteAllBeats();
            cAccord* previous = nullptr;
            for (int k = 0; k < 4; ++k) {
                cAccord* beat = cell.InsertBeatAfter(previous);
                cell.ResetBeat(*beat, song.TrackAt(t)->StringCount);
                beat->Duration = DurQuarter;
                beat->Dotted = false;
                beat->Tuplet = 1;
                beat->ComputeTicks(false);
                beat->ApplyDurationToNotes();
                // Cells where bar plus track is even get notes, the rest rests: bar 1 track 1
                // plays, bar 1 track 2 rests, bar 2 track 2 plays.
                beat->Status = (b + t) % 2 == 0 ? BeatNormal : BeatRest;
                if (beat->Status == BeatNormal) {
                    cNote& n = *beat->Note(1);
                    n.Type = NoteNormal;
                    // The note on string 1 takes frets 1 to 4 over the bar's four beats.
                    n.Fret = uint8_t(k + 1);
                    n.Dynamic = 6;
                }
                previous = beat;
            }
            cell.CheckDuration();
        }
    }
    song.ResetCursor();
    return WriteSongFileBytes(song, 406, {});
}

// Upper-cases the text between the first and second double quote of each line of English.lbl,
// keeping the key and anything after the second quote: 1="Save %s" becomes 1="SAVE %s". Empty when
// the file cannot be read; the result is written back in CP1252.
QByteArray CapitalisedLanguageFile()
{
    QFile f(BinDir() + QStringLiteral("lbl/English.lbl"));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QString text = Cp1252::decode(f.readAll());
    QString out;
    out.reserve(text.size());
    bool inside = false;
    int quotesOnLine = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            inside = false;
            quotesOnLine = 0;
            out += c;
            continue;
        }
        if (c == QLatin1Char('"')) {
            ++quotesOnLine;
            // The second quote closes the text and later quotes never reopen it, since only the
            // first quote of a line sets inside.
            inside = quotesOnLine == 1;
            out += c;
            continue;
        }
        // Placeholders (%s, #1) keep their letter case.
        if (inside && !(out.endsWith(QLatin1Char('%')) || out.endsWith(QLatin1Char('#'))))
            out += c.toUpper();
        else
            out += c;
    }
    return Cp1252::encode(out);
}

int ChangedPixels(const QImage& a, const QImage& b, const QRect& area)
{
    // Only the overlap of the area and both images is compared, in full ARGB; an empty area always
    // gives 0.
    const QRect r = area.intersected(a.rect()).intersected(b.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++n;
    return n;
}

E2EWindowManager::E2EWindowManager()
{
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // openbox starts without session management; ready_ is set only when it announces itself
    // within 15 seconds.
    process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!process_.waitForStarted(10000))
        return;
    // The manager announces itself on the root window once it manages the display.
    ready_ = WaitUntil(
        [] {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            if (!xprop.waitForFinished(5000))
                return false;
            return QString::fromLocal8Bit(xprop.readAllStandardOutput()).contains(QStringLiteral("window id"));
        },
        15000);
}

E2EWindowManager::~E2EWindowManager()
{
    if (process_.state() != QProcess::NotRunning) {
        // terminate first lets the manager exit on its own; it is killed only after five seconds.
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
}

QString ActiveWindow()
{
    // The active window reported by xdotool, as the window manager sets it; decimal id, empty when
    // none.
    return Xdotool({QStringLiteral("getactivewindow")}).trimmed();
}

bool WaitForActiveWindow(const QString& id, int timeoutMs)
{
    return WaitUntil([&] { return ActiveWindow() == id; }, timeoutMs);
}

E2EOtherProgram::E2EOtherProgram(const QString& title, const QRect& geometry)
{
    // xmessage shows the title as its text too; geometry QRect(100, 50, 300, 200) becomes
    // "300x200+100+50".
    process_.start(QStringLiteral("xmessage"),
                   {QStringLiteral("-title"), title, QStringLiteral("-geometry"),
                    QStringLiteral("%1x%2+%3+%4").arg(geometry.width()).arg(geometry.height()).arg(geometry.x()).arg(geometry.y()),
                    title});
    if (process_.waitForStarted(10000))
        window_ = WaitForWindow(QRegularExpression::escape(title), 15000);
}

E2EOtherProgram::~E2EOtherProgram()
{
    if (process_.state() != QProcess::NotRunning) {
        // Killed outright, with no clean exit asked first.
        process_.kill();
        process_.waitForFinished();
    }
}
