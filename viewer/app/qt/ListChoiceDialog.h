#pragma once

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

class CUserInterface;
class QTableWidget;

// A table of slots (records or engines) to choose one from; rows whose slot holds nothing are
// greyed and cannot be chosen. The first three columns are centred, the others right-aligned;
// every second row has the list's own background. OK without a chosen row tells the user and
// keeps the dialog open.
class CListChoiceDialog : public QDialog {
    Q_OBJECT

public:
    struct CRow {
        std::array<std::string, 9> cols; // texts as stored (Windows-1252)
        bool bPresent = false;
    };
    struct CStyle {
        QColor crOddRows;       // background of the 2nd, 4th, ... row
        QString strNoSelection; // the message for OK without a choice
    };
    // The records dialog and the engine list dialog.
    static CStyle RecordStyle();
    static CStyle EngineStyle();

    CListChoiceDialog(const QString& strTitle, const std::array<std::string, 9>& headers,
                      const std::vector<CRow>& rows, bool bEmptyRowsSelectable, const CStyle& style,
                      CUserInterface& ui, QWidget* pParent = nullptr);

    // Row index of the choice (from 0), -1 for none.
    int Choice() const;
    QTableWidget* Table() const { return m_pTable; }

    void accept() override;

private:
    QTableWidget* m_pTable = nullptr;
    CStyle m_style;
    CUserInterface& m_ui;
};

// The device data dialog: product, version and the instrument's five lines.
class CDeviceDataDialog : public QDialog {
    Q_OBJECT

public:
    CDeviceDataDialog(const std::vector<std::string>& lines, QWidget* pParent = nullptr);
};
