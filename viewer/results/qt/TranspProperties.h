#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QSlider;

// The "Opacity Level" dialog of a floating window: a slider that the dialog polls every
// 10 ms, passing each new value (at least 10 %) to the window at once.
class CTranspProperties : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMinimumOpacity = 10;

    explicit CTranspProperties(QWidget* pParent = nullptr);

    // Opacity in percent shown when the dialog opens; the command puts the window's here.
    int m_nOpacity = 60;
    // The set-opacity message to the window.
    std::function<void(int)> m_fnSetOpacity;

    QSlider* Slider() const { return m_pSlider; }
    QLabel* Text() const { return m_pText; }
    // One tick of the poll timer.
    void Poll();

protected:
    void showEvent(QShowEvent* pEvent) override;
    void done(int r) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void ShowValue(int nValue);

    QLabel* m_pText;
    QSlider* m_pSlider;
    QTimer m_timer;
    int m_nShown = -1;
};
