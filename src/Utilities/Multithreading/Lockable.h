#pragma once

namespace Corvana::Utilities::Multithreading {

class Lockable {
public:
    virtual ~Lockable() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

class TryLockable : public Lockable {
public:
    /// False if the lock stayed busy for the whole time. 0 or less means a single try.
    virtual bool TryLock(long timeoutMs) = 0;
};

}  // namespace Corvana::Utilities::Multithreading
