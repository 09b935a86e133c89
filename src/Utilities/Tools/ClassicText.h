#pragma once

#include <locale>
#include <sstream>
#include <string>
#include <utility>

// Command frames, option values and log lines must not change with the host's locale.
namespace Corvana::Utilities::Tools {

/// A standard stream in the classic locale, whatever the global one is.
template <class Stream>
class Classic : public Stream {
public:
    template <class... Arguments>
    explicit Classic(Arguments&&... arguments) : Stream(std::forward<Arguments>(arguments)...) {
        this->imbue(std::locale::classic());
    }
};

/// What a classic stream makes of the pieces, written one after the other.
template <class... Pieces>
std::string Concat(const Pieces&... pieces) {
    Classic<std::ostringstream> out;
    (out << ... << pieces);
    return out.str();
}

/// As printf's "%.*g".
std::string FormatGeneral(double value, int significantDigits);

/// As printf's "%.*f".
std::string FormatFixed(double value, int decimals);

}  // namespace Corvana::Utilities::Tools
