#pragma once

#include <cstdint>
#include <string>

#include "DeviceDriver/LYRA/LowLevel/Packet.h"
#include "DeviceDriver/LYRA/LowLevel/ScanParam.h"
#include "DeviceDriver/LYRA/LowLevel/SerialUSB.h"
#include "Utilities/Tools/SmartPointer.h"

enum TStatusLed : std::int32_t {
    LED_RED = 0,    ///< A check has failed.
    LED_GREEN = 1,  ///< Ready or parked.
    LED_BLUE = 2,   ///< Starting up or scanning.
    LED_OFF = 3,    ///< Looking for paper.
};

constexpr int kChipIdBytes = 8;

/// The instrument's command set, in motor steps and raw samples. Every operation blocks until the
/// instrument has answered, retries nothing, and fails with a LYRAException. Destruction closes the
/// device and leaves LEDs and motors as they are.
class CProtocol {
public:
    CProtocol() = default;
    CProtocol(const CProtocol&) = delete;
    CProtocol& operator=(const CProtocol&) = delete;

    /// OpenCurrentDevice, after looking for an index that opens if multiDeviceSearch is set.
    void Connect();
    /// Opens the device anew and restarts its microprocessor.
    void OpenCurrentDevice();

    /// The identification line. Adapts the protocol to the firmware version found in it.
    std::string GetId();
    /// Writes kChipIdBytes bytes.
    void GetChipId(unsigned char* id) const;
    void ReadBlockBinary(int space, int address, int length, unsigned char* buffer);

    void SetMotorPwr(bool on);
    void SearchHome();
    void GetXyPosSteps(int& x, int& y);
    /// Returns when the move is complete.
    void MoveAbsXySteps(int x, int y);
    /// Gives the current position the coordinate y; nothing moves.
    void SetYPosSteps(int y);

    /// Sends nothing to a firmware without a status LED.
    void SetStatusLed(TStatusLed colour);
    /// Switches one measurement LED (0 to 6) on and the others off; kNoLed switches all off.
    void SetLedParam(int led, unsigned char value);

    void InitCmosLine();
    void SetCmosLineGainAndOffs(int gain, int offset);
    void SetLineSensorIntegTime(int time);
    void SetNbrDummySamples(int n);
    void SetScanDelayForRgb(int red, int green, int blue);

    /// Stores and sends the parameters, and computes their sample period and rate.
    void SetScanParameter(TScanParam param);
    void GetScanParameter(TScanParam& param) const;

    /// Takes n samples into exactly n packets while each motor steps once in its period. Periods
    /// are in ticks of 48 us; the sign is the direction, and 0 keeps the axis still.
    void Scan(int n, int xPeriod, int yPeriod, TPacket* packets);

    TScanParam scanParam;
    int multiDeviceSearch = 0;
    int homeSearchV3 = 0;  ///< 1 for firmware v03.0x, whose home search takes an argument.

protected:
    /// False until the first attempt to connect.
    bool HasChannel() const { return !serialUsb.IsNull(); }
    /// Fails unless n is a count of samples that fit behind the first `start` of a scan array.
    static void CheckSampleCount(int n, int start = 0);

private:
    using SerialUsb = Corvana::DeviceDriver::LYRA::LowLevel::SerialUsb;

    static constexpr int kReplyTimeoutMs = 1000;

    bool OpenNewChannel();
    std::string DescribeDevice() const;
    std::string Await(const std::string& prefix, int timeoutMs = kReplyTimeoutMs) const;
    std::string Exchange(const std::string& command, const std::string& replyPrefix) const;
    /// For a command that is acknowledged at once and reports its completion later.
    void Exchange(const std::string& command, const std::string& ackPrefix,
                  const std::string& donePrefix, int timeoutMs = kReplyTimeoutMs) const;
    void CheckSyncValues(int n, const TPacket* packets) const;

    Corvana::Utilities::Tools::SmartPointer<SerialUsb> serialUsb;
    int statusLedSupported = 1;
    int checkSync = 1;
    std::string deviceName;  ///< When not empty, it is opened in place of deviceIndex.
    short deviceIndex = 0;
    int currentLed = kNoLed;
};
