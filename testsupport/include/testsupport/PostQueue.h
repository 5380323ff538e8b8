#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Vantrel::TestSupport
{

// Stands in for the message thread: workers post here (from any thread),
// the test thread drains.
class PostQueue
{
public:
    std::function<void(std::function<void()>)> Poster()
    {
        return [this](std::function<void()> f)
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mQueue.push_back(std::move(f));
        };
    }
    size_t Drain()
    {
        std::deque<std::function<void()>> queue;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            queue.swap(mQueue);
        }
        for (auto& f : queue)
        {
            f();
        }
        return queue.size();
    }
    size_t Size()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mQueue.size();
    }
    // Drains until pred holds or the time passes. True once pred has held:
    // a worker may post again right after, so pred is not asked twice.
    template <typename Pred> bool DrainUntil(Pred pred, std::chrono::seconds limit = std::chrono::seconds(5))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            if (pred())
            {
                return true;
            }
            if (std::chrono::steady_clock::now() >= end)
            {
                return false;
            }
            if (Drain() == 0)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

private:
    std::mutex mMutex;
    std::deque<std::function<void()>> mQueue;
};

} // namespace Vantrel::TestSupport
