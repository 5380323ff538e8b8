/*
 * Holds the state of the drawn keyboard, in which a key is an index from 0 and its note is
 * mFirstNote + index. The mouse handlers own mHeldKey and write parameters, UpdateViewFromModel
 * owns the changes to mPressed, and Layout replaces mLayout, which hit testing and painting share.
 */
#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/WidgetModels/KeyboardMaths.h"
#include "widgets/Keyboard.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// "soft-keyboard": a playable keyboard drawn from four stretched images (a
// white and a black key, pressed and released), one parameter per key;
// keys below the first active note are dimmed and do not play.
class SoftKeyboard : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlled,
                     public IKeyboard
{
public:
    SoftKeyboard(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<uint32_t>& paramIds, const std::string& whitePressed,
                 const std::string& whiteReleased, const std::string& blackPressed,
                 const std::string& blackReleased, int firstNote, int firstActiveNote, int nbKeys,
                 int whiteMargin);

    static SoftKeyboard* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(uint32_t paramId) override;
    int GetVelocityFromPosition(bool isBlack, bool flag2, int y, int height) override;

    // Gives an index, not a note; callers treat a negative result as no key.
    int GetKeyAt(int x, int y) const;
    bool IsKeyActive(int index) const;
    const std::string& GetKeyImage(int index) const;
    const WidgetModels::SDrawnKeyboardLayout& GetLayout() const { return mLayout; }
    // An index out of range reads as released, so a result of GetKeyAt can be passed without a
    // test.
    bool IsPressed(int index) const
    {
        return index >= 0 && index < mNbKeys && mPressed[static_cast<size_t>(index)];
    }
    int GetHeldKey() const { return mHeldKey; }

private:
    void Layout();
    void Write(int index, float value);

    float mWidthScale = 1.0f;
    // Entry i drives key i. Its length is independent of mNbKeys, hence the separate bounds tests.
    std::vector<uint32_t> mIds;
    int mFirstNote;
    int mFirstActiveNote;
    int mNbKeys;
    int mWhiteMargin;
    std::vector<bool> mPressed;
    WidgetModels::SDrawnKeyboardLayout mLayout;
    // The key the mouse is playing, or -1. It can differ from mPressed, which follows the
    // parameter whoever changes it.
    int mHeldKey = -1;
};

} // namespace Vantrel::JuceVantrelLib
