/*
 * Builds location texts, collects them in exceptions and prints them as a trace. A location starts
 * as the compiler's function signature and file path, is shortened by FormatLocation and then kept
 * in throw order, innermost first. When one exception wraps another, Cause copies what it needs
 * from the inner one, so the trace can still be printed after that one is gone.
 */
#include "Utilities/Exceptions/TraceableException.h"

#include <sstream>
#include <string_view>

namespace Corvana::Utilities::Exceptions {

namespace {

// Read at each what() call, so a change also affects exceptions that already exist.
bool whatWithTrace = false;

// Drops the parameters, then the return type: "virtual void A::B::Lock()" gives "A::B::Lock".
std::string_view QualifiedName(std::string_view prettyFunction) {
    const std::string_view head = prettyFunction.substr(0, prettyFunction.find('('));
    const size_t blank = head.rfind(' ');
    return blank == std::string_view::npos || blank == 0 ? head : head.substr(blank + 1);
}

// The last "/src/" counts: "/work/src/lib/src/A.cpp" gives "/src/A.cpp". A path without one stays
// whole.
std::string_view FromSourceFolder(std::string_view file) {
    const size_t folder = file.rfind("/src/");
    return folder == std::string_view::npos ? file : file.substr(folder);
}

}  // namespace

void SetWhatWithTrace(bool on) {
    whatWithTrace = on;
}

bool IsWhatWithTrace() {
    return whatWithTrace;
}

std::string FormatLocation(const char* /*prefix*/, const char* prettyFunction, const char* file,
                           unsigned long line) {
    return std::string(QualifiedName(prettyFunction))
        .append("(): ")
        .append(FromSourceFolder(file))
        .append(":")
        .append(std::to_string(line));
}

// Keeping the type_info pointer is enough, as those objects live until the program ends.
Cause::Cause(const std::exception& e) : type(&typeid(e)), message(e.what()) {
    if (const auto* traceable = dynamic_cast<const TraceableException*>(&e)) {
        locations = traceable->GetLocations();
    }
}

std::ostream& Cause::Print(std::ostream& out) const {
    if (IsEmpty()) return out;
    out << "\ncaused by: " << type->name() << ": " << message << '\n';
    for (const std::string& location : locations) {
        if (!location.empty()) out << '\t' << location << '\n';
    }
    return out;
}

TraceableException::TraceableException(const std::string& location) : locations{location} {}

TraceableException::TraceableException(const std::exception& reason, const std::string& location)
    : locations{location}, cause(reason) {}

std::ostream& TraceableException::PrintTrace(std::ostream& out) const {
    // Locations "a" and "b" print as "\ta\n\tb".
    const char* separator = "\t";
    for (const std::string& location : locations) {
        if (!location.empty()) out << separator << location;
        separator = "\n\t";
    }
    return cause.Print(out);
}

// Message "m" with location "a" gives "m\n\ta".
std::string TraceableException::WithTrace(const char* message) const {
    std::ostringstream out;
    PrintTrace(out);
    const std::string trace = out.str();
    return trace.empty() ? message : message + ('\n' + trace);
}

}  // namespace Corvana::Utilities::Exceptions
