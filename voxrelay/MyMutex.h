#pragma once

#include <mutex>

// The front's lock: one critical section, entered and left directly.
class CMyMutex {
public:
    CMyMutex() = default;
    virtual ~CMyMutex() = default;
    CMyMutex(const CMyMutex&) = delete;
    CMyMutex& operator=(const CMyMutex&) = delete;

    void Enter() { m_criticalSection.lock(); }
    void Leave() { m_criticalSection.unlock(); }

private:
    std::mutex m_criticalSection;
};

// Holds the lock for a scope.
class CMyMutexGuard {
public:
    explicit CMyMutexGuard(CMyMutex* mutex) : m_mutex(mutex) { m_mutex->Enter(); }
    ~CMyMutexGuard() { m_mutex->Leave(); }
    CMyMutexGuard(const CMyMutexGuard&) = delete;
    CMyMutexGuard& operator=(const CMyMutexGuard&) = delete;

private:
    CMyMutex* m_mutex;
};
