#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

// Answers the modal dialogs a command opens, one scripted answer per dialog, the way a user
// would click them. A dialog without an answer left is recorded and cancelled so that a test
// never hangs on it.
class CModalAnswerer {
public:
    using Answer = std::function<void(QWidget*)>;

    CModalAnswerer() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    void Push(Answer answer) { m_answers.push_back(std::move(answer)); }
    int Unexpected() const { return m_nUnexpected; }
    bool AllUsed() const { return m_answers.empty(); }

private:
    void Poll() {
        QWidget* pModal = QApplication::activeModalWidget();
        if (!pModal || !pModal->isVisible() || pModal == m_pLast)
            return;
        m_pLast = pModal;
        if (m_answers.empty()) {
            ++m_nUnexpected;
            QMetaObject::invokeMethod(pModal, "reject");
            return;
        }
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        answer(pModal);
    }

    QTimer m_timer;
    std::deque<Answer> m_answers;
    QPointer<QWidget> m_pLast;
    int m_nUnexpected = 0;
};
