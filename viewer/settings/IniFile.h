#pragma once

#include <functional>
#include <string>
#include <vector>

// A settings file in INI form with private-profile semantics: section and key names compare
// without regard to case, a missing key gives the caller's default, integers are read as their
// leading decimal digits, and a write changes one key and keeps everything else in the file.
// The file is read on every call, so two programs sharing it see each other's writes.
class CIniFile {
public:
    explicit CIniFile(std::string strPath = {}) : m_strPath(std::move(strPath)) {}

    const std::string& Path() const { return m_strPath; }
    void SetPath(const std::string& s) { m_strPath = s; }

    std::string GetString(const std::string& strSection, const std::string& strKey,
                          const std::string& strDefault) const;
    int GetInt(const std::string& strSection, const std::string& strKey, int nDefault) const;
    bool HasKey(const std::string& strSection, const std::string& strKey) const;

    // False when the file cannot be written (the old file then stays as it was).
    bool WriteString(const std::string& strSection, const std::string& strKey,
                     const std::string& strValue);
    bool WriteInt(const std::string& strSection, const std::string& strKey, int nValue);

    // Called with "Section/Key" on every read; tests use it to check the reading order.
    std::function<void(const std::string&)> m_fnReadTrace;

    // The leading decimal digits of a text (an optional minus sign first); none gives 0.
    static int ParseInt(const std::string& strValue);

    // The default settings file: $VELOX_QS_INI if set, else "velox_qs.INI" in the XDG
    // config folder ($XDG_CONFIG_HOME, else ~/.config).
    static std::string DefaultPath();

private:
    bool Find(const std::string& strSection, const std::string& strKey, std::string& value) const;
    std::vector<std::string> ReadLines() const;

    std::string m_strPath;
};
