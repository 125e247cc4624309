#pragma once
// End-to-end test driver: a copy of the program directory (the program and its run-time
// files) in a temporary folder, the program started there as a user would, its windows found
// by title and driven with xdotool, and screenshots of the X display saved as artefacts under
// build/bin/artefacts/<test name>/.
//
// The tests run under an X server of their own (tests/e2e/run-under-xvfb) with the xcb
// platform, so that this process can take screenshots of the display.

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class E2EProgram {
public:
    // Copies the program (lyrabellum, or the older build lyrabellum403) and its run-time folders
    // (lbl, data without the settings file, lbp, hlp, fonts) into a new temporary folder.
    explicit E2EProgram(const QString& executable = QStringLiteral("lyrabellum"));
    // Kills the program if it still runs.
    ~E2EProgram();

    bool Valid() const { return ok_; }
    QString Dir() const;                       // with a trailing "/"
    QString Path(const QString& relative) const;
    void PutFile(const QString& relative, const QByteArray& bytes) const;
    QByteArray ReadFile(const QString& relative) const;
    void RemoveFile(const QString& relative) const;

    // Starts the program with these arguments (a second Start runs a second instance) in the
    // folder given (a user's shell in it), by default the program's own folder. A settings file
    // without "PremMidiSetup" gets PremMidiSetup=0 first: only a start without settings runs the
    // first-run MIDI setup.
    void Start(const QStringList& arguments = {}, const QString& folder = QString());
    bool Running(int instance = 0) const;
    // Waits for the instance to end; false on timeout.
    bool WaitForExit(int timeoutMs, int instance = 0);
    int ExitCode(int instance = 0) const;
    void Kill(int instance = 0);
    QString Output(int instance = 0) const;
    // Holds the instance as a busy machine may hold it, not running at all: what the test sends
    // meanwhile waits for it in the display's queues. The first wait of the driver (for a window,
    // a file, the end of a modal window...) lets it run again.
    void Hold(int instance = 0);

    // A value of the settings file (empty when missing).
    QString Setting(const QString& section, const QString& key) const;

private:
    QTemporaryDir dir_;
    QString executable_;
    bool ok_ = false;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

// --- the X display ---

// Ids of the windows whose title matches the regular expression (visible or not).
QStringList FindWindows(const QString& titleRegex);
// The first window matching within the time; empty on timeout. A window id in `except` is
// not taken.
QString WaitForWindow(const QString& titleRegex, int timeoutMs, const QStringList& except = {});
// True once no window matches any more (or after the time: false).
bool WaitForNoWindow(const QString& titleRegex, int timeoutMs);
QString WindowTitle(const QString& id);
QRect WindowGeometry(const QString& id);
bool WindowMapped(const QString& id);
// The window that has the keyboard focus (empty without one).
QString FocusedWindow();
// Gives the window the keyboard focus and waits until the X server reports it there; false
// (with a test failure that says so) when it never gets it.
bool FocusWindow(const QString& id, int timeoutMs = 10000);
// The program's modal window that blocks the keys and clicks meant for a window: mapped, marked
// modal, and stacked above it (a modal window blocks every window opened before it). Empty when
// none does.
QString BlockingModalWindow(const QString& id);
// Waits until no modal window blocks the window: a question or dialog that was answered has
// closed, in the program as on the display (the program lets go of a modal window before it
// unmaps it). False (with a test failure naming the modal window) on timeout.
bool WaitForUnblocked(const QString& id, int timeoutMs = 20000);
// Waits until no modal window blocks the window, gives it the keyboard focus, then types key
// names as xdotool knows them. Keys sent while a modal window still blocks their window are
// dropped by the program, even when the X server has already given that window the focus: a
// window focused while blocked hands its activation on to the modal window, and the program
// treats the keys that reach it as meant for that one. The keys follow each other at once: the
// X server hands them to the program in order (a menu opened by one key gets the next); after
// an Alt chord that more keys follow, the next waits until the display has shown what it did.
// A key meant for a window that opens only after an earlier key must wait for that window
// first (a separate call).
void SendKeys(const QString& id, const QStringList& keys);
// Waits until no modal window blocks the window, gives it the keyboard focus and types the text
// in one burst, so that a list's type-ahead (which starts over after a short pause between
// keys) takes it as one word.
void TypeInto(const QString& id, const QString& text);
void ClickAt(int x, int y, int button = 1);
// A double click of the left button.
void DoubleClickAt(int x, int y);
// Waits until the condition holds, polling; false on timeout.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

// The number of pixels of a rectangle that differ between two screenshots.
int ChangedPixels(const QImage& a, const QImage& b, const QRect& area);

// The whole display, and a copy saved as artefacts/<test>/<name>.png under build/bin once the
// display has stopped changing (see WaitForStillScreen; during playback it never does, and the
// copy is taken after a few seconds).
QImage GrabScreen();
QImage Screenshot(const QString& name);
QString ArtefactDir();

// --- waiting for what the program shows ---

// Waits until an area of the display (the whole display when empty) looks the same in two
// grabs in a row; the last grab (taken also on timeout, so that the caller can look at it).
// `still` tells whether it came to rest.
QImage WaitForStillScreen(const QRect& area = QRect(), int timeoutMs = 5000, bool* still = nullptr);
// Waits until at least `pixels` pixels of the area differ from `before` and the area has come
// to rest; the display then, or a null image on timeout.
QImage WaitForScreenChange(const QImage& before, const QRect& area, int pixels, int timeoutMs = 10000);
// Waits until the window is mapped and drawn: its area of the display is not one flat colour
// and has come to rest. False on timeout.
bool WaitForDrawn(const QString& id, int timeoutMs = 10000);
// The program's menus and drop-down lists open on the display (their window ids).
QStringList OpenMenus();
// Waits until no menu or drop-down list is open (a menu command has run); false on timeout.
bool WaitForMenusClosed(int timeoutMs = 10000);
// WaitForWindow, then WaitForDrawn: the window the test can look at and type into. Empty on
// timeout.
QString WaitForDrawnWindow(const QString& titleRegex, int timeoutMs, const QStringList& except = {});

// --- waiting for files ---

// Sets the file's modification time an hour back, so that the next write shows as a newer time
// at once (file times may count whole seconds only); the time set, or an invalid time when there
// is no such file.
QDateTime AgeFile(const QString& path);
// Waits until the file exists and, when `after` is valid, was modified after it. The program
// writes songs and exports through a temporary file renamed into place, so the file is whole
// once it shows. False on timeout.
bool WaitForFileWritten(const QString& path, const QDateTime& after, int timeoutMs);

// The top-left corner of every size x size black square with a lighter pixel right around it
// in an area of the image, in reading order.
QList<QPoint> FindBlackSquares(const QImage& image, const QRect& area, int size);

// The top-left corner of every 10 x 10 black square with a lighter pixel right around it (the
// overview grid's cursor box) in an area of the image.
QList<QPoint> FindCursorBoxes(const QImage& image, const QRect& area);

// A version 4.06 song file: `tracks` guitar tracks of `bars` 4/4 bars; bar b of track t holds
// a quarter note on string 1 when (b + t) is even, else stays empty.
QByteArray MakeSongFile(int tracks, int bars);

// The English language file of the program with every text in capital letters (a second,
// different language for the tests).
QByteArray CapitalisedLanguageFile();

// --- a window manager ---

// Openbox on the test's display for the life of the object, for the paths that need window
// activation as a desktop gives it (a click on a window activates it, and the program learns
// when it is left for another program). Ready() once it manages the display.
class E2EWindowManager {
public:
    E2EWindowManager();
    ~E2EWindowManager();
    bool Ready() const { return ready_; }

private:
    QProcess process_;
    bool ready_ = false;
};

// The active window as the window manager reports it (empty without one).
QString ActiveWindow();
// Waits until the window is the active one; false on timeout.
bool WaitForActiveWindow(const QString& id, int timeoutMs);

// Another program's window (xmessage) with this title at this place, open for the life of the
// object.
class E2EOtherProgram {
public:
    E2EOtherProgram(const QString& title, const QRect& geometry);
    ~E2EOtherProgram();
    QString Window() const { return window_; }   // empty when it did not appear

private:
    QProcess process_;
    QString window_;
};
