/*
 * Pins down how a named mutex behaves under contention: timeouts, hand-over between threads and
 * ownership. One thread holds it while the same or another thread tries to lock or unlock it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "Utilities/Multithreading/Mutex.h"
#include "support/Caught.h"

using Corvana::Utilities::Exceptions::ResourceException;
using Corvana::Utilities::Multithreading::Mutex;
using namespace std::chrono_literals;

namespace {

TEST(Mutex, TryLockGivesUpOnlyAfterItsTimeout) {
    Mutex mutex("test");
    // A negative timeout still takes a free mutex.
    ASSERT_TRUE(mutex.TryLock(-5));
    // To its holder TryLock answers false, where a second Lock throws.
    EXPECT_FALSE(mutex.TryLock(0));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(mutex.TryLock(30));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 29ms);
    mutex.Unlock();
}

TEST(Mutex, TryLockSucceedsWhenTheHolderLetsGo) {
    Mutex mutex("test");
    mutex.Lock();
    auto waiter = std::async(std::launch::async, [&] {
        const bool locked = mutex.TryLock(20'000);
        if (locked) mutex.Unlock();
        return locked;
    });
    // Unlock must come before get(), or the waiter would sit out its 20 s and return false.
    EXPECT_EQ(waiter.wait_for(20ms), std::future_status::timeout);
    mutex.Unlock();
    EXPECT_TRUE(waiter.get());
}

TEST(Mutex, OnlyTheHolderCanUnlockAndItCannotLockTwice) {
    Mutex mutex("test");
    const auto unlock = [&] {
        EXPECT_STREQ(Caught<ResourceException>([&] { mutex.Unlock(); }).what(),
                     "Can't unlock mutex.");
    };
    // First with no holder at all, then from a foreign thread.
    unlock();
    mutex.Lock();
    std::thread(unlock).join();
    EXPECT_STREQ(Caught<ResourceException>([&] { mutex.Lock(); }).what(), "Can't lock mutex.");
    mutex.Unlock();
}

}  // namespace
