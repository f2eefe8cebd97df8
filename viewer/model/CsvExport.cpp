/*
 * Builds the CSV export of a document and writes it to disk. CCsvWriter appends to one string in
 * the order the file needs: Header, then Parameters, then Diagrams, then Take, which hands the
 * text out. The constructor counts the cylinders with data; that count divides every average. It
 * also decides whether the fuel rows appear. ExportCsv asks the user interface for a path, using
 * the name ProposeCsvFileName builds. WriteCsvFile then writes the text through
 * WriteFileAtomically, and a failure message is shown when that returns false.
 */
#include "CsvExport.h"

#include "AtomicFile.h"
#include "DocEnvironment.h"
#include "TextFormat.h"
#include "UserInterface.h"
#include "VavDoc.h"

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

constexpr const char* kEol = "\r\n";

// Keeps the text before the first character that is not allowed in a file name. "A/B" gives "A". A
// name with none of these characters is kept whole, because npos as a length means "to the end".
std::string FileNamePart(const std::string& s) {
    return s.substr(0, s.find_first_of("\\/:*?\"><"));
}

class CCsvWriter {
public:
    // Cylinders count as having data when they have a pressure or a fuel trace. Any cylinder with
    // fuel switches on the fuel block of rows.
    CCsvWriter(const CVavDoc& doc) : m_doc(doc) {
        m_n = doc.CylindersWithRecords();
        int withData = 0;
        for (int i = 0; i < m_n; ++i) {
            const CCylinder& c = Cyl(i);
            if (c.m_bHasPressure || c.m_bHasFuel)
                ++withData;
            if (c.m_bHasFuel)
                m_bAnyFuel = true;
        }
        // At least 1, so the averages never divide by zero even when no cylinder has data.
        m_nWithData = std::max(withData, 1);
    }

    // Assumes GetCylinder returns a cylinder for every index below CylindersWithRecords.
    const CCylinder& Cyl(int i) const { return *m_doc.GetCylinder(i); }

    // A row: cells of value(c) * scale, then (when pszAvg) the average over the cylinders
    // with data: the stored values summed in single precision, divided, then scaled.
    void Row(const char* pszLabel, const std::function<double(const CCylinder&)>& value,
             double scale, const char* pszCell, const char* pszAvg) {
        m_out += pszLabel;
        // Every cylinder's value is summed, including those without data, but the sum is divided
        // only by the count with data. Example: m_nRpm 1000 and 1002 with scale 0.1 give cells
        // 100.0 and 100.2 and an average of 2002 / 2 * 0.1 = 100.1.
        float sum = 0;
        for (int i = 0; i < m_n; ++i) {
            double v = value(Cyl(i));
            sum += float(v);
            m_out += StrPrintf(pszCell, v * scale);
        }
        if (pszAvg)
            m_out += StrPrintf(pszAvg, double(sum / float(m_nWithData)) * scale);
        m_out += kEol;
    }

    void Header(bool bMarine, int64_t tNow) {
        m_out += "Engine Total State,";
        m_out += kEol;
        std::string ident = m_doc.m_strShipName + "       Engine Type: " + m_doc.m_strEngineType +
                            "//" + m_doc.m_strEngineId;
        // The plant line ends with a comma and the marine line does not.
        m_out += bMarine ? "Ship Name: " + ident : "Plant Name: " + ident + ",";
        m_out += kEol;
        // This date comes from tNow, not from the measurement.
        m_out += "Date :" + FormatLocalTime("%B %d %Y,", tNow) + kEol;
        m_out += "Cyl No.:,";
        for (int i = 0; i < m_n; ++i) {
            const CVavDoc::CCylinderName name = m_doc.CylinderName(i);
            // A banked cylinder 'A' 3 prints as "  A 3 ,", and an unbanked 3 as "    3, ".
            if (name.cBank)
                m_out += StrPrintf("  %c%2d ", name.cBank, name.nNumber) + ",";
            else
                m_out += StrPrintf("   %2d, ", name.nNumber);
        }
        m_out += "Average,";
        m_out += kEol;
    }

    void Parameters() {
        const char* c51 = " %5.1f, ";
        const char* a61 = " %6.1f,";
        Row(
            " RPM:,  ", [](const CCylinder& c) { return c.m_nRpm; }, 0.1, c51, a61);
        Row(
            " l(pmp):, ", [](const CCylinder& c) { return c.m_nPumpIndex; }, 0.1, c51, a61);
        Row(
            " p(ind):, ", [](const CCylinder& c) { return c.m_fPind; }, 1.0, c51, a61);
        Row(
            " P(i):, ", [](const CCylinder& c) { return c.m_fPi; }, 1.0, " %6.1f, ", " %7.1f,");
        Row(
            " p(ign):, ", [](const CCylinder& c) { return c.m_nPign; }, 0.1, c51, a61);
        Row(
            " a(ign):, ", [](const CCylinder& c) { return c.m_nAign; }, 0.1, c51, a61);
        Row(
            " p(cmp):, ", [](const CCylinder& c) { return c.m_nPcmp; }, 0.1, c51, a61);
        Row(
            " p(max):, ", [](const CCylinder& c) { return c.m_nPmax; }, 0.1, c51, a61);
        Row(
            " a(max):, ", [](const CCylinder& c) { return c.m_nAmax; }, 0.1, c51, a61);
        Row(
            " p(exp):, ", [](const CCylinder& c) { return c.m_nPexp; }, 0.1, c51, a61);
        Row(
            " t(gas):, ", [](const CCylinder& c) { return c.m_nExhaustTemp; }, 1.0, c51, a61);
        Row(
            " VIT:, ", [](const CCylinder& c) { return c.m_nVit; }, 0.1, c51, a61);

        // A cylinder with pickups shows its TDC correction in tenths; one without shows NONE.
        m_out += " Pickups:, ";
        for (int i = 0; i < m_n; ++i) {
            const CCylinder& c = Cyl(i);
            m_out += c.m_nPickups != 0 ? StrPrintf("  %6.1f,", c.m_nTdcCorrection * 0.1)
                                       : std::string("  NONE,");
        }
        m_out += kEol;

        // The fuel rows are left out entirely when no cylinder has fuel data, so the file's row
        // count depends on the data.
        if (m_bAnyFuel) {
            Row(
                "a(pmp):, ", [](const CCylinder& c) { return c.m_nApmp; }, 0.1, c51, a61);
            Row(
                " p(opn):, ", [](const CCylinder& c) { return c.m_nPopn; }, 1.0, c51, a61);
            Row(
                " a(opn):, ", [](const CCylinder& c) { return c.m_nAopn; }, 0.1, c51, a61);
            Row(
                " r(pmp):, ", [](const CCylinder& c) { return c.m_nRpmp; }, 1.0, c51, a61);
            Row(
                " p(inj):, ", [](const CCylinder& c) { return c.m_nPinj; }, 1.0, c51, a61);
            Row(
                " a(inj):, ", [](const CCylinder& c) { return c.m_nAinj; }, 0.1, c51, a61);
            Row(
                " l(inj):, ", [](const CCylinder& c) { return c.m_nLinj; }, 0.1, c51, a61);
            // The difference is taken on the stored tenths and then scaled. Example: a(ign) 50 and
            // a(opn) 30 give 2.0.
            Row(
                " t1:, ", [](const CCylinder& c) { return c.m_nAign - c.m_nAopn; }, 0.1, c51, a61);
            Row(
                " t2:, ", [](const CCylinder& c) { return c.m_nAopn - c.m_nApmp; }, 0.1, c51, a61);
        }

        Row(
            " Lambda:, ", [](const CCylinder& c) { return c.Lambda(); }, 1.0, " %5.3f, ",
            " %6.3f,");
        Row(
            " W:, ", [](const CCylinder& c) { return c.W(); }, 1.0, " %6.3f, ", " %6.3f,");
        // Hours and the two temperatures get no average cell.
        Row(
            "Hours:, ", [](const CCylinder& c) { return c.m_nRunHours; }, 1.0, " %5.0f, ", nullptr);
        Row(
            "T(psn):, ", [](const CCylinder& c) { return c.m_nPistonTemp; }, 0.1, c51, nullptr);
        Row(
            "T(cyl):, ", [](const CCylinder& c) { return c.m_nCoolantTemp; }, 0.1, c51, nullptr);

        // Each cylinder shows its own measuring time.
        m_out += "Time\\Date:, ";
        for (int i = 0; i < m_n; ++i)
            m_out += FormatLocalTime("%H:%M:%S  %B %d %Y,", Cyl(i).m_tCylMeasured);
        m_out += kEol;
    }

    void Diagrams() {
        m_out += "Diagrams Data:";
        m_out += kEol;
        for (int i = 0; i < m_n; ++i) {
            const CCylinder& c = Cyl(i);
            // The label is the record index plus one, not the bank name used in the header.
            m_out += StrPrintf("Cyl %d:, ", i + 1);
            // Every tenth sample from 0 to 3590 gives 360 cells, so sample 3600 is not written.
            // The raw sample is read as signed: 1234 gives 123.4, and 65535 gives -0.1.
            for (int k = 0; k < 3600; k += 10)
                m_out += StrPrintf(" %5.1f, ", int16_t(c.GetPressure(k)) * 0.1);
            m_out += kEol;
        }
    }

    // The text is moved out, so the writer has no content left after this call.
    std::string Take() { return std::move(m_out); }

private:
    const CVavDoc& m_doc;
    int m_n = 0;
    int m_nWithData = 1;
    bool m_bAnyFuel = false;
    std::string m_out;
};

} // namespace

std::string CsvExportText(const CVavDoc& doc, bool bMarine, int64_t tNow) {
    CCsvWriter w(doc);
    w.Header(bMarine, tNow);
    w.Parameters();
    w.Diagrams();
    return w.Take();
}

std::string ProposeCsvFileName(const CVavDoc& doc) {
    // Only the first two characters of the engine id are used. The date is the measurement's, not
    // the current time.
    return doc.m_strDataFolder + "/" + FileNamePart(doc.m_strShipName) + "_" +
           FileNamePart(doc.m_strEngineType) + "_" + doc.m_strEngineId.substr(0, 2) + "_" +
           FormatLocalTime("%d_%m_%Y", doc.m_tMeasured) + ".csv";
}

bool WriteCsvFile(const CVavDoc& doc, const std::string& strPath, bool bMarine, int64_t tNow) {
    std::string text = CsvExportText(doc, bMarine, tNow);
    // The text's own bytes are written as they are, with no conversion or terminator.
    return WriteFileAtomically(
        strPath,
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool ExportCsv(const CVavDoc& doc) {
    CUserInterface* ui = doc.Env().UI();
    // With no user interface there is no dialog, and the export is reported as not done.
    if (!ui)
        return false;
    CFileDialogRequest req;
    req.bSave = true;
    req.strTitle = "Save As";
    req.strFilter = kCsvFilter;
    req.strDefaultExt = "csv";
    req.strInitialPath = ProposeCsvFileName(doc);
    CFileDialogResult res = ui->FileDialog(req);
    // A cancelled dialog and an empty path both end the command without writing.
    if (!res.bAccepted || res.strPath.empty())
        return false;
    // The "Date :" line gets the current time; the marine or plant wording comes from the
    // environment.
    if (!WriteCsvFile(doc, res.strPath, doc.Env().MarineInstallation(), std::time(nullptr))) {
        ui->MessageBox("File could not be Saved.\nCheck disk space or write protection!",
                       MbButtons::Ok, MbIcon::Error);
        return false;
    }
    return true;
}
