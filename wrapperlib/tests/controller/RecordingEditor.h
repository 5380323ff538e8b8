/*
 * Stands in for the editor, its root view and its slot builder, and turns the calls it records
 * into short strings in one SRecord. RecordingEditor hands out the RecordingRoot and the
 * RecordingBuilder, and all three append to the same mCalls, so a test can check the order of
 * calls across them. They hold the record by reference, so it must outlive them. Apart from the
 * root component, calls that are not recorded do nothing or return null, false or empty values.
 */
#pragma once

// A recording editor for the controller's editor seam (no toolkit): what the
// controller asks of its root view, builder and editor when a view opens.
#include "ControllerHarness.h"

#include <public.sdk/source/vst/vsteditcontroller.h>

#include <string>
#include <vector>

namespace ControllerTest
{

using namespace Vantrel::WrapperLib;

// The missing-sample popup as the builder holds it: what the managers report.
class RecordingPopup : public Vantrel::JuceVantrelLib::ISamplesManager::IListener
{
public:
    void OnSampleChanged(uint32_t id, uint32_t code, const std::string& path) override
    {
        // Joined with single blanks: id 3, code 2 and path "a.wav" give "3 2 a.wav". An empty path
        // leaves a trailing blank.
        mReports.push_back(std::to_string(id) + " " + std::to_string(code) + " " + path);
    }
    std::vector<std::string> mReports;
};

// Keeping mPopup here and not in the builder means that the listener's address and its reports
// stay valid after a builder is destroyed.
struct SRecord
{
    std::vector<std::string> mCalls;
    // The path of the latest BuildUI call, a failed one included; a second build overwrites it,
    // while mCalls gains a "build" for each.
    std::string mBuiltPath;
    RecordingPopup mPopup;
};

class RecordingRoot : public ISlotRootView
{
public:
    explicit RecordingRoot(SRecord& record) : mRecord(record) {}
    // Points at a member, so the pointer is non-null but lasts no longer than this root view.
    ISlotComponent* GetRootComponent() override { return &mRoot; }
    ISlotComponent* FindChild(const std::string&) override { return nullptr; }
    ISlotComponent* FindChildOf(ISlotComponent*, const std::string&) override { return nullptr; }
    void RemoveChild(ISlotComponent*, ISlotComponent*) override {}
    void AddChild(ISlotComponent*, ISlotComponent*) override {}
    std::vector<ISlotComponent*> GetChildren(ISlotComponent*) override { return {}; }
    void ClearChildren(ISlotComponent*) override {}
    void RemoveConnectionsTo(const std::vector<const void*>&) override {}
    void EmitSlotBuildGuiFailed(int32_t) override {}
    void EmitCurrentGui(int32_t, int32_t) override {}
    void SetSlotGuiBuilt(int32_t, bool) override {}
    SSlotBounds GetBounds(ISlotComponent*) override { return {}; }
    void SetBounds(ISlotComponent*, const SSlotBounds&) override {}
    void CloseComponent(ISlotComponent*) override {}
    void RefreshRecursively(ISlotComponent*) override {}
    void RecreateRenderImage(ISlotComponent*) override {}
    ISlotComponent* CreateSlotViewComponent(const std::string&, ISlotComponent*) override { return nullptr; }
    bool IsButton(ISlotComponent*) override { return false; }
    void ColourButton(ISlotComponent*, const std::string&) override {}
    void SetImageCache(bool on) override { mRecord.mCalls.push_back(on ? "cache on" : "cache off"); }
    void ReleaseUnusedImages() override {}
    void SetAntiAliasing(bool) override {}
    void SetFrameLimiter(int32_t) override {}
    void RefreshEditorView() override {}

private:
    struct Component : ISlotComponent
    {
    } mRoot;
    SRecord& mRecord;
};

class RecordingBuilder : public ISlotUIBuilder
{
public:
    explicit RecordingBuilder(SRecord& record) : mRecord(record) {}
    void ApplySettings(const SSlotBuilderSettings& settings) override
    {
        mRecord.mCalls.push_back("flags " + std::to_string(settings.mBuildFlags));
    }
    bool BuildUI(const std::string& path, const std::string&) override
    {
        mRecord.mCalls.push_back("build");
        mRecord.mBuiltPath = path;
        // An empty path is the one way to make a build fail here; the call and the path are
        // recorded before that is decided.
        return !path.empty();
    }
    ISlotComponent* GetComponent(const std::string&) override { return nullptr; }
    void SetResolution(const std::string& name) override { mRecord.mCalls.push_back("resolution " + name); }
    // Stays empty even after SetResolution, whose name goes to mCalls alone.
    std::string GetCurrentResolution() override { return {}; }
    std::vector<const void*> GetBuiltObjects() override { return {}; }
    void SetRootComponent(ISlotComponent*) override {}
    void AddConstantOverrides(const std::map<std::string, double>&) override {}
    std::string GetLastBuildError() override { return {}; }
    void AddSamplesManagerToPopup(ISamplesManagerAction* manager) override
    {
        // Recorded before the null check, so the request shows up even when the manager is no
        // samples manager and no listener is added.
        mRecord.mCalls.push_back("popup add");
        if (auto* samples = manager->AsSamplesManager())
        {
            samples->AddListener(&mRecord.mPopup);
        }
    }
    void RemoveSamplesManagerFromPopup(ISamplesManagerAction* manager) override
    {
        mRecord.mCalls.push_back("popup remove");
        if (auto* samples = manager->AsSamplesManager())
        {
            // The same address that was added, whichever builder on this record makes the call,
            // because the popup belongs to the record.
            samples->RemoveListener(&mRecord.mPopup);
        }
    }

private:
    SRecord& mRecord;
};

class RecordingEditor : public IControllerEditor
{
public:
    RecordingEditor(BaseController& controller, SRecord& record) : mController(controller), mRecord(record) {}
    std::unique_ptr<ISlotRootView> CreateRootView() override
    {
        mRecord.mCalls.push_back("root");
        return std::make_unique<RecordingRoot>(mRecord);
    }
    std::unique_ptr<ISlotUIBuilder> CreateUIBuilder(uint32_t slot, const std::string&,
                                                    ISlotComponent*) override
    {
        mRecord.mCalls.push_back("builder " + std::to_string(slot));
        return std::make_unique<RecordingBuilder>(mRecord);
    }
    void OnInterfaceBuilt() override {}
    Steinberg::Vst::EditorView* CreateView(bool built) override
    {
        // The flag alters the text alone: a view comes back after a failed build too.
        mRecord.mCalls.push_back(built ? "view" : "view failed build");
        // The new view starts with a reference count of one, which passes to the caller. The SDK's
        // EditorView also holds a reference to its controller until it is destroyed, so a view
        // that is not released keeps the controller alive.
        return new Steinberg::Vst::EditorView(&mController);
    }
    void FitResolutionToDisplay() override { mRecord.mCalls.push_back("fit"); }
    void PushRootSize() override { mRecord.mCalls.push_back("push"); }
    void AttachRebuiltInterface() override { mRecord.mCalls.push_back("attach rebuilt"); }
    void ForgetView() override { mRecord.mCalls.push_back("forget"); }
    void NotifyGuiLoaded() override { mRecord.mCalls.push_back("loaded"); }
    void OpenAboutBox() override { mRecord.mCalls.push_back("about"); }
    void ShowProjectName(const std::string& name) override { mRecord.mCalls.push_back("project " + name); }
    void ShowMidiAssignDialog(int32_t paramId,
                              Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent*) override
    {
        // The component beside which the dialog would open is not recorded; parameter 12 gives
        // "show dialog 12".
        mRecord.mCalls.push_back("show dialog " + std::to_string(paramId));
    }
    void HideMidiAssignDialog() override { mRecord.mCalls.push_back("hide dialog"); }
    void RefreshMidiAssignDialog(int32_t paramId) override
    {
        mRecord.mCalls.push_back("refresh dialog " + std::to_string(paramId));
    }

private:
    BaseController& mController;
    SRecord& mRecord;
};

} // namespace ControllerTest
