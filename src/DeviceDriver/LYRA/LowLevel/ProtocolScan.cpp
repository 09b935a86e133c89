#include <cmath>

#include "DeviceDriver/LYRA/LowLevel/Convert.h"
#include "DeviceDriver/LYRA/LowLevel/Protocol.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Tools/ClassicText.h"
#include "Utilities/Tools/Numeric.h"

using Corvana::Utilities::Tools::Concat;
using Corvana::Utilities::Tools::SaturatingCast;

namespace {

constexpr float kBasePeriodMs = 6.848f;
constexpr float kSpmIntegUnitMs = 0.192f;
constexpr float kLineSensorIntegUnitMs = 0.016f;

/// How far a failed scan got. The numbers appear in its message.
enum ScanStep { kCommand, kStartMarker, kDummies, kSamples, kEndMarker, kSyncWords };

float NormalPeriodMs(const TScanParam& param) {
    const int time = param.lineSensorIntegTime;
    const int units = time == 0 ? 0 : time - (4 - time % 3);
    const float spmPeriod =
        std::fma(kSpmIntegUnitMs, static_cast<float>(param.spmIntegTime), kBasePeriodMs);
    return std::fma(kLineSensorIntegUnitMs, static_cast<float>(units), spmPeriod);
}

float RgbPeriodMs(const TScanParam& param) {
    const int delays = param.rgbDelayRed + param.rgbDelayGreen + param.rgbDelayBlue;
    return static_cast<float>(delays) * kSpmIntegUnitMs / 3.0f + kBasePeriodMs;
}

void SetPeriod(TScanParam& param, float periodMs) {
    param.samplePeriod = periodMs;
    param.sampleRate = 1000.0f / periodMs;
}

std::string ScanCommand(const TScanParam& param, int n, int xPeriod, int yPeriod) {
    std::string command = "S g";
    if (param.rgbMode != 0) command = param.rgbScanVariant != 0 ? "S D" : "S T";
    for (const int value : {n, param.spmIntegTime, xPeriod, yPeriod}) {
        command += ' ';
        command += CConvert().Get4ByteHexStr(value);
    }
    return command;
}

int ScanTimeoutMs(const TScanParam& param, int n) {
    const double perSampleMs = 2.0 * std::trunc(param.samplePeriod) + 1.0;
    return SaturatingCast(perSampleMs * (n + param.nbrUnusedSpectr) + 1000.0);
}

}  // namespace

void CProtocol::SetScanParameter(TScanParam param) {
    scanParam = param;
    SetLineSensorIntegTime(param.lineSensorIntegTime);
    SetPeriod(scanParam, NormalPeriodMs(param));
    InitCmosLine();
    SetCmosLineGainAndOffs(param.lineSensorGain, param.lineSensorOffset);
    SetNbrDummySamples(param.nbrUnusedSpectr);
    SetLedParam(param.ledSelection, param.LedValue(param.ledSelection));
    if (param.rgbMode != 0) {
        SetScanDelayForRgb(param.rgbDelayRed, param.rgbDelayGreen, param.rgbDelayBlue);
        SetPeriod(scanParam, RgbPeriodMs(param));
    }
}

void CProtocol::GetScanParameter(TScanParam& param) const {
    param = scanParam;
}

void CProtocol::CheckSampleCount(int n, int start) {
    if (n < 0 || start < 0) {
        throw LYRAException(kNoCode, "negative number of sampling points in measure cmd",
                            VELA_HERE);
    }
    if (n > kMaxScanSamples - start) {
        throw LYRAException(kNoCode, "too much sampling points in measure cmd", VELA_HERE);
    }
}

void CProtocol::Scan(int n, int xPeriod, int yPeriod, TPacket* packets) {
    const int dummies = scanParam.nbrUnusedSpectr;
    CheckSampleCount(n);
    CheckSampleCount(dummies);

    ScanStep step = kCommand;
    try {
        const int timeoutMs = ScanTimeoutMs(scanParam, n);
        Exchange(ScanCommand(scanParam, n, xPeriod, yPeriod), "AS");
        step = kStartMarker;
        Await("\x1bLYRA-SCAN");
        step = kDummies;
        serialUsb->ReadData(nullptr, dummies * kPacketBytes, timeoutMs);
        step = kSamples;
        serialUsb->ReadData(reinterpret_cast<unsigned char*>(packets), n * kPacketBytes, timeoutMs);
        step = kEndMarker;
        Await("\x1bLYRA-END", timeoutMs);
        step = kSyncWords;
        CheckSyncValues(n, packets);
    }
    LYRA_WRAP(kScanFailed,
              Concat("Scan failed \r\ntp: ", step, " unused: ", dummies, " used: ", n, " \r\n"))
}

void CProtocol::CheckSyncValues(int n, const TPacket* packets) const {
    if (checkSync == 0) return;
    for (int k = 1; k < n; ++k) {
        if (packets[k].headSync != n - k) {
            throw LYRAException(kScanFailed, "wrong head sync \r\n", VELA_HERE);
        }
        if (packets[k].tailSync != 0xFFFF - (n - k)) {
            throw LYRAException(kScanFailed, "wrong tail sync \r\n", VELA_HERE);
        }
    }
}
