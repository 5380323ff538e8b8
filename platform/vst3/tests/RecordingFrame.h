#pragma once

// A host's frame for tests of the editor view: records every resizeView,
// offers the host's run loop (or none), and optionally answers a resize as a
// host does once its window has the new size (its own resize, then onSize).

#include <pluginterfaces/gui/iplugview.h>

#include <functional>
#include <mutex>
#include <vector>

namespace Vantrel::Testing
{

class RecordingFrame final : public Steinberg::IPlugFrame
{
public:
    // Called with the view's new size before onSize answers it.
    using Resizer = std::function<void(const Steinberg::ViewRect&)>;

    explicit RecordingFrame(Steinberg::Linux::IRunLoop* loop, bool answer = false, Resizer resizer = {})
        : mLoop(loop), mAnswer(answer), mResizer(std::move(resizer))
    {
    }
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* rect) override
    {
        if (rect == nullptr)
        {
            return Steinberg::kResultFalse;
        }
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mResizes.push_back(*rect);
        }
        if (!mAnswer)
        {
            return Steinberg::kResultOk;
        }
        if (mResizer)
        {
            mResizer(*rect);
        }
        return view != nullptr ? view->onSize(rect) : Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (mLoop != nullptr && Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Linux::IRunLoop_iid))
        {
            return mLoop->queryInterface(iid, obj);
        }
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown_iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::IPlugFrame_iid))
        {
            *obj = static_cast<Steinberg::IPlugFrame*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<Steinberg::ViewRect> Resizes()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mResizes;
    }
    size_t ResizeCount()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mResizes.size();
    }

private:
    Steinberg::Linux::IRunLoop* mLoop;
    const bool mAnswer;
    const Resizer mResizer;
    std::mutex mMutex;
    std::vector<Steinberg::ViewRect> mResizes;
};

} // namespace Vantrel::Testing
