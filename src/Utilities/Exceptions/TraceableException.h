#pragma once

#include <exception>
#include <iosfwd>
#include <list>
#include <string>
#include <typeinfo>

/// The location text of the line on which it stands.
#define VELA_HERE \
    ::Corvana::Utilities::Exceptions::FormatLocation("", __PRETTY_FUNCTION__, __FILE__, __LINE__)

namespace Corvana::Utilities::Exceptions {

/// Whether what() of the library's exceptions shows the trace. Process-wide, off at first.
void SetWhatWithTrace(bool on);
bool IsWhatWithTrace();

/// "Qualified::Name(): /src/path/File.cpp:line". The prefix is not used.
std::string FormatLocation(const char* prefix, const char* prettyFunction, const char* file,
                           unsigned long line);

/// A snapshot of the exception that led to another. One level deep: its own cause is dropped.
class Cause : public std::exception {
public:
    Cause() noexcept = default;
    explicit Cause(const std::exception& e);

    const char* what() const noexcept override { return message.c_str(); }
    bool IsEmpty() const { return type == nullptr; }
    std::ostream& Print(std::ostream& out) const;

private:
    const std::type_info* type = nullptr;
    std::list<std::string> locations;
    std::string message;
};

/// The half of every library exception that records where it was thrown and what it passed.
class TraceableException {
public:
    explicit TraceableException(const std::string& location);
    TraceableException(const std::exception& reason, const std::string& location);
    TraceableException(const TraceableException&) = default;
    TraceableException& operator=(const TraceableException&) = default;
    virtual ~TraceableException() = default;

    virtual const char* what() const noexcept = 0;

    void AddLocation(const std::string& location) { locations.push_back(location); }
    const std::list<std::string>& GetLocations() const { return locations; }
    const Cause& GetCause() const { return cause; }

    /// Writes the locations, one to a line and without a final newline, and then the cause.
    std::ostream& PrintTrace(std::ostream& out) const;

protected:
    /// The message and, if there is anything to print, a newline and the trace.
    std::string WithTrace(const char* message) const;

private:
    std::list<std::string> locations;
    Cause cause;
};

}  // namespace Corvana::Utilities::Exceptions
