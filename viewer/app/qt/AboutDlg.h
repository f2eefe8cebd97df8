#pragma once

#include <QDialog>

class QLabel;

// "About Velox QS File Viewer": the program's picture, its icon, name and version.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* pParent = nullptr);

    QLabel* Picture() const { return m_pPicture; }

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    QLabel* m_pPicture = nullptr;
};
