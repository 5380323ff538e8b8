#pragma once

#include <atomic>
#include <mutex>

// Process-wide object of one deliverable, created on first use and destroyed
// at module exit (or earlier through DestroyInstance). The library is built
// with hidden visibility, so every shared library that links it has its own
// instance of each singleton.
//
// The instance pointer is atomic: GetInstance tests it without the lock
// (acquire), and creation publishes the finished object (release).
// T derives from CSingleton<T> and has a default constructor that
// CSingleton<T> can reach (public, or private with "friend class CSingleton<T>").
template <typename T> class CSingleton
{
public:
    static T* GetInstance()
    {
        T* instance = sInstance.load(std::memory_order_acquire);
        if (instance != nullptr)
        {
            return instance;
        }
        std::lock_guard<std::mutex> lock(GetMutex());
        instance = sInstance.load(std::memory_order_relaxed);
        if (instance == nullptr)
        {
            static ExitDeleter deleter;
            instance = new T();
            sInstance.store(instance, std::memory_order_release);
        }
        return instance;
    }

    // The instance if one exists, without creating it.
    static T* GetExistingInstance() { return sInstance.load(std::memory_order_acquire); }

    // Deletes the instance under the singleton mutex; the next GetInstance
    // creates a new one. Only for shut-down: threads still using the old
    // instance are not waited for.
    static void DestroyInstance()
    {
        std::lock_guard<std::mutex> lock(GetMutex());
        T* instance = sInstance.exchange(nullptr, std::memory_order_acq_rel);
        delete instance;
    }

    // The mutex that guards creation and destruction of the instance.
    static std::mutex& GetMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

protected:
    CSingleton() = default;
    virtual ~CSingleton() = default;
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

private:
    // Destroys whatever instance is left when the module is unloaded.
    struct ExitDeleter
    {
        ~ExitDeleter() { delete sInstance.exchange(nullptr, std::memory_order_acq_rel); }
    };

    static std::atomic<T*> sInstance;
};

template <typename T> std::atomic<T*> CSingleton<T>::sInstance{nullptr};
