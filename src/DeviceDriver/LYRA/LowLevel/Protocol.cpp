#include "DeviceDriver/LYRA/LowLevel/Protocol.h"

#include <cstdlib>
#include <string_view>

#include "DeviceDriver/Generic/Utilities/Timing.h"
#include "DeviceDriver/LYRA/LowLevel/Convert.h"
#include "Utilities/Exceptions/LYRAException.h"

using Corvana::DeviceDriver::Generic::Utilities::SleepMilliseconds;
using Corvana::Utilities::Exceptions::OSException;
using Corvana::Utilities::Tools::SmartPointer;

namespace {

constexpr CConvert kHex;

constexpr int kProbedIndexes = 10;

constexpr std::size_t kFirmwareColumn = 14;
constexpr std::size_t kPositionXColumn = 17;
constexpr std::size_t kPositionYColumn = 25;

constexpr int kHomeTimeoutMs = 10000;
constexpr int kMoveBaseTimeoutMs = 3000;
constexpr unsigned int kMotorPowerPauseMs = 100;
constexpr unsigned int kMovePauseMs = 200;

constexpr int kMaxLineSensorGain = 31;
constexpr int kMaxLineSensorOffset = 127;
constexpr int kNegativeOffsetBit = 128;

constexpr std::string_view kStatusLedLetters = "rgbK";
constexpr std::string_view kMeasurementLedLetters = "0123RGB";

std::string LedCommand(std::string_view letters, int led, int value) {
    if (led < 0 || led >= std::ssize(letters)) {
        throw LYRAException(kInvalidArgument, "wrong LED selection \r\n", VELA_HERE);
    }
    return std::string("L ") + letters[led] + " " + kHex.Get2ByteHexStr(value);
}

}  // namespace

std::string CProtocol::Await(const std::string& prefix, int timeoutMs) const {
    std::string line;
    serialUsb->ReadString(line, prefix, timeoutMs);
    return line;
}

std::string CProtocol::Exchange(const std::string& command, const std::string& replyPrefix) const {
    serialUsb->WriteString(command);
    return Await(replyPrefix);
}

void CProtocol::Exchange(const std::string& command, const std::string& ackPrefix,
                         const std::string& donePrefix, int timeoutMs) const {
    Exchange(command, ackPrefix);
    Await(donePrefix, timeoutMs);
}

void CProtocol::Connect() {
    if (multiDeviceSearch != 0) {
        for (int further = 0; !OpenNewChannel() && further < kProbedIndexes; ++further) {
            deviceIndex = static_cast<short>((deviceIndex + 1) % kProbedIndexes);
        }
    }
    OpenCurrentDevice();
}

// The old channel goes first: the interface can be claimed only once.
bool CProtocol::OpenNewChannel() {
    serialUsb = SmartPointer<SerialUsb>(new SerialUsb);
    return serialUsb->OpenDevice(deviceIndex);
}

std::string CProtocol::DescribeDevice() const {
    return "usb device " +
           (deviceName.empty() ? "index " + std::to_string(deviceIndex) : "'" + deviceName + "'");
}

void CProtocol::OpenCurrentDevice() {
    try {
        if (!deviceName.empty()) {
            serialUsb = SmartPointer<SerialUsb>(new SerialUsb);
            serialUsb->OpenDevice(deviceName);
        } else if (!OpenNewChannel()) {
            throw OSException("open device error", VELA_HERE);
        }
    }
    LYRA_WRAP(kOpenFailed, "Cannot open " + DescribeDevice() + "\r\n")

    try {
        serialUsb->InitCom();
        serialUsb->ResetUp();
    }
    LYRA_WRAP(kOpenFailed, "Faild to init microprocessor, " + DescribeDevice() + "\r\n")

    currentLed = kNoLed;
}

std::string CProtocol::GetId() try {
    std::string id = Exchange("I", "LYRA");
    const std::string firmware = id.substr(kFirmwareColumn, 6);
    checkSync = firmware != "v00.06" && firmware != "v00.03";
    statusLedSupported = firmware != "v00.03";
    homeSearchV3 = firmware.starts_with("v03.0");
    return id;
}
LYRA_WRAP(kIdentificationFailed, "GetId failed \r\n")

void CProtocol::GetChipId(unsigned char* id) const try {
    const std::string line = Exchange("I C", "LYRA Chip");
    const std::string digits = line.substr(line.size() - std::size_t{2} * kChipIdBytes);
    for (std::size_t i = 0; i < kChipIdBytes; ++i) {
        id[i] = static_cast<unsigned char>(kHex.Get8BitInt(digits, 2 * i));
    }
}
LYRA_WRAP(kCommandFailed, "GetChipId failed \r\n")

void CProtocol::ReadBlockBinary(int space, int address, int length, unsigned char* buffer) try {
    Exchange("b " + kHex.Get1ByteHexStr(space) + " " + kHex.Get4ByteHexStr(address) + " " +
                 kHex.Get4ByteHexStr(length),
             "Ab");
    serialUsb->ReadData(buffer, length, kReplyTimeoutMs);
    Await("Zb");
}
LYRA_WRAP(kCommandFailed, "ReadBlockBinary failed \r\n")

void CProtocol::SetMotorPwr(bool on) try {
    if (on) {
        Exchange("m T 00ff 00b2", "ZMT");
    } else {
        Exchange("m T 0000 0000", "ZMT");
        Exchange("m F 0000 0000", "ZMF");
    }
    SleepMilliseconds(kMotorPowerPauseMs);
}
LYRA_WRAP(kCommandFailed, "SetMotPwr failed \r\n")

void CProtocol::SearchHome() try {
    Exchange(homeSearchV3 != 0 ? "m H 0019 0000" : "m H 0000 0000", "AMH", "ZMH", kHomeTimeoutMs);
}
LYRA_WRAP(kCommandFailed, "SearchHome failed \r\n")

void CProtocol::GetXyPosSteps(int& x, int& y) try {
    const std::string line = Exchange("I M", "LYRA");
    x = kHex.Get16BitInt(line, kPositionXColumn);
    y = kHex.Get16BitInt(line, kPositionYColumn);
}
LYRA_WRAP(kCommandFailed, "GetXYPos failed \r\n")

void CProtocol::MoveAbsXySteps(int x, int y) {
    std::string command;
    try {
        int fromX = 0;
        int fromY = 0;
        GetXyPosSteps(fromX, fromY);
        command = "M A " + kHex.Get4ByteHexStr(x) + " " + kHex.Get4ByteHexStr(y);
        const int dx = std::abs(x - fromX);
        const int dy = std::abs(y - fromY);

        SleepMilliseconds(kMovePauseMs);
        Exchange(command, "AM", "ZM", kMoveBaseTimeoutMs + (dx > dy ? dx : dy / 2));
        SleepMilliseconds(kMovePauseMs);
    }
    LYRA_WRAP(kCommandFailed, "MoveAbsXy failed \r\n" + command + "\r\n")
}

void CProtocol::SetYPosSteps(int y) try { Exchange("m Y 0000 " + kHex.Get4ByteHexStr(y), "ZMY"); }
LYRA_WRAP(kCommandFailed, "SetYPos failed \r\n")

void CProtocol::SetStatusLed(TStatusLed colour) try {
    const std::string command = LedCommand(kStatusLedLetters, colour, 0);
    if (statusLedSupported != 0) Exchange(command, "ZL");
}
LYRA_WRAP(kCommandFailed, "SetStatusLed failed \r\n")

void CProtocol::SetLedParam(int led, unsigned char value) try {
    const std::string command = LedCommand(kMeasurementLedLetters, led, value);
    if (led != currentLed) Exchange("L 0 00", "ZL");
    Exchange(command, "ZL");
    currentLed = led;
}
LYRA_WRAP(kCommandFailed, "SetLedOn failed \r\n")

void CProtocol::InitCmosLine() try { Exchange("T I 0000", "ATI", "ZTI"); }
LYRA_WRAP(kCommandFailed, "Init CmosLineSensor failed \r\n")

void CProtocol::SetCmosLineGainAndOffs(int gain, int offset) {
    if (gain < 0 || gain > kMaxLineSensorGain || offset < -kMaxLineSensorOffset ||
        offset > kMaxLineSensorOffset) {
        throw LYRAException(kNoCode, "gain or offs for CMOS line sensor out of range", VELA_HERE);
    }
    try {
        Exchange("T S 0000", "ATS", "ZTS");
        const int offsetCode = offset >= 0 ? offset : kNegativeOffsetBit - offset;
        const std::string setting = kHex.Get2ByteHexStr(offsetCode) + kHex.Get2ByteHexStr(gain);
        for (const char* segment : {"T l ", "T m ", "T r "}) {
            Exchange(segment + setting, "AT", "ZT");
        }
    }
    LYRA_WRAP(kCommandFailed, "SetCmosLineGainAndOffs failed \r\n")
}

void CProtocol::SetLineSensorIntegTime(int time) try {
    Exchange("S t " + kHex.Get4ByteHexStr(time), "ZS");
}
LYRA_WRAP(kCommandFailed, "SetLine Sensor IntegTime failed \r\n")

void CProtocol::SetNbrDummySamples(int n) try { Exchange("S d " + kHex.Get4ByteHexStr(n), "ZSd"); }
LYRA_WRAP(kCommandFailed, "SetNbrDummySamples failed \r\n")

void CProtocol::SetScanDelayForRgb(int red, int green, int blue) try {
    Exchange("S K 0000", "ZSK");
    Exchange("S R " + kHex.Get4ByteHexStr(red), "ZSR");
    Exchange("S G " + kHex.Get4ByteHexStr(green), "ZSG");
    Exchange("S B " + kHex.Get4ByteHexStr(blue), "ZSB");
}
LYRA_WRAP(kCommandFailed, "SetScanDelayForRgb failed \r\n")
