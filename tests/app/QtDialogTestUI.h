#pragma once

#include "DocEnvironment.h"
#include "QtUserInterface.h"
#include "ScriptedUI.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// The viewer's real dialogs with a scripted user for everything else: message boxes, file and
// folder choosers answer from m_script and are recorded there.
class CQtDialogTestUI : public CQtUserInterface {
public:
    CScriptedUI m_script;
    bool m_bRealFileDialogs = false; // the viewer's own file dialog instead of the script

    MbResult MessageBox(const std::string& strText, MbButtons buttons, MbIcon icon,
                        const std::string& strCaption) override {
        return m_script.MessageBox(strText, buttons, icon, strCaption);
    }
    CFileDialogResult FileDialog(const CFileDialogRequest& request) override {
        return m_bRealFileDialogs ? CQtUserInterface::FileDialog(request)
                                  : m_script.FileDialog(request);
    }
    std::optional<std::string> ChooseFolder(const std::string& strTitle,
                                            const std::string& strInitial) override {
        return m_script.ChooseFolder(strTitle, strInitial);
    }
    bool Progress(const std::string&, int, int) override { return true; }
    void CylinderCountChanged(int n) override {
        m_script.CylinderCountChanged(n);
        CQtUserInterface::CylinderCountChanged(n);
    }
};

// Documents whose questions and dialogs go to the test's user interface.
class CDialogTestEnv : public CDocEnvironment {
public:
    explicit CDialogTestEnv(CQtDialogTestUI& ui, std::string strStart = ".")
        : m_ui(ui), m_strStart(std::move(strStart)) {}
    CUserInterface* UI() const override { return &m_ui; }
    std::string StartDirectory() const override { return m_strStart; }
    COLORREF CylinderColor(int i) const override { return COLORREF(0x100 + i); }

private:
    CQtDialogTestUI& m_ui;
    std::string m_strStart;
};

// Replaces an entry's text as a user does: select all, delete, type key by key (letters outside
// ASCII too, as a keyboard layout sends them).
inline void Type(QLineEdit* pEdit, const QString& text) {
    pEdit->setFocus();
    pEdit->selectAll();
    QTest::keyClick(pEdit, Qt::Key_Delete);
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, pEdit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// A click on a check box's box, where a user aims (the box may be wide or have no text).
inline void Tick(QCheckBox* pBox) {
    QStyleOptionButton opt;
    opt.initFrom(pBox);
    const QRect r = pBox->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, pBox);
    QTest::mouseClick(pBox, Qt::LeftButton, {}, r.center());
}

// Drives the modal dialogs a command opens, as a user clicks them: each new dialog gets the next
// scripted action; with none left it is accepted as it stands (OK, or Cancel where there is no
// OK), after showing every tab first when bVisitTabs is set. The titles of all dialogs seen are
// kept.
class CDialogDriver {
public:
    using Action = std::function<void(QDialog*)>;

    explicit CDialogDriver(bool bVisitTabs = false) : m_bVisitTabs(bVisitTabs) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    void Push(Action action) { m_actions.push_back(std::move(action)); }
    const std::vector<std::string>& Titles() const { return m_titles; }
    bool AllUsed() const { return m_actions.empty(); }
    // A dialog stayed open for 10 s after its action and was cancelled.
    bool Hung() const { return m_bHung; }

    // A click on tab i of the dialog's tab bar.
    static void ClickTab(QDialog* pDlg, int i) {
        QTabWidget* tabs = pDlg->findChild<QTabWidget*>();
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    }
    // A click on OK, or on Cancel when the dialog has no OK.
    static void ClickOk(QDialog* pDlg) {
        auto* box = pDlg->findChild<QDialogButtonBox*>();
        QPushButton* b = box->button(QDialogButtonBox::Ok);
        if (!b)
            b = box->button(QDialogButtonBox::Cancel);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void ClickCancel(QDialog* pDlg) {
        QTest::mouseClick(pDlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    }

private:
    void Poll() {
        auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pDlg || !pDlg->isVisible())
            return;
        if (pDlg == m_pLast) {
            // A test must never wait for ever on a dialog its script left open.
            if (m_clock.elapsed() > 10000) {
                m_bHung = true;
                pDlg->reject();
            }
            return;
        }
        m_pLast = pDlg;
        m_clock.start();
        m_titles.push_back(pDlg->windowTitle().toStdString());
        Action a;
        if (!m_actions.empty()) {
            a = std::move(m_actions.front());
            m_actions.pop_front();
        } else {
            a = [this](QDialog* p) {
                if (m_bVisitTabs)
                    if (QTabWidget* tabs = p->findChild<QTabWidget*>())
                        for (int i = 0; i < tabs->count(); ++i)
                            ClickTab(p, i);
                ClickOk(p);
            };
        }
        // Run from the event loop rather than inside this timer's slot: a timer does not fire
        // again while its slot runs, and the action may open the next dialog.
        QPointer<QDialog> guard(pDlg);
        QMetaObject::invokeMethod(
            &m_timer,
            [a = std::move(a), guard] {
                if (guard)
                    a(guard);
            },
            Qt::QueuedConnection);
    }

    bool m_bVisitTabs;
    QTimer m_timer;
    std::deque<Action> m_actions;
    QPointer<QDialog> m_pLast;
    QElapsedTimer m_clock;
    std::vector<std::string> m_titles;
    bool m_bHung = false;
};
