#pragma once

#include "SerialConverter.h"

#include <string>
#include <vector>

// Converters reachable through the kernel's tty layer: FTDI converters driven by ftdi_sio
// (/dev/ttyUSB* whose USB vendor is 0403, described by their USB product string) and the
// devices named in the environment variable VELOX_QS_DEVICES ("PATH=DESCRIPTION;..."; a bare
// PATH is described by itself), which is how pseudo-terminals such as the simulator's are
// attached. The named devices come first.
class CTermiosConverter : public CSerialConverter {
public:
    static constexpr const char* kDevicesVariable = "VELOX_QS_DEVICES";

    struct CDevice {
        std::string strPath;
        std::string strDescription;
    };

    // strSysRoot and strDevRoot point the USB scan elsewhere (tests use a fake tree).
    explicit CTermiosConverter(std::string strSysRoot = "/sys", std::string strDevRoot = "/dev");

    std::optional<std::vector<std::string>> ListDescriptions() override;
    std::unique_ptr<CConverterHandle> OpenByDescription(const std::string& strDescription,
                                                        int nOccurrence = 0) override;

    // The devices found now, in list order.
    std::vector<CDevice> ListDevices() const;
    // Parses the variable's text; empty entries and entries without a path are skipped.
    static std::vector<CDevice> ParseDeviceList(const std::string& strText);
    // FTDI converters found under the sysfs root.
    std::vector<CDevice> ScanUsb() const;

private:
    std::string m_strSysRoot;
    std::string m_strDevRoot;
};
