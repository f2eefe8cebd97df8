/*
 * Enumerates attachable serial devices and opens one of them as a CTermiosHandle. ListDevices
 * joins two sources, the entries parsed from the environment variable followed by the ttyUSB
 * devices found by scanning sysfs. ListDescriptions exposes only the descriptions in that joined
 * order, and OpenByDescription walks the same order, so an index into the description list and an
 * occurrence count select the same device. Each call rescans, so no device list is cached between
 * calls.
 */
#include "TermiosConverter.h"

#include "TermiosHandle.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// Returns the first line of a sysfs attribute file without trailing newline, carriage return or
// spaces; a missing or unreadable file gives empty text.
std::string ReadSysText(const fs::path& p) {
    std::ifstream in(p);
    std::string s;
    std::getline(in, s);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Number in "ttyUSB12", so ttyUSB10 sorts after ttyUSB9.
long TtyNumber(const std::string& name) {
    // Skips the six characters of "ttyUSB"; a name with no digits after them yields 0.
    return std::strtol(name.c_str() + 6, nullptr, 10);
}
} // namespace

CTermiosConverter::CTermiosConverter(std::string strSysRoot, std::string strDevRoot)
    : m_strSysRoot(std::move(strSysRoot)), m_strDevRoot(std::move(strDevRoot)) {}

// Splits on ';' and then on the first '='. For "/dev/pts/3=Sim;/dev/pts/4" the result is
// {"/dev/pts/3", "Sim"} and {"/dev/pts/4", "/dev/pts/4"}.
std::vector<CTermiosConverter::CDevice>
CTermiosConverter::ParseDeviceList(const std::string& strText) {
    std::vector<CDevice> devices;
    size_t pos = 0;
    // Using <= lets the text after the last ';' be handled as an entry too; when the text ends in
    // ';' that entry is empty and is skipped below.
    while (pos <= strText.size()) {
        size_t end = strText.find(';', pos);
        if (end == std::string::npos)
            end = strText.size();
        std::string entry = strText.substr(pos, end - pos);
        pos = end + 1;
        size_t eq = entry.find('=');
        CDevice d;
        d.strPath = entry.substr(0, eq);
        d.strDescription = eq == std::string::npos ? d.strPath : entry.substr(eq + 1);
        if (d.strPath.empty())
            continue;
        if (d.strDescription.empty())
            d.strDescription = d.strPath;
        devices.push_back(std::move(d));
    }
    return devices;
}

std::vector<CTermiosConverter::CDevice> CTermiosConverter::ScanUsb() const {
    std::vector<std::pair<long, CDevice>> found;
    std::error_code ec;
    fs::path ttyDir = fs::path(m_strSysRoot) / "class" / "tty";
    // The error_code overloads keep a missing or unreadable directory from throwing; it just
    // yields no devices.
    for (fs::directory_iterator it(ttyDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind("ttyUSB", 0) != 0)
            continue;
        // device -> the usb-serial port; two levels up is the USB device with its strings.
        fs::path port = fs::canonical(it->path() / "device", ec);
        if (ec) {
            ec.clear();
            continue;
        }
        fs::path usb = port.parent_path().parent_path();
        // Only converters whose USB device reports vendor 0403 are listed.
        if (ReadSysText(usb / "idVendor") != "0403")
            continue;
        CDevice d;
        d.strPath = (fs::path(m_strDevRoot) / name).string();
        d.strDescription = ReadSysText(usb / "product");
        if (d.strDescription.empty())
            d.strDescription = name;
        found.emplace_back(TtyNumber(name), std::move(d));
    }
    // Sorting by the numeric suffix keeps the order stable across scans regardless of directory
    // iteration order.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CDevice> devices;
    devices.reserve(found.size());
    for (auto& f : found)
        devices.push_back(std::move(f.second));
    return devices;
}

std::vector<CTermiosConverter::CDevice> CTermiosConverter::ListDevices() const {
    std::vector<CDevice> devices;
    if (const char* env = std::getenv(kDevicesVariable))
        devices = ParseDeviceList(env);
    for (auto& d : ScanUsb())
        devices.push_back(std::move(d));
    return devices;
}

// Never returns nullopt; an empty vector means no devices.
std::optional<std::vector<std::string>> CTermiosConverter::ListDescriptions() {
    std::vector<std::string> names;
    for (const auto& d : ListDevices())
        names.push_back(d.strDescription);
    return names;
}

// nOccurrence skips earlier matches: with descriptions {A, B, A}, ("A", 1) opens the third device.
std::unique_ptr<CConverterHandle>
CTermiosConverter::OpenByDescription(const std::string& strDescription, int nOccurrence) {
    if (strDescription.empty())
        return nullptr;
    int seen = 0;
    for (const auto& d : ListDevices()) {
        if (d.strDescription != strDescription)
            continue;
        if (seen++ < nOccurrence)
            continue;
        auto h = std::make_unique<CTermiosHandle>(d.strPath);
        // A matching device that fails to open ends the search; later devices with the same
        // description are not tried.
        if (!h->IsOpen())
            return nullptr;
        return h;
    }
    return nullptr;
}
