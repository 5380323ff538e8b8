#include "jucevantrellib/widgets/GlobalMouseHandler.h"

#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

// A text box as the handler sees it: an editor inside the box, with a
// button beside the editor inside the box too.
class FakeBox : public juce::Component, public IOutsideClickBox
{
public:
    FakeBox()
    {
        addAndMakeVisible(mEditor);
        addAndMakeVisible(mInner);
        mEditor.setBounds(0, 0, 100, 24);
        mInner.setBounds(100, 0, 20, 24);
    }

    juce::Component& GetBoxComponent() override { return *this; }
    juce::Component* GetEmbeddedEditor() override { return mEditor.isVisible() ? &mEditor : nullptr; }
    void SetOutsideClick(bool on) override { mOutsideClick = on; }
    void ShowEditor(bool show) override { mEditor.setVisible(show); }

    juce::TextEditor mEditor;
    juce::Component mInner;
    bool mOutsideClick = false;
};

TEST(GlobalMouseHandler, ClosesTheEditorOnAPressElsewhereOnly)
{
    juce::Component window;
    window.setBounds(0, 0, 300, 100);
    FakeBox box;
    box.setBounds(10, 10, 120, 24);
    juce::Component other;
    other.setBounds(10, 50, 100, 24);
    window.addAndMakeVisible(box);
    window.addAndMakeVisible(other);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    GlobalMouseHandler handler(&box);

    const auto pressOn = [&](juce::Component& target)
    {
        box.mEditor.setVisible(true);
        box.mOutsideClick = false;
        box.mEditor.grabKeyboardFocus();
        Ui::RunDispatchLoop(20);
        handler.mouseDown(Ui::MouseEventAt(target, 2, 2, Ui::LeftButton()));
    };
    pressOn(box);
    if (!box.mEditor.hasKeyboardFocus(true))
    {
        window.removeFromDesktop();
        GTEST_SKIP() << "the virtual display gives no keyboard focus";
    }
    // On the box itself and in its editor: the editor stays open.
    EXPECT_TRUE(box.mEditor.isVisible());
    EXPECT_FALSE(box.mOutsideClick);
    pressOn(box.mEditor);
    EXPECT_TRUE(box.mEditor.isVisible());
    // Elsewhere, also on another component inside the box: closed, the flag set.
    pressOn(other);
    EXPECT_FALSE(box.mEditor.isVisible());
    EXPECT_TRUE(box.mOutsideClick);
    pressOn(box.mInner);
    EXPECT_FALSE(box.mEditor.isVisible());
    // Without focus in the editor nothing happens.
    box.mEditor.setVisible(true);
    box.mOutsideClick = false;
    other.setWantsKeyboardFocus(true);
    other.grabKeyboardFocus();
    handler.mouseDown(Ui::MouseEventAt(other, 2, 2, Ui::LeftButton()));
    EXPECT_TRUE(box.mEditor.isVisible());
    EXPECT_FALSE(box.mOutsideClick);
    window.removeFromDesktop();
}

} // namespace
