/*
 * Creates the single LyraConditions on first use and deletes it on release, after which the next
 * Instance call starts again from zeros.
 */
#include "DeviceDriver/LYRA/HighLevel/LyraConditions.h"

#include <utility>

#include "Utilities/Exceptions/Exceptions.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

LyraConditions* LyraConditions::instance = nullptr;

LyraConditions* LyraConditions::Instance() try {
    if (!instance) instance = new LyraConditions;
    return instance;
}
VELA_CATCH_CHAIN

void LyraConditions::ReleaseInstance() {
    // Pointers obtained earlier dangle afterwards; a second release does nothing.
    delete std::exchange(instance, nullptr);
}

void LyraConditions::Reset() {
    prescanActive = 0;
    yOffset = 0;
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
