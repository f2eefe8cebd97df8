/*
 * Reads and writes an INI settings file one key at a time, going back to the file on every call.
 * ReadLines checks the file and splits its bytes into lines, and Find walks those lines with
 * SectionOf and KeyOf, matching section and key names without regard to case; the Get and HasKey
 * methods build on Find. WriteString reads the same lines, replaces the key's entry in the first
 * matching section or inserts a new one, and writes the whole text back with WriteFileAtomically.
 * Values pass through EncodeValue on the way out and DecodeValue on the way in.
 */
#include "IniFile.h"

#include "AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>

namespace {

// The cast to unsigned char keeps isspace defined for bytes above 127.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// Strings of different length never match; equal-length strings are compared byte by byte after
// tolower.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// "[Name]" → Name; empty optional otherwise.
bool SectionOf(const std::string& line, std::string& name) {
    // After trimming, a section line must start with '['. Its name is the trimmed text up to the
    // first ']', and anything after that ']' is ignored, so "[ Filter ] x" gives "Filter".
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

bool KeyOf(const std::string& line, std::string& key, std::string& value) {
    std::string t = Trim(line);
    // Blank lines and lines starting with ';' are comments and never give a key.
    if (t.empty() || t[0] == ';')
        return false;
    // The line is split at the first '=', so a value may itself contain '='; a line with no '=' is
    // skipped. The value is trimmed before decoding, which is why blanks at its ends survive only
    // inside quotes.
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    key = Trim(t.substr(0, eq));
    value = CIniFile::DecodeValue(Trim(t.substr(eq + 1)));
    return true;
}

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void MakeFolders(const std::string& path) {
    // Calls mkdir on every prefix that ends before a '/'. The search starts at index 1 so that a
    // leading '/' does not give an empty path: "/home/u/.config/x.INI" creates "/home", "/home/u"
    // and "/home/u/.config". Folders that already exist stay as they are.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
        ::mkdir(path.substr(0, pos).c_str(), 0755);
}

} // namespace

EFileError CIniFile::Check() const {
    // Read on every call: a pipe would give its text once and then block.
    return CheckRegularFile(m_strPath, kMaxBytes);
}

std::vector<std::string> CIniFile::ReadLines(EFileError* pError) const {
    std::vector<std::string> lines;
    // Only a file that Check accepts is read. Otherwise the error goes to pError and the result is
    // empty.
    EFileError eError = Check();
    std::optional<std::vector<uint8_t>> bytes;
    if (eError == EFileError::kNone)
        bytes = ReadFileBytes(m_strPath, kMaxBytes, &eError);
    if (pError)
        *pError = eError;
    if (!bytes)
        return lines;
    std::string line;
    // The loop runs one step past the end so that a last line without '\n' is still pushed. An
    // empty line at that point is the text after a final newline and is dropped. "a\n\n" gives
    // {"a", ""}, and "a\r\nb" gives {"a", "b"} once the '\r' of CRLF is stripped below.
    for (size_t i = 0; i <= bytes->size(); ++i) {
        if (i < bytes->size() && (*bytes)[i] != '\n') {
            line += char((*bytes)[i]);
            continue;
        }
        if (i == bytes->size() && line.empty())
            break;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        line.clear();
    }
    return lines;
}

std::string CIniFile::EncodeValue(const std::string& strValue) {
    // Quotes a value only when its plain form would not read back: a line end would split the
    // entry, the trim in KeyOf would drop blanks at either end, and DecodeValue would strip
    // enclosing quotes. DecodeValue looks only at the first and last characters, so quotes inside
    // the value need no escape.
    const bool bQuote =
        strValue.find_first_of("\r\n") != std::string::npos ||
        (!strValue.empty() && (IsBlank(strValue.front()) || IsBlank(strValue.back()))) ||
        (strValue.size() >= 2 && strValue.front() == '"' && strValue.back() == '"');
    if (!bQuote)
        return strValue;
    std::string out = "\"";
    for (char c : strValue) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + "\"";
}

std::string CIniFile::DecodeValue(const std::string& strStored) {
    // A value in double quotes is read without them; inside, \\, \n and \r stand for a
    // backslash and the two line-end characters, any other backslash for itself.
    if (strStored.size() < 2 || strStored.front() != '"' || strStored.back() != '"')
        return strStored;
    std::string out;
    const size_t nEnd = strStored.size() - 1;
    // Walks the text between the quotes. next is '\0' at the last inner character, so a backslash
    // just before the closing quote has no partner and is kept as itself.
    for (size_t i = 1; i < nEnd; ++i) {
        const char c = strStored[i];
        const char next = i + 1 < nEnd ? strStored[i + 1] : '\0';
        if (c == '\\' && (next == '\\' || next == 'n' || next == 'r')) {
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

bool CIniFile::Find(const std::string& strSection, const std::string& strKey,
                    std::string& value) const {
    // The trace runs once per lookup, before the file is read, even when the key turns out to be
    // missing.
    if (m_fnReadTrace)
        m_fnReadTrace(strSection + "/" + strKey);
    bool inSection = false;
    // The whole file is read again for each lookup. Each section header switches inSection on or
    // off, so a section that appears twice is searched in both places, and the first matching key
    // in file order wins.
    for (const std::string& line : ReadLines()) {
        std::string name, key, v;
        if (SectionOf(line, name))
            inSection = EqualNoCase(name, strSection);
        else if (inSection && KeyOf(line, key, v) && EqualNoCase(key, strKey)) {
            value = v;
            return true;
        }
    }
    return false;
}

std::string CIniFile::GetString(const std::string& strSection, const std::string& strKey,
                                const std::string& strDefault) const {
    std::string v;
    // A key that is present but empty returns the empty string, not the default.
    return Find(strSection, strKey, v) ? v : strDefault;
}

int CIniFile::GetInt(const std::string& strSection, const std::string& strKey, int nDefault) const {
    std::string v;
    // A present key that holds no digits gives 0 from ParseInt, not nDefault.
    return Find(strSection, strKey, v) ? ParseInt(v) : nDefault;
}

bool CIniFile::HasKey(const std::string& strSection, const std::string& strKey) const {
    std::string v;
    // Also true for a key whose value is empty.
    return Find(strSection, strKey, v);
}

int CIniFile::ParseInt(const std::string& strValue) {
    // Accepts one leading '+' or '-', then reads digits up to the first non-digit, saturating at
    // 0xFFFFFFFF so that long inputs cannot overflow. The 32-bit pattern is negated for '-' and
    // read as signed: "4294967295" and "-1" both give -1, "12ab" gives 12, and "x" gives 0.
    std::string t = Trim(strValue);
    size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        neg = t[i] == '-';
        ++i;
    }
    // Colours are stored as unsigned 32-bit numbers; keep their bits.
    unsigned long long v = 0;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
        v = v * 10 + unsigned(t[i] - '0');
        if (v > 0xFFFFFFFFull)
            v = 0xFFFFFFFFull;
    }
    uint32_t u = uint32_t(v);
    return int32_t(neg ? 0u - u : u);
}

bool CIniFile::WriteString(const std::string& strSection, const std::string& strKey,
                           const std::string& strValue) {
    if (m_strPath.empty())
        return false;
    // Rewriting a file that could not be read would lose everything in it.
    EFileError eError = EFileError::kNone;
    std::vector<std::string> lines = ReadLines(&eError);
    // A missing file counts as empty, so the first write creates it.
    if (eError != EFileError::kNone && eError != EFileError::kMissing)
        return false;
    const std::string strStored = EncodeValue(strValue);
    const std::string entry = strKey + "=" + strStored;
    bool inSection = false, sectionSeen = false, done = false;
    // insertAt ends as the line after the last non-blank line of the first matching section. A new
    // key therefore goes after that section's entries and before the blank lines that separate it
    // from the next section. The loop stops at the next header, or once a key has been replaced.
    size_t insertAt = lines.size();
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string name, key, v;
        if (SectionOf(lines[i], name)) {
            if (inSection) {
                insertAt = i;
                break;
            }
            inSection = EqualNoCase(name, strSection);
            sectionSeen |= inSection;
            if (inSection)
                insertAt = i + 1;
        } else if (inSection) {
            if (KeyOf(lines[i], key, v) && EqualNoCase(key, strKey)) {
                lines[i] = key.append("=").append(strStored); // the key as the file spells it
                done = true;
            } else if (!Trim(lines[i]).empty()) {
                insertAt = i + 1;
            }
        }
    }
    if (!done) {
        if (sectionSeen) {
            lines.insert(lines.begin() + long(insertAt), entry);
        } else {
            // An absent section is appended at the end, spelled as the caller gives it.
            lines.push_back("[" + strSection + "]");
            lines.push_back(entry);
        }
    }
    std::string text;
    // Every line is written with '\n', so a CRLF file comes back with LF ends and the file always
    // ends in a newline.
    for (const auto& l : lines)
        text += l + "\n";
    // Parent folders are created first so that a write into a config folder that does not exist
    // yet can go through.
    MakeFolders(m_strPath);
    return WriteFileAtomically(
        m_strPath, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool CIniFile::WriteInt(const std::string& strSection, const std::string& strKey, int nValue) {
    // Stored in decimal. A colour above 0x7FFFFFFF arrives as a negative int and is written with a
    // minus sign, which ParseInt turns back into the same bits.
    return WriteString(strSection, strKey, std::to_string(nValue));
}

std::string CIniFile::DefaultPath() {
    if (const char* p = std::getenv("VELOX_QS_INI"); p && *p)
        return p;
    std::string folder;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        folder = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        folder = std::string(h) + "/.config";
    else
        folder = ".";
    // Empty variables count as unset. When neither XDG_CONFIG_HOME nor HOME is set, the file goes
    // in the current directory.
    return folder + "/velox_qs.INI";
}
