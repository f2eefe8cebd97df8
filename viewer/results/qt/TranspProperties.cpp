/*
 * Shows an always-on-top dialog with a 0–100 slider whose value a 10 ms timer reads while the
 * dialog is open. Each changed value goes to the label and into m_nOpacity, and is passed through
 * m_fnSetOpacity, raised to at least kMinimumOpacity. Closing only stops the timer, so the last
 * value sent stays on the window.
 */
#include "TranspProperties.h"

#include <QCursor>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

CTranspProperties::CTranspProperties(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TranspProperties"));
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    m_pText = new QLabel(this);
    m_pSlider = new QSlider(Qt::Horizontal, this);
    // The slider can reach 0 but the callback never gets less than kMinimumOpacity: at 4 the label
    // reads "Opacity Level 4%" while 10 is sent.
    m_pSlider->setRange(0, 100);
    m_pSlider->setTickPosition(QSlider::NoTicks);
    // Room under the slider for the ramp.
    auto* ramp = new QWidget(this);
    ramp->setFixedHeight(26);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::reject); // "Ok" is the cancel button
    layout->addWidget(m_pText);
    layout->addWidget(m_pSlider);
    layout->addWidget(ramp);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    setFixedSize(160, 130);
    // The value is polled instead of taken from slider signals; the timer runs only from showEvent
    // until done.
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &CTranspProperties::Poll);
}

void CTranspProperties::ShowValue(int nValue) {
    m_nShown = nValue;
    m_pText->setText(QStringLiteral("Opacity Level %1%").arg(nValue));
}

void CTranspProperties::showEvent(QShowEvent* pEvent) {
    // The dialog opens at the cursor. Slider and label take m_nOpacity before the timer starts, so
    // the first Poll sees no change and sends nothing.
    move(QCursor::pos());
    m_pSlider->setValue(m_nOpacity);
    ShowValue(m_nOpacity);
    m_timer.start();
    QDialog::showEvent(pEvent);
}

void CTranspProperties::Poll() {
    const int v = m_pSlider->value();
    // Unchanged values send nothing, so the callback fires once per change and not on every tick.
    if (v == m_nShown)
        return;
    ShowValue(v);
    m_nOpacity = v;
    if (m_fnSetOpacity)
        m_fnSetOpacity(std::max(v, kMinimumOpacity));
}

void CTranspProperties::done(int r) {
    // The opacity already set stays.
    m_timer.stop();
    QDialog::done(r);
}

void CTranspProperties::paintEvent(QPaintEvent* pEvent) {
    QDialog::paintEvent(pEvent);
    // A wedge under the slider, tallest at the right: more opaque that way.
    const QRect s = m_pSlider->geometry();
    // The wedge is inset 17 px from each end of the slider and runs from 5 to 21 px below it; a
    // slider too narrow for that gives no positive width, and nothing is drawn.
    const QRect rc(QPoint(s.left() + 17, s.bottom() + 5), QPoint(s.right() - 17, s.bottom() + 21));
    if (rc.width() <= 0)
        return;
    // Raised edges along the diagonal, the top and the right side.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(rc.topLeft(), rc.topRight());
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(rc.topLeft(), rc.bottomRight());
    p.drawLine(rc.topRight(), rc.bottomRight());
}
