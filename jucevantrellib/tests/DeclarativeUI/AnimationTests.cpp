// Animations built from descriptions, stepped by calling their timer
// callback: fades, image sequences rendered by the skin generator from
// data/animation/, button animations, triggers and loops.
#include "BuilderFixture.h"

#include "DeclarativeUI/Animation.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "testsupport/ui/ImageProbes.h"

#include <SkinGen.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace BuilderTest
{
namespace
{

// Records the animation's three signals in order.
class SignalRecorder : public Slots
{
public:
    SignalRecorder()
    {
        for (const char* name : {"AnimationStarted", "AnimationLastStep", "AnimationEnded"})
        {
            // Capturing the bare pointer is fine because the names are string literals, which live
            // as long as the program.
            RegisterSlot(name, e_void_void, std::function<void()>([this, name] { mHeard.push_back(name); }));
        }
    }
    std::vector<std::string> mHeard;
};

// Renders three numbered frames on disk for each test and builds one animation at a time. Tests
// call timerCallback themselves, so each step happens at a known point and no real time has to
// pass.
class AnimationFixture : public BuilderFixture
{
protected:
    void SetUp() override
    {
        BuilderFixture::SetUp();
        std::ifstream in(std::string(CORVANA_ANIMATION_DATA) + "/frame.xml");
        std::stringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        // rapidxml parses in place and needs a writable, zero-terminated buffer. Its nodes point
        // into this string, so it has to outlive the document.
        source.push_back('\0');
        rapidxml::xml_document<char> document;
        document.parse<0>(&source[0]);
        const Vantrel::SkinGen::SSkin skin{"Test", {}};
        std::filesystem::create_directories(mFiles.Path("anim"));
        for (int frame = 1; frame <= 3; ++frame)
        {
            // Frames 1, 2 and 3 are rendered at positions 0, 0.5 and 1, so they can be told apart
            // when the playing order is checked.
            mFrames.push_back(
                Vantrel::SkinGen::RenderImage(*document.first_node(), skin, 1.0f, (frame - 1) / 2.0));
            SavePng(mFrames.back(), mFiles.Path("anim/frame_" + std::to_string(frame) + ".png"));
            // The same bytes under a second extension, used by the img-ext case.
            std::filesystem::copy_file(mFiles.Path("anim/frame_" + std::to_string(frame) + ".png"),
                                       mFiles.Path("anim/frame_" + std::to_string(frame) + ".jpg"));
        }
        // Discards the image manager singleton here and again in TearDown, so no test goes on with
        // an instance that served another test's files.
        VantrelImageManager::DestroyInstance();
    }
    void TearDown() override
    {
        // The pointer was obtained from the builder and is not owned here, so it is cleared before
        // the base fixture is torn down.
        mAnimation = nullptr;
        BuilderFixture::TearDown();
        VantrelImageManager::DestroyInstance();
    }

    // A panel and a button, and the animation element's attributes.
    bool BuildAnimation(const std::string& attributes, const std::string& component = "Panel")
    {
        Fresh();
        const bool built = Build(R"(<components><smartcomponent title="Panel" x="0" y="0" w="40" h="20"/>
                <button title="B"/></components><actions><animation title="Fade" component=")" +
                                     component + "\" " + attributes + "/></actions>",
                                 "product_gui.xml", false);
        // Stays null when the build fails, so callers assert on the returned flag before using it.
        mAnimation = built ? dynamic_cast<Animation*>(mBuilder->GetAction("Fade")) : nullptr;
        // Several tests build more than once, so signals from the previous animation are
        // forgotten. Connecting after the build means that signals sent while building are not
        // heard.
        mRecorder.mHeard.clear();
        if (mAnimation != nullptr)
        {
            for (const char* name : {"AnimationStarted", "AnimationLastStep", "AnimationEnded"})
            {
                SignalConnector(mAnimation, &mRecorder).Connect(name, name);
            }
        }
        return built;
    }

    float Alpha() const { return Get("Panel")->getAlpha(); }

    std::vector<juce::Image> mFrames;
    Animation* mAnimation = nullptr;
    SignalRecorder mRecorder;
};

// The first step is applied by the hide request itself and the other four by the timer, so the
// interval is 400 / (5 - 1) = 100 ms. One further callback then ends the animation.
TEST_F(AnimationFixture, HideFadesOverFiveStepsThenHides)
{
    ASSERT_TRUE(BuildAnimation(R"(type="hide" alpha-fading="1" nb-step="5" time-ms="400")"))
        << mBuilder->GetLastError();
    SmartComponent& panel = *Get("Panel");
    // The first visibility request is only remembered as the current state. Without it, the hide
    // that follows would be that first request and would not animate.
    panel.setVisible(true);
    EXPECT_EQ(mAnimation->GetCurrentStep(), -1) << "the first request only records";
    panel.setVisible(false);
    // The panel has to stay visible while it fades; it is hidden only when the animation ends.
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(mAnimation->getTimerInterval(), 100);
    std::vector<float> alphas = {Alpha()};
    for (int i = 0; i < 4; ++i)
    {
        mAnimation->timerCallback();
        alphas.push_back(Alpha());
    }
    for (size_t i = 0; i < alphas.size(); ++i)
    {
        // Expected alphas are 1, 0.75, 0.5, 0.25 and 0.
        EXPECT_NEAR(alphas[i], 1.0f - 0.25f * static_cast<float>(i), 0.01f) << i;
    }
    // AnimationLastStep comes with the fifth step, one timer period before AnimationEnded.
    EXPECT_EQ(mRecorder.mHeard, (std::vector<std::string>{"AnimationStarted", "AnimationLastStep"}));
    EXPECT_TRUE(panel.isVisible());
    mAnimation->timerCallback();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(mRecorder.mHeard.back(), "AnimationEnded");
    EXPECT_FALSE(mAnimation->isTimerRunning());
    EXPECT_NEAR(Alpha(), 0.0f, 0.01f);
    // A show is not animated by a hide animation.
    panel.setVisible(true);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(mAnimation->isTimerRunning());
}

// The mirror case: showing makes the panel visible at once with alpha 0 and fades it in, while
// hiding is not animated.
TEST_F(AnimationFixture, ShowFadesInAndHidesAtOnce)
{
    ASSERT_TRUE(BuildAnimation(R"(type="show" alpha-fading="1" nb-step="5" time-ms="200" easing="inquad")"))
        << mBuilder->GetLastError();
    SmartComponent& panel = *Get("Panel");
    panel.setVisible(false);
    EXPECT_FALSE(panel.isVisible());
    panel.setVisible(false);
    EXPECT_EQ(mAnimation->GetCurrentStep(), -1) << "the current target is refused";
    panel.setVisible(true);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_NEAR(Alpha(), 0.0f, 0.01f);
    // 200 / (5 - 1) = 50 ms.
    EXPECT_EQ(mAnimation->getTimerInterval(), 50);
    mAnimation->timerCallback();
    // A quadratic ease-in would give 0.25 squared, about 0.06, at this step, so 0.25 shows that
    // the linear curve was used.
    EXPECT_NEAR(Alpha(), 0.25f, 0.01f) << "a wrongly cased easing is linear";
    // Three callbacks reach step 5 and the fourth ends the animation.
    for (int i = 0; i < 4; ++i)
    {
        mAnimation->timerCallback();
    }
    EXPECT_NEAR(Alpha(), 1.0f, 0.01f);
    EXPECT_EQ(mRecorder.mHeard.back(), "AnimationEnded");
    panel.setVisible(false);
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(AnimationFixture, FirstRequestAndTriggersAndSingleStep)
{
    struct Case
    {
        const char* attributes;
        bool animatesFirst;
    };
    // The same first request, a hide, with and without the attribute that lets it animate. Without
    // it the panel is hidden at once and the step stays at -1, the idle value; with it the panel
    // is still visible at step 1.
    for (const Case c :
         {Case{R"(type="hide" alpha-fading="1" nb-step="3" time-ms="100")", false},
          Case{R"(type="hide" alpha-fading="1" nb-step="3" time-ms="100" trig-even-on-first-time="1")",
               true}})
    {
        ASSERT_TRUE(BuildAnimation(c.attributes)) << mBuilder->GetLastError();
        Get("Panel")->setVisible(false);
        EXPECT_EQ(Get("Panel")->isVisible(), c.animatesFirst) << c.attributes;
        EXPECT_EQ(mAnimation->GetCurrentStep(), c.animatesFirst ? 1 : -1) << c.attributes;
    }

    ASSERT_TRUE(
        BuildAnimation(R"(type="hide" alpha-fading="1" nb-step="3" time-ms="100" trig-on-signal="1")"))
        << mBuilder->GetLastError();
    SmartComponent& panel = *Get("Panel");
    panel.setVisible(true);
    panel.setVisible(false);
    EXPECT_TRUE(panel.isVisible()) << "waits for the trigger";
    EXPECT_EQ(mAnimation->GetCurrentStep(), -1);
    SFunctionInfo info;
    ASSERT_TRUE(mAnimation->GetSlot("TrigAnimation", info));
    // The slot's function is stored in a boost::any, and the cast throws unless the type named
    // here is exactly the stored one.
    boost::any_cast<std::function<void()>>(info.mFunction)();
    EXPECT_EQ(mAnimation->GetCurrentStep(), 1);
    // Two callbacks reach step 3 and the third hides the panel.
    for (int i = 0; i < 3; ++i)
    {
        mAnimation->timerCallback();
    }
    EXPECT_FALSE(panel.isVisible());

    // One step: the end alpha at once, the end one period later.
    ASSERT_TRUE(BuildAnimation(R"(type="hide" alpha-fading="1" nb-step="1" time-ms="300")"))
        << mBuilder->GetLastError();
    Get("Panel")->setVisible(true);
    Get("Panel")->setVisible(false);
    EXPECT_NEAR(Alpha(), 0.0f, 0.01f);
    // With a single step there is no gap to divide by, so the whole 300 ms passes before the end.
    EXPECT_EQ(mAnimation->getTimerInterval(), 300);
    EXPECT_TRUE(Get("Panel")->isVisible());
    mAnimation->timerCallback();
    EXPECT_FALSE(Get("Panel")->isVisible());
    EXPECT_EQ(mRecorder.mHeard.back(), "AnimationEnded");

    // No step at all ends at once.
    ASSERT_TRUE(BuildAnimation(R"(type="hide" nb-step="0" time-ms="0")")) << mBuilder->GetLastError();
    Get("Panel")->setVisible(true);
    // With zero steps the request itself hides the panel and sends AnimationEnded, with no timer
    // callback involved.
    Get("Panel")->setVisible(false);
    EXPECT_FALSE(Get("Panel")->isVisible());
    EXPECT_EQ(mRecorder.mHeard.back(), "AnimationEnded");
}

// Fading needs either alpha-fading or both a begin and an end alpha. With none, or only
// alpha-begin, the alpha of 0.6 set by the component's user has to survive a step.
TEST_F(AnimationFixture, AlphaIsLeftAloneWithoutBothEnds)
{
    for (const char* attributes : {R"(type="hide" nb-step="3" time-ms="100")",
                                   R"(type="hide" nb-step="3" time-ms="100" alpha-begin="0.2")"})
    {
        ASSERT_TRUE(BuildAnimation(attributes)) << mBuilder->GetLastError();
        Get("Panel")->setAlpha(0.6f);
        Get("Panel")->setVisible(true);
        Get("Panel")->setVisible(false);
        mAnimation->timerCallback();
        EXPECT_NEAR(Alpha(), 0.6f, 0.01f) << attributes;
    }
}

TEST_F(AnimationFixture, ImageSequencesPlayForwardOrBackAndLoopWithTheNormalDrawingFirst)
{
    for (const bool reverse : {false, true})
    {
        ASSERT_TRUE(BuildAnimation(
            std::string(R"(type="hide" nb-step="3" time-ms="100" img-path="anim/frame_" reverse=")") +
            (reverse ? "1" : "0") + "\""))
            << mBuilder->GetLastError();
        SmartComponent& panel = *Get("Panel");
        panel.setVisible(true);
        panel.setVisible(false);
        // The hide request shows the first image immediately: frame 1 when playing forward, frame
        // 3 when reversed. Two callbacks later the opposite end is showing, and the third removes
        // the override image.
        const juce::Image& first = mFrames[reverse ? 2 : 0];
        EXPECT_TRUE(ImagesMatch(panel.GetOverrideImage(), first, 1.0)) << reverse;
        mAnimation->timerCallback();
        mAnimation->timerCallback();
        EXPECT_TRUE(ImagesMatch(panel.GetOverrideImage(), mFrames[reverse ? 0 : 2], 1.0)) << reverse;
        mAnimation->timerCallback();
        EXPECT_FALSE(panel.GetOverrideImage().isValid()) << "the normal drawing returns";
    }

    ASSERT_TRUE(BuildAnimation(R"(type="hide" nb-step="3" time-ms="100" img-path="anim/frame_" loop="1")"))
        << mBuilder->GetLastError();
    Get("Panel")->setVisible(true);
    Get("Panel")->setVisible(false);
    // Two callbacks finish the three steps, and the third starts the loop again where a plain
    // animation would end.
    for (int i = 0; i < 3; ++i)
    {
        mAnimation->timerCallback();
    }
    EXPECT_EQ(mAnimation->GetCurrentStep(), 1) << "restarted";
    // Right after a restart there is no override image, so the component's normal drawing shows
    // before the sequence goes on.
    EXPECT_FALSE(Get("Panel")->GetOverrideImage().isValid());
    // One start from the hide request and one from the loop.
    EXPECT_EQ(std::count(mRecorder.mHeard.begin(), mRecorder.mHeard.end(), "AnimationStarted"), 2);
}

TEST_F(AnimationFixture, ButtonAnimationsAndRefusedDescriptions)
{
    ASSERT_TRUE(BuildAnimation(R"(type="on" alpha-fading="1" nb-step="3" time-ms="100")", "B"))
        << mBuilder->GetLastError();
    auto& button = dynamic_cast<Button&>(*Get("B"));
    // Unlike a visibility request, the first toggle already animates; no earlier request has to be
    // recorded.
    button.SetToggleState(true);
    EXPECT_EQ(mAnimation->GetCurrentStep(), 1);
    mAnimation->timerCallback();
    mAnimation->timerCallback();
    mAnimation->timerCallback();
    EXPECT_EQ(mAnimation->GetCurrentStep(), -1);
    // An "on" animation ignores switching off, so the step stays idle.
    button.SetToggleState(false);
    EXPECT_EQ(mAnimation->GetCurrentStep(), -1);
    EXPECT_TRUE(mRecorder.mHeard.empty() || mRecorder.mHeard.front() != "AnimationStarted");

    ASSERT_TRUE(
        BuildAnimation(R"(type="hide" nb-step="3" time-ms="100" img-path="anim/frame_" img-ext="jpg")"))
        << mBuilder->GetLastError();
    // The image is registered under the animation title, the attribute name and a zero-based
    // index, while file numbers start at 1, so index 0 is frame_1.
    EXPECT_EQ(std::filesystem::path(Get("Panel")->GetImagePath("Fadeimg-path0")).filename(), "frame_1.jpg");

    struct Case
    {
        const char* attributes;
        const char* component;
        const char* text;
    };
    // Each row breaks one requirement and expects its message. Four steps ask for frame_4 when
    // only three were rendered, and img-ext=".jpg" gives a double dot because the separator is
    // added to the extension.
    const std::vector<Case> cases = {
        {R"(nb-step="3" type="hide")", "Panel", "Attribute (time-ms) required not defined"},
        {R"(time-ms="3" type="hide")", "Panel", "Attribute (nb-step) required not defined"},
        {R"(time-ms="3" nb-step="3")", "Panel", "Attribute (type) required not defined"},
        {R"(time-ms="3" nb-step="3" type="blink")", "Panel",
         "Type not known for animation Fade. Enabled are show or hide"},
        {R"(time-ms="3" nb-step="3" type="on")", "Panel",
         "Fade should be a button to have access to type on or off"},
        {R"(time-ms="3" nb-step="4" type="hide" img-path="anim/frame_")", "Panel",
         "Can't find image anim/frame_4.png for animation. "},
        {R"(time-ms="3" nb-step="3" type="hide" img-path="anim/frame_" img-ext=".jpg")", "Panel",
         "Can't find image anim/frame_1..jpg for animation. "},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(BuildAnimation(c.attributes, c.component)) << c.attributes;
        EXPECT_EQ(ErrorText(mBuilder->GetLastError(), mPath), c.text) << c.attributes;
    }
}

// The component dies in the middle of a fade while the builder and the animation live on.
TEST_F(AnimationFixture, DestroyedComponentStopsTheAnimation)
{
    ASSERT_TRUE(BuildAnimation(R"(type="hide" alpha-fading="1" nb-step="5" time-ms="400")"))
        << mBuilder->GetLastError();
    Get("Panel")->setVisible(true);
    Get("Panel")->setVisible(false);
    ASSERT_TRUE(mAnimation->isTimerRunning());
    SmartComponent* parent = Get("Panel")->FindParentSmartComponent();
    ASSERT_NE(parent, nullptr);
    // The unique_ptr takes over the removed child, so the reset that follows destroys it.
    std::unique_ptr<SmartComponent> removed(parent->RemoveChild("Panel"));
    removed.reset();
    EXPECT_FALSE(mAnimation->isTimerRunning());
    // A late callback must not touch the destroyed panel. There is nothing to compare; the test
    // passes if the call returns normally.
    mAnimation->timerCallback();
}

} // namespace
} // namespace BuilderTest
