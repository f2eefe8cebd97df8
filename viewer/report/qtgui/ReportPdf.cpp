/*
 * Renders a report into PDF bytes in memory, makes their metadata repeatable, and writes the file.
 * WriteReportPdf draws every page through a QPdfWriter set up by SetReportPdfPage and given the
 * XMP packet from ReportXmpMetadata. SetPdfCreationDate then swaps the writer's own creation time
 * for tCreated and shifts the cross-reference offsets behind it. Finally the bytes go to disk
 * through WriteFileAtomically. Sha256HexOfFile supplies the hash that the packet records.
 */
#include "ReportPdf.h"

#include "AtomicFile.h"
#include "ReportPrint.h"
#include "ReportRenderer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTimeZone>

namespace {

// Reads t as seconds since the epoch in UTC, so the same value gives the same text whatever the
// machine's time zone.
QDateTime Utc(int64_t t) {
    return QDateTime::fromSecsSinceEpoch(t, QTimeZone::utc());
}

// toHtmlEscaped turns <, >, & and " into entities, so a title containing them cannot break the
// XML.
QByteArray XmlEscaped(const QString& s) {
    return s.toHtmlEscaped().toUtf8();
}

} // namespace

QByteArray Sha256HexOfFile(const std::string& strPath) {
    const auto bytes = ReadFileBytes(strPath);
    // An unreadable file gives an empty hash, which ReportXmpMetadata treats as "no source".
    if (!bytes)
        return {};
    return QCryptographicHash::hash(QByteArrayView(bytes->data(), qsizetype(bytes->size())),
                                    QCryptographicHash::Sha256)
        .toHex();
}

QByteArray ReportXmpMetadata(const CReportPdfInfo& info) {
    const QByteArray date = Utc(info.tCreated).toString(Qt::ISODate).toLatin1();
    QByteArray x;
    x += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
    x += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n";
    x += " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
    x += "  <rdf:Description rdf:about=\"\"\n";
    x += "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n";
    x += "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n";
    x += "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n";
    x += "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscaped(info.strTitle) +
         "</rdf:li></rdf:Alt></dc:title>\n";
    x += "   <dc:format>application/pdf</dc:format>\n";
    // dc:source and the keywords appear only when a hash is known. Hex text needs no escaping.
    if (!info.sha256Hex.isEmpty()) {
        x += "   <dc:source>sha256:" + info.sha256Hex + "</dc:source>\n";
        x += "   <pdf:Keywords>measurement SHA-256 " + info.sha256Hex + "</pdf:Keywords>\n";
    }
    x += "   <xmp:CreatorTool>" + XmlEscaped(info.strCreator) + "</xmp:CreatorTool>\n";
    x += "   <xmp:CreateDate>" + date + "</xmp:CreateDate>\n";
    x += "  </rdf:Description>\n";
    x += " </rdf:RDF>\n";
    x += "</x:xmpmeta>\n";
    x += "<?xpacket end=\"w\"?>";
    return x;
}

// Works on the first "/CreationDate (" and its closing parenthesis. The bytes come back unchanged
// when either is missing or when startxref comes before the date.
QByteArray SetPdfCreationDate(const QByteArray& pdf, int64_t tCreated) {
    static const QByteArray kKey = "/CreationDate (";
    const qsizetype nKey = pdf.indexOf(kKey);
    const qsizetype nOpen = nKey + kKey.size();
    // When nKey is negative, nClose becomes -1 and the check below returns early, so nOpen is
    // never used.
    const qsizetype nClose = nKey < 0 ? -1 : pdf.indexOf(')', nOpen);
    const qsizetype nStartXref = pdf.lastIndexOf("startxref");
    if (nClose < 0 || nStartXref < nClose)
        return pdf;
    const QByteArray date =
        "D:" + Utc(tCreated).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z";
    // The new date has 17 bytes. If the writer's value was 23 bytes, nDelta is -6, and every
    // object after the date moves 6 bytes earlier.
    const qsizetype nDelta = date.size() - (nClose - nOpen);

    // The cross-reference table: "xref", "0 N", then N entries of 20 bytes whose first ten
    // digits are the offset of their object.
    bool ok = false;
    // The first line after the 9 characters of "startxref" holds the table's offset.
    const qsizetype nXref =
        pdf.mid(nStartXref + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    // The table must lie after the date, so that its own offset shifts by nDelta, and it must
    // start with "xref".
    if (!ok || nXref <= nClose || !pdf.mid(nXref).startsWith("xref"))
        return pdf;
    QByteArray out = pdf;
    qsizetype p = out.indexOf('\n', nXref) + 1;
    const qsizetype nLineEnd = out.indexOf('\n', p);
    const QList<QByteArray> head = out.mid(p, nLineEnd - p).trimmed().split(' ');
    // Only a single subsection header "0 N" is read. A header without exactly two tokens yields
    // zero entries, yet the trailer and date below are still rewritten.
    const qsizetype nEntries = head.size() == 2 ? head[1].toLongLong(&ok) : 0;
    if (!ok)
        return pdf;
    p = nLineEnd + 1;
    // Each entry has 20 bytes: a 10-digit offset, a space, a 5-digit generation, a space, then the
    // type 'n' or 'f' at byte 17. Only in-use objects after the date move. Padding to ten digits
    // keeps every entry at 20 bytes, so the following entries stay in place.
    for (qsizetype i = 0; i < nEntries; ++i, p += 20) {
        if (p + 20 > out.size())
            return pdf;
        const qsizetype nOff = out.mid(p, 10).toLongLong(&ok);
        if (!ok)
            return pdf;
        if (out[p + 17] == 'n' && nOff > nClose)
            out.replace(p, 10, QByteArray::number(nOff + nDelta).rightJustified(10, '0'));
    }
    // Everything from startxref on is replaced with a trailer that points at the shifted table.
    const QByteArray tail = "startxref\n" + QByteArray::number(nXref + nDelta) + "\n%%EOF\n";
    out.truncate(nStartXref);
    out += tail;
    // The date goes in last. The loop above edits positions measured in the unchanged bytes, and
    // all of them lie after nOpen.
    out.replace(nOpen, nClose - nOpen, date);
    return out;
}

void SetReportPdfPage(QPdfWriter& pdf) {
    // At 600 dpi the margins are given in millimetres.
    pdf.setResolution(600);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

bool WriteReportPdf(const QString& strPath, const CReportRenderer& report,
                    const CReportPdfInfo& info, QString* pError) {
    auto fail = [&](const QString& why) {
        if (pError)
            *pError = why;
        return false;
    };
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        SetReportPdfPage(pdf);
        pdf.setTitle(info.strTitle);
        pdf.setCreator(info.strCreator);
        pdf.setDocumentXmpMetadata(ReportXmpMetadata(info));
        QPainter p;
        // On failure nothing reaches the disk, and an existing file stays as it was.
        if (!p.begin(&pdf))
            return fail(QStringLiteral("cannot write ") + strPath);
        PaintReportPages(p, pdf, report, 1, report.PageCount());
        p.end();
    }
    // Patched before writing, so the file on disk carries tCreated rather than the time of
    // writing.
    bytes = SetPdfCreationDate(bytes, info.tCreated);

    // The old file is replaced only once the new one is complete.
    const std::string path = QFile::encodeName(strPath).toStdString();
    if (!WriteFileAtomically(
            path, {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())}))
        return fail(QStringLiteral("cannot write ") + strPath);
    return true;
}
