#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

class CReportRenderer;
class QPdfWriter;

// What a report PDF says about itself: its title, the program that made it, the SHA-256 of
// the measurement file it shows (so the report can be traced to its data) and its creation
// time. The same report and the same values give the same bytes.
struct CReportPdfInfo {
    QString strTitle;
    QString strCreator;   // program and version, e.g. "vavtool 1.10"
    QByteArray sha256Hex; // lowercase hex; empty when the data has no file
    int64_t tCreated = 0; // seconds since 1970, written in UTC
};

// A4 portrait at 600 dpi with margins of 10 mm, the page a report PDF is drawn on.
void SetReportPdfPage(QPdfWriter& pdf);

// Writes every page of the report as an A4 portrait PDF at 600 dpi (margins of 10 mm). An
// existing file is replaced only once the new one is complete; false with a reason otherwise.
bool WriteReportPdf(const QString& strPath, const CReportRenderer& report,
                    const CReportPdfInfo& info, QString* pError = nullptr);

// The PDF writer stamps the time of writing into the information dictionary; this puts
// tCreated there instead (in UTC) and moves the cross-reference offsets that follow.
// Returns the bytes unchanged when they are not laid out as expected.
QByteArray SetPdfCreationDate(const QByteArray& pdf, int64_t tCreated);

// Lowercase hex SHA-256 of a file's bytes; empty when it cannot be read.
QByteArray Sha256HexOfFile(const std::string& strPath);

// The XMP packet with title, creator, creation date and the measurement's SHA-256.
QByteArray ReportXmpMetadata(const CReportPdfInfo& info);
