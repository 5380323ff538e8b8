// The positioner and the relative positioner on real, unshown components.
#include "actions/Positionner.h"
#include "actions/RelativePositionner.h"
#include "dialogs/MessagePopup.h"

#include "jucevantrellib/widgets/SmartFilledComponent.h"
#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// Keeps one snippet for a whole test. Several descriptions may be built on it in turn, so
// component positions, the panel's size and model values carry over from one Build to the next.
class Positioners : public ::testing::Test
{
protected:
    // A panel 400 x 200 with the children A and B (20 x 10 each) and a probe
    // outside it.
    void SetUp() override
    {
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
        mPanel = &mSnippet->Add<SmartComponent>("Panel");
        // This is the size the layout coordinates refer to when a description is built before the
        // panel is resized.
        mPanel->setBounds(0, 0, 400, 200);
        for (const char* name : {"A", "B"})
        {
            auto& child = mSnippet->Add<SmartComponent>(name);
            // JUCE's addChildComponent leaves the child hidden, hence the explicit setVisible
            // below; the visibility checks need both children to start out showing.
            mPanel->addChildComponent(child);
            child.setBounds(0, 0, 20, 10);
            child.setVisible(true);
        }
    }
    // The name must already be registered, as the lookup result is dereferenced unchecked.
    SmartComponent& C(const std::string& name) { return *mSnippet->Component(name); }
    void Write(uint32_t id, float value) { mModel.Write(id, value); }

    // Must outlive the snippet constructed on it, so it is declared first.
    FakeParamModel mModel;
    std::unique_ptr<ActionsSnippet> mSnippet;
    SmartComponent* mPanel = nullptr;
};

// The items under layouts tie parameter values to layouts by position: the first item is "wide",
// the second "narrow". B's x is an expression that needs the constant GAP. "narrow" leaves out A
// and gives B no hide attribute, so switching to it shows B again.
const char* const kLayouts = R"(<positionner title="P" parent="Panel" param="Layout">
    <layouts><item name="wide"/><item name="narrow"/></layouts>
    <layout name="wide"><component name="A" x="100" y="50"/><component name="B" x="GAP * 2" y="0" hide="1"/></layout>
    <layout name="narrow"><component name="B" x="300" y="150"/></layout></positionner>)";

} // namespace

TEST_F(Positioners, LayoutsFollowTheParameterAndTheParentsSize)
{
    mModel.Add(1, "Layout", {"wide", "narrow"}, 0.0f);
    // Must be defined before Build, which evaluates "GAP * 2" to 10.
    mSnippet->Constant("GAP", 5);
    ASSERT_TRUE(mSnippet->Build(std::string("<actions>") + kLayouts + "</actions>")) << mSnippet->Error();
    // Applied once the interface stands.
    EXPECT_EQ(C("A").getPosition(), juce::Point<int>(100, 50));
    EXPECT_EQ(C("B").getPosition(), juce::Point<int>(10, 0));
    EXPECT_FALSE(C("B").isVisible());
    // The parent grows: positions follow its size, sizes stay.
    mPanel->setSize(600, 300);
    // The panel grew from 400 x 200 to 600 x 300, a factor of 1.5 both ways: 100 becomes 150 and
    // 50 becomes 75, while A stays 20 x 10.
    EXPECT_EQ(C("A").getBounds(), juce::Rectangle<int>(150, 75, 20, 10));
    Write(1, 1.0f);
    // The new layout is scaled as well: 300 * 1.5 = 450 and 150 * 1.5 = 225.
    EXPECT_EQ(C("B").getPosition(), juce::Point<int>(450, 225));
    EXPECT_TRUE(C("B").isVisible());
    // A layout leaves what it does not name.
    EXPECT_EQ(C("A").getPosition(), juce::Point<int>(150, 75));
    // 149.99 of 600 truncates to 149 (the panel is 600 wide now).
    mModel.Add(2, "One", {"only"}, 0.0f);
    // This positioner is built with the panel already 600 wide, so its x is taken unscaled;
    // measured against the old 400 it would land near 225. The layout name "l" differs from the
    // parameter's item "only", which shows that the names need not match.
    ASSERT_TRUE(mSnippet->Build(
        R"(<actions><positionner title="Q" parent="Panel" param="One"><layouts><item name="l"/></layouts>
        <layout name="l"><component name="A" x="149.99" y="0"/></layout></positionner></actions>)"))
        << mSnippet->Error();
    EXPECT_EQ(C("A").getX(), 149);
}

TEST_F(Positioners, PositionerDescriptionErrors)
{
    // Three parameters for three checks: two items fit two layouts, three items are too many for
    // two, and "Level" has no items and so is not discrete.
    mModel.Add(1, "Layout", {"wide", "narrow"});
    mModel.Add(2, "Three", {"a", "b", "c"});
    mModel.Add(3, "Level");
    struct SCase
    {
        std::string mElement;
        std::string mMessage;
    };
    // Some descriptions have more than one thing wrong, so the cases also fix the order of the
    // checks. A repeated layout is reported before the absent layouts node, a parameter that is
    // not discrete before the empty list, and the wrong number of layouts before the repeated item
    // name.
    const SCase cases[] = {
        {R"(<positionner title="P" param="Layout"/>)", "Attribute (parent) required not defined"},
        {R"(<positionner title="P" parent="Nowhere" param="Layout"/>)", "P: Component Nowhere not found."},
        {R"(<positionner title="P" parent="Panel" param="Layout"><layout name="x"/><layout name="x"/></positionner>)",
         "[Positionner] P - layout x already found"},
        {R"(<positionner title="P" parent="Panel" param="Layout"><layout name="x"><component name="A" x="0" y="0"/>
            <component name="A" x="0" y="0"/></layout></positionner>)",
         "[Positionner] P - layout x - component A already found"},
        {R"(<positionner title="P" parent="Panel" param="Layout"><layout name="x"><component name="Z" x="0" y="0"/></layout></positionner>)",
         "Component Z not found for Positionner P"},
        {R"(<positionner title="P" parent="Panel" param="Layout"><layout name="x"><component name="A" x="0" y="0" hide="yes"/></layout></positionner>)",
         "Invalid argument for attribute hide in node component: required 0 or 1 instead of : yes"},
        {R"(<positionner title="P" parent="Panel" param="Layout"/>)", "Node (layouts) required not defined "},
        {R"(<positionner title="P" parent="Panel" param="Level"><layouts/></positionner>)",
         "[Positionner] P : associated parameter should be discrete"},
        {R"(<positionner title="P" parent="Panel" param="Three"><layouts><item name="x"/><item name="x"/></layouts><layout name="x"/></positionner>)",
         "[Positionner] P : expected 3 layouts children"},
        {R"(<positionner title="P" parent="Panel" param="Layout"><layouts><item name="x"/><item name="y"/></layouts><layout name="x"/></positionner>)",
         "[Positionner] P - layout y not found"},
    };
    for (const SCase& c : cases)
    {
        // The same snippet is used throughout, so a failed Build must leave it able to report the
        // next error.
        EXPECT_FALSE(mSnippet->Build("<actions>" + c.mElement + "</actions>")) << c.mElement;
        EXPECT_EQ(mSnippet->ErrorMessage(), c.mMessage) << c.mElement;
    }
}

TEST_F(Positioners, RelativeRulesConditionsAndOffsets)
{
    auto& reference = C("A");
    auto& positioned = C("B");
    auto& condition = mSnippet->Add<SmartComponent>("Cond");
    reference.setBounds(30, 100, 80, 40);
    // The odd height makes half of it fractional, which brings the rounding of the offset into the
    // result.
    positioned.setBounds(5, 7, 50, 21);
    condition.setVisible(false);
    ASSERT_TRUE(mSnippet->Build(R"(<actions><relative-positionner title="R" comp="B">
        <condition if_comp="Cond" reference_comp="A" direction="top"/>
        <condition if_comp="Cond"/>
        <condition reference_comp="A" direction="bottom" offset="0.5"/></relative-positionner></actions>)"))
        << mSnippet->Error();
    // The hidden condition skips the first rule, the rule without a reference
    // applies nothing, the third places the component.
    EXPECT_EQ(positioned.getBounds(), juce::Rectangle<int>(5, 151, 50, 21));
    condition.setVisible(true);
    // Put back by hand, so that the place checked next can only come from the reference's move.
    positioned.setBounds(5, 7, 50, 21);
    // The y has to change, as JUCE reports no move for an unchanged position. With the condition
    // showing, the first rule now applies and wins over the third, which has no condition and
    // would put the component below.
    reference.setTopLeftPosition(30, 101); // a move re-applies
    EXPECT_EQ(positioned.getBounds(), juce::Rectangle<int>(5, 101 - 21, 50, 21));
    // A resize alone does not; the slot does.
    reference.setSize(80, 60);
    // Moving the positioned component itself does not trigger the rules either, so it stays at the
    // origin until the slot is called.
    positioned.setTopLeftPosition(0, 0);
    EXPECT_EQ(positioned.getPosition(), juce::Point<int>(0, 0));
    SFunctionInfo slot;
    ASSERT_TRUE(mSnippet->Action<RelativePositionner>("R")->GetSlot("reposition", slot));
    // The cast must name exactly the stored std::function type, or any_cast throws.
    boost::any_cast<std::function<void()>>(slot.mFunction)();
    // Above the reference again, at 101 - 21 = 80. The x stays at the 0 set by hand, and the
    // reference's new height plays no part in this direction.
    EXPECT_EQ(positioned.getPosition(), juce::Point<int>(0, 80));
    // The reference's visibility is copied by default; no bounds change then.
    reference.setVisible(false);
    EXPECT_FALSE(positioned.isVisible());
    EXPECT_EQ(positioned.getPosition(), juce::Point<int>(0, 80));
}

TEST_F(Positioners, RelativeOffsetsAdaptSizeAndReplaceLast)
{
    auto& reference = C("A");
    auto& positioned = C("B");
    reference.setBounds(30, 100, 80, 40);
    positioned.setBounds(5, 7, 50, 20);
    ASSERT_TRUE(mSnippet->Build(
        R"(<actions><relative-positionner title="R" comp="B" reference_comp="A" direction="top"
        offset="-1" adapt_size="1"/></actions>)"))
        << mSnippet->Error();
    // A negative offset moves up by the component's own height: 100 - 20 for sitting on top, less
    // another 20, gives 60. adapt_size takes over the reference's x and width, 30 and 80, but the
    // height of 20 is kept.
    EXPECT_EQ(positioned.getBounds(), juce::Rectangle<int>(30, 100 - 40, 80, 20));

    // Two items of a grid row: 10 wide, 2 apart.
    SmartFilledComponent::SFilledComponentData data;
    // With a width of 22, two items and one gap of 2 leave (22 - 2) / 2 = 10 for an item, so the
    // second one starts at 12.
    data.mElementsPerRow = 2;
    data.mPadding = 2;
    data.mItemHeight = 10;
    auto list = std::make_unique<SmartFilledComponent>("List", data);
    list->setSize(22, 10);
    list->FillWithNames({"a", "b"}, false, true);
    // The items need their bounds before the description is built, because "replacelast" reads
    // those of the last item.
    list->UpdateLayout();
    // The list finds the shared popup when the interface is complete.
    auto* popup = new MessagePopup("MessagePopup", false);
    mSnippet->Root().addChildComponent(popup);
    mSnippet->Root().AddChild(popup);
    // The list must be handed over before Build can find it by name, and the local pointer is
    // empty afterwards.
    mSnippet->Own(std::move(list));
    ASSERT_TRUE(mSnippet->Build(R"(<actions><relative-positionner title="L" comp="B" reference_comp="List"
        direction="replacelast" adapt_visibility="0"/></actions>)"))
        << mSnippet->Error();
    // The component takes the second item's place and size, shrinking from 80 x 20 to 10 x 10.
    EXPECT_EQ(positioned.getBounds(), juce::Rectangle<int>(12, 0, 10, 10));

    struct SCase
    {
        std::string mElement;
        std::string mMessage;
    };
    // A and B exist and Ghost does not. A is a plain SmartComponent, which is why "replacelast" is
    // refused for it. An offset demands a reference, whereas a lone if_comp, built after the loop,
    // does not.
    const SCase cases[] = {
        {R"(<relative-positionner title="R"/>)", "Attribute (comp) required not defined"},
        {R"(<relative-positionner title="R" comp="Ghost"/>)", "Component Ghost not found for Positionner R"},
        {R"(<relative-positionner title="R" comp="B" reference_comp="Ghost"/>)",
         "Component Ghost not found for Positionner R"},
        {R"(<relative-positionner title="R" comp="B" reference_comp="A" direction="up"/>)",
         "Direction up unknown for Positionner R"},
        {R"(<relative-positionner title="R" comp="B" offset="1"/>)",
         "reference_comp is mandatory for repositionner R"},
        {R"(<relative-positionner title="R" comp="B" reference_comp="A" adapt_size="2"/>)",
         "Invalid argument for attribute adapt_size in node relative-positionner: required 0 or 1 instead of "
         ": 2"},
        {R"(<relative-positionner title="R" comp="B" reference_comp="A" direction="replacelast"/>)",
         "Direction replacelast enabled only for smartfilledcomponent, but A is not a smartfilledcomponentR"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_FALSE(mSnippet->Build("<actions>" + c.mElement + "</actions>")) << c.mElement;
        // The text is compared whole, so any change of wording or spacing in a message fails here.
        EXPECT_EQ(mSnippet->ErrorMessage(), c.mMessage) << c.mElement;
    }
    // Only "if_comp": accepted.
    EXPECT_TRUE(
        mSnippet->Build(R"(<actions><relative-positionner title="OnlyIf" comp="B" if_comp="A"/></actions>)"))
        << mSnippet->Error();
}
