#include "BatchRows.h"

#include "Cp1252.h"
#include "ParameterCatalog.h"
#include "ResultsTable.h"
#include "VavDoc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kParameters = kTableRows; // the engine speed and the catalogue's 25

// Parameter r of a row in the table's order.
const CParamInfo& Parameter(int r) {
    return r == 0 ? GetRpmInfo() : GetParamInfo(r);
}

void AppendInt(std::string& out, long long v) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

// A stored whole number of tenths with its one decimal, exactly: -15 is "-1.5".
void AppendTenths(std::string& out, long long v) {
    if (v < 0)
        out += '-';
    const unsigned long long a = v < 0 ? 0ULL - (unsigned long long)v : (unsigned long long)v;
    AppendInt(out, (long long)(a / 10));
    out += '.';
    out += char('0' + a % 10);
}

// The shortest decimal that reads back as the same float. The values that are not finite get
// the words each format reads back: CSV readers know "NaN" and "inf", JSON has none and takes
// the strings dump writes (every NaN alike: its payload does not survive the catalogue's
// double anyway).
void AppendFloat(std::string& out, float f, EBatchFormat eFormat) {
    if (std::isnan(f)) {
        out += eFormat == EBatchFormat::Csv ? "NaN" : "\"NaN\"";
    } else if (std::isinf(f)) {
        if (eFormat == EBatchFormat::Csv)
            out += f > 0 ? "inf" : "-inf";
        else
            out += f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, f);
        out.append(buf, res.ptr);
    }
}

// Integer stored behind a tenths or whole value (the catalogue's values are exact multiples).
long long Stored(const CParamInfo& p, const CCylinder& c) {
    const double v = p.pfnValue(c);
    return p.eScale == EParamScale::Tenths ? std::llround(v * 10) : std::llround(v);
}

void AppendCsvField(std::string& out, std::string_view s) {
    if (s.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += s;
        return;
    }
    out += '"';
    for (char ch : s) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
}

// A JSON string of UTF-8 text; bytes that are not UTF-8 (a file name can hold any) become
// U+FFFD, since JSON text must be UTF-8.
void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            if (b == '"' || b == '\\') {
                out += '\\';
                out += char(b);
            } else if (b < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(b));
                out += buf;
            } else {
                out += char(b);
            }
            ++i;
            continue;
        }
        size_t len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size() && b >= 0xC2 && b <= 0xF4;
        for (size_t k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (ok) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
}

// Local time with its offset from UTC, "2024-03-05T14:30:00+01:00".
void AppendIsoTime(std::string& out, uint32_t t) {
    const std::time_t tt = std::time_t(t);
    std::tm tm{};
    char buf[40];
    if (!::localtime_r(&tt, &tm) || std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &tm) == 0)
        return;
    // strftime writes the offset as +hhmm; ISO 8601 in its extended form wants +hh:mm.
    const size_t n = std::strlen(buf);
    out.append(buf, n - 2);
    out += ':';
    out.append(buf + n - 2, 2);
}

// A stored text as UTF-8, in storage each thread reuses.
std::string_view Utf8Of(const std::string& s) {
    thread_local std::string text;
    text.clear();
    AppendAnsiAsUtf8(text, s);
    return text;
}

void AppendCylinderLabel(std::string& out, const CVavDoc& doc, int i) {
    const CVavDoc::CCylinderName name = doc.CylinderName(i);
    char buf[24];
    if (name.cBank)
        std::snprintf(buf, sizeof buf, "%c%2d", name.cBank, name.nNumber);
    else
        std::snprintf(buf, sizeof buf, "%d", name.nNumber);
    out += buf;
}

void AppendCsvRows(std::string& out, const CVavDoc& doc, std::string_view strPath, int n) {
    // The columns every row of the file shares, made once.
    const size_t nStart = out.size();
    AppendCsvField(out, strPath);
    out += ',';
    for (const std::string* s : {&doc.m_strShipName, &doc.m_strEngineType, &doc.m_strEngineId}) {
        AppendCsvField(out, Utf8Of(*s));
        out += ',';
    }
    AppendIsoTime(out, doc.m_tMeasured);
    out += ',';
    const size_t nCommon = out.size() - nStart;

    for (int i = 0; i < n; ++i) {
        if (i > 0)
            out.append(out, nStart, nCommon);
        const CCylinder& c = *doc.GetCylinder(i);
        AppendCylinderLabel(out, doc, i);
        out += c.m_bHasPressure ? ",1," : ",0,";
        out += c.m_bHasFuel ? '1' : '0';
        for (int r = 0; r < kParameters; ++r) {
            const CParamInfo& p = Parameter(r);
            out += ',';
            if (p.eScale == EParamScale::Float)
                AppendFloat(out, float(p.pfnValue(c)), EBatchFormat::Csv);
            else if (p.eScale == EParamScale::Tenths)
                AppendTenths(out, Stored(p, c));
            else
                AppendInt(out, Stored(p, c));
        }
        out += '\n';
    }
}

void AppendJsonRows(std::string& out, const CVavDoc& doc, std::string_view strPath, int n) {
    const size_t nStart = out.size();
    out += "{\"file\":";
    AppendJsonString(out, strPath);
    std::string_view keys[] = {"m_strShipName", "m_strEngineType", "m_strEngineId"};
    const std::string* texts[] = {&doc.m_strShipName, &doc.m_strEngineType, &doc.m_strEngineId};
    for (int k = 0; k < 3; ++k) {
        out += ",\"";
        out += keys[k];
        out += "\":";
        AppendJsonString(out, Utf8Of(*texts[k]));
    }
    out += ",\"m_tMeasured\":";
    AppendInt(out, doc.m_tMeasured);
    out += ",\"measured\":\"";
    AppendIsoTime(out, doc.m_tMeasured);
    out += '"';
    const size_t nCommon = out.size() - nStart;

    for (int i = 0; i < n; ++i) {
        if (i > 0)
            out.append(out, nStart, nCommon);
        const CCylinder& c = *doc.GetCylinder(i);
        out += ",\"cylinder\":";
        AppendInt(out, i + 1);
        out += ",\"label\":\"";
        AppendCylinderLabel(out, doc, i);
        out += "\",\"m_bHasPressure\":";
        AppendInt(out, c.m_bHasPressure);
        out += ",\"m_bHasFuel\":";
        AppendInt(out, c.m_bHasFuel);
        for (int r = 0; r < kParameters; ++r) {
            const CParamInfo& p = Parameter(r);
            out += ",\"";
            out += p.strKey;
            out += "\":";
            if (p.eScale == EParamScale::Float)
                AppendFloat(out, float(p.pfnValue(c)), EBatchFormat::JsonLines);
            else
                AppendInt(out, Stored(p, c));
        }
        out += "}\n";
    }
}

} // namespace

void AppendBatchHeader(std::string& out, EBatchFormat eFormat) {
    if (eFormat != EBatchFormat::Csv)
        return;
    out += "File,Name,Engine Type,Engine Id,Measured,Cylinder,Pressure,Fuel";
    for (int r = 0; r < kParameters; ++r) {
        std::string_view label = TableRowLabel(ETableKind::Absolute, r);
        while (!label.empty() && label.back() == ' ') // "Lambda " has a blank for its window
            label.remove_suffix(1);
        out += ',';
        out += label;
    }
    out += '\n';
}

void AppendBatchRows(std::string& out, const CVavDoc& doc, std::string_view strPath,
                     EBatchFormat eFormat) {
    const int n = doc.CylindersWithRecords();
    if (n <= 0)
        return;
    if (eFormat == EBatchFormat::Csv)
        AppendCsvRows(out, doc, strPath, n);
    else
        AppendJsonRows(out, doc, strPath, n);
}
