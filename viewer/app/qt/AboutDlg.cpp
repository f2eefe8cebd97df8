/*
 * Builds the about dialog: a picture label placed by hand outside the layout, and below it a row
 * with a 32-pixel icon and the name text, then an OK button. The layout's top margin leaves room
 * for the picture, and resizeEvent centres the picture again whenever the dialog is resized.
 */
#include "AboutDlg.h"
#include "AppResources.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent) {
    InitAppResources();
    setWindowTitle(QStringLiteral("About Velox QS File Viewer"));
    const QPixmap picture(QStringLiteral(":/velox/about.svg"));
    // The picture sits above the layout, centred and 15 pixels from the top.
    m_pPicture = new QLabel(this);
    m_pPicture->setObjectName(QStringLiteral("AboutBox Bitmap"));
    m_pPicture->setAccessibleName(QStringLiteral("AboutBox Bitmap"));
    m_pPicture->setPixmap(picture);
    m_pPicture->resize(picture.size());

    auto* layout = new QVBoxLayout(this);
    // The top margin is the picture's 15-pixel offset plus its height plus a 12-pixel gap, so the
    // layout starts below the picture; a 100-pixel-high picture gives 127.
    layout->setContentsMargins(16, 15 + picture.height() + 12, 16, 12);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/velox/velox.svg")).pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* text =
        new QLabel(QStringLiteral("Velox QS File Viewer 1.10\nDistributed by TOLVAN SEAS"), this);
    text->setObjectName(QStringLiteral("AboutText"));
    row->addWidget(text, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(picture.width() + 40);
}

void CAboutDlg::resizeEvent(QResizeEvent* pEvent) {
    QDialog::resizeEvent(pEvent);
    m_pPicture->move((width() - m_pPicture->width()) / 2, 15);
}
