#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The per-user settings of the program: a small typed store of keys and values, kept as a
// text file in the registry-export style under the XDG config folder. Key paths and value
// names compare without regard to ASCII case; a trailing backslash in a key path is ignored.
// Every call reads the file afresh and every change rewrites it atomically, so a second
// instance of the program sees the same values.
class CRegistryStore {
public:
    enum class EType { String, Number, Other };

    struct CValue {
        std::string m_strName;
        EType m_eType = EType::String;
        std::string m_strText; // String, and the raw text of Other
        std::uint32_t m_nNumber = 0;
    };

    explicit CRegistryStore(std::filesystem::path file);

    // $XDG_CONFIG_HOME/foliantx/registry.reg, else ~/.config/foliantx/registry.reg.
    static std::filesystem::path DefaultPath();

    const std::filesystem::path& Path() const { return m_file; }

    bool KeyExists(const std::string& strKey) const;
    // Empty when the key or the value is missing or the value has another type.
    std::optional<std::string> QueryString(const std::string& strKey,
                                           const std::string& strName) const;
    std::optional<std::uint32_t> QueryNumber(const std::string& strKey,
                                             const std::string& strName) const;

    bool CreateKey(const std::string& strKey);
    // Creates the key when needed. A value of the same name but another type is left alone
    // and false is returned; false also when the file cannot be written.
    bool SetString(const std::string& strKey, const std::string& strName,
                   const std::string& strValue);
    bool SetNumber(const std::string& strKey, const std::string& strName, std::uint32_t nValue);
    // Stores a value of a type the program does not use (kept verbatim after "=").
    bool SetOther(const std::string& strKey, const std::string& strName, const std::string& strRaw);

private:
    struct CKey {
        std::string m_strPath;
        std::vector<CValue> m_values;
    };

    std::vector<CKey> Load() const;
    bool Save(const std::vector<CKey>& keys) const;
    bool SetValue(const std::string& strKey, const CValue& value);
    static const CValue* Find(const std::vector<CKey>& keys, const std::string& strKey,
                              const std::string& strName);

    std::filesystem::path m_file;
};
