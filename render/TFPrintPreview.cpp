/*
 * Shows the printout one page at a time as an image in a scroll area, with page, zoom, print and
 * preferences buttons, a context menu, hand dragging and held-key scrolling. The page's pixel size
 * comes from the printer's paper in millimetres; the zoom in PrintSettings scales it into page_,
 * which Pages.Render fills and the Image label shows, with two black shadow frames, centred on the
 * sheet widget. FormActivate runs once, on the first show, to set the page, the zoom and the first
 * picture; later changes of zoom, paper or preferences go through SetPreviewImageSize and
 * RenderPreviewPage again. Config->PrintPreviewOpen stays true while the dialog exists, and the
 * window's placement is saved when it closes.
 */
#include "render/TFPrintPreview.h"

#include "model/Services.h"
#include "render/Printer.h"
#include "render/PrintLayout.h"
#include "render/TFPrintDialog.h"
#include "settings/LanguageFile.h"
#include "settings/LayoutSettings.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Width of the page's shadow on its right and bottom.
constexpr int kShadow = 4;
// Interval of the key scrolling while a key is held.
constexpr int kKeyScrollMs = 10;

// A wait cursor for the lifetime of the object; override cursors stack in Qt, so each construction
// is paired with exactly one restore, and copying is forbidden to keep that pairing.
class HourGlass {
public:
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};

QPushButton* Button(const QString& text, QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // With autoDefault off, pressing Return does not click whichever toolbar button has the focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFApercuAvImp::TFApercuAvImp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFApercuAvImp"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(620, 460);

    auto* top = new QWidget(this);
    BT_Print = Button(QStringLiteral("&Print"), top, QStringLiteral("BT_Print"));
    BT_PagePrec = Button(QStringLiteral("<"), top, QStringLiteral("BT_PagePrec"));
    Lib_Page = new QLabel(QStringLiteral("1"), top);
    Lib_Page->setAlignment(Qt::AlignCenter);
    Lib_Page->setMinimumWidth(Lib_Page->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    BT_Page_Suiv = Button(QStringLiteral(">"), top, QStringLiteral("BT_Page_Suiv"));
    BT_ZoomIn = Button(QStringLiteral("+"), top, QStringLiteral("BT_ZoomIn"));
    BT_ZoomOut = Button(QStringLiteral("-"), top, QStringLiteral("BT_ZoomOut"));
    BT_PageWidth = Button(QStringLiteral("<->"), top, QStringLiteral("BT_PageWidth"));
    BT_FullScreen = Button(QStringLiteral("[ ]"), top, QStringLiteral("BT_FullScreen"));
    BT_Aide = Button(QStringLiteral("?"), top, QStringLiteral("BT_Aide"));
    BT_Setup = Button(QStringLiteral("P&ref."), top, QStringLiteral("BT_Setup"));
    BT_OK = Button(QStringLiteral("&Close"), top, QStringLiteral("BT_OK"));
    BT_ZoomIn->setToolTip(QStringLiteral("Zoom In"));
    BT_ZoomOut->setToolTip(QStringLiteral("Zoom Out"));
    BT_PageWidth->setToolTip(QStringLiteral("Page width"));
    BT_FullScreen->setToolTip(QStringLiteral("Full page"));
    for (QPushButton* b : {BT_PagePrec, BT_Page_Suiv, BT_ZoomIn, BT_ZoomOut, BT_PageWidth,
                           BT_FullScreen, BT_Aide})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("<->")) + 16);

    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(BT_Print);
    row->addSpacing(8);
    row->addWidget(BT_PagePrec);
    row->addWidget(Lib_Page);
    row->addWidget(BT_Page_Suiv);
    row->addSpacing(8);
    row->addWidget(BT_ZoomIn);
    row->addWidget(BT_ZoomOut);
    row->addWidget(BT_PageWidth);
    row->addWidget(BT_FullScreen);
    row->addStretch(1);
    row->addWidget(BT_Aide);
    row->addWidget(BT_Setup);
    row->addWidget(BT_OK);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The sheet keeps the size CenterPreviewImage gives it, and the scroll bars appear when it is
    // larger than the viewport.
    ScrollBox1->setWidgetResizable(false);
    // The scroll area never takes the focus, so the page and Home/End keys reach the dialog's own
    // key handler.
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    ScrollBox1->setBackgroundRole(QPalette::Button);
    ScrollBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    sheet_ = new QWidget;
    sheet_->setBackgroundRole(QPalette::Button);
    Image = new QLabel(sheet_);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setCursor(Qt::OpenHandCursor);
    // The Image filter drives the hand dragging, and the viewport filter re-centres the page when
    // the viewport is resized.
    Image->installEventFilter(this);
    BordD = new QFrame(sheet_);
    BordB = new QFrame(sheet_);
    for (QFrame* f : {BordD, BordB}) {
        f->setAutoFillBackground(true);
        QPalette pal = f->palette();
        pal.setColor(QPalette::Window, Qt::black);
        f->setPalette(pal);
        // Out of sight until the page has a size.
        f->move(-200, 0);
        f->hide();
    }
    ScrollBox1->setWidget(sheet_);
    ScrollBox1->viewport()->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("Zoom In"), this, &TFApercuAvImp::BT_ZoomInClick);
    PopupMenu1->addAction(QStringLiteral("Zoom Out"), this, &TFApercuAvImp::BT_ZoomOutClick);
    PopupMenu1->addAction(QStringLiteral("Page width"), this, &TFApercuAvImp::BT_PageWidthClick);
    PopupMenu1->addAction(QStringLiteral("Full page"), this, &TFApercuAvImp::BT_FullScreenClick);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Next page"), this, &TFApercuAvImp::BT_Page_SuivClick);
    PopupMenu1->addAction(QStringLiteral("Previous page"), this, &TFApercuAvImp::BT_PagePrecClick);
    // The menu opens at the clicked point, mapped from the scroll area's coordinates to the
    // screen.
    connect(ScrollBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ScrollBox1->mapToGlobal(at)); });

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(top);
    main->addWidget(ScrollBox1, 1);

    connect(BT_Print, &QPushButton::clicked, this, &TFApercuAvImp::BT_PrintClick);
    connect(BT_PagePrec, &QPushButton::clicked, this, &TFApercuAvImp::BT_PagePrecClick);
    connect(BT_Page_Suiv, &QPushButton::clicked, this, &TFApercuAvImp::BT_Page_SuivClick);
    connect(BT_ZoomIn, &QPushButton::clicked, this, &TFApercuAvImp::BT_ZoomInClick);
    connect(BT_ZoomOut, &QPushButton::clicked, this, &TFApercuAvImp::BT_ZoomOutClick);
    connect(BT_PageWidth, &QPushButton::clicked, this, &TFApercuAvImp::BT_PageWidthClick);
    connect(BT_FullScreen, &QPushButton::clicked, this, &TFApercuAvImp::BT_FullScreenClick);
    connect(BT_Aide, &QPushButton::clicked, this, &TFApercuAvImp::BT_AideClick);
    connect(BT_Setup, &QPushButton::clicked, this, &TFApercuAvImp::BT_SetupClick);
    connect(BT_OK, &QPushButton::clicked, this, &TFApercuAvImp::accept);

    keyTimer_.setInterval(kKeyScrollMs);
    connect(&keyTimer_, &QTimer::timeout, this, &TFApercuAvImp::KeyScrollTick);

    if (Config)
        Config->PrintPreviewOpen = true;
    ApplyLanguage();

    PreviewWindowPlacement placement;
    // The size is set before maximising, so un-maximising the window returns to the saved size.
    if (LoadPreviewWindowPosition(placement)) {
        move(placement.Left, placement.Top);
        resize(placement.Width, placement.Height);
        if (placement.Maximised)
            setWindowState(windowState() | Qt::WindowMaximized);
    }
}

TFApercuAvImp::~TFApercuAvImp()
{
    if (Config)
        Config->PrintPreviewOpen = false;
}

void TFApercuAvImp::ApplyLanguage()
{
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    if (!dlg.found())
        return;
    BT_Aide->setToolTip(dlg.text(5));
    BT_OK->setText(dlg.text(7));
    const LanguageSection prw(QStringLiteral("DLG_PRW_000"));
    if (prw.found()) {
        setWindowTitle(prw.text(1));
        BT_Print->setText(prw.text(2));
        BT_Setup->setText(prw.text(3));
    }
    QString used;
    BT_OK->setText(AddAutoShortcut(BT_OK->text(), used));
    BT_Print->setText(AddAutoShortcut(BT_Print->text(), used));
    BT_Setup->setText(AddAutoShortcut(BT_Setup->text(), used));
}

void TFApercuAvImp::ReadPageSize()
{
    pageMm_ = PrinterPageMm(PrinterInUse());
    const QSize size = PreviewPageSizePx(pageMm_);
    PageWidthPx = size.width();
    PageHeightPx = size.height();
}

void TFApercuAvImp::FormActivate()
{
    // Activating the layout first gives the viewport its final size, which the opening zoom below
    // depends on.
    if (layout())
        layout()->activate();
    KeyScrolling = 0;
    ReadPageSize();
    Pages.LastPage = 0;
    Pages.CurrentPage = 1;
    ShowPageNumber();
    TZoneImpression& p = PrintSettings;
    // The fit to the viewport is computed only while PreviewFitPending is set, and the flag is
    // cleared after the image is sized; otherwise the stored zoom is kept, brought into range.
    if (p.PreviewFitPending)
        p.Zoom = PreviewOpeningZoom(ScrollBox1->viewport()->width(), PageWidthPx);
    p.Zoom = PreviewClampZoom(p.Zoom);
    SetPreviewImageSize(true);
    p.PreviewFitPending = false;
    RenderPreviewPage();
}

void TFApercuAvImp::SetPreviewImageSize(bool withPicture)
{
    const QSize size = PreviewImageSize(QSize(PageWidthPx, PageHeightPx), PrintSettings.Zoom);
    Image->resize(size);
    // page_ is rebuilt blank white when asked for or when the size has changed; otherwise it keeps
    // its pixels.
    if (withPicture || page_.size() != size) {
        page_ = QImage(size, QImage::Format_RGB32);
        page_.fill(Qt::white);
    }
    // Each shadow runs the length of its side of the page and is 4 pixels thick.
    BordD->resize(kShadow, size.height());
    BordB->resize(size.width(), kShadow);
    CenterPreviewImage();
}

void TFApercuAvImp::CenterPreviewImage()
{
    const int cw = ScrollBox1->viewport()->width();
    const int ch = ScrollBox1->viewport()->height();
    const int iw = Image->width();
    const int ih = Image->height();
    // The sheet is at least the viewport's size and the page plus 14 pixels (a 10-pixel margin and
    // room for the shadow); a page narrower than the viewport is centred, else it sits 10 pixels
    // in: viewport 600 and page 400 give left 100.
    sheet_->resize(std::max(cw, iw + 14), std::max(ch, ih + 14));
    const int left = iw < cw ? int(std::nearbyint((cw - iw) / 2.0)) : 10;
    const int top = ih < ch ? int(std::nearbyint((ch - ih) / 2.0)) : 10;
    Image->move(left, top);
    // The shadows start 2 pixels in from the page's corners, along its right and bottom edges.
    BordD->move(left + iw, top + 2);
    BordB->move(left + 2, top + ih);
    BordD->show();
    BordB->show();
}

void TFApercuAvImp::RenderPreviewPage()
{
    PrintOutputMode = 2;
    Pages.Render(page_, pageMm_);
    // The label shows a pixmap made from page_, so the label must be updated after every render of
    // page_.
    Image->setPixmap(QPixmap::fromImage(page_));
    ShowPageNumber();
}

void TFApercuAvImp::ShowPageNumber()
{
    Lib_Page->setText(QString::number(Pages.CurrentPage));
}

void TFApercuAvImp::ResetScroll()
{
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
}

void TFApercuAvImp::BT_Page_SuivClick()
{
    // At the last page Next fails and nothing changes; Previous likewise at the first.
    if (!Pages.Next())
        return;
    ShowPageNumber();
    RenderPreviewPage();
    // A new page is shown from its top-left corner.
    ResetScroll();
}

void TFApercuAvImp::BT_PagePrecClick()
{
    if (!Pages.Previous())
        return;
    ShowPageNumber();
    RenderPreviewPage();
    ResetScroll();
}

void TFApercuAvImp::ApplyZoom(double zoom)
{
    // The wait cursor stays up for the resize and the render, and is restored when ApplyZoom
    // returns.
    HourGlass busy;
    PrintSettings.Zoom = PreviewClampZoom(zoom);
    SetPreviewImageSize(true);
    RenderPreviewPage();
}

void TFApercuAvImp::BT_ZoomInClick()
{
    // At the limits the buttons do nothing; ApplyZoom would clamp the value anyway.
    if (PrintSettings.Zoom >= PreviewZoomMax)
        return;
    ApplyZoom(PreviewZoomIn(PrintSettings.Zoom));
}

void TFApercuAvImp::BT_ZoomOutClick()
{
    if (PrintSettings.Zoom <= PreviewZoomMin)
        return;
    ApplyZoom(PreviewZoomOut(PrintSettings.Zoom));
}

void TFApercuAvImp::BT_PageWidthClick()
{
    ApplyZoom(PreviewPageWidthZoom(ScrollBox1->viewport()->width(), PageWidthPx));
}

void TFApercuAvImp::BT_FullScreenClick()
{
    ApplyZoom(PreviewFullPageZoom(ScrollBox1->viewport()->width(), ScrollBox1->viewport()->height(),
                                  PageWidthPx, PageHeightPx));
}

void TFApercuAvImp::BT_PrintClick()
{
    TZoneImpression& p = PrintSettings;
    // The zoom is saved because printing can change it; it is put back, and IsPreview is set to 1
    // again, whether the dialog was accepted or not.
    const double zoom = p.Zoom;
    PrintPageRange range;
    if (RunPrintDialog(this, range)) {
        MainWindow().ProcessPendingMessages();
        p.IsPreview = 0;
        // IsPreview is 0 only while the printout itself is made.
        PrintOnPrinterInUse(this, range.From, range.To);
        // The set-up may have changed the paper: the preview follows it.
        ReadPageSize();
        Pages.LastPage = 0;
        p.Zoom = zoom;
        p.IsPreview = 1;
        SetPreviewImageSize(true);
        RenderPreviewPage();
    }
    p.Zoom = zoom;
    p.IsPreview = 1;
}

void TFApercuAvImp::BT_SetupClick()
{
    // If the preferences are already open, the button closes the preview instead of opening them a
    // second time.
    if (Config && Config->PreferencesOpen) {
        BT_OK->click();
        return;
    }
    if (MainWindow().OpenPreferencesPrintTab()) {
        MainWindow().ProcessPendingMessages();
        // After the preferences are accepted, the page is rendered again with the new settings.
        Pages.LastPage = 0;
        RenderPreviewPage();
    }
}

void TFApercuAvImp::BT_AideClick()
{
    MainWindow().ShowHelpTopic(HelpContext);
}

void TFApercuAvImp::done(int result)
{
    StopKeyScrolling();
    const bool maximised = isMaximized();
    // When maximised, the normal geometry and its corner are saved, so the next opening restores
    // the un-maximised size; otherwise pos() gives the frame's corner and geometry() the client
    // size.
    const QRect normal = maximised ? normalGeometry() : geometry();
    PreviewWindowPlacement placement{pos().x(), pos().y(), normal.width(), normal.height(), maximised};
    if (maximised) {
        placement.Left = normal.x();
        placement.Top = normal.y();
    }
    SavePreviewWindowPosition(placement);
    QDialog::done(result);
}

void TFApercuAvImp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // activated_ makes FormActivate run only on the first show, not each time the dialog is shown
    // again.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TFApercuAvImp::hideEvent(QHideEvent* event)
{
    // Hiding the dialog stops any key scrolling, so the timer does not run while it is out of
    // sight.
    StopKeyScrolling();
    QDialog::hideEvent(event);
}

QScrollBar* TFApercuAvImp::KeyScrollBar() const
{
    return keyVertical_ ? ScrollBox1->verticalScrollBar() : ScrollBox1->horizontalScrollBar();
}

// Each 10 ms tick moves the chosen scroll bar by the step, 2 pixels each way: a key held for one
// second scrolls about 200 pixels.
void TFApercuAvImp::KeyScrollTick()
{
    if (!KeyScrolling) {
        keyTimer_.stop();
        return;
    }
    QScrollBar* bar = KeyScrollBar();
    bar->setValue(bar->value() + KeyScrollStep);
}

void TFApercuAvImp::StopKeyScrolling()
{
    KeyScrolling = 0;
    keyTimer_.stop();
}

void TFApercuAvImp::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    bool vertical = true;
    switch (event->key()) {
    case Qt::Key_PageUp:
        step = -2;
        break;
    case Qt::Key_PageDown:
        step = 2;
        break;
    case Qt::Key_Home:
        step = -2;
        vertical = false;
        break;
    case Qt::Key_End:
        step = 2;
        vertical = false;
        break;
    default:
        QDialog::keyPressEvent(event);
        return;
    }
    // The first press scrolls at once and starts the timer; its auto-repeats are ignored so the
    // timer is not restarted, while a press of another key switches the direction.
    if (!event->isAutoRepeat() || !KeyScrolling) {
        KeyScrollStep = step;
        keyVertical_ = vertical;
        KeyScrolling = 1;
        KeyScrollTick();
        keyTimer_.start();
    }
    event->accept();
}

void TFApercuAvImp::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Auto-repeat releases are ignored, so only the real release of a held key stops the
    // scrolling.
    if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home
         || key == Qt::Key_End)
        && !event->isAutoRepeat()) {
        StopKeyScrolling();
        event->accept();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

bool TFApercuAvImp::eventFilter(QObject* watched, QEvent* event)
{
    // The resize still reaches the viewport (false), after the page has been re-centred.
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize) {
        CenterPreviewImage();
        return false;
    }
    if (watched != Image)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton)
            return false;
        // The press point is kept in the image's own coordinates; as the image scrolls under the
        // mouse the point returns there, so each move scrolls by the distance from it and the page
        // follows the hand.
        DragX = int(m->position().x());
        DragY = int(m->position().y());
        Image->setCursor(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (!(m->buttons() & Qt::LeftButton))
            return false;
        QScrollBar* h = ScrollBox1->horizontalScrollBar();
        QScrollBar* v = ScrollBox1->verticalScrollBar();
        h->setValue(h->value() + DragX - int(m->position().x()));
        v->setValue(v->value() + DragY - int(m->position().y()));
        return true;
    }
    // The release only restores the open hand and is passed on.
    case QEvent::MouseButtonRelease:
        Image->setCursor(Qt::OpenHandCursor);
        return false;
    default:
        return false;
    }
}
