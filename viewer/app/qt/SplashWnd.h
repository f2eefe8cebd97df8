#pragma once

#include <QPixmap>
#include <QWidget>

class QTimer;

// The start-up picture: a borderless top-most window of the picture's shape (its top-left
// pixel's colour is transparent), centred on the screen, that closes itself after a while.
class COXSplashWnd : public QWidget {
    Q_OBJECT

public:
    explicit COXSplashWnd(QWidget* pParent = nullptr);
    ~COXSplashWnd() override;

    // Loads a picture (resource or file); false when it cannot be read.
    bool LoadBitmap(const QString& strPath);
    // Shows the window and starts its timer; the window hides and destroys itself when the
    // timer fires.
    bool Show(int nTimeoutMs = 5000);
    void Hide();

    const QPixmap& Picture() const { return m_pixmap; }
    QTimer* Timer() const { return m_pTimer; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    QPixmap m_pixmap;
    QTimer* m_pTimer = nullptr;
    bool m_bGrabbed = false;
};
