#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "virtual/CalibrationImage.h"
#include "virtual/Clock.h"
#include "virtual/Setup.h"
#include "virtual/Sheet.h"

namespace Virtual {

class UsbPort;

enum class StatusLed { kOff, kRed, kGreen, kBlue };

/// A vendor request to the USB-serial bridge.
struct ControlRequest {
    int requestType = 0;
    int request = 0;
    int value = 0;
    int index = 0;

    bool operator==(const ControlRequest&) const = default;
};

/// Sees each command, without its frame, before the firmware does. If it returns a text, those
/// bytes are the whole reply and the command is not carried out.
using CommandHook = std::function<std::optional<std::string>(const std::string& command)>;

/// May change, lengthen or empty the bytes that a read is about to bring; also called when there
/// are none.
using ReplyHook = std::function<void(std::vector<std::uint8_t>& bytes)>;

/// A spectrophotometer on the process's virtual USB bus, plugged in for as long as it lives.
/// Several are listed in the order of their construction. For one thread at a time.
class Instrument {
public:
    explicit Instrument(const Setup& setup = {});
    ~Instrument();
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    /// Replaces any sheet in the instrument. A sheet that is fed back by more than 20 mm drops out.
    void Insert(Sheet sheet, const Placement& placement = {});
    /// Acts the operator: inserts the sheet once the host, with the motors off, has looked for
    /// paper and found none. Several sheets take turns.
    void InsertWhenAsked(Sheet sheet, const Placement& placement = {});
    void RemoveSheet();
    /// Moves the sheet on behind the motor's back.
    void SlipPaper(double mm);

    Defects& GetDefects();
    /// Editing these changes what the instrument says of itself, not how it behaves.
    CalibrationImage& GetCalibration();
    ChipId& GetChipId();

    /// The fault strikes after so many more sound transfers; 0 means at once.
    void Arm(BusFault fault, std::uint64_t afterTransfers = 0);
    /// Disarms and ends every bus fault; an unplugged instrument is plugged in again.
    void LiftFaults();
    void OnCommand(CommandHook hook);
    void OnReply(ReplyHook hook);

    /// Without their frames, oldest first. These two logs grow until they are cleared.
    const std::vector<std::string>& Commands() const;
    const std::vector<ControlRequest>& ControlRequests() const;
    void ClearLogs();

    /// Control and bulk transfers so far, failed ones included.
    std::uint64_t Transfers() const;
    int Restarts() const;
    int OpenHandles() const;
    bool IsClaimed() const;
    bool HasKernelDriver() const;

    StatusLed GetStatusLed() const;
    /// '0' for none, '1' for the white LED, '2' for the UV LED.
    char MeasurementLed() const;
    bool MotorsOn() const;
    /// Where the firmware believes the line sensor to be.
    Point CountedPosition() const;
    /// Where the line sensor truly is: x from the middle of the white tile, y as the paper fed
    /// since the last insertion.
    Point TruePosition() const;
    bool HasSheet() const;
    /// The counted position at which the middle of the line sensor is over this point of the sheet.
    Point PositionOf(Point onSheet) const;

    /// The USB side, for serving the instrument through something other than `vela_virtual`.
    UsbPort& Port();

private:
    struct Assembly;
    std::shared_ptr<Assembly> m_assembly;
};

}  // namespace Virtual
