/*
 * Drives SmartComponent and its helpers from the outside and compares the outcome with worked
 * values. Trees are built by adding a child to the JUCE parent and then to the parent's own entry
 * list; the entries place the child again when the parent is resized. Signals end in a
 * ProbeComponent and notices in a RecordingListener, and both keep their calls in order. Log lines
 * are counted as well, so a test clears Log() just before the step whose lines matter. A listener
 * has to be removed or outlive its component, because the component's destructor still notifies
 * it.
 */
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include "drawables/DrawableImage.h"
#include "drawables/DrawableLine.h"

#include "testsupport/ui/UiTestSupport.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

namespace
{

// White with alpha 0. GetTextColour is expected to return it for a disabled component whose text
// colour was not set.
const juce::Colour kUnset(0x00FFFFFFu);

// A parent of the given size with one child added the way the builder adds
// it (a visible toolkit child first, then the entry).
struct Family
{
    // The parent has its size, and the child its bounds and mode, before AddChild, because the
    // entry is worked out from them: 50, 25, 100, 50 in a 200 x 100 parent are the fractions 0.25,
    // 0.25, 0.5, 0.5.
    Family(int w, int h, juce::Rectangle<int> childBounds, int mode = SmartComponent::kResizing)
    {
        parent.setSize(w, h);
        child = new SmartComponent("Child");
        child->setBounds(childBounds);
        child->SetResizeMode(mode);
        parent.addAndMakeVisible(child);
        parent.AddChild(child);
    }
    SmartComponent parent{"Parent"};
    SmartComponent* child = nullptr;
};

// Connects a built-in signal of the component to the probe's recording slot
// of that signature.
void Wire(SmartComponent& component, const std::string& signal, ProbeComponent& probe)
{
    // The slot is picked by the signal's signature, so a test names only the signal. A failed
    // ASSERT leaves just this helper; the calling test goes on, already marked as failed.
    const FunctionType type = static_cast<Signals&>(component).GetType(signal);
    ASSERT_TRUE(SignalConnector(&component, &probe).Connect(signal, ProbeComponent::SlotName(type)))
        << signal;
}

} // namespace

TEST(SmartComponentLayout, ResizingChildFollowsItsParentBothWays)
{
    Family family(200, 100, {50, 25, 100, 50});
    // Both sides double, and each fraction now applies to twice the length: x is 0.25 x 400 = 100,
    // the height 0.5 x 200 = 100.
    family.parent.setSize(400, 200);
    EXPECT_EQ(family.child->getBounds(), juce::Rectangle<int>(100, 50, 200, 100));
    // Going back must restore the first bounds exactly, so a layout may not alter the stored
    // fractions.
    family.parent.setSize(200, 100);
    EXPECT_EQ(family.child->getBounds(), juce::Rectangle<int>(50, 25, 100, 50));
}

TEST(SmartComponentLayout, ModesFixedDesktopScaleAndResolutionScale)
{
    OpenGLRenderState state;
    state.SetMaxDisplayScale(2.0f);
    state.SetResolutionScale(0.75f);
    // kUsingScale multiplies the declared bounds by the resolution scale: 40, 20, 100, 50 times
    // 0.75 is 30, 15, 75 and 37.5, which rounds up to 38. For kUsingDesktopScale the halved 21 is
    // cut to 10 and comes back as 20, so an odd size loses a pixel. For kFixed, mScaledX stays 0.
    const struct
    {
        int mode;
        juce::Rectangle<int> added;
        juce::Rectangle<int> placed;
        double storedX;
    } cases[] = {
        {SmartComponent::kFixed, {10, 10, 30, 30}, {10, 10, 30, 30}, 0.0},
        // Declared at twice the size: 7 is stored as 3, placed at trunc(3 x 2 + 0.5).
        {SmartComponent::kUsingDesktopScale, {7, 8, 21, 10}, {6, 8, 20, 10}, 3.0},
        {SmartComponent::kUsingScale, {40, 20, 100, 50}, {30, 15, 75, 38}, 40.0},
    };
    for (const auto& c : cases)
    {
        Family family(200, 100, c.added, c.mode);
        family.parent.SetRenderState(&state);
        EXPECT_DOUBLE_EQ(family.parent.GetChildEntries()[0].mScaledX, c.storedX) << c.mode;
        // The parent grows by half. A kResizing child would grow with it, while the three modes
        // here must keep the size and place their own rule gives.
        family.parent.setSize(300, 150);
        EXPECT_EQ(family.child->getBounds(), c.placed) << "mode " << c.mode;
    }
}

TEST(SmartComponentLayout, ZeroSizedParentStoresZeroAndLaysOutFinitely)
{
    Log().Clear();
    Family family(0, 100, {0, 10, 50, 20});
    // x and width both lack a length to divide by, yet one line is logged for the child, not one
    // per value.
    EXPECT_EQ(Log().Count("Parent Parent has no size, child Child stored at 0"), 1);
    family.parent.setSize(200, 100);
    const juce::Rectangle<int> bounds = family.child->getBounds();
    // Only the zero side is lost: y and height were stored against the height of 100 and come back
    // as 10 and 20.
    EXPECT_EQ(bounds, juce::Rectangle<int>(0, 10, 0, 20));
    family.parent.SetChildBounds(family.child, 5, 5, 5, 5);
    const auto& entry = family.parent.GetChildEntries()[0];
    // isfinite refuses NaN as well as infinity, which are what 0 / 0 and 50 / 0 give in doubles.
    // Either one would spoil each later layout of the entry.
    for (double value : {entry.mRelX, entry.mRelY, entry.mRelW, entry.mRelH})
    {
        EXPECT_TRUE(std::isfinite(value));
    }
}

TEST(SmartComponentChildren, FindRemoveReleaseAndTheOneMissLogLine)
{
    SmartComponent root("Root");
    root.setSize(100, 100);
    auto* a = new SmartComponent("A");
    auto* b = new SmartComponent("B");
    auto* deep = new SmartComponent("Deep");
    for (SmartComponent* c : {a, b})
    {
        root.addAndMakeVisible(c);
        root.AddChild(c);
    }
    // Deep hangs below B, so root reaches it only by a recursive search.
    b->addAndMakeVisible(deep);
    b->AddChild(deep);
    EXPECT_EQ(root.GetLastChildName(), "B");

    Log().Clear();
    EXPECT_EQ(root.GetChildByName("Deep", true, 0), deep);
    EXPECT_EQ(root.GetChildByName("Nowhere", true, 0), nullptr);
    // Deep is no direct child of root, so this lookup misses too. It passes 1 as its last argument
    // and must stay out of the log, which leaves one "not found" line for two misses; the
    // recursive descent must not add a line per level either.
    EXPECT_EQ(root.GetChildByName("Deep", false, 1), nullptr);
    EXPECT_EQ(Log().Count("not found"), 1);
    EXPECT_TRUE(Log().Contains("Child Nowhere not found for component Root - recursive search : 1"));

    EXPECT_EQ(root.GetChild(1), b);
    EXPECT_EQ(root.GetChild(2), nullptr);
    // Indexes outside 0 to 1 give null, including negative ones.
    EXPECT_EQ(root.GetChild(-1), nullptr);
    // RemoveChild hands the child back to the caller, so it is put in a unique_ptr; otherwise it
    // would leak. A second removal of the same name finds nothing and returns null.
    std::unique_ptr<SmartComponent> removed(root.RemoveChild("A"));
    EXPECT_EQ(removed.get(), a);
    EXPECT_EQ(root.RemoveChild("A"), nullptr);
    EXPECT_EQ(root.GetNumChildEntries(), 1);
}

TEST(SmartComponentText, SignalsOnlyOnChangeAndColourRules)
{
    SmartComponent label("Label");
    ProbeComponent probe("Probe");
    Wire(label, "TextChanged", probe);
    Wire(label, "TextChangedVoid", probe);
    label.SetText("Tines");
    label.SetText("Tines");
    // The repeated text adds no records. The one change is reported to both signals, the one with
    // the text first.
    EXPECT_EQ(probe.Calls(),
              (std::vector<std::string>{"Record_e_void_string(Tines)", "Record_e_void_void()"}));

    const juce::Colour first(0xFF112233u);
    const juce::Colour second(0xFF445566u);
    // The first colour set also becomes the disabled colour; the second replaces only the enabled
    // one. Which of the two GetTextColour returns then depends on setEnabled.
    label.SetTextColor(first);
    label.SetTextColor(second);
    EXPECT_EQ(label.GetTextDisableColour(), first);
    EXPECT_EQ(label.GetTextColour(), second);
    label.setEnabled(false);
    EXPECT_EQ(label.GetTextColour(), first);

    // Through the decoration's own setter the same rules apply.
    SmartComponent other("Other");
    static_cast<ADrawable&>(other).SetTextColour(first);
    EXPECT_EQ(other.GetTextDisableColour(), first);

    SmartComponent plain("Plain");
    plain.setEnabled(false);
    EXPECT_EQ(plain.GetTextColour(), kUnset);
}

TEST(SmartComponentMouse, EnabledAndDisabledSignalsAndListenerCalls)
{
    // With clickOnDown the click is reported ahead of the press instead of after it. A disabled
    // component keeps quiet about press, click, release, drag and move, but still tells its
    // listeners of enter, exit and double click.
    const struct
    {
        bool enabled;
        bool clickOnDown;
        std::vector<std::string> events;
    } cases[] = {
        {true,
         false,
         {"Down C", "Clicked C", "Up C", "Drag C", "Move C", "Enter C", "Exit C", "DoubleClicked C"}},
        {true,
         true,
         {"Clicked C", "Down C", "Up C", "Drag C", "Move C", "Enter C", "Exit C", "DoubleClicked C"}},
        {false, false, {"Enter C", "Exit C", "DoubleClicked C"}},
    };
    for (const auto& c : cases)
    {
        SmartComponent component("C");
        component.setSize(40, 40);
        component.setEnabled(c.enabled);
        component.SetClickOnMouseDown(c.clickOnDown);
        ProbeComponent probe("Probe");
        for (const char* signal : {"MouseDown", "MouseDownVoid", "MouseUpVoid", "ComponentDraggedY"})
        {
            Wire(component, signal, probe);
        }
        RecordingListener listener;
        component.AddListener(&listener);
        Log().Clear();
        const juce::MouseEvent event = MouseEventAt(component, 5, 7, LeftButton());
        component.mouseDown(event);
        component.mouseUp(event);
        component.mouseDrag(event);
        component.mouseMove(event);
        component.mouseEnter(event);
        component.mouseExit(event);
        component.mouseDoubleClick(event);
        EXPECT_EQ(listener.mEvents, c.events) << c.enabled << c.clickOnDown;
        // The same four records are expected in all cases, so these signals fire on a disabled
        // component as well. MouseDown carries the component's name, and ComponentDraggedY the
        // event's y, 7.
        EXPECT_EQ(probe.Calls(), (std::vector<std::string>{"Record_e_void_string(C)", "Record_e_void_void()",
                                                           "Record_e_void_void()", "Record_e_void_int(7)"}));
        EXPECT_TRUE(Log().Contains("Down Component C (x:5,y:7)(w:40,h:40) on component C"));
        // Seven handlers were called, and each logs one line whether the component is enabled or
        // not.
        EXPECT_EQ(Log().Count(" on component C"), 7);
        // The listener is declared after the component and so destroyed before it. Left in the
        // list, it would be notified by the component's destructor when it no longer exists.
        component.RemoveListener(&listener);
    }
}

TEST(SmartComponentMouse, UrlOpensOnlyWebAddressesOncePerPress)
{
    // The scheme is compared without regard to letter case. "https:" has an allowed scheme but
    // nothing behind it, and is refused with the same log line as the others.
    const struct
    {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.org/corvana", true}, {"HTTP://example.org", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},        {"corvana", false},           {"https:", false},
    };
    for (const auto& c : cases)
    {
        // The opener is not handed to the link; while it exists, it must receive what the link
        // opens. A new one per case starts with an empty list.
        RecordingUrlOpener opener;
        SmartComponent link("Link");
        link.SetUrl(c.url);
        Log().Clear();
        link.mouseDown(MouseEventAt(link, 1, 1, LeftButton()));
        // The exact count matters: a second opening for the same press fails here.
        EXPECT_EQ(opener.mOpened.size(), c.opens ? 1u : 0u) << c.url;
        EXPECT_EQ(Log().Contains(std::string("URL not opened, scheme not allowed: ") + c.url), !c.opens)
            << c.url;
    }
}

TEST(SmartComponentListeners, HeldOnceLoggedAndSafeToRemoveDuringAWalk)
{
    SmartComponent component("C");
    RecordingListener listener("Rec");
    Log().Clear();
    component.AddListener(&listener);
    component.AddListener(&listener);
    // Adding twice logs twice but holds the listener once. Removal is the other way round: only
    // the one that finds the listener logs.
    EXPECT_EQ(component.GetListeners().size(), 1u);
    EXPECT_EQ(Log().Count("Add Listeners for widget C : Rec"), 2);
    component.RemoveListener(&listener);
    component.RemoveListener(&listener);
    EXPECT_EQ(Log().Count("Remove Listeners for widget C : Rec"), 1);

    // Two listeners that each remove both inside a notification: whichever
    // the walk reaches first, the other is skipped.
    struct Remover : RecordingListener
    {
        SmartComponent* owner = nullptr;
        Remover* other = nullptr;
        void onSmartComponentResized(SmartComponent* c) override
        {
            // Recorded before the removals, so that mEvents shows which of the two was reached.
            RecordingListener::onSmartComponentResized(c);
            owner->RemoveListener(other);
            owner->RemoveListener(this);
        }
    };
    Remover first;
    Remover second;
    first.owner = second.owner = &component;
    first.other = &second;
    second.other = &first;
    component.AddListener(&first);
    component.AddListener(&second);
    component.setSize(10, 10);
    // The sum is checked rather than one listener, because the order of the walk is not fixed. A
    // sum of 2 would mean that a listener already removed was still called.
    EXPECT_EQ(first.mEvents.size() + second.mEvents.size(), 1u);
    EXPECT_TRUE(component.GetListeners().empty());
}

TEST(SmartComponentVisibility, VetoKeepsStateButOpenStillEmits)
{
    SmartComponent component("C");
    ProbeComponent probe("Probe");
    for (const char* signal : {"IsVisible", "VisibilityChanged", "SwitchToVisible"})
    {
        Wire(component, signal, probe);
    }
    RecordingListener listener;
    listener.mAllowVisibilityChange = false;
    component.AddListener(&listener);
    component.OpenComponent({});
    EXPECT_FALSE(component.isVisible());
    // The veto stops the change itself, not the wish: the request is remembered although the
    // component stays hidden.
    EXPECT_TRUE(component.GetRequestedVisibility());
    EXPECT_EQ(probe.Calls(), (std::vector<std::string>{"Record_e_void_void()", "Record_e_void_int(1)",
                                                       "Record_e_void_void()"}));
    // The listener is asked once and hears nothing further, since no change followed.
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"VisibilityChanging 1 C"}));
    component.RemoveListener(&listener);
}

TEST(SmartComponentMembers, DefaultsAndDestructionNotice)
{
    auto component = std::make_unique<SmartComponent>("C");
    EXPECT_EQ(component->GetPopupPosition(), juce::Point<int>(2147483647, 2147483647));
    EXPECT_EQ(component->GetDisableColour(), juce::Colour(0xD4555555u));
    EXPECT_EQ(component->GetResizeMode(), 1);
    EXPECT_FLOAT_EQ(component->GetAlphaHitTestThreshold(), 64.0f / 255.0f);
    // A machine without a display gives a null pointer here, so the expected height has a second
    // value for that case.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint({0, 0});
    EXPECT_EQ(component->GetAvailableHeight(), display != nullptr ? display->userArea.getHeight() : 16777216);
    RecordingListener listener;
    component->AddListener(&listener);
    // The listener is still registered on purpose: the destructor must notify it, with the
    // component's name still readable.
    component.reset();
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"Deleted C"}));
}

TEST(SmartComponentDrawables, CopyByKind)
{
    DrawableImage image("Img");
    image.SetFgColour(juce::Colour(0xFF010203u));
    DrawableLine line("Line");
    line.SetThickness(3.0f);
    ADrawable plain("Plain");
    // Derived straight from IDrawable, so it matches none of the kinds that CopyDrawable knows.
    struct Other : IDrawable
    {
        Other() : IDrawable("Odd") {}
        void Draw(juce::Graphics&) override {}
    } other;

    // The caller owns the copy, hence the unique_ptr. The dynamic_cast checks that the copy kept
    // its concrete kind instead of being cut down to a base.
    std::unique_ptr<IDrawable> copy(CopyDrawable(&image));
    ASSERT_NE(dynamic_cast<DrawableImage*>(copy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<DrawableImage*>(copy.get())->GetFgColour(), juce::Colour(0xFF010203u));
    copy.reset(CopyDrawable(&line));
    EXPECT_NE(dynamic_cast<DrawableLine*>(copy.get()), nullptr);
    copy.reset(CopyDrawable(&plain));
    EXPECT_EQ(copy->GetName(), "Plain");
    EXPECT_EQ(CopyDrawable(nullptr), nullptr);
    // Written out instead of EXPECT_THROW because the message is checked too: it has to name the
    // drawable.
    try
    {
        CopyDrawable(&other);
        ADD_FAILURE() << "no exception";
    }
    catch (const Vantrel::CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("Can't copy drawable Odd: Unknown drawable type."),
                  std::string::npos);
    }
}

TEST(SmartComponentMembers, RenderStateIsTakenFromTheParentAndTheOpenGLPassWaitsForAContext)
{
    struct Counting : SmartComponent
    {
        Counting() : SmartComponent("GL") {}
        void DrawOpenGL() override { ++mDrawn; }
        int mDrawn = 0;
    };
    OpenGLRenderState state;
    state.SetResolutionScale(0.5f);
    state.SetDisplayScale(2.0f);
    state.SetMaxDisplayScale(0.5f);
    // Values below 1 are raised to 1, so the 0.5 set above does not stick.
    EXPECT_FLOAT_EQ(state.GetMaxDisplayScale(), 1.0f);
    EXPECT_FLOAT_EQ(state.GetStrokeWidth(), 3.4f);
    SmartComponent root("Root");
    root.SetRenderState(&state);
    auto* child = new Counting;
    child->setBounds(10, 20, 40, 60);
    child->SetOpenGLRendered(true);
    root.addAndMakeVisible(child);
    // Attached before AddChild, when the child has no render state yet. The state must still
    // report OpenGL in use once the child has received it from root.
    child->AttachOpenGLContext();
    root.AddChild(child);
    EXPECT_EQ(child->GetRenderState(), &state);
    EXPECT_TRUE(state.IsOpenGLInUse());
    EXPECT_TRUE(root.HasOpenGLRenderedDescendant());
    // Each bound times the resolution scale of 0.5.
    EXPECT_EQ(child->GetScaledBounds(), juce::Rectangle<int>(5, 10, 20, 30));
    // Called directly and without a live context, so the drawing hook must not run.
    child->RenderOpenGL({0, 0});
    EXPECT_EQ(child->mDrawn, 0);
    SmartComponent alone("Alone");
    // With no parent and no state of its own, attaching must cope with a null render state.
    alone.AttachOpenGLContext();
    EXPECT_EQ(alone.GetRenderState(), nullptr);
}

TEST(SmartComponentText, FittedHeightFollowsTheTextAndTheParentEntry)
{
    SmartComponent parent("Parent");
    parent.setSize(200, 400);
    auto* label = new SmartComponent("Label");
    label->setBounds(0, 0, 80, 20);
    parent.addAndMakeVisible(label);
    parent.AddChild(label);
    label->UpdateDrawablesSize();
    label->SetFont(juce::Font(16.0f));
    label->SetResizeFont(false);
    label->SetTextMultiline(true);
    // Laid out from the top, the text's bottom does not move with the height.
    label->SetTextJustification(juce::Justification::topLeft);
    label->SetTextFitted(true, 100);
    label->SetFitHeightToText(true);
    label->SetText("Tines, hammers and pickups of the electric piano, voiced by hand");
    const int fitted = label->getHeight();
    EXPECT_GT(fitted, 20) << "several lines";
    EXPECT_EQ(fitted, static_cast<int>(std::ceil(label->GetTextGlyphBounds(false).getBottom())));
    // The entry has to take over the fitted height as a fraction of the parent's 400; otherwise
    // the next layout of the parent would bring the old height back.
    EXPECT_NEAR(parent.GetChildEntries()[0].mRelH, fitted / 400.0, 1e-6);
    // Empty text has no glyphs to measure, so the height falls back to one line of the font
    // instead of 0.
    label->SetText("");
    EXPECT_EQ(label->getHeight(), static_cast<int>(std::ceil(label->GetFont().getHeight())));
}

TEST(SmartComponentListeners, AListenerMayDeleteTheComponentOnAClick)
{
    struct Closer : RecordingListener
    {
        std::unique_ptr<SmartComponent> owned;
        void onSmartComponentClicked(SmartComponent* c, const juce::MouseEvent& e) override
        {
            RecordingListener::onSmartComponentClicked(c, e);
            // Destroys the component while its own mouseDown is still running. After notifying,
            // that handler may not touch a member or go on to further listeners.
            owned.reset();
        }
    } closer;
    closer.owned = std::make_unique<SmartComponent>("Panel");
    SmartComponent* panel = closer.owned.get();
    panel->AddListener(&closer);
    panel->SetClickOnMouseDown(true);
    panel->mouseDown(MouseEventAt(*panel, 1, 1, LeftButton()));
    // No "Down Panel" follows. With click on mouse down it would come after the click, but by then
    // the component is gone; panel itself dangles from here on.
    EXPECT_EQ(closer.mEvents, (std::vector<std::string>{"Clicked Panel", "Deleted Panel"}));
}
