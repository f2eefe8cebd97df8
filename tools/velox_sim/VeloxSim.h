#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An instrument on a pseudo-terminal: answers the packet protocol's commands from records and
// engine slots held in memory, optionally at wire speed and with injected faults.
class CVeloxSim {
public:
    enum class EFault { None, Noise, First55, NoMarker, HeaderCrc, DataCrc, Stall, Drop, Short };

    struct COptions {
        uint16_t nHardware = 120; // hundredths
        uint16_t nSoftware = 421; // hundredths; below 420 fuel traces use the old 601-sample window
        uint16_t nHours = 1234;
        std::string strSerial = "QS-004711";
        int nActive = 1;    // record slot that "MD" answers with
        uint32_t nBaud = 0; // pace the output at this bit rate (10 bits a byte); 0: no pacing
        EFault fault = EFault::None;
        std::string strFaultOn; // only answers to this command get the fault (empty: all)
        int nFaultSkip = 0;     // matching answers to leave alone first
        int nFaultCount = -1;   // how many answers get the fault (-1: all)
        int nStallMs = 1500;    // length of a stall
        size_t nStallAt = 0;    // answer byte before which a stall, drop or cut happens
        bool bVerbose = false;
    };

    static constexpr int kRecordSlots = 60;
    static constexpr int kEngineSlots = 30;

    explicit CVeloxSim(COptions opts);
    ~CVeloxSim();

    // Record slot n (1...60) from a measurement file's document image; false when unreadable.
    bool LoadRecordFile(int n, const std::string& strPath);
    // Plausible generated records in slots 1...nCount.
    void AddSyntheticRecords(int nCount, int nCylinders);
    // Engine slots 1...30 from the records of the same number.
    void EnginesFromRecords();

    // Creates the pseudo-terminal; its device path, or empty on failure.
    std::string OpenTerminal();
    // Serves requests until bStop becomes true or the connection is dropped by a fault.
    void Run(const volatile bool& bStop);

private:
    struct CRequest {
        char cCommand[2];
        uint16_t nParam;
        uint16_t nIndex;
        std::vector<uint8_t> payload;
    };

    std::optional<CRequest> NextRequest(const volatile bool& bStop);
    void Handle(const CRequest& req);
    std::vector<uint8_t> Packet(const char* pszCommand, uint16_t nParam, uint16_t nIndex,
                                const std::vector<uint8_t>& data);
    void Send(const char* pszCommand, std::vector<uint8_t> packet);
    // Writes bytes paced and abandons them when the host stops listening; false then.
    bool WriteOut(const uint8_t* p, size_t n);
    void Log(const std::string& s);
    std::vector<uint8_t> DeviceData() const;
    std::vector<uint8_t> EngineAnswer(int k) const;
    void AdjustImage(std::vector<uint8_t>& image) const;

    COptions m_opts;
    int m_master = -1;
    int m_slave = -1;
    bool m_bDropped = false;
    int m_nMatching = 0;
    std::vector<uint8_t> m_inbox;
    std::array<std::vector<uint8_t>, kRecordSlots + 1> m_records;
    std::array<std::vector<uint8_t>, kEngineSlots + 1> m_engines;
    uint64_t m_nSentTotal = 0;
};
