/*
 * Reads one XML element at a time into a component and checks what its attributes produce: bounds,
 * flags, colours, drawables or the exact error message. Reading sets up a parent of a known size,
 * an optional earlier sibling and the shared builder data, then turns the outcome into a string
 * that a table can compare. AttributeImages supplies the image files for the cases that take their
 * size from a picture, and has to exist before the first of those readings. The later tests look
 * at the component itself, which a Reading makes reachable while it lives.
 */
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/SmartComponentAttributes.h"

#include "drawables/DrawableLine.h"
#include "jucevantrellib/images/VantrelImageManager.h"

#include "testsupport/TempFolder.h"
#include "testsupport/ui/UiTestSupport.h"

#include "basictools/Resources.h"
#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

namespace
{

// A resources folder with a 200 x 100 PNG ("wide.png") and a 40 x 20 SVG
// ("mark.svg").
class AttributeImages
{
public:
    AttributeImages()
    {
        const std::string root = mFolder.Path() + "/";
        juce::Image wide = BlankImage(200, 100);
        juce::Graphics(wide).fillAll(juce::Colour(0xFF336699u));
        SavePng(wide, root + "wide.png");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything can load it.
        std::ofstream(root + "mark.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
            << R"(<rect x="0" y="0" width="40" height="20" fill="#000000"/></svg>)";
        // The image manager is shared by the whole process, so the instance from an earlier test
        // is dropped before the resources folder changes.
        VantrelImageManager::DestroyInstance();
        Vantrel::Resources::GetInstance()->SetResourcesFolder(root);
    }
    // Runs before mFolder is destroyed, so the image manager goes while its files still exist.
    ~AttributeImages() { VantrelImageManager::DestroyInstance(); }

private:
    Vantrel::TestSupport::TempFolder mFolder;
};

// The component "C" read from one element inside "Parent" of the given size,
// after an optional sibling "S" at (10, 10, 50, 20): its bounds as
// "x,y,w,h", or "!" and the message.
struct Reading
{
    // Everything the attributes can refer to is prepared before the read: the parent's size, the
    // hosted flag, the style named big and the sibling. A read that throws does not leave the
    // constructor; its message becomes the result.
    Reading(const std::string& xml, int parentW, int parentH, bool sibling = false, bool hosted = false)
    {
        parent.setSize(parentW, parentH);
        shared.Hosted(hosted);
        shared.Style("big", R"(<style title="big" w="120" h="30" hide="0"/>)");
        if (sibling)
        {
            // The sibling is entered with AddChild before the read and C after it, so while C is
            // being read, S is the child already listed in the parent.
            auto* s = new SmartComponent("S");
            s->setBounds(10, 10, 50, 20);
            parent.addAndMakeVisible(s);
            parent.AddChild(s);
        }
        component = new SmartComponent("C");
        // C joins its parent before its attributes are read, since expressions such as PW/2 and
        // the bounds check depend on that parent.
        parent.addAndMakeVisible(component);
        try
        {
            GetSmartComponentAttribute(shared.Parse(xml), component, shared.Get());
            const juce::Rectangle<int> b = component->getBounds();
            result = std::to_string(b.getX()) + "," + std::to_string(b.getY()) + "," +
                     std::to_string(b.getWidth()) + "," + std::to_string(b.getHeight());
        }
        catch (const Vantrel::CException& error)
        {
            const std::string text = error.what();
            // Cuts the exception text at its last opening bracket, dropping the bracketed ending.
            // Brackets within the message survive, as in (h=0.000000), because the search runs
            // from the end.
            result = "!" + text.substr(0, text.rfind('('));
        }
        // Reached after a failed read too, so C is entered in the parent in either case.
        parent.AddChild(component);
    }
    // Declared first and therefore destroyed last, after the builder data used in the read.
    SmartComponent parent{"Parent"};
    SharedBuilder shared;
    SmartComponent* component = nullptr;
    std::string result;
};

} // namespace

// Each row is one element with the bounds or the message it must give. Height is checked before
// width: with neither given the message names the height, and with h="5" it names the width.
TEST(SmartComponentAttributes, BoundsTable)
{
    AttributeImages images;
    const struct
    {
        // An image can supply the size: wide.png is 200 x 100, so h="50" with w="scale" gives a
        // width of 100, and no size at all gives 200 x 100. Asking for scale on both sides, or
        // without an image, is an error. A predefined style fills in what the element omits, so
        // w="7" stays and the style's height of 30 is used.
        const char* xml;
        // The parent's width is PW in expressions. With 400, a component 100 wide centred on PW/2
        // starts at 200 - 50 = 150. FILL takes what is left after x: with a parent of 300 and
        // x="20" the width is 280.
        int parentW;
        int parentH;
        // Places S at (10, 10, 50, 20) before C. Offsets count from its far edge: offset-y="4"
        // gives 10 + 20 + 4 = 34, and the missing x, width and height are taken from S. PXB and
        // PYB are its start, 10 each, and PYE its bottom, 30, so offset-x="PXB" gives 60 + 10 =
        // 70. An explicit x wins over offset-x.
        bool sibling;
        // Touching the parent's edge is allowed: x 200 plus width 100 ends at 300 and passes,
        // while x 201 ends at 301 and fails. With check-bounds="0" a negative x is kept, and a
        // division by zero ends up as the largest int instead of an error.
        const char* expected;
    } cases[] = {
        {R"(<sc offset-x="10"/>)", 300, 100, false,
         "!Height is negative or null for component C (h=0.000000)"},
        {R"(<sc offset-x="10" h="5"/>)", 300, 100, false,
         "!Width is negative or null for component C (w=0.000000)"},
        {R"(<sc x="0" y="0"/>)", 300, 100, false, "!Height is negative or null for component C (h=0.000000)"},
        {R"(<sc y="0" w="5" h="5"/>)", 300, 100, false, "!C: Attribute (x) required not defined"},
        {R"(<sc x="0" y="0" bg-image="wide.png" h="50" w="scale"/>)", 300, 100, false, "0,0,100,50"},
        {R"(<sc x="0" y="0" bg-image="wide.png" w="100" h="scale"/>)", 300, 100, false, "0,0,100,50"},
        {R"(<sc x="0" y="0" bg-image="wide.png"/>)", 300, 100, false, "0,0,200,100"},
        {R"(<sc x="0" y="0" bg-image="mark.svg"/>)", 300, 100, false, "0,0,40,20"},
        {R"(<sc x="0" y="0" bg-image="wide.png" w="scale" h="scale"/>)", 300, 100, false,
         "!C: can't use 'scale' for both w and h."},
        {R"(<sc x="0" y="0" w="scale" h="10"/>)", 300, 100, false,
         "!C: 'scale' is available only when using an image to deduce the size."},
        {R"(<sc x="0" y="0" bg-image="missing.png"/>)", 300, 100, false,
         "!Can't find background image missing.png(missing.png) for component C"},
        {R"(<sc x="0" y="0" w="5" h="5" bg-image-hover="gone.png"/>)", 300, 100, false,
         "!Can't find background image hover gone.png for component C"},
        {R"(<sc center-x="PW/2" y="0" w="100" h="10"/>)", 400, 100, false, "150,0,100,10"},
        {R"(<sc center-x="PW/2" y="0" w="FILL" h="10"/>)", 400, 100, false, "0,0,400,10"},
        {R"(<sc x="20" y="0" w="FILL" h="10"/>)", 300, 100, false, "20,0,280,10"},
        {R"(<sc x="100" offset-x="5" y="0" w="10" h="10"/>)", 300, 100, true, "100,0,10,10"},
        {R"(<sc offset-y="4"/>)", 300, 100, true, "10,34,50,20"},
        {R"(<sc offset-x="PXB" y="PYB" w="10" h="PYE"/>)", 300, 100, true, "70,10,10,30"},
        {R"(<sc x="-5" y="0" w="10" h="10"/>)", 300, 100, false,
         "!Position X is negative for component C (x=-5.000000)"},
        {R"(<sc x="-5" y="0" w="10" h="10" check-bounds="0"/>)", 300, 100, false, "-5,0,10,10"},
        {R"(<sc x="0" y="-1" w="10" h="10"/>)", 300, 100, false,
         "!Position Y is negative for component C (y=-1.000000)"},
        {R"(<sc x="200" y="0" w="100" h="100"/>)", 300, 100, false, "200,0,100,100"},
        {R"(<sc x="201" y="0" w="100" h="10"/>)", 300, 100, false,
         "!Horizontal Bounds Failure: C (x:201.000000,w:100.000000,right:301.000000) Parent : Parent "
         "(w:300)\n"},
        {R"(<sc x="0" y="95" w="10" h="10"/>)", 300, 100, false,
         "!Vertical Bounds Failure: C (y:95.000000,h:10.000000,bot:105.000000) Parent : Parent (h:100)\n"},
        {R"(<sc x="1/0" y="0" w="10" h="10" check-bounds="0"/>)", 300, 100, false, "2147483647,0,10,10"},
        {R"(<sc x="0" y="0" predefined-style="big"/>)", 300, 100, false, "0,0,120,30"},
        {R"(<sc x="0" y="0" w="7" predefined-style="big"/>)", 300, 100, false, "0,0,7,30"},
        {R"(<sc x="0" y="0" w="5" h="5" using-scale="1" using-desktop-scale="1"/>)", 300, 100, false,
         "!C: Can't use both 'using-scale' and 'using-desktop-scale'"},
        {R"(<sc x="0" y="0" w="5" h="5" using-scale="0"/>)", 300, 100, false, "!Attribute empty for node sc"},
        {R"(<sc x="0" y="0" w="5" h="5" excluded-region="10,10,20"/>)", 300, 100, false,
         "!Excluded region must explicit x, y, w & h coordinates for component C"},
        {R"(<sc x="0" y="0" w="5" h="5" popup-position="10.5,20"/>)", 300, 100, false,
         "!x and y position for popup must be integers for component C"},
        {R"(<sc x="0" y="0" w="5" h="5" popup-position="10, 20"/>)", 300, 100, false,
         "!x and y position for popup must be integers for component C"},
        {R"(<sc x="0" y="0" w="5" h="5" popup-position="10,20,30"/>)", 300, 100, false,
         "!Poupup position must be defined as a string \"x,y\" for component C"},
        {R"(<sc x="0" y="0" w="5" h="5" ellipsize="1" fit-height-to-text="1"/>)", 300, 100, false,
         "!C: fit-height-to-text=\"1\" is not compatible with ellipsize=\"1\""},
        {R"(<sc x="0" y="0" w="5" h="5" fit-height-to-text="1" ellipsize="1"/>)", 300, 100, false,
         "!C: fit-height-to-text=\"1\" is not compatible with ellipsize=\"1\""},
        {R"(<sc x="0" y="0" w="5" h="5"><graphics><circle title="c"/></graphics></sc>)", 300, 100, false,
         "!Unknown drawable type : circle for drawable c"},
        {R"(<sc x="0" y="0" w="5" h="5"><graphics><line x1="0"/></graphics></sc>)", 300, 100, false,
         "!Attribute (title) required not defined"},
        {R"(<sc x="0" y="0" w="5" h="5" hide-if-hosted="yes"/>)", 300, 100, false, "0,0,5,5"},
    };
    for (const auto& c : cases)
    {
        // A new parent and new builder data for each row, so a row that fails halfway cannot
        // influence the next.
        const Reading reading(c.xml, c.parentW, c.parentH, c.sibling);
        EXPECT_EQ(reading.result, c.expected) << c.xml;
    }
}

TEST(SmartComponentAttributes, FlagsRegionsPopupAndVisibility)
{
    {
        // The letter c centres the region: (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20. The region
        // is stored as fractions of the component's size, so 40 of 100 and 20 of 50 both become
        // 0.4.
        const Reading r(R"(<sc x="0" y="0" w="100" h="50" excluded-region="c,c,20,10"/>)", 300, 100);
        EXPECT_EQ(r.component->GetExcludedRegion(), juce::Rectangle<float>(0.4f, 0.4f, 0.2f, 0.2f));
    }
    // Of these values just 1 hides the component; -2 is not treated as true.
    for (const char* hide : {"0", "-2", "1"})
    {
        const Reading r(std::string(R"(<sc x="0" y="0" w="5" h="5" hide=")") + hide + "\"/>", 300, 100);
        EXPECT_EQ(r.component->isVisible(), std::string(hide) != "1") << hide;
    }
    {
        const Reading r(R"(<sc x="0" y="0" w="5" h="5" popup-position="10,20"/>)", 300, 100);
        EXPECT_EQ(r.component->GetPopupPosition(), juce::Point<int>(10, 20));
        const Reading unset(R"(<sc x="0" y="0" w="5" h="5" popup-position=""/>)", 300, 100);
        // The largest int in both coordinates marks a popup position that has not been set.
        EXPECT_EQ(unset.component->GetPopupPosition(), juce::Point<int>(2147483647, 2147483647));
    }
    {
        // using-scale decides the mode even when is-resizing="0" is also present; on its own,
        // is-resizing="0" gives the fixed mode, as checked below.
        const Reading r(R"(<sc x="0" y="0" w="5" h="5" using-scale="1" is-resizing="0"/>)", 300, 100);
        EXPECT_EQ(r.component->GetResizeMode(), SmartComponent::kUsingScale);
        const Reading d(R"(<sc x="0" y="0" w="5" h="5" using-desktop-scale="1"/>)", 300, 100);
        EXPECT_EQ(d.component->GetResizeMode(), SmartComponent::kUsingDesktopScale);
        const Reading f(R"(<sc x="0" y="0" w="5" h="5" is-resizing="0"/>)", 300, 100);
        EXPECT_EQ(f.component->GetResizeMode(), SmartComponent::kFixed);
    }
    {
        const Reading r(R"(<sc x="0" y="0" w="5" h="5" intercept-mouse="1" allow-click-on-children="1"/>)",
                        300, 100);
        bool self = false;
        bool children = false;
        bool freshSelf = false;
        bool freshChildren = false;
        // With both attributes on, the component must behave like a newly made one, so the
        // expected flags are read from a fresh component instead of being written out.
        SmartComponent("Fresh").getInterceptsMouseClicks(freshSelf, freshChildren);
        r.component->getInterceptsMouseClicks(self, children);
        EXPECT_EQ(self, freshSelf);
        EXPECT_EQ(children, freshChildren);
        // The two flags are independent: the component ignores clicks itself while its children
        // still receive them.
        const Reading off(R"(<sc x="0" y="0" w="5" h="5" intercept-mouse="0" allow-click-on-children="1"/>)",
                          300, 100);
        off.component->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self);
        EXPECT_TRUE(children);
    }
    {
        // The value yes is rejected when the builder is hosted. The last row of the bounds table
        // has the same attribute without hosting and reads normally, so the value is examined only
        // in the hosted case.
        const Reading hosted(R"(<sc x="0" y="0" w="5" h="5" hide-if-hosted="yes"/>)", 300, 100, false, true);
        EXPECT_EQ(hosted.result.substr(0, 29), "!Invalid argument for attribu") << hosted.result;
        const Reading hidden(R"(<sc x="0" y="0" w="5" h="5" hide-if-hosted="1" disable-if-hosted="1"/>)", 300,
                             100, false, true);
        EXPECT_FALSE(hidden.component->isVisible());
        EXPECT_FALSE(hidden.component->isEnabled());
    }
    {
        // Colours are eight hex digits with alpha first, so 80FF0000 is a half-transparent red.
        const Reading r(R"(<sc x="0" y="0" w="40" h="20" text-color="FF102030" disable-color="00FFFFFF"
                            fg-color="80FF0000" hover-color="FF00FF00" url="https://example.org" disable="1"
                            tooltip="Hello" dropshadow="1" alpha-hit-test="0" alpha-hit-test-threshold="0.5"/>)",
                        300, 100);
        SmartComponent& c = *r.component;
        EXPECT_EQ(c.GetEnabledTextColour(), juce::Colour(0xFF102030u));
        // The disabled text takes the colour from text-color, as no other is given for it;
        // disable-color sets a separate value.
        EXPECT_EQ(c.GetTextDisableColour(), juce::Colour(0xFF102030u));
        EXPECT_EQ(c.GetDisableColour(), juce::Colour(0x00FFFFFFu));
        EXPECT_EQ(c.GetFgColour(), juce::Colour(0x80FF0000u));
        EXPECT_EQ(c.GetHoverColour(), juce::Colour(0xFF00FF00u));
        EXPECT_EQ(c.GetUrl(), "https://example.org");
        EXPECT_FALSE(c.isEnabled());
        EXPECT_EQ(c.GetTooltip(), "Hello");
        EXPECT_NE(c.GetDropShadowEffect(), nullptr);
        // alpha-hit-test="0" turns the bounds-only test on, the inverse of the attribute. The
        // threshold is stored even though the alpha test is off.
        EXPECT_TRUE(c.GetBoundsOnlyHitTest());
        EXPECT_FLOAT_EQ(c.GetAlphaHitTestThreshold(), 0.5f);
    }
}

TEST(SmartComponentAttributes, GraphicsSeeTheComponentAsTheirParent)
{
    // The component is 80 x 40 inside a parent of 300 x 100, so a drawable measured against the
    // wrong one of the two gives clearly different numbers.
    Reading r(R"(<sc x="10" y="10" w="80" h="40">
                         <graphics>
                           <line title="Rule" x1="0" y1="PH/2" x2="PW" y2="PH/2" line-color="FFFFFFFF"/>
                           <drawable title="Box" x="0" y="0" w="PW/2" h="PH" bg-color="FF00FF00"/>
                         </graphics>
                       </sc>)",
              300, 100);
    ASSERT_EQ(r.result, "10,10,80,40");
    ASSERT_EQ(r.component->GetDrawables().size(), 2u);
    const auto* line = dynamic_cast<const DrawableLine*>(r.component->FindDrawable("Rule"));
    ASSERT_NE(line, nullptr);
    // PW is the component's width of 80, not the parent's 300, and PH/2 is 40 / 2 = 20.
    EXPECT_FLOAT_EQ(line->GetX2(), 80.0f);
    EXPECT_FLOAT_EQ(line->GetY1(), 20.0f);
    const auto* box = dynamic_cast<const ADrawable*>(r.component->FindDrawable("Box"));
    ASSERT_NE(box, nullptr);
    // Half the component's width and its full height: 80 / 2 = 40 by 40.
    EXPECT_EQ(box->GetBounds(), juce::Rectangle<int>(0, 0, 40, 40));
    // FILL must not remain among the shared constants after the read, where a later element could
    // pick up a value worked out for this one.
    EXPECT_EQ(r.shared->mNumericConstants.count("FILL"), 0u);
}
