/*
 * A start-up picture window shaped by its image's mask, centred on the primary screen, which
 * swallows mouse clicks and deletes itself when its single-shot timer fires or Hide is called.
 * LoadBitmap must succeed before Show, which refuses to show an empty picture. m_bGrabbed records
 * the mouse grab so that Hide and the destructor release it once.
 */
#include "SplashWnd.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>

COXSplashWnd::COXSplashWnd(QWidget* pParent)
    : QWidget(pParent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashWnd"));
    // Lets close() in Hide delete the window.
    setAttribute(Qt::WA_DeleteOnClose);
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    connect(m_pTimer, &QTimer::timeout, this, &COXSplashWnd::Hide);
}

COXSplashWnd::~COXSplashWnd() {
    if (m_bGrabbed)
        releaseMouse();
}

bool COXSplashWnd::LoadBitmap(const QString& strPath) {
    QImage img(strPath);
    if (img.isNull())
        return false;
    // RGB32 drops any alpha, so the mask comes only from exact colour matches with the top-left
    // pixel.
    img = img.convertToFormat(QImage::Format_RGB32);
    m_pixmap = QPixmap::fromImage(img);
    // The top-left pixel's colour, exactly, is where the window is not.
    const QColor transparent = QColor::fromRgb(img.pixel(0, 0));
    m_pixmap.setMask(m_pixmap.createMaskFromColor(transparent, Qt::MaskInColor));
    setFixedSize(m_pixmap.size());
    // The window mask gives the window the picture's outline; pixels outside it are not part of
    // the window.
    setMask(m_pixmap.mask());
    return true;
}

bool COXSplashWnd::Show(int nTimeoutMs) {
    if (m_pixmap.isNull())
        return false;
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    setCursor(Qt::ArrowCursor);
    show();
    raise();
    // With the mouse grabbed, every press reaches mousePressEvent, which ignores it.
    grabMouse(Qt::ArrowCursor);
    m_bGrabbed = true;
    m_pTimer->start(nTimeoutMs);
    return true;
}

void COXSplashWnd::Hide() {
    hide();
    m_pTimer->stop();
    // Releases the grab before close() deletes the window; the destructor repeats this only if the
    // grab is still held.
    if (m_bGrabbed) {
        releaseMouse();
        m_bGrabbed = false;
    }
    close(); // deletes the window
}

void COXSplashWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_pixmap);
}

void COXSplashWnd::mousePressEvent(QMouseEvent*) {
    // Clicks are swallowed while the picture is up.
}
