// The edit controller with this library's hooks registered, as the editor's
// build will have them: the first editor's build installs the look and feel,
// the last controller's terminate destroys it and the image manager.
#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/style/ALookAndFeel.h"

#include "controller/ControllerHarness.h"

using namespace Vantrel::JuceVantrelLib;
using namespace ControllerTest;

namespace
{
class ControllerLookAndFeel : public ControllerFixture
{
protected:
    void SetUp() override
    {
        Vantrel::WrapperLib::RegisterGuiLibraryHooks(InstallGuiLibraryLookAndFeel,
                                                     ReleaseGuiLibrarySingletons);
        ControllerFixture::SetUp();
    }
    void TearDown() override
    {
        ControllerFixture::TearDown();
        Vantrel::WrapperLib::RegisterGuiLibraryHooks(nullptr, nullptr);
    }
    // JUCE's default look and feel, read on the message thread.
    bool DefaultIsOurs()
    {
        bool ours = false;
        OnMessageThread(
            [&]
            { ours = dynamic_cast<ALookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr; });
        return ours;
    }
};
} // namespace

TEST_F(ControllerLookAndFeel, FirstInstallsLastReleases)
{
    Vantrel::WrapperLib::BaseController* first = Create();
    Vantrel::WrapperLib::BaseController* second = Create();
    EXPECT_EQ(ALookAndFeel::GetExistingInstance(), nullptr);
    first->InstallLookAndFeel();
    second->InstallLookAndFeel();
    const std::string log = mLog->All();
    const size_t once = log.find("JUCE INITIALIZE GUI");
    ASSERT_NE(once, std::string::npos);
    EXPECT_EQ(log.find("JUCE INITIALIZE GUI", once + 1), std::string::npos);
    EXPECT_TRUE(DefaultIsOurs());
    OnMessageThread([] { VantrelImageManager::GetInstance(); });

    first->terminate();
    EXPECT_NE(ALookAndFeel::GetExistingInstance(), nullptr);
    second->terminate();
    EXPECT_EQ(ALookAndFeel::GetExistingInstance(), nullptr);
    EXPECT_EQ(VantrelImageManager::GetExistingInstance(), nullptr);
    EXPECT_EQ(AColour::GetExistingInstance(), nullptr);
    EXPECT_FALSE(DefaultIsOurs());

    EXPECT_EQ(Initialize(first), Steinberg::kResultOk);
    EXPECT_EQ(ALookAndFeel::GetExistingInstance(), nullptr);
    first->InstallLookAndFeel();
    EXPECT_TRUE(DefaultIsOurs());
}
