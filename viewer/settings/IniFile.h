#pragma once

#include "AtomicFile.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A key of a settings file with the value that a missing key reads as.
struct CIntKey {
    std::string_view strSection, strKey;
    int nDefault;
};
struct CStringKey {
    std::string_view strSection, strKey;
    std::string_view strDefault;
};
// Numbered keys: a prefix followed by the decimal number ("Barplot Color"/"3",
// "Recent File List"/"File1").
struct CNumberedKey {
    std::string_view strSection, strPrefix;
    std::string Key(int n) const { return std::string(strPrefix) + std::to_string(n); }
};

// A settings file in INI form with private-profile semantics: section and key names compare
// without regard to case, a missing key gives the caller's default, integers are read as their
// leading decimal digits, and a write changes one key and keeps everything else in the file.
// The file is read on every call, so two programs sharing it see each other's writes. Values
// that the plain form would change (several lines, blanks at either end, enclosing quotes) are
// written in double quotes with \\, \n and \r escaped, so they read back exactly and can never
// start a key or a section of their own.
class CIniFile {
public:
    explicit CIniFile(std::string strPath = {}) : m_strPath(std::move(strPath)) {}

    const std::string& Path() const { return m_strPath; }
    void SetPath(const std::string& s) { m_strPath = s; }

    std::string GetString(const std::string& strSection, const std::string& strKey,
                          const std::string& strDefault) const;
    int GetInt(const std::string& strSection, const std::string& strKey, int nDefault) const;
    bool HasKey(const std::string& strSection, const std::string& strKey) const;

    // Largest settings file read; a longer one counts as unreadable.
    static constexpr size_t kMaxBytes = size_t(1) << 20;

    // Why the file cannot be read (EFileError::kNone when it can, kMissing when it is absent).
    EFileError Check() const;

    // False when the file cannot be written, or exists but cannot be read (the old file then
    // stays as it was).
    bool WriteString(const std::string& strSection, const std::string& strKey,
                     const std::string& strValue);
    bool WriteInt(const std::string& strSection, const std::string& strKey, int nValue);

    // The same through the named keys of SettingsKeys.h.
    int Get(const CIntKey& k) const {
        return GetInt(std::string(k.strSection), std::string(k.strKey), k.nDefault);
    }
    std::string Get(const CStringKey& k) const {
        return GetString(std::string(k.strSection), std::string(k.strKey),
                         std::string(k.strDefault));
    }
    int Get(const CNumberedKey& k, int n, int nDefault) const {
        return GetInt(std::string(k.strSection), k.Key(n), nDefault);
    }
    std::string Get(const CNumberedKey& k, int n, const std::string& strDefault) const {
        return GetString(std::string(k.strSection), k.Key(n), strDefault);
    }
    bool Write(const CIntKey& k, int nValue) {
        return WriteInt(std::string(k.strSection), std::string(k.strKey), nValue);
    }
    bool Write(const CStringKey& k, const std::string& strValue) {
        return WriteString(std::string(k.strSection), std::string(k.strKey), strValue);
    }
    bool Write(const CNumberedKey& k, int n, int nValue) {
        return WriteInt(std::string(k.strSection), k.Key(n), nValue);
    }
    bool Write(const CNumberedKey& k, int n, const std::string& strValue) {
        return WriteString(std::string(k.strSection), k.Key(n), strValue);
    }
    bool Has(const CNumberedKey& k, int n) const {
        return HasKey(std::string(k.strSection), k.Key(n));
    }

    // Called with "Section/Key" on every read; tests use it to check the reading order.
    std::function<void(const std::string&)> m_fnReadTrace;

    // The leading decimal digits of a text (an optional minus sign first); none gives 0.
    static int ParseInt(const std::string& strValue);

    // The default settings file: $VELOX_QS_INI if set, else "velox_qs.INI" in the XDG
    // config folder ($XDG_CONFIG_HOME, else ~/.config).
    static std::string DefaultPath();

    // A value as it stands after "key=" in the file, and back.
    static std::string EncodeValue(const std::string& strValue);
    static std::string DecodeValue(const std::string& strStored);

private:
    bool Find(const std::string& strSection, const std::string& strKey, std::string& value) const;
    std::vector<std::string> ReadLines(EFileError* pError = nullptr) const;

    std::string m_strPath;
};
