/*
 * Checks what MidiAssignable shows on a widget: its small text label and the colour it lays over
 * the widget in the assign modes. The fixture holds a manager with a selected configuration and
 * one widget; the tests build controllers with chosen flags, bind them through Init and then
 * switch modes. Overlay paints into an image and reads the middle pixel back, and ExpectColour
 * compares it channel by channel. Init has to succeed before the modes mean anything, since it
 * supplies manager, widget and parameter.
 */
#include "jucevantrellib/Midi/MidiAssignable.h"

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{
namespace
{

// Fills in the answers the interface leaves open, so that the assignment table behind it can be
// used as it is. Numbers 128 and 129 follow the MIDI controllers 0 to 127, which makes 130 numbers
// per channel.
class TestManager : public IMidiAssignmentManager
{
public:
    bool IsAftertouchController(int32_t cc) override { return cc == 128; }
    bool IsPitchBendController(int32_t cc) override { return cc == 129; }
    bool IsMIDIConfigLayoutSupported(int32_t, int32_t) override { return true; }
    bool IsMIDILearnActive() override { return false; }
    uint32_t GetMIDIAssignParamId() override { return 0; }
    uint32_t GetMIDIAssignmentChangedParamId() override { return 0; }
    std::string GetParamName(uint32_t) override { return std::string(); }
};

// The flags decide which kind of parameter a test presents: assignable, mapping or automatable.
// Several text getters return references, so mText and mItems are members that live as long as the
// controller.
struct SController : IParameterController
{
    SController(uint32_t id, bool assignable, bool mapping, bool automatable)
        : mId(id), mAssignable(assignable), mMapping(mapping), mAutomatable(automatable)
    {
    }
    bool IsMidiAssignable() const override { return mAssignable; }
    bool IsMappingParam() const override { return mMapping; }
    bool IsAutomatable() const override { return mAutomatable; }
    uint32_t GetParamId() const override { return mId; }
    // Not asked by MidiAssignable.
    float GetValue() const override { return 0.0f; }
    bool IsValid() const override { return true; }
    bool IsDiscrete() const override { return false; }
    int32_t GetNbItems() const override { return 0; }
    int32_t GetItemIndex() const override { return 0; }
    float GetDefaultValue() const override { return 0.0f; }
    int32_t GetProcessorIndex() const override { return -1; }
    const std::string& GetName() const override { return mText; }
    const std::string& GetParameterName() const override { return mText; }
    std::string GetValueText() const override { return mText; }
    const std::string& GetDescription() const override { return mText; }
    const std::vector<std::string>& GetTextArray() const override { return mItems; }
    bool SelectForAssignment(bool, bool) override { return false; }
    void SetData(const SDataBlock&, bool) override {}
    void SetValue(bool, float) override {}
    std::string mText;
    std::vector<std::string> mItems;
    uint32_t mId;
    bool mAssignable, mMapping, mAutomatable;
};

// A widget that shows its own text.
class TextWidget : public DeclarativeUI::SmartComponent
{
public:
    TextWidget() : SmartComponent("Widget") {}
    // The copy lets a test read what was last written to the widget; the base call keeps the
    // component's own behaviour.
    void SetText(const std::string& text) override
    {
        SmartComponent::SetText(text);
        mText = text;
    }
    std::string mText;
};

// The overlay as a widget paints it, read back from an image (0 when none).
uint32_t Overlay(MidiAssignable& assignable, juce::Component& widget)
{
    // Starts cleared, so a pixel that nothing paints reads as 0.
    juce::Image image(juce::Image::ARGB, widget.getWidth(), widget.getHeight(), true);
    {
        // The Graphics object ends with this block, before the pixel is read.
        juce::Graphics g(image);
        if (!assignable.PaintOverlay(g))
        {
            return 0;
        }
        // fillAll uses the colour PaintOverlay left set in g, so the pixel shows that colour with
        // its alpha.
        g.fillAll();
    }
    return image.getPixelAt(widget.getWidth() / 2, widget.getHeight() / 2).getARGB();
}

void ExpectColour(uint32_t actual, uint32_t expected)
{
    // Alpha, red, green and blue are compared one at a time: 0x7F8A2BE2 gives 0x7F, 0x8A, 0x2B and
    // 0xE2. JUCE keeps ARGB pixels multiplied by their alpha, so a half-transparent colour can
    // come back slightly rounded, hence the tolerance of 2.
    for (int shift : {24, 16, 8, 0})
    {
        EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF),
                    2)
            << std::hex << actual << " vs " << expected;
    }
}

class MidiAssignableTest : public ::testing::Test
{
protected:
    MidiAssignableTest()
    {
        mWidget.setBounds(0, 0, 60, 80);
        MidiAssignmentConfig config;
        config.SetName("Live");
        // SetMIDICCAssigned edits the selected configuration, so one is stored and selected before
        // a test starts.
        mManager.StoreMIDIConfig("Live", &config, false);
        mManager.SetCurrentMIDIConfig("Live");
    }

    // Declared first, so JUCE is running before the widget is built and until after it is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TestManager mManager;
    TextWidget mWidget;
};

TEST_F(MidiAssignableTest, LabelAndTexts)
{
    SController knob(7, true, false, true);
    // Made before Init, so the label starts with this assignment. Channel 0 is shown as 1, which
    // gives "74[1]".
    mManager.SetMIDICCAssigned(7, 74, 0, false);
    MidiAssignable assignable;
    // A missing widget is refused with an exception, and the same object can still be initialised
    // afterwards.
    EXPECT_THROW(assignable.Init(&mManager, nullptr, &knob), CException);
    assignable.Init(&mManager, &mWidget, &knob);
    DeclarativeUI::SmartComponent* label = assignable.GetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getName(), "MidiCCLabel");
    // A strip 15 high along the bottom of the 60 by 80 widget: 80 - 15 = 65.
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(0, 65, 60, 15));
    EXPECT_EQ(label->getParentComponent(), &mWidget);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->GetText(), "74[1]");
    EXPECT_FLOAT_EQ(label->GetFont().getHeight(), 10.0f);
    EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colours::black);
    EXPECT_EQ(juce::Label::textColourId, 0x1000281);

    // The number moves to the widget's own text and the label is hidden, but the label's text
    // still follows the next assignment.
    assignable.SetShowCcOnComponent(true);
    EXPECT_EQ(mWidget.mText, "CC74");
    EXPECT_FALSE(label->isVisible());
    assignable.SetAssignment(-1, -1);
    EXPECT_EQ(label->GetText(), "");
    EXPECT_EQ(mWidget.mText, "---");

    // Rebinding to a parameter that cannot be assigned hides the label and keeps its text.
    assignable.SetAssignment(12, 3);
    SController fixed(8, false, false, false);
    assignable.BindParameter(&fixed);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->GetText(), "12[4]");
    assignable.SetMidiAssignMode(true);
    EXPECT_FALSE(label->isVisible());

    // With 130 controllers per channel, 2 * 130 + 5 = 265.
    EXPECT_EQ(SlotIndexOf(5, 2), 265);
}

TEST_F(MidiAssignableTest, OverlayColours)
{
    SController knob(7, true, false, true);
    MidiAssignable assignable;
    assignable.Init(&mManager, &mWidget, &knob);
    // No assign mode is on yet, so PaintOverlay returns false.
    EXPECT_EQ(Overlay(assignable, mWidget), 0u);
    EXPECT_EQ(assignable.GetOverlayColour().getARGB(), 0x00FFFFFFu);

    assignable.SetMidiAssignMode(true);
    // Nothing is assigned to the parameter yet, which gives violet; an assignment turns the
    // overlay red.
    ExpectColour(Overlay(assignable, mWidget), 0x7F8A2BE2);
    assignable.SetAssignment(74, 0);
    ExpectColour(Overlay(assignable, mWidget), 0x7FFF0000);
    EXPECT_EQ(assignable.GetOverlayColour().getARGB(), 0x7FFF0000u);

    // Disabled, also through a disabled parent: no overlay.
    juce::Component outer;
    // JUCE counts a component as disabled when its parent is, so the widget's own flag is left
    // alone.
    outer.addChildComponent(mWidget);
    outer.setEnabled(false);
    EXPECT_EQ(Overlay(assignable, mWidget), 0u);
    EXPECT_EQ(assignable.GetOverlayColour().getARGB(), 0x00FFFFFFu);
    outer.setEnabled(true);
    outer.removeChildComponent(&mWidget);
    assignable.SetMidiAssignMode(false);

    // A mapping parameter in map assign mode, then selected with its frame.
    SController macro(9, false, true, false);
    MidiAssignable mapping;
    TextWidget other;
    other.setBounds(0, 0, 60, 80);
    mapping.Init(&mManager, &other, &macro);
    // The parameter is not MIDI assignable, so Init makes no label.
    EXPECT_EQ(mapping.GetLabel(), nullptr);
    mapping.SetMapAssignMode(true);
    // 0xD9 is 217 of 255, about 85 percent opaque. The macro assign overlay further down has the
    // same hue at 0x7F, about half.
    ExpectColour(Overlay(mapping, other), 0xD9008B8B);
    mapping.SetSelected(true);
    ExpectColour(Overlay(mapping, other), 0x7FFF0000);
    {
        juce::Image image(juce::Image::ARGB, 60, 80, true);
        juce::Graphics g(image);
        // PaintOverlay draws the frame itself. fillAll is left out here, so that no fill covers
        // pixel (1, 40) at the left edge.
        ASSERT_TRUE(mapping.PaintOverlay(g));
        EXPECT_EQ(image.getPixelAt(1, 40).getARGB(), 0xFF000000u); // the black frame
    }

    // An automatable target while a macro source is chosen.
    SController target(10, false, false, true);
    MidiAssignable candidate;
    // Two MidiAssignables now share this widget. Each has its own mode, so the red of the selected
    // one does not show up in this overlay.
    candidate.Init(&mManager, &other, &target);
    candidate.SetMacroAssignMode(true);
    ExpectColour(Overlay(candidate, other), 0x7F008B8B);
    candidate.SetCurrentTarget(true);
    ExpectColour(Overlay(candidate, other), 0x7FFF0000);
}

} // namespace
} // namespace Vantrel::JuceVantrelLib
