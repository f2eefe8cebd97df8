// Writes branding files ("scrivo7.ctm") for installers and tests, valid or deliberately broken.
#include "Branding.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Prints the option summary and returns 2, which main passes straight out for every malformed
// command line.
int Usage() {
    std::fprintf(stderr,
                 "usage: foliantx-brand OUTPUT [--name TEXT] [--suffix-a TEXT] [--suffix-b TEXT]\n"
                 "                      [--version N] [--bad-checksum] [--truncate BYTES]\n"
                 "Writes a branding file. Fields not given keep the program's defaults.\n"
                 "--version (0-255, default 7), --bad-checksum and --truncate make files the\n"
                 "program must ignore.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // An output path starting with a dash is refused, so an option typed first is never taken as
    // the file name.
    if (argc < 2 || argv[1][0] == '-')
        return Usage();
    const std::string strOut = argv[1];
    std::string strName, strSuffixA, strSuffixB;
    bool bName = false, bSuffixA = false, bSuffixB = false, bBadChecksum = false;
    // Without --version, the file carries CBranding::kMaxVersion.
    long nVersion = CBranding::kMaxVersion;
    long nTruncate = -1;
    for (int i = 2; i < argc; ++i) {
        const std::string strArg = argv[i];
        // An option that needs a value but comes last falls through to the final else, which
        // prints usage.
        const bool bHasValue = i + 1 < argc;
        if (strArg == "--name" && bHasValue) {
            strName = argv[++i];
            bName = true;
        } else if (strArg == "--suffix-a" && bHasValue) {
            strSuffixA = argv[++i];
            bSuffixA = true;
        } else if (strArg == "--suffix-b" && bHasValue) {
            strSuffixB = argv[++i];
            bSuffixB = true;
        } else if (strArg == "--version" && bHasValue) {
            char* pEnd = nullptr;
            nVersion = std::strtol(argv[++i], &pEnd, 10);
            // strtol stops pEnd at the first character it could not parse, so "12x" is refused.
            // Values outside 0..255 are refused because the version is cast to a single byte
            // below.
            if (*pEnd || nVersion < 0 || nVersion > 255)
                return Usage();
        } else if (strArg == "--truncate" && bHasValue) {
            char* pEnd = nullptr;
            nTruncate = std::strtol(argv[++i], &pEnd, 10);
            if (*pEnd || nTruncate < 0)
                return Usage();
        } else if (strArg == "--bad-checksum") {
            bBadChecksum = true;
        } else {
            return Usage();
        }
    }

    // A field that was not given is passed as nullptr, which keeps it apart from a field given as
    // empty text.
    const auto record =
        CBranding::MakeRecord(bName ? &strName : nullptr, bSuffixA ? &strSuffixA : nullptr,
                              bSuffixB ? &strSuffixB : nullptr);
    auto file = CBranding::EncodeFile(record, static_cast<std::uint8_t>(nVersion));
    // Flipping the low bit of the encoded file's last byte makes the bytes differ from what
    // EncodeFile produced.
    if (bBadChecksum)
        file.back() ^= 0x01;
    // Truncation only ever shortens. A count at or above the file size leaves the file whole, and
    // --truncate 0 writes an empty file.
    if (nTruncate >= 0 && static_cast<std::size_t>(nTruncate) < file.size())
        file.resize(static_cast<std::size_t>(nTruncate));

    // The file is written to OUTPUT.tmp and then renamed, so OUTPUT is replaced only after every
    // byte was written.
    const std::string strTmp = strOut + ".tmp";
    {
        std::ofstream out(strTmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()),
                  static_cast<std::streamsize>(file.size()));
        if (!out) {
            std::fprintf(stderr, "foliantx-brand: cannot write %s: %s\n", strTmp.c_str(),
                         std::strerror(errno));
            std::remove(strTmp.c_str());
            return 1;
        }
    }
    // The closing brace above closes the stream before rename. If rename fails, the temporary file
    // is removed so no .tmp is left beside OUTPUT.
    if (std::rename(strTmp.c_str(), strOut.c_str()) != 0) {
        std::fprintf(stderr, "foliantx-brand: cannot write %s: %s\n", strOut.c_str(),
                     std::strerror(errno));
        std::remove(strTmp.c_str());
        return 1;
    }
    return 0;
}
