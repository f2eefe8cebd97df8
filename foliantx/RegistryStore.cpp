/*
 * Keeps registry-style keys and values in one text file: "[path]" section lines, then "name"=value
 * lines. A value is a quoted string, dword: with hex digits, or raw text kept as written. Nothing
 * is cached: every query loads and parses the whole file, and every change loads it, edits the
 * parsed keys and rewrites the file through Save. Key paths lose leading and trailing backslashes
 * and, like value names, are compared with ASCII letters folded to lowercase.
 */
#include "RegistryStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

std::string Fold(std::string str) {
    std::transform(str.begin(), str.end(), str.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    return str;
}

std::string NormaliseKey(std::string str) {
    while (!str.empty() && str.back() == '\\')
        str.pop_back();
    while (!str.empty() && str.front() == '\\')
        str.erase(str.begin());
    return str;
}

bool SameName(const std::string& a, const std::string& b) {
    return Fold(a) == Fold(b);
}

// Escapes backslash and quote with a backslash and writes a newline as \n, so each value stays on
// one line: a"b becomes "a\"b".
std::string Quote(const std::string& str) {
    std::string out = "\"";
    for (char c : str) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Reads a quoted text at str[i]; i ends after the closing quote.
bool Unquote(const std::string& str, std::size_t& i, std::string& out) {
    if (i >= str.size() || str[i] != '"')
        return false;
    out.clear();
    for (++i; i < str.size(); ++i) {
        char c = str[i];
        if (c == '"') {
            ++i;
            return true;
        }
        // An escaped character is taken literally, except n, which becomes a newline; this undoes
        // Quote. A backslash as the last character is kept as is. A text with no closing quote
        // returns false.
        if (c == '\\' && i + 1 < str.size()) {
            c = str[++i];
            if (c == 'n')
                c = '\n';
        }
        out.push_back(c);
    }
    return false;
}

} // namespace

CRegistryStore::CRegistryStore(std::filesystem::path file) : m_file(std::move(file)) {}

std::filesystem::path CRegistryStore::DefaultPath() {
    std::filesystem::path base;
    // XDG_CONFIG_HOME counts only as an absolute path. Otherwise $HOME/.config is used, and /tmp
    // when HOME is unset or empty.
    if (const char* pXdg = std::getenv("XDG_CONFIG_HOME"); pXdg && *pXdg == '/')
        base = pXdg;
    else if (const char* pHome = std::getenv("HOME"); pHome && *pHome)
        base = std::filesystem::path(pHome) / ".config";
    else
        base = "/tmp";
    return base / "foliantx" / "registry.reg";
}

std::vector<CRegistryStore::CKey> CRegistryStore::Load() const {
    std::vector<CKey> keys;
    // A missing or unreadable file reads as no keys.
    std::ifstream in(m_file);
    std::string strLine;
    while (std::getline(in, strLine)) {
        // Trailing \r is dropped so CRLF files load. Blank lines, ';' comment lines and value
        // lines before the first section are ignored.
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        if (strLine.empty() || strLine[0] == ';')
            continue;
        if (strLine[0] == '[') {
            const auto nEnd = strLine.rfind(']');
            if (nEnd == std::string::npos || nEnd < 1)
                continue;
            // The path is the text up to the last ']'. A section that appears twice becomes two
            // keys: Find returns the first matching value in file order, and SetValue edits only
            // the first such section.
            keys.push_back({NormaliseKey(strLine.substr(1, nEnd - 1)), {}});
            continue;
        }
        if (keys.empty())
            continue;
        CValue value;
        std::size_t i = 0;
        // A line that is not a quoted name directly followed by '=' is dropped, so it vanishes at
        // the next Save.
        if (!Unquote(strLine, i, value.m_strName) || i >= strLine.size() || strLine[i] != '=')
            continue;
        ++i;
        const std::string strData = strLine.substr(i);
        if (!strData.empty() && strData[0] == '"') {
            std::size_t j = i;
            if (!Unquote(strLine, j, value.m_strText))
                continue;
            value.m_eType = EType::String;
        } else if (strData.rfind("dword:", 0) == 0) {
            char* pEnd = nullptr;
            const std::string strHex = strData.substr(6);
            const unsigned long n = std::strtoul(strHex.c_str(), &pEnd, 16);
            // Takes up to eight hex digits, all of which must be consumed: "dword:0000000a" gives
            // 10. Anything else skips the line.
            if (strHex.empty() || *pEnd != '\0' || strHex.size() > 8)
                continue;
            value.m_eType = EType::Number;
            value.m_nNumber = static_cast<std::uint32_t>(n);
        } else {
            // Any other form is kept as raw text, which Save writes back unchanged.
            value.m_eType = EType::Other;
            value.m_strText = strData;
        }
        keys.back().m_values.push_back(std::move(value));
    }
    return keys;
}

bool CRegistryStore::Save(const std::vector<CKey>& keys) const {
    std::ostringstream out;
    out << "; foliantx per-user settings\n";
    for (const CKey& key : keys) {
        out << "\n[" << key.m_strPath << "]\n";
        for (const CValue& value : key.m_values) {
            out << Quote(value.m_strName) << '=';
            switch (value.m_eType) {
            case EType::String:
                out << Quote(value.m_strText);
                break;
            case EType::Number: {
                char aBuf[16];
                // Written as eight lowercase hex digits, the form Load reads back.
                std::snprintf(aBuf, sizeof aBuf, "dword:%08x", value.m_nNumber);
                out << aBuf;
                break;
            }
            case EType::Other:
                out << value.m_strText;
                break;
            }
            out << '\n';
        }
    }
    std::error_code ec;
    // A failure here is left to the open below, which then fails and returns false.
    std::filesystem::create_directories(m_file.parent_path(), ec);
    // A new file beside the old one, renamed over it, so a failed write never loses settings.
    const std::filesystem::path tmp =
        m_file.string() + ".tmp" + std::to_string(static_cast<long>(getpid()));
    {
        std::ofstream f(tmp, std::ios::trunc);
        if (!f)
            return false;
        f << out.str();
        f.flush();
        if (!f) {
            f.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    // On a failed rename the temporary file is removed and the old file stays as it was.
    std::filesystem::rename(tmp, m_file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

// Returns a pointer into keys, valid only while that vector lives.
const CRegistryStore::CValue* CRegistryStore::Find(const std::vector<CKey>& keys,
                                                   const std::string& strKey,
                                                   const std::string& strName) {
    const std::string strPath = NormaliseKey(strKey);
    for (const CKey& key : keys) {
        if (!SameName(key.m_strPath, strPath))
            continue;
        for (const CValue& value : key.m_values)
            if (SameName(value.m_strName, strName))
                return &value;
    }
    return nullptr;
}

bool CRegistryStore::KeyExists(const std::string& strKey) const {
    const std::string strPath = NormaliseKey(strKey);
    const auto keys = Load();
    return std::any_of(keys.begin(), keys.end(),
                       [&](const CKey& key) { return SameName(key.m_strPath, strPath); });
}

std::optional<std::string> CRegistryStore::QueryString(const std::string& strKey,
                                                       const std::string& strName) const {
    const auto keys = Load();
    const CValue* pValue = Find(keys, strKey, strName);
    if (!pValue || pValue->m_eType != EType::String)
        return std::nullopt;
    return pValue->m_strText;
}

std::optional<std::uint32_t> CRegistryStore::QueryNumber(const std::string& strKey,
                                                         const std::string& strName) const {
    const auto keys = Load();
    const CValue* pValue = Find(keys, strKey, strName);
    if (!pValue || pValue->m_eType != EType::Number)
        return std::nullopt;
    return pValue->m_nNumber;
}

bool CRegistryStore::CreateKey(const std::string& strKey) {
    auto keys = Load();
    const std::string strPath = NormaliseKey(strKey);
    // An existing key returns true without writing the file.
    for (const CKey& key : keys)
        if (SameName(key.m_strPath, strPath))
            return true;
    keys.push_back({strPath, {}});
    return Save(keys);
}

bool CRegistryStore::SetValue(const std::string& strKey, const CValue& value) {
    auto keys = Load();
    const std::string strPath = NormaliseKey(strKey);
    CKey* pKey = nullptr;
    for (CKey& key : keys)
        if (SameName(key.m_strPath, strPath)) {
            pKey = &key;
            break;
        }
    // A missing key is appended; the pointer to back() stays valid because nothing is added after
    // it.
    if (!pKey) {
        keys.push_back({strPath, {}});
        pKey = &keys.back();
    }
    // An existing value of another type is not replaced: the call returns false and writes
    // nothing. A match replaces the whole value, so the stored name takes the new spelling's case.
    for (CValue& old : pKey->m_values) {
        if (!SameName(old.m_strName, value.m_strName))
            continue;
        if (old.m_eType != value.m_eType)
            return false;
        old = value;
        return Save(keys);
    }
    pKey->m_values.push_back(value);
    return Save(keys);
}

bool CRegistryStore::SetString(const std::string& strKey, const std::string& strName,
                               const std::string& strValue) {
    // Each setter builds a full value of its type and goes through SetValue, so all of them share
    // its type check and whole-file rewrite.
    CValue value;
    value.m_strName = strName;
    value.m_eType = EType::String;
    value.m_strText = strValue;
    return SetValue(strKey, value);
}

bool CRegistryStore::SetNumber(const std::string& strKey, const std::string& strName,
                               std::uint32_t nValue) {
    CValue value;
    value.m_strName = strName;
    value.m_eType = EType::Number;
    value.m_nNumber = nValue;
    return SetValue(strKey, value);
}

bool CRegistryStore::SetOther(const std::string& strKey, const std::string& strName,
                              const std::string& strRaw) {
    CValue value;
    value.m_strName = strName;
    value.m_eType = EType::Other;
    value.m_strText = strRaw;
    return SetValue(strKey, value);
}
