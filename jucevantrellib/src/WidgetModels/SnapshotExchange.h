#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// Hands immutable values from one writer (the message thread) to readers on
// other threads (the render thread): the writer publishes a new value, a
// reader takes the latest one and keeps it for as long as it draws. A value
// is never rewritten once published, so a reader never sees one changing.
template <typename T> class SnapshotExchange
{
public:
    void Publish(std::shared_ptr<const T> value)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mValue.swap(value);
        // The previous value is released outside the lock (after return).
    }

    std::shared_ptr<const T> Take() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mValue;
    }

private:
    mutable std::mutex mMutex;
    std::shared_ptr<const T> mValue;
};

} // namespace Vantrel::JuceVantrelLib::WidgetModels
