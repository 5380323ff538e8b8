#pragma once

// A host built on the SDK's own hosting classes (host application, messages,
// attribute lists), as many hosts are: the components meet through
// connection proxies that, like the SDK's, refuse a message sent on any
// thread but the one that made them, and every call the plug-in makes into
// the host is recorded with its thread.

#include "BundleHost.h"

#include "testsupport/ScopedEnv.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>
#include <thread>

namespace SdkHostTest
{

using namespace Steinberg;
using namespace Steinberg::Vst;

// Forwards messages to its destination on the thread that created it only.
class ThreadBoundConnection : public IConnectionPoint
{
public:
    explicit ThreadBoundConnection(IConnectionPoint* source) : mSource(source) {}

    tresult PLUGIN_API connect(IConnectionPoint* other) override
    {
        mDestination = other;
        return kResultOk;
    }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override
    {
        mDestination = nullptr;
        return kResultOk;
    }
    tresult PLUGIN_API notify(IMessage* message) override
    {
        if (std::this_thread::get_id() != mOwner)
        {
            ++mRefused;
            return kResultFalse;
        }
        return mDestination != nullptr ? mDestination->notify(message) : kResultFalse;
    }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    IConnectionPoint* Source() const { return mSource; }
    int Refused() const { return mRefused.load(); }

private:
    const std::thread::id mOwner = std::this_thread::get_id();
    IConnectionPoint* mSource;
    IConnectionPoint* mDestination = nullptr;
    std::atomic<int> mRefused{0};
};

// Records every call into the host with the thread it came on.
class ThreadRecordingHandler : public IComponentHandler
{
public:
    enum class eCall
    {
        kBegin,
        kPerform,
        kEnd,
        kRestart
    };
    struct SCall
    {
        eCall mCall;
        ParamID mId;
        double mValue;
        std::thread::id mThread;
    };

    tresult PLUGIN_API beginEdit(ParamID id) override { return Record(eCall::kBegin, id, 0.0); }
    tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override
    {
        return Record(eCall::kPerform, id, value);
    }
    tresult PLUGIN_API endEdit(ParamID id) override { return Record(eCall::kEnd, id, 0.0); }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        return Record(eCall::kRestart, static_cast<ParamID>(flags), 0.0);
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IComponentHandler::iid) ||
            FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::vector<SCall> Calls()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCalls;
    }
    size_t Count(eCall call)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return static_cast<size_t>(
            std::count_if(mCalls.begin(), mCalls.end(), [call](const SCall& c) { return c.mCall == call; }));
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.clear();
    }

private:
    tresult Record(eCall call, ParamID id, double value)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back(SCall{call, id, value, std::this_thread::get_id()});
        return kResultOk;
    }

    std::mutex mMutex;
    std::vector<SCall> mCalls;
};

// The built bundle, loaded once for the test program and kept mapped.
inline BundleTest::BundleLibrary& Library()
{
    static BundleTest::BundleLibrary library;
    return library;
}

// A host of the built bundle in user folders of the test program's own: each
// test enters the module and takes its factory, and lets both go at its end.
class BundleFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Vantrel::TestSupport::UsePrivateUserFolders(); }

    void SetUp() override
    {
        ASSERT_TRUE(Library().IsLoaded()) << dlerror();
        ASSERT_TRUE(Library().Enter());
        mFactory = Library().Factory();
        ASSERT_NE(mFactory, nullptr);
    }
    void TearDown() override
    {
        if (mFactory != nullptr)
        {
            mFactory->release();
        }
        Library().Exit();
    }

    HostApplication mHost;
    IPluginFactory* mFactory = nullptr;
};

} // namespace SdkHostTest
