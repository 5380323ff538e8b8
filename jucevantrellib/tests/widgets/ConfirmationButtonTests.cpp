/*
 * Checks a button that asks through a popup before it touches its parameter. Each case builds the
 * button together with the popup's description, clicks it, confirms that nothing has been written
 * yet, then clicks an answer and compares the recorded writes and the toggle state. The fake model
 * logs every write, so the log has to be emptied before the first click. A last test builds the
 * button without the popup and expects a refusal.
 */
#include "widgets/ConfirmationButton.h"

#include "dialogs/MessagePopup.h"
#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

const char* const kPopup = Ui::kMessagePopupXml;

class Confirmation : public ::testing::Test
{
protected:
    Confirmation()
    {
        Ui::UseUiResources();
        // The popup's title glyph font comes from the assembled resources.
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
        mModel.Add(1, "Switch", {"Off", "On"});
        Ui::DeliverUpdatesToViews(mModel);
    }

    ConfirmationButton* Build(const std::string& attributes)
    {
        return mWidgets.BuildAs<ConfirmationButton>(
            R"(<confirmationbutton title="C" x="0" y="0" w="60" h="24" bg-color="FF2A2E35" param="Switch" )" +
                attributes + "/>" + kPopup,
            "C");
    }

    // Keeps only the entries without a gesture mark, so a press confirmed with Ok reads as {1, 0}
    // or {1} however its gestures are bracketed.
    std::vector<float> Values() const
    {
        std::vector<float> values;
        for (const Ui::SFakeWrite& write : mModel.WritesOf(1))
        {
            if (write.mGesture == Ui::EFakeGesture::kNone)
            {
                values.push_back(write.mValue);
            }
        }
        return values;
    }

    static void Click(juce::Component& component)
    {
        component.mouseDown(Ui::MouseEventAt(component, 3, 3, Ui::LeftButton()));
        component.mouseUp(Ui::MouseEventAt(component, 3, 3, Ui::LeftButton()));
    }

    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(Confirmation, OkPerformsThePressAndCancelNothing)
{
    struct Case
    {
        const char* attributes;
        size_t choice; // 0 Ok, 1 Cancel
        std::vector<float> writes;
        bool onAfter;
    };
    // A monostable button returns to off by itself, so Ok writes 1 and then 0; without the
    // attribute only the 1 is written and the button stays on. The last case gives no info-text,
    // yet the popup must still open.
    const Case cases[] = {
        {R"(monostable="1" info-text="Reset the sound?")", 0, {1.0f, 0.0f}, false},
        {R"(monostable="1" info-text="Reset the sound?")", 1, {}, false},
        {R"(info-text="Turn it on?")", 0, {1.0f}, true},
        {R"(istrigonmousedown="0")", 0, {1.0f}, true},
    };
    for (const Case& c : cases)
    {
        // The reset comes before the clear because it is itself logged. It is needed because a
        // case such as the third leaves the parameter at 1.
        mModel.Write(1, 0.0f);
        mModel.mWrites.clear();
        Ui::WidgetBuilder widgets(mModel);
        auto* button = widgets.BuildAs<ConfirmationButton>(
            R"(<confirmationbutton title="C" x="0" y="0" w="60" h="24" bg-color="FF2A2E35" param="Switch" )" +
                std::string(c.attributes) + "/>" + kPopup,
            "C");
        ASSERT_NE(button, nullptr) << widgets.LastError();
        MessagePopup* popup = button->GetPopup();
        ASSERT_NE(popup, nullptr);
        Click(*button);
        EXPECT_TRUE(popup->isVisible()) << c.attributes;
        EXPECT_FALSE(button->GetToggleState()) << "the press waits for the answer";
        // Looks at the raw log rather than Values(), so even an opened gesture before the answer
        // would fail here.
        EXPECT_TRUE(mModel.mWrites.empty());
        EXPECT_EQ(popup->GetTitle()->GetText(), "Warning");
        EXPECT_EQ(popup->GetMessage()->GetText(), button->GetInformationText());
        EXPECT_EQ(popup->GetButton(0)->GetText(), "Ok");
        EXPECT_EQ(popup->GetButton(1)->GetText(), "Cancel");
        EXPECT_FALSE(popup->GetButton(2)->isVisible());
        Click(*popup->GetButton(c.choice));
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(Values(), c.writes) << c.attributes << " choice " << c.choice;
        EXPECT_EQ(button->GetToggleState(), c.onAfter) << c.attributes;
        EXPECT_EQ(mModel.CheckGestures(), "");
    }
}

TEST_F(Confirmation, NeedsTheSharedPopup)
{
    // Same kind of element, but kPopup is not appended, so the build must return null and leave
    // its reason in LastError().
    EXPECT_EQ(
        mWidgets.Build(R"(<confirmationbutton title="C" x="0" y="0" w="60" h="24" param="Switch"/>)", "C"),
        nullptr);
    EXPECT_NE(mWidgets.LastError().find("Mandatory component MessagePopup not found"), std::string::npos)
        << mWidgets.LastError();
}

} // namespace
