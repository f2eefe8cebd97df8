/*
 * Converts a measurement document to nlohmann ordered JSON and back. VisitHeader and VisitCylinder
 * list each field once, with its name and the range it may take, and are run either with
 * CDumpVisitor, which writes the fields into an object, or with CLoadVisitor, which reads and
 * checks them, so both directions share names and order. Floats keep their exact value, with
 * strings for non-finite ones; byte blocks become hex and texts are converted between Windows-1252
 * and UTF-8. JsonToDoc starts from a new document's defaults, rebuilds the cylinder list and
 * rejects any key it never asked for. DocToJson can add the pressure and fuel traces.
 */
#include "DocJson.h"

#include "Cp1252.h"
#include "VavtoolError.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <type_traits>

namespace {

using Json = nlohmann::ordered_json;

// Floats go out as the shortest decimal that reads back as the same float; the JSON has no
// words for the non-finite ones, so they become strings.
Json FloatToJson(float f) {
    if (std::isnan(f)) {
        // Any other NaN keeps its bits, so that writing it back gives the same file.
        uint32_t bits;
        // memcpy reads the float's bits without breaking aliasing rules.
        std::memcpy(&bits, &f, 4);
        // Only this one bit pattern is written as plain "NaN". Every other NaN gets its eight hex
        // digits, so bits 7fc00001 give "NaN:7fc00001", which Float reads back to the same bits.
        if (bits == 0x7FC00000u)
            return "NaN";
        char buf[24];
        std::snprintf(buf, sizeof buf, "NaN:%08x", unsigned(bits));
        return buf;
    }
    if (std::isinf(f))
        return f > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // to_chars of a float gives the shortest decimal that reads back as that float, so 0.1f gives
    // "0.1". Parsing it as a double stores 0.1 rather than 0.100000001490116…, and the JSON shows
    // the short form. to_chars writes no terminator, so one is added before strtod.
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    *res.ptr = 0;
    return std::strtod(buf, nullptr);
}

// Lower-case hex, two digits per byte, high nibble first. Example: bytes 0x0A, 0xFF give "0aff".
std::string ToHex(const uint8_t* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// Writes every field of a document or cylinder into a JSON object.
class CDumpVisitor {
public:
    // Holds a reference to the caller's JSON object, which must outlive the visitor.
    explicit CDumpVisitor(Json& j) : m_j(j) {}

    // The range arguments are ignored here; they exist so that the calls in VisitHeader compile
    // with both visitors. Signed values go out as int64 and unsigned ones as uint64, so negatives
    // stay negative.
    template <class T>
    requires std::is_integral_v<T>
    void operator()(const char* key, const T& v, long long = 0, long long = 0) {
        m_j[key] = std::is_signed_v<T> ? Json(int64_t(v)) : Json(uint64_t(v));
    }
    void operator()(const char* key, const float& v) { m_j[key] = FloatToJson(v); }
    template <size_t N> void operator()(const char* key, const CByteBlock<N>& b) {
        m_j[key] = ToHex(b.data(), N);
    }
    // Byte arrays become arrays of numbers, unlike byte blocks, which become hex.
    template <size_t N> void operator()(const char* key, const std::array<uint8_t, N>& a) {
        Json arr = Json::array();
        for (uint8_t v : a)
            arr.push_back(v);
        m_j[key] = arr;
    }
    template <size_t N> void operator()(const char* key, const std::array<float, N>& a) {
        Json arr = Json::array();
        for (float v : a)
            arr.push_back(FloatToJson(v));
        m_j[key] = arr;
    }
    // The width matters only when loading and is not checked here.
    void Text(const char* key, const std::string& s, size_t) { m_j[key] = AnsiToUtf8(s); }
    template <size_t N> void Texts(const char* key, const std::array<std::string, N>& a, size_t) {
        Json arr = Json::array();
        for (const std::string& s : a)
            arr.push_back(AnsiToUtf8(s));
        m_j[key] = arr;
    }
    // Fields only version-1 files hold: shown when they carry something.
    template <class T> void Optional(const char* key, const T& v) {
        // A zero value leaves the key out, and loading then keeps the value the document already
        // holds.
        if (v != T(0))
            (*this)(key, v);
    }

private:
    Json& m_j;
};

// Reads the fields a JSON object names into a document or cylinder, checking each value
// against what the measurement file can keep.
class CLoadVisitor {
public:
    // m_strWhere prefixes error messages, for example "cylinders[2]". A value that is not an
    // object fails at once, as "cylinders[2]: must be a JSON object", or "JSON: must be a JSON
    // object" when the prefix is empty.
    CLoadVisitor(const Json& j, std::string strWhere) : m_j(j), m_strWhere(std::move(strWhere)) {
        if (!j.is_object())
            Fail("", "must be a JSON object");
    }

    // Without explicit bounds the range is T's own. An absent key leaves the field unchanged.
    template <class T>
    requires std::is_integral_v<T>
    void operator()(const char* key, T& v, long long lo = std::numeric_limits<T>::min(),
                    long long hi = (long long)std::numeric_limits<T>::max()) {
        if (const Json* p = Find(key))
            v = T(Integer(key, *p, lo, hi));
    }
    void operator()(const char* key, float& v) {
        if (const Json* p = Find(key))
            v = Float(key, *p);
    }
    template <size_t N> void operator()(const char* key, CByteBlock<N>& b) {
        const Json* p = Find(key);
        if (!p)
            return;
        // Exactly 2N digits are needed; digits of either case are accepted.
        if (!p->is_string() || p->get_ref<const std::string&>().size() != 2 * N)
            Fail(key, "must be a string of " + std::to_string(2 * N) + " hex digits");
        const std::string& s = p->get_ref<const std::string&>();
        for (size_t i = 0; i < N; ++i) {
            int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
            if (hi < 0 || lo < 0)
                Fail(key, "must be a string of " + std::to_string(2 * N) + " hex digits");
            b.bytes[i] = uint8_t(hi * 16 + lo);
        }
    }
    // An array may be shorter than N, and the elements past its end keep their values. Errors name
    // the element, for example "m_aUserVarValue[3]".
    template <class T, size_t N> void operator()(const char* key, std::array<T, N>& a) {
        const Json* p = Find(key);
        if (!p)
            return;
        CheckArray(key, *p, N);
        for (size_t i = 0; i < p->size(); ++i) {
            std::string item = std::string(key) + "[" + std::to_string(i) + "]";
            if constexpr (std::is_same_v<T, float>)
                a[i] = Float(item, (*p)[i]);
            else
                a[i] = T(Integer(item, (*p)[i], std::numeric_limits<T>::min(),
                                 std::numeric_limits<T>::max()));
        }
    }
    // width counts Windows-1252 bytes, after conversion from UTF-8.
    void Text(const char* key, std::string& s, size_t width) {
        if (const Json* p = Find(key))
            s = TextValue(key, *p, width);
    }
    template <size_t N> void Texts(const char* key, std::array<std::string, N>& a, size_t width) {
        const Json* p = Find(key);
        if (!p)
            return;
        CheckArray(key, *p, N);
        for (size_t i = 0; i < p->size(); ++i)
            a[i] = TextValue(std::string(key) + "[" + std::to_string(i) + "]", (*p)[i], width);
    }
    template <class T> void Optional(const char* key, T& v) { (*this)(key, v); }

    // Marks a key handled by the caller.
    const Json* Find(const char* key) {
        // The key is recorded even when it is absent, so RejectUnknown flags only keys that
        // nothing asked for.
        m_seen.insert(key);
        auto it = m_j.find(key);
        return it == m_j.end() ? nullptr : &*it;
    }
    // Every key of the object must have been asked for.
    void RejectUnknown() const {
        // Call this only after every Find on the object, including "cylinders" and the traces;
        // otherwise those keys are reported as unknown.
        for (auto it = m_j.begin(); it != m_j.end(); ++it)
            if (!m_seen.count(it.key()))
                Fail(it.key(), "unknown field");
    }
    [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
        // Example: where "cylinders[1]" and key "m_nRpm" give "cylinders[1].m_nRpm: …". With both
        // empty the message starts with "JSON".
        std::string where = m_strWhere;
        if (!key.empty())
            where += (where.empty() ? "" : ".") + key;
        throw CVavtoolError((where.empty() ? std::string("JSON") : where) + ": " + what);
    }
    long long Integer(const std::string& key, const Json& v, long long lo, long long hi) const {
        // A JSON 3.0 is a float, not an integer, and is rejected.
        if (!v.is_number_integer())
            Fail(key, "must be an integer");
        long long x = 0;
        // An unsigned value above LLONG_MAX is rejected before conversion, where it would turn
        // negative.
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            if (u > uint64_t(std::numeric_limits<long long>::max()))
                Fail(key, "value out of range " + std::to_string(lo) + "..." + std::to_string(hi));
            x = (long long)u;
        } else {
            x = v.get<long long>();
        }
        // Example: m_nIgnitionR2 = 100 fails with "100 is out of range 80...99".
        if (x < lo || x > hi)
            Fail(key, std::to_string(x) + " is out of range " + std::to_string(lo) + "..." +
                          std::to_string(hi));
        return x;
    }
    void CheckArray(const std::string& key, const Json& v, size_t n) const {
        // Shorter arrays are allowed; only a non-array or one longer than n fails.
        if (!v.is_array() || v.size() > n)
            Fail(key, "must be an array of at most " + std::to_string(n) + " entries");
    }

private:
    static int HexDigit(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    float Float(const std::string& key, const Json& v) const {
        if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            if (s == "NaN")
                return std::numeric_limits<float>::quiet_NaN();
            // "NaN:" must be followed by exactly eight hex digits whose bits form a NaN. Any other
            // such string falls through to the number check and fails.
            if (s.size() == 12 && s.compare(0, 4, "NaN:") == 0) {
                uint32_t bits = 0;
                auto res = std::from_chars(s.data() + 4, s.data() + 12, bits, 16);
                float f = 0;
                std::memcpy(&f, &bits, 4);
                if (res.ec == std::errc() && res.ptr == s.data() + 12 && std::isnan(f))
                    return f;
            }
            if (s == "Infinity")
                return std::numeric_limits<float>::infinity();
            if (s == "-Infinity")
                return -std::numeric_limits<float>::infinity();
        }
        if (!v.is_number())
            Fail(key, "must be a number, \"NaN\", \"Infinity\" or \"-Infinity\"");
        double d = v.get<double>();
        // Halfway between FLT_MAX and the next power of two: below it a value rounds to a
        // finite float. FLT_MAX itself prints as 3.4028235e+38, a little above FLT_MAX.
        constexpr double kFloatLimit = 0x1.ffffffp127;
        // Example: 3.4028235e+38 is below the limit and rounds to FLT_MAX, while 3.5e38 fails.
        if (!(std::fabs(d) < kFloatLimit))
            Fail(key, "is too large for a 32-bit float");
        return float(d);
    }
    std::string TextValue(const std::string& key, const Json& v, size_t width) const {
        if (!v.is_string())
            Fail(key, "must be a string");
        // Utf8ToAnsi gives no value when a character has no Windows-1252 form. The width is
        // checked afterwards, so "é" counts as one character.
        auto ansi = Utf8ToAnsi(v.get_ref<const std::string&>());
        if (!ansi)
            Fail(key, "has a character outside the Windows-1252 code page");
        if (ansi->find('\0') != std::string::npos)
            Fail(key, "must not contain NUL characters");
        if (ansi->size() > width)
            Fail(key, "is longer than " + std::to_string(width) + " characters");
        return *ansi;
    }

    // A reference to the caller's object, which must outlive the visitor.
    const Json& m_j;
    std::string m_strWhere;
    std::set<std::string> m_seen;
};

// The header fields the file carries, in the order of its layout. Ranges are what a file can
// hold and read back unchanged.
template <class V, class D> void VisitHeader(V& v, D& d) {
    v.Text("m_strShipName", d.m_strShipName, 20);
    v.Text("m_strEngineType", d.m_strEngineType, 20);
    v("m_nVAngle", d.m_nVAngle);
    v("m_nIgnitionR2", d.m_nIgnitionR2, 80, 99);
    v("m_nDeviceParamA", d.m_nDeviceParamA, 3, 99);
    v("m_nDeviceParamB", d.m_nDeviceParamB, 3, 99);
    v("m_nHeaderWord", d.m_nHeaderWord);
    v("m_nAirIntakeStart", d.m_nAirIntakeStart);
    v("m_nAirIntakeEnd", d.m_nAirIntakeEnd);
    v("m_nExhaustStart", d.m_nExhaustStart);
    v("m_nExhaustEnd", d.m_nExhaustEnd);
    // m_nCylinders is only range-checked here. JsonToDoc then derives it when absent and rebuilds
    // the cylinder list to match.
    v("m_nCylinders", d.m_nCylinders, 0, CVavDoc::kMaxCylinders);
    v("m_byFiringOrder", d.m_byFiringOrder);
    v.Text("m_strEngineId", d.m_strEngineId, 2);
    v("m_nRefIndex", d.m_nRefIndex, 0, 2);
    // Stored as a signed byte, hence -128...127.
    v("m_nReportOptions", d.m_nReportOptions, -128, 127);
    v("m_nOptionC", d.m_nOptionC, 0, 2);
    v("m_bFlag0", d.m_bFlag0, 0, 1);
    v("m_bVEngine", d.m_bVEngine, 0, 1);
    v("m_bOnePickup", d.m_bOnePickup, 0, 1);
    v("m_nTeeth", d.m_nTeeth);
    // The lower bound of 1 keeps a zero stroke count out of the document.
    v("m_nStrokes", d.m_nStrokes, 1, 65535);
    v("m_nRodLength", d.m_nRodLength);
    v("m_nStroke", d.m_nStroke);
    v("m_nBore", d.m_nBore);
    v("m_nScavPressure", d.m_nScavPressure);
    v("m_tMeasured", d.m_tMeasured);
    v("m_fMcrPower", d.m_fMcrPower);
    v("m_fMcrRpm", d.m_fMcrRpm);
    v.Optional("m_fCylCoeff", d.m_fCylCoeff);
    v.Optional("m_fFuelCoeff", d.m_fFuelCoeff);
    v("m_aUserVarValue", d.m_aUserVarValue);
    v.Texts("m_aUserVarName", d.m_aUserVarName, 15);
    v.Texts("m_aUserVarLabel", d.m_aUserVarLabel, 15);
    v("m_DeviceInfo", d.m_DeviceInfo);
    // Version-1 files hold 966 characters of note; a file written keeps the first 540, as the
    // viewer's save does.
    v.Text("m_strNote", d.m_strNote, 966);
    v("m_ReportSetup", d.m_ReportSetup);
    v.Text("m_strOperator", d.m_strOperator, 40);
}

// CylinderParametersToJson takes the run of fields from m_nTdcCorrection to m_nLinj in this order,
// so moving a field here changes what it returns.
template <class V, class C> void VisitCylinder(V& v, C& c) {
    v("m_nTdcCorrection", c.m_nTdcCorrection);
    v("m_bHasPressure", c.m_bHasPressure, -128, 127);
    v("m_bHasFuel", c.m_bHasFuel, -128, 127);
    v("m_nRpm", c.m_nRpm);
    v("m_fPind", c.m_fPind);
    v("m_fPi", c.m_fPi);
    v("m_nPign", c.m_nPign);
    v("m_nAign", c.m_nAign);
    v("m_nPcmp", c.m_nPcmp);
    v("m_nPmax", c.m_nPmax);
    v("m_nAmax", c.m_nAmax);
    v("m_nPexp", c.m_nPexp);
    v("m_nPpmp", c.m_nPpmp);
    v("m_nApmp", c.m_nApmp);
    v("m_nPopn", c.m_nPopn);
    v("m_nAopn", c.m_nAopn);
    v("m_nRpmp", c.m_nRpmp);
    v("m_nPinj", c.m_nPinj);
    v("m_nAinj", c.m_nAinj);
    v("m_nLinj", c.m_nLinj);
    v("m_tCylMeasured", c.m_tCylMeasured);
    v("m_nPumpIndex", c.m_nPumpIndex);
    v("m_nExhaustTemp", c.m_nExhaustTemp);
    v("m_nSmoothCount", c.m_nSmoothCount, 0, 127);
    v("m_nVit", c.m_nVit);
    v("m_nTestByte", c.m_nTestByte);
    v.Optional("m_nLegacyByte", c.m_nLegacyByte);
    v("m_Calibration", c.m_Calibration);
    v("m_nRunHours", c.m_nRunHours, -32768, 32767);
    v("m_nCoolantTemp", c.m_nCoolantTemp);
    v("m_nPistonTemp", c.m_nPistonTemp);
    v("m_nPickups", c.m_nPickups);
}

// Writes exactly kSamples values, read from p.
Json TraceToJson(const uint16_t* p) {
    Json arr = Json::array();
    for (int i = 0; i < CCylinder::kSamples; ++i)
        arr.push_back(p[i]);
    return arr;
}

// A trace array, or false when the key is absent.
bool LoadTrace(CLoadVisitor& v, const char* key, CCylinder& c, bool bFuel) {
    // Find marks the key as seen. The array must hold exactly kSamples integers of 0...65535, and
    // errors name the sample, for example "pressure[5]".
    const Json* p = v.Find(key);
    if (!p)
        return false;
    if (!p->is_array() || p->size() != size_t(CCylinder::kSamples))
        v.Fail(key, "must be an array of " + std::to_string(CCylinder::kSamples) + " samples");
    for (int i = 0; i < CCylinder::kSamples; ++i) {
        int s = int(
            v.Integer(std::string(key) + "[" + std::to_string(i) + "]", (*p)[size_t(i)], 0, 65535));
        bFuel ? c.SetFuel(i, s) : c.SetPressure(i, s);
    }
    return true;
}

} // namespace

// The header comes first. Assigning m_nCylinders again keeps its place in the ordered object, so
// the count matches the cylinders array. With bTraces both traces are written for every cylinder,
// whatever its flags.
nlohmann::ordered_json DocToJson(const CVavDoc& doc, bool bTraces) {
    Json j = Json::object();
    CDumpVisitor v(j);
    VisitHeader(v, doc);
    // The file carries as many records as the count names and the document holds.
    const int n = doc.CylindersWithRecords();
    j["m_nCylinders"] = n;
    Json cyls = Json::array();
    for (int i = 0; i < n; ++i) {
        const CCylinder& c = *doc.GetCylinder(i);
        Json jc = Json::object();
        CDumpVisitor cv(jc);
        VisitCylinder(cv, c);
        if (bTraces) {
            jc["pressure"] = TraceToJson(c.PressureData());
            jc["fuel"] = TraceToJson(c.FuelData());
        }
        cyls.push_back(std::move(jc));
    }
    j["cylinders"] = std::move(cyls);
    return j;
}

// Holds a subset of the header in its own order, with m_tTdcModified taken from the device info
// and only the TDC correction of each cylinder.
nlohmann::ordered_json EngineRecordToJson(const CVavDoc& doc) {
    Json j = Json::object();
    CDumpVisitor v(j);
    v.Text("m_strShipName", doc.m_strShipName, 20);
    v.Text("m_strEngineType", doc.m_strEngineType, 20);
    v("m_fMcrRpm", doc.m_fMcrRpm);
    v("m_fMcrPower", doc.m_fMcrPower);
    v("m_nVAngle", doc.m_nVAngle);
    v("m_nIgnitionR2", doc.m_nIgnitionR2);
    v("m_nDeviceParamA", doc.m_nDeviceParamA);
    v("m_nDeviceParamB", doc.m_nDeviceParamB);
    v("m_nHeaderWord", doc.m_nHeaderWord);
    v("m_tTdcModified", doc.m_DeviceInfo.GetTdcModified());
    v("m_nAirIntakeStart", doc.m_nAirIntakeStart);
    v("m_nAirIntakeEnd", doc.m_nAirIntakeEnd);
    v("m_nExhaustStart", doc.m_nExhaustStart);
    v("m_nExhaustEnd", doc.m_nExhaustEnd);
    const int n = doc.CylindersWithRecords();
    j["m_nCylinders"] = n;
    Json cyls = Json::array();
    for (int i = 0; i < n; ++i)
        cyls.push_back(Json{{"m_nTdcCorrection", doc.GetCylinder(i)->m_nTdcCorrection}});
    j["cylinders"] = std::move(cyls);
    v("m_byFiringOrder", doc.m_byFiringOrder);
    v.Text("m_strEngineId", doc.m_strEngineId, 2);
    v("m_bVEngine", doc.m_bVEngine);
    v("m_bOnePickup", doc.m_bOnePickup);
    v("m_nTeeth", doc.m_nTeeth);
    v("m_nStrokes", doc.m_nStrokes);
    v("m_nBore", doc.m_nBore);
    v("m_nRodLength", doc.m_nRodLength);
    v("m_nStroke", doc.m_nStroke);
    v("m_nScavPressure", doc.m_nScavPressure);
    return j;
}

// Dumps the whole record and copies every key from m_nTdcCorrection through m_nLinj, both
// included. This relies on ordered_json keeping the order of VisitCylinder.
nlohmann::ordered_json CylinderParametersToJson(const CCylinder& c) {
    Json all = Json::object();
    CDumpVisitor v(all);
    VisitCylinder(v, c);
    // The record's fields from the TDC correction to the injection duration: the flags, the
    // speed and every computed parameter.
    Json out = Json::object();
    bool bIn = false;
    for (auto it = all.begin(); it != all.end(); ++it) {
        bIn = bIn || it.key() == "m_nTdcCorrection";
        if (bIn)
            out[it.key()] = it.value();
        if (it.key() == "m_nLinj")
            break;
    }
    return out;
}

void JsonToDoc(const nlohmann::ordered_json& json, CVavDoc& doc) {
    // Starting from a new document's defaults means an absent key keeps the default value.
    doc.FillNewDefaults();
    CLoadVisitor v(json, "");
    VisitHeader(v, doc);

    // The file keeps the three labels in the name fields 27...29; a label given wins.
    const bool bLabels = json.contains("m_aUserVarLabel");
    for (size_t k = 0; k < 3; ++k) {
        // The labels win when given, or when the names are absent or too short to reach index 27 +
        // k; otherwise names 27...29 fill the labels. Example: only m_aUserVarName with 30 entries
        // gives labels from names 27, 28 and 29.
        if (bLabels || !json.contains("m_aUserVarName") || json["m_aUserVarName"].size() <= 27 + k)
            doc.m_aUserVarName[27 + k] = doc.m_aUserVarLabel[k];
        else
            doc.m_aUserVarLabel[k] = doc.m_aUserVarName[27 + k];
    }

    const Json* cyls = v.Find("cylinders");
    if (cyls && !cyls->is_array())
        v.Fail("cylinders", "must be an array");
    const size_t k = cyls ? cyls->size() : 0;
    if (k > size_t(CVavDoc::kMaxCylinders))
        v.Fail("cylinders", "holds more than 20 cylinders");
    if (!json.contains("m_nCylinders"))
        doc.m_nCylinders = uint16_t(cyls ? k : 8);
    // Fewer entries than the count are allowed; the cylinders past the array stay as AddCylinder
    // made them.
    if (k > doc.m_nCylinders)
        v.Fail("cylinders", "holds " + std::to_string(k) + " entries but m_nCylinders is " +
                                std::to_string(doc.m_nCylinders));
    // The list is rebuilt to the count before any cylinder is read.
    doc.RemoveAllCylinders();
    for (int i = 0; i < doc.m_nCylinders; ++i)
        doc.AddCylinder();
    for (size_t i = 0; i < k; ++i) {
        CCylinder& c = *doc.GetCylinder(int(i));
        CLoadVisitor cv((*cyls)[i], "cylinders[" + std::to_string(i) + "]");
        VisitCylinder(cv, c);
        // A trace given without its flag is meant to be kept.
        if (LoadTrace(cv, "pressure", c, false) && !(*cyls)[i].contains("m_bHasPressure"))
            c.m_bHasPressure = 1;
        if (LoadTrace(cv, "fuel", c, true) && !(*cyls)[i].contains("m_bHasFuel"))
            c.m_bHasFuel = 1;
        // Runs after LoadTrace, so "pressure" and "fuel" count as seen.
        cv.RejectUnknown();
    }
    // Runs last, after "cylinders" and the header keys have all been asked for.
    v.RejectUnknown();
}
