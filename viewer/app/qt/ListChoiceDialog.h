#pragma once

#include <QDialog>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

class QTableWidget;

// A table of slots (records or engines) to choose one from; rows whose slot holds nothing are
// greyed and cannot be chosen.
class CListChoiceDialog : public QDialog {
    Q_OBJECT

public:
    struct CRow {
        std::array<std::string, 9> cols;
        bool bPresent = false;
    };

    CListChoiceDialog(const QString& strTitle, const std::array<std::string, 9>& headers,
                      const std::vector<CRow>& rows, bool bEmptyRowsSelectable,
                      QWidget* pParent = nullptr);

    // Row index of the choice (from 0), -1 for none.
    int Choice() const;
    QTableWidget* Table() const { return m_pTable; }

private:
    QTableWidget* m_pTable = nullptr;
};

// The device data dialog: product, version and the instrument's five lines.
class CDeviceDataDialog : public QDialog {
    Q_OBJECT

public:
    CDeviceDataDialog(const std::vector<std::string>& lines, QWidget* pParent = nullptr);
};
