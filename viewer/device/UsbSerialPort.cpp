/*
 * Turns a device index into a converter description, opens that converter through CSerialConverter
 * and configures it for the instrument's line. GetDeviceName resolves m_nDeviceIndex to a
 * description plus an occurrence count, Probe checks the device opens and closes it again, and
 * Open reopens it, applies the serial settings and fixed time-outs, and flushes both directions.
 * Read and Write pass straight to the open handle and return 0 while none is held.
 */
#include "UsbSerialPort.h"

CUsbSerialPort::CUsbSerialPort(std::shared_ptr<CSerialConverter> pConverter)
    : m_pConverter(std::move(pConverter)) {}

CUsbSerialPort::~CUsbSerialPort() {
    Close();
}

// Resets m_nOccurrence first, so every early return leaves it at 0 together with empty text.
std::string CUsbSerialPort::GetDeviceName() {
    m_nOccurrence = 0;
    if (!m_pConverter)
        return {};
    auto names = m_pConverter->ListDescriptions();
    if (!names)
        return {};
    // Only the first kMaxDevices descriptions are selectable; an index at or beyond the list's
    // length gives empty text.
    if (names->size() > size_t(kMaxDevices))
        names->resize(kMaxDevices);
    if (m_nDeviceIndex >= names->size())
        return {};
    const std::string& name = (*names)[m_nDeviceIndex];
    // Identical converters share a description; count the ones before ours so the open finds
    // the device at this index and not always the first of them.
    for (size_t i = 0; i < m_nDeviceIndex; ++i)
        if ((*names)[i] == name)
            ++m_nOccurrence;
    return name;
}

bool CUsbSerialPort::Probe() {
    // A converter whose list cannot be read fails the probe before any open is tried.
    if (!m_pConverter || !m_pConverter->ListDescriptions())
        return false;
    m_strName = GetDeviceName();
    auto h = m_pConverter->OpenByDescription(m_strName, m_nOccurrence);
    if (!h)
        return false;
    // The probe handle is dropped at once; Open makes its own.
    h.reset();
    if (m_fnTrace)
        m_fnTrace(m_strName);
    return true;
}

bool CUsbSerialPort::Open() {
    // Any previously open device is purged and released before a new one is chosen.
    Close();
    if (!Probe())
        return false;
    auto h = m_pConverter->OpenByDescription(m_strName, m_nOccurrence);
    if (!h)
        return false;
    h->SetupBuffers(m_nReadBufferSize, m_nWriteBufferSize);

    CCommState dcb;
    // The current state is fetched first so that fields not set below keep the device's values.
    h->GetCommState(dcb);
    dcb.nBaudRate = m_nBaudRate;
    dcb.nByteSize = m_nDataBits;
    dcb.nParity = m_nParity;
    dcb.nStopBits = m_nStopBits;
    dcb.bBinary = true;
    dcb.bParityCheck = true;
    dcb.bNullStrip = false;
    // Flow control code 1 selects RTS/CTS and DTR handshake, 2 selects XON/XOFF, and any other
    // value selects none, which also lowers DTR and RTS.
    const bool bHardware = m_nFlowControl == 1;
    dcb.bOutxCtsFlow = dcb.bOutxDsrFlow = dcb.bDsrSensitivity = bHardware;
    dcb.nDtrControl = bHardware ? 2 : 0;
    dcb.nRtsControl = bHardware ? 2 : 0;
    dcb.bOutX = dcb.bInX = m_nFlowControl == 2;
    dcb.bAbortOnError = true;
    dcb.nXonLim = 1;
    dcb.nXoffLim = uint16_t(m_nReadBufferSize / 2); // the block's field is 16 bits wide
    if (!h->SetCommState(dcb))
        return false;
    h->ClearError();
    m_hDevice = std::move(h);
    // Runs after m_hDevice is assigned because SetTimeouts does nothing without a held handle; the
    // purges then drop any bytes left from before the open.
    SetTimeouts();
    PurgeReceive();
    PurgeTransmit();
    m_strName = GetDeviceName();
    return true;
}

// Flushes both directions before the handle is released, which closes the device.
void CUsbSerialPort::Close() {
    if (!m_hDevice)
        return;
    PurgeReceive();
    PurgeTransmit();
    m_hDevice.reset();
}

size_t CUsbSerialPort::Read(uint8_t* pBuffer, size_t nCount) {
    return m_hDevice ? m_hDevice->Read(pBuffer, nCount) : 0;
}

size_t CUsbSerialPort::Write(const uint8_t* pBuffer, size_t nCount) {
    return m_hDevice ? m_hDevice->Write(pBuffer, nCount) : 0;
}

// Fixed limits: a read may last 1000 ms plus 1 ms per requested byte and stops after 500 ms
// without a new byte; a write may last 500 ms plus 1 ms per byte.
void CUsbSerialPort::SetTimeouts() {
    if (!m_hDevice)
        return;
    CCommTimeouts t;
    t.nReadInterval = 500;
    t.nReadTotalMultiplier = 1;
    t.nReadTotalConstant = 1000;
    t.nWriteTotalMultiplier = 1;
    t.nWriteTotalConstant = 500;
    m_hDevice->SetTimeouts(t);
}

void CUsbSerialPort::PurgeReceive() {
    if (m_hDevice)
        m_hDevice->Purge(PURGE_RXABORT | PURGE_RXCLEAR);
}

void CUsbSerialPort::PurgeTransmit() {
    if (m_hDevice)
        m_hDevice->Purge(PURGE_TXABORT | PURGE_TXCLEAR);
}
