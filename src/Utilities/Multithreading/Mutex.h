/*
 * Offers a mutex whose platform code stays behind an interface. Mutex obtains an Impl from
 * CreateMutexImpl and passes it to SynchronizationObject, which owns it and forwards each lock
 * call to it.
 */
#pragma once

#include <memory>
#include <string>

#include "Utilities/Multithreading/Lockable.h"
#include "Utilities/Tools/SmartPointer.h"

namespace Corvana::Utilities::Multithreading {

/// A lock that forwards to the platform's implementation. Failures are ResourceExceptions.
class SynchronizationObject : public TryLockable {
public:
    class Impl {
    public:
        // Virtual because the implementation is deleted through this base.
        virtual ~Impl() = default;
        virtual void Lock() = 0;
        virtual bool TryLock(long timeoutMs) = 0;
        virtual void Unlock() = 0;
        // Points into the implementation, so it must not be used after that is destroyed.
        virtual void* GetNativeHandle() = 0;
    };

    // Ownership moves to the SmartPointer. With a null argument, later lock calls throw
    // NullPointerException.
    explicit SynchronizationObject(std::unique_ptr<Impl> adopted) : impl(adopted.release()) {}
    // A copy would share the same native mutex.
    SynchronizationObject(const SynchronizationObject&) = delete;
    SynchronizationObject& operator=(const SynchronizationObject&) = delete;

    void Lock() override { impl->Lock(); }
    void Unlock() override { impl->Unlock(); }
    bool TryLock(long timeoutMs) override { return impl->TryLock(timeoutMs); }

private:
    Tools::SmartPointer<Impl> impl;
};

std::unique_ptr<SynchronizationObject::Impl> CreateMutexImpl(const std::string& name);

/// Not recursive, and local to the process whatever its name.
class Mutex : public SynchronizationObject {
public:
    explicit Mutex(const std::string& name) : SynchronizationObject(CreateMutexImpl(name)) {}
};

}  // namespace Corvana::Utilities::Multithreading
