#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Product name and title suffixes of the printer product, read from the enciphered branding
// file "scrivo7.ctm" in the driver folder. Texts are kept in UTF-8.
class CBranding {
public:
    static constexpr std::size_t kRecordSize = 7544;
    static constexpr std::size_t kFileSize = 1 + kRecordSize + 4;
    static constexpr std::size_t kMaxTextUnits = 32;
    static constexpr std::size_t kProductFlag = 0;
    static constexpr std::size_t kSuffixAFlag = 172;
    static constexpr std::size_t kSuffixBFlag = 5228;
    static constexpr std::uint8_t kMaxVersion = 7;

    // Resets to the defaults, then takes the fields of the file when it is valid.
    // Returns true when the file was valid and used.
    bool LoadBranding(const std::filesystem::path& folder);

    void SetDefaults();

    const std::string& ProductName() const { return m_strProductName; }
    const std::string& SuffixA() const { return m_strSuffixA; }
    const std::string& SuffixB() const { return m_strSuffixB; }

    // Deciphers a whole file image; false when it is short, its version is too new or its
    // checksum does not match.
    static bool DecodeFile(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& record,
                           std::uint8_t& nVersion);
    // Takes the three fields of a deciphered record; fields whose flag is 0 keep their value.
    void ApplyRecord(const std::vector<std::uint8_t>& record);

    // Builders for installers and tests.
    static std::vector<std::uint8_t> MakeRecord(const std::string* pProductName,
                                                const std::string* pSuffixA,
                                                const std::string* pSuffixB);
    static std::vector<std::uint8_t> EncodeFile(const std::vector<std::uint8_t>& record,
                                                std::uint8_t nVersion);
    static std::uint32_t Checksum(const std::vector<std::uint8_t>& record, std::uint8_t nVersion);
    static const char* FileName() { return "scrivo7.ctm"; }

private:
    std::string m_strProductName = "Scrivo";
    std::string m_strSuffixA;
    std::string m_strSuffixB;
};
