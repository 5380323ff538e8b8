#pragma once

// The store harness: the product's edit controller in the headless
// controller harness, run as the preset-host product runs its browser. The
// browser is created with the store flag set (what the controller's
// database step and the end of its initialisation do for that product), over
// a real db.db3 in private user folders and a copy of the demo store mirror
// that store.json names; downloads come from the local pack service over
// that mirror. The editor opens from the harness description (the product's
// browser page and fragments, the store page and the store's toolbar
// toggle), built by the product's UI builder into the editor's root view and
// base view, embedded in an X window of the harness that a host thread with
// its own run loop drives, as a Linux host does. Nothing of this is in the
// plug-in: it has no switch, setting or variable that turns the store on.
#include "ControllerHarness.h"

#include "jucevantrellib/SoundStore/SoundStoreController.h"

#include <pluginterfaces/gui/iplugview.h>

#include <functional>
#include <memory>
#include <string>

namespace Vantrel::Testing
{
class FakeRunLoop;
class RecordingFrame;
} // namespace Vantrel::Testing

namespace StoreHarness
{

class HostWindow;

class StoreHarnessFixture : public ControllerTest::ControllerFixture
{
public:
    StoreHarnessFixture();
    ~StoreHarnessFixture() override;

protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and initialises the controller (store on) and gives its store
    // the local pack service. Null, with the reason logged by the test, when
    // initialisation failed.
    Vantrel::WrapperLib::BaseController* StartStore();
    Vantrel::JuceVantrelLib::SoundStoreController* Store() const;

    // The editor view attached to the harness window, on the host thread.
    bool OpenWindow();
    // Detaches and releases the view; the window stays.
    void CloseWindow();
    bool IsWindowOpen() const { return mView != nullptr; }
    // The X window the editor is embedded in.
    unsigned long WindowId() const;

    // Runs a function on JUCE's message thread and waits: the host thread
    // while the editor is attached, the bundle's message thread otherwise.
    void OnJuce(const std::function<void()>& function);

    // The copy of the demo mirror that store.json names.
    const std::string& MirrorFolder() const { return mMirror; }
    // The UI map the editor writes (CORVANA_UI_MAP).
    const std::string& UiMapFile() const { return mUiMap; }
    // False while the source tree has no store page (an empty one stands in).
    bool HasStorePage() const { return mHasStorePage; }
    // Whether the store page lists its packs as tiles yet.
    bool HasPackTiles() const { return mHasPackTiles; }
    // The user's preset root (db.db3 lies in it).
    std::string PresetRoot() const;

private:
    void AssembleResources();

    std::string mMirror;
    std::string mUiMap;
    bool mHasStorePage = false;
    bool mHasPackTiles = false;
    std::unique_ptr<Vantrel::TestSupport::ScopedEnvVar> mUiMapVar;
    std::unique_ptr<Vantrel::TestSupport::ScopedEnvVar> mOpenGlVar;
    std::unique_ptr<HostWindow> mWindow;
    std::unique_ptr<Vantrel::Testing::FakeRunLoop> mHost;
    std::unique_ptr<Vantrel::Testing::RecordingFrame> mFrame;
    Steinberg::IPlugView* mView = nullptr;
};

} // namespace StoreHarness
