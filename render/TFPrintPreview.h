#pragma once
// The print preview window (TFApercuAvImp): one printed page at a time on an image inside a
// scroll box, with page navigation, four zoom commands, printing, and a way into the printing
// settings. The page is drawn by the print layout itself (render/PrintPreview.h), so page
// breaks and page numbers are those of the print. The window keeps its position in the
// settings file.

#include "render/PrintPreview.h"

#include <QDialog>
#include <QImage>
#include <QSizeF>
#include <QTimer>

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QWidget;

class TFApercuAvImp : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 42;

    explicit TFApercuAvImp(QWidget* parent = nullptr);
    ~TFApercuAvImp() override;

    QPushButton* BT_Print = nullptr;
    QPushButton* BT_PagePrec = nullptr;
    QPushButton* BT_Page_Suiv = nullptr;
    QLabel* Lib_Page = nullptr;
    QPushButton* BT_ZoomIn = nullptr;
    QPushButton* BT_ZoomOut = nullptr;
    QPushButton* BT_PageWidth = nullptr;
    QPushButton* BT_FullScreen = nullptr;
    QPushButton* BT_Aide = nullptr;
    QPushButton* BT_Setup = nullptr;
    QPushButton* BT_OK = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image = nullptr;
    QFrame* BordD = nullptr;
    QFrame* BordB = nullptr;
    QMenu* PopupMenu1 = nullptr;

    int PageWidthPx = 0;        // page image size at zoom 1
    int PageHeightPx = 0;
    PreviewPager Pages;         // current and last page
    int DragX = 0;
    int DragY = 0;
    int KeyScrolling = 0;       // a scrolling key is held
    int KeyScrollStep = 0;

    void ApplyLanguage();
    // What the window does when it is first shown: page size from the printer, page 1, the
    // fitted zoom of the first preview, the first page drawn.
    void FormActivate();
    void SetPreviewImageSize(bool withPicture);
    void CenterPreviewImage();
    void RenderPreviewPage();
    // One step of the key scrolling while a key is held (run by a timer).
    void KeyScrollTick();

    // The page image as drawn and the page size used for the layout (mm).
    const QImage& PageImage() const { return page_; }
    QSizeF PageMm() const { return pageMm_; }

public slots:
    void BT_Page_SuivClick();
    void BT_PagePrecClick();
    void BT_ZoomInClick();
    void BT_ZoomOutClick();
    void BT_PageWidthClick();
    void BT_FullScreenClick();
    void BT_PrintClick();
    void BT_SetupClick();
    void BT_AideClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadPageSize();
    void ShowPageNumber();
    void ResetScroll();
    void StopKeyScrolling();
    // Runs a zoom change with the hourglass: new size, new drawing.
    void ApplyZoom(double zoom);
    QScrollBar* KeyScrollBar() const;

    QWidget* sheet_ = nullptr;   // what the scroll box scrolls: the image and its shadow
    QImage page_;
    QSizeF pageMm_;
    QTimer keyTimer_;
    bool keyVertical_ = true;
    bool activated_ = false;
};
