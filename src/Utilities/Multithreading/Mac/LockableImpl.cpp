/*
 * Implements the lock on a pthread mutex. MacLockable creates, locks and destroys it, MutexImpl
 * adds the unlocking, and CreateMutexImpl hands the result out behind the Impl interface. Errors
 * are thrown with an empty location, and the catch chain then adds the function. Timed locking
 * polls, because macOS has no pthread_mutex_timedlock.
 */
#include <pthread.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "Utilities/Multithreading/Mutex.h"

namespace Corvana::Utilities::Multithreading {

using Exceptions::ResourceException;

namespace {

int64_t NowUs() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return int64_t{now.tv_sec} * 1'000'000 + now.tv_usec;
}

/// About a thousand polls within the timeout.
useconds_t PollIntervalUs(long timeoutMs) {
    // The timeout in milliseconds doubles as the pause in microseconds: 5000 ms means 5000 us, so
    // about 1000 polls. The limits give 10 us for 5 ms and one second for 200000 ms.
    if (timeoutMs > 100'000) return 1'000'000;
    return timeoutMs < 10 ? 10 : static_cast<useconds_t>(timeoutMs);
}

}  // namespace

template <class SyncObject>
class MacLockable : public SyncObject {
public:
    explicit MacLockable(std::string mutexName) try : name(std::move(mutexName)) {
        // Only an error-checking mutex reports an unlock by a thread that does not hold it.
        pthread_mutexattr_t attributes;
        if (pthread_mutexattr_init(&attributes) != 0) {
            throw ResourceException("Can't create mutex.", "");
        }
        // The attributes are destroyed whether or not this succeeds, and only then is a failure
        // thrown.
        const bool created =
            pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK) == 0 &&
            pthread_mutex_init(&mutex, &attributes) == 0;
        pthread_mutexattr_destroy(&attributes);
        if (!created) throw ResourceException("Can't create mutex.", "");
    }
    VELA_CATCH_CHAIN

    /// Waits for a thread that still holds the mutex.
    ~MacLockable() override {
        // If the destroying thread holds the mutex itself, the lock call fails at once with
        // EDEADLK, the unlock releases it, and the next destroy succeeds.
        while (pthread_mutex_destroy(&mutex) == EBUSY) {
            pthread_mutex_lock(&mutex);
            pthread_mutex_unlock(&mutex);
        }
    }

    void Lock() override try {
        // A second lock by the holder is reported as an error here instead of hanging.
        if (pthread_mutex_lock(&mutex) != 0) throw ResourceException("Can't lock mutex.", "");
    }
    VELA_CATCH_CHAIN

    bool TryLock(long timeoutMs) override try {
        if (timeoutMs <= 0) return pthread_mutex_trylock(&mutex) == 0;
        const int64_t startUs = NowUs();
        // Tries at least once before looking at the clock. With a timeout of 5, it goes on at 4999
        // us, which counts as 4 ms, and stops at 5000.
        do {
            const int result = pthread_mutex_trylock(&mutex);
            if (result == 0) return true;
            if (result == EDEADLK) throw ResourceException("Can't TryLock mutex with timeout.", "");
            usleep(PollIntervalUs(timeoutMs));
        } while ((NowUs() - startUs) / 1000 < timeoutMs);
        return false;
    }
    VELA_CATCH_CHAIN

    void* GetNativeHandle() override { return &mutex; }

protected:
    pthread_mutex_t mutex{};

private:
    std::string name;
};

class MutexImpl : public MacLockable<SynchronizationObject::Impl> {
public:
    using MacLockable::MacLockable;

    void Unlock() override try {
        // Fails when the calling thread is not the holder.
        if (pthread_mutex_unlock(&mutex) != 0) throw ResourceException("Can't unlock mutex.", "");
    }
    VELA_CATCH_CHAIN
};

std::unique_ptr<SynchronizationObject::Impl> CreateMutexImpl(const std::string& name) {
    return std::make_unique<MutexImpl>(name);
}

}  // namespace Corvana::Utilities::Multithreading
