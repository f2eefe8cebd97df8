/*
 * Reads and writes the branding file, which is one version byte, a record of kRecordSize bytes
 * (both enciphered) and a plain little-endian checksum of the deciphered record. EncodeFile and
 * DecodeFile mirror each other: the checksum is always taken over the plaintext record, and the
 * version byte and the record are each enciphered in a separate Cipher call. The record holds
 * three text fields, each a 4-byte flag followed by up to kMaxTextUnits UTF-16LE units.
 * LoadBranding resets to the defaults, decodes the file and lets ApplyRecord replace only the
 * flagged fields.
 */
#include "Branding.h"

#include "Rc4.h"
#include "TextCodec.h"

#include <array>
#include <fstream>
#include <iterator>

namespace {

// The key is put together at run time so that it never appears as one run of bytes in the
// program file; both halves are stored masked.
std::array<std::uint8_t, 16> BrandingKey() {
    static const volatile std::uint64_t aStored[2] = {0x6B2F91D04C7AE353ULL, 0xA8D1337C05E9B6F2ULL};
    static const volatile std::uint64_t aMask[2] = {0x1F5AE4B7297C8C21ULL, 0xC7BD5A1D6A8CD097ULL};
    std::array<std::uint8_t, 16> aKey{};
    for (int h = 0; h < 2; ++h) {
        // Each half is the XOR of its stored word and its mask, and its bytes go out least
        // significant first: byte b of half h is bits 8b to 8b+7 of that half.
        const std::uint64_t nHalf = aStored[h] ^ aMask[h];
        for (int b = 0; b < 8; ++b)
            aKey[h * 8 + b] = static_cast<std::uint8_t>(nHalf >> (8 * b));
    }
    return aKey;
}

void Cipher(std::uint8_t* pData, std::size_t nLen) {
    // Every call builds a new RC4 state from the key, so each call starts the keystream afresh;
    // the version byte and the record therefore have to be deciphered by separate calls, just as
    // EncodeFile enciphered them.
    const auto aKey = BrandingKey();
    CRc4 rc4(aKey.data(), aKey.size());
    rc4.Apply(pData, nLen);
}

std::uint32_t ReadU32Le(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void WriteU32Le(std::uint8_t* p, std::uint32_t n) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(n >> (8 * i));
}

// A text field: at most 32 UTF-16 code units, ended by a zero unit when shorter.
std::string ReadText(const std::vector<std::uint8_t>& record, std::size_t nOffset) {
    std::u16string str;
    // The loop reads up to nOffset + 64 bytes; the three field offsets plus 4 all leave room for
    // that inside kRecordSize.
    for (std::size_t i = 0; i < CBranding::kMaxTextUnits; ++i) {
        const std::size_t nAt = nOffset + 2 * i;
        const char16_t c = static_cast<char16_t>(record[nAt] | record[nAt + 1] << 8);
        if (c == 0)
            break;
        str.push_back(c);
    }
    return Utf16ToUtf8(str);
}

void WriteField(std::vector<std::uint8_t>& record, std::size_t nFlagAt, const std::string* pText) {
    if (!pText)
        return;
    WriteU32Le(&record[nFlagAt], 1);
    std::u16string str = Utf8ToUtf16(*pText);
    // Keeping at most 31 units means the zero-filled record always has a terminating zero unit
    // before the 32-unit limit. The limit counts UTF-16 code units, not characters.
    if (str.size() > CBranding::kMaxTextUnits - 1)
        str.resize(CBranding::kMaxTextUnits - 1);
    for (std::size_t i = 0; i < str.size(); ++i) {
        record[nFlagAt + 4 + 2 * i] = static_cast<std::uint8_t>(str[i] & 0xFF);
        record[nFlagAt + 4 + 2 * i + 1] = static_cast<std::uint8_t>(str[i] >> 8);
    }
}

} // namespace

void CBranding::SetDefaults() {
    m_strProductName = "Scrivo";
    m_strSuffixA.clear();
    m_strSuffixB.clear();
}

bool CBranding::LoadBranding(const std::filesystem::path& folder) {
    // Resetting first means a missing or invalid file leaves the defaults, never the values of an
    // earlier load.
    SetDefaults();
    std::ifstream in(folder / FileName(), std::ios::binary);
    if (!in)
        return false;
    std::vector<std::uint8_t> file;
    file.reserve(kFileSize);
    char c;
    // At most kFileSize bytes are read. Any bytes beyond that are ignored, and a shorter file is
    // rejected by DecodeFile.
    while (file.size() < kFileSize && in.get(c))
        file.push_back(static_cast<std::uint8_t>(c));
    std::vector<std::uint8_t> record;
    std::uint8_t nVersion = 0;
    if (!DecodeFile(file, record, nVersion))
        return false;
    ApplyRecord(record);
    return true;
}

std::uint32_t CBranding::Checksum(const std::vector<std::uint8_t>& record, std::uint8_t nVersion) {
    // Seeding with the complemented version gives the same record a different checksum under each
    // version.
    std::uint32_t s = ~static_cast<std::uint32_t>(nVersion);
    std::uint32_t n = 0;
    std::uint32_t p = 0;
    // Sums 32-bit little-endian words. A trailing part shorter than 4 bytes would be skipped, but
    // kRecordSize (7544) is a multiple of 4.
    for (std::size_t i = 0; i + 4 <= record.size(); i += 4) {
        s += ReadU32Le(&record[i]);
        // A sum below the previous one means the addition wrapped. For example 0xFFFFFFF0 + 0x20
        // gives 0x10, which is below p, so n is incremented; the counted wraps are added back
        // before the complement.
        if (s < p)
            ++n;
        p = s;
    }
    return ~(s + n);
}

bool CBranding::DecodeFile(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& record,
                           std::uint8_t& nVersion) {
    if (file.size() < kFileSize)
        return false;
    std::uint8_t nVer = file[0];
    Cipher(&nVer, 1);
    // The version is checked before the checksum. The outputs are written only when both checks
    // pass.
    if (nVer > kMaxVersion)
        return false;
    std::vector<std::uint8_t> rec(file.begin() + 1, file.begin() + 1 + kRecordSize);
    Cipher(rec.data(), rec.size());
    if (Checksum(rec, nVer) != ReadU32Le(&file[1 + kRecordSize]))
        return false;
    record = std::move(rec);
    nVersion = nVer;
    return true;
}

void CBranding::ApplyRecord(const std::vector<std::uint8_t>& record) {
    if (record.size() < kRecordSize)
        return;
    if (ReadU32Le(&record[kProductFlag]) != 0)
        m_strProductName = ReadText(record, kProductFlag + 4);
    if (ReadU32Le(&record[kSuffixAFlag]) != 0)
        m_strSuffixA = ReadText(record, kSuffixAFlag + 4);
    if (ReadU32Le(&record[kSuffixBFlag]) != 0)
        m_strSuffixB = ReadText(record, kSuffixBFlag + 4);
}

std::vector<std::uint8_t> CBranding::MakeRecord(const std::string* pProductName,
                                                const std::string* pSuffixA,
                                                const std::string* pSuffixB) {
    std::vector<std::uint8_t> record(kRecordSize, 0);
    WriteField(record, kProductFlag, pProductName);
    WriteField(record, kSuffixAFlag, pSuffixA);
    WriteField(record, kSuffixBFlag, pSuffixB);
    return record;
}

std::vector<std::uint8_t> CBranding::EncodeFile(const std::vector<std::uint8_t>& record,
                                                std::uint8_t nVersion) {
    std::vector<std::uint8_t> rec = record;
    // Pads a short record with zeros, or cuts a long one, to exactly kRecordSize so the checksum
    // and the layout match what DecodeFile expects.
    rec.resize(kRecordSize, 0);
    std::vector<std::uint8_t> file(kFileSize, 0);
    WriteU32Le(&file[1 + kRecordSize], Checksum(rec, nVersion));
    file[0] = nVersion;
    Cipher(&file[0], 1);
    Cipher(rec.data(), rec.size());
    std::copy(rec.begin(), rec.end(), file.begin() + 1);
    return file;
}
