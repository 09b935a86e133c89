#pragma once

#include <string>

namespace Corvana::DeviceDriver::LYRA::SDK {

// The build passes in the project's version.
constexpr int kVersionMajor = VELA_VERSION_MAJOR;
constexpr int kVersionMinor = VELA_VERSION_MINOR;
constexpr int kVersionRevision = VELA_VERSION_REVISION;
constexpr int kVersionBuild = 72;

inline std::string VersionNumberText() {
    return std::to_string(kVersionMajor) + '.' + std::to_string(kVersionMinor) + '.' +
           std::to_string(kVersionRevision);
}

inline std::string BuildNumberText() {
    return std::to_string(kVersionBuild);
}

inline std::string VersionText() {
    return "Version " + VersionNumberText() + "  Build " + BuildNumberText();
}

}  // namespace Corvana::DeviceDriver::LYRA::SDK
