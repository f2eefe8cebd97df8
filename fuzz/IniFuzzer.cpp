// Settings files of any text, and a value of any bytes written into them: the value reads back
// exactly and no other key changes, so a value can never start a key or a section of its own.
#include "IniFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// On a memory file system when there is one: every write of the store flushes the file.
char g_szFolder[64];

const char* Folder() {
    if (!g_szFolder[0]) {
        std::snprintf(g_szFolder, sizeof g_szFolder, "%s/vq-ini-fuzz-XXXXXX",
                      ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
        if (!::mkdtemp(g_szFolder))
            std::abort();
        std::atexit([] {
            std::remove((std::string(g_szFolder) + "/settings.INI").c_str());
            ::rmdir(g_szFolder);
        });
    }
    return g_szFolder;
}

const std::pair<const char*, const char*> kProbes[] = {
    {"E_Mail", "InitMessage"}, {"E_Mail", "Subject"},           {"Settings", "Value"},
    {"Filter", "Light"},       {"Preferences", "Installation"}, {"x", "y"},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    const auto& target = kProbes[fdp.ConsumeIntegralInRange<size_t>(0, std::size(kProbes) - 1)];
    const std::string strValue = fdp.ConsumeRandomLengthString(512);
    const std::string strText = fdp.ConsumeRemainingBytesAsString();

    const std::string path = std::string(Folder()) + "/settings.INI";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(strText.data(), 1, strText.size(), f);
        std::fclose(f);
    }
    CIniFile ini(path);
    std::vector<std::string> before;
    for (const auto& [section, key] : kProbes) {
        before.push_back(ini.GetString(section, key, "\x01none"));
        ini.GetInt(section, key, -1);
    }
    if (!ini.WriteString(target.first, target.second, strValue))
        __builtin_trap(); // a readable file in a writable folder always takes a value
    for (size_t i = 0; i < std::size(kProbes); ++i) {
        const auto& [section, key] = kProbes[i];
        const std::string now = ini.GetString(section, key, "\x01none");
        if (&kProbes[i] == &target ? now != strValue : now != before[i])
            __builtin_trap();
    }
    return 0;
}
