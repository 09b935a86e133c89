/*
 * Gives the exception being handled a place in a trace. RethrowTraced throws it again to sort it:
 * a traceable one gains the location and travels on, a standard one goes to ThrowAdapted, and the
 * rest become a RuntimeException. It must be called from inside a handler, since a bare throw
 * without a current exception terminates the program.
 */
#include "Utilities/Exceptions/Exceptions.h"

namespace Corvana::Utilities::Exceptions {

namespace {

template <class Standard, class Own>
void ThrowIfExactly(const std::string& location, const std::exception& e) {
    // Compares the dynamic type exactly, so a std::overflow_error does not match
    // std::runtime_error, its base.
    if (typeid(e) == typeid(Standard)) throw Own(e.what(), location);
}

}  // namespace

void ThrowAdapted(std::string location, const std::exception& e) {
    ThrowIfExactly<std::runtime_error, RuntimeException>(location, e);
    ThrowIfExactly<std::overflow_error, OverflowException>(location, e);
    ThrowIfExactly<std::underflow_error, UnderflowException>(location, e);
    ThrowIfExactly<std::range_error, RangeException>(location, e);
    ThrowIfExactly<std::logic_error, LogicException>(location, e);
    ThrowIfExactly<std::domain_error, DomainException>(location, e);
    ThrowIfExactly<std::invalid_argument, InvalidArgumentException>(location, e);
    ThrowIfExactly<std::length_error, LengthException>(location, e);
    ThrowIfExactly<std::out_of_range, OutOfRangeException>(location, e);
    ThrowIfExactly<std::bad_alloc, BadAllocException>(location, e);
    ThrowIfExactly<std::bad_typeid, BadTypeidException>(location, e);
    ThrowIfExactly<std::bad_cast, BadCastException>(location, e);
    // A std::system_error, for one, matches none of the types above and ends here.
    throw RuntimeException(std::string(typeid(e).name()) + " " + e.what(), location);
}

void RethrowTraced(const std::string& location) {
    try {
        throw;
    } catch (TraceableException& e) {
        // This handler has to come first, because library exceptions are std::exceptions too.
        e.AddLocation(location);
        throw;
    } catch (const std::exception& e) {
        ThrowAdapted(CopyLocation(location), e);
    } catch (...) {
        throw RuntimeException("unkown exception caught", location);
    }
}

}  // namespace Corvana::Utilities::Exceptions
