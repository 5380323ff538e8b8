/*
 * Declares a step row that takes input on two paths: mouse presses, drags and releases on its
 * child components arrive through the listener overrides, and parameter changes arrive by id
 * through UpdateViewFromModel. The tool, the current step and the number of active steps are plain
 * members, which the getters return without reading a parameter. Appearance and step count come
 * from an attribute struct given at construction.
 */
#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// A forward declaration is enough here, since the header only passes pointers to it.
class Slider;

struct SStepSequencerAttribute
{
    // The three colours start with zero alpha, which is fully transparent in JUCE, so a colour
    // that nobody sets paints nothing.
    juce::Colour mAccentColour{0x00000000u};
    juce::Colour mCurrentColour{0x00000000u};
    juce::Colour mAxisColour{0x00000000u};
    bool mDrawGradient = true;
    float mGradientAlpha = 0.3f;
    bool mGlowOnAxis = false;
    int64_t mSteps = 0;
    int64_t mMinimumSteps = 0;
    bool mLink = true;
    bool mAccent = true;
    bool mUniformStepsColour = false;
};

// The element "step-sequencer": a row of N step sliders (its children) that
// the mouse paints with the draw, line or erase tool. Parameter 0 gives the
// active steps, 1 the current step, then N link flags (with "link") and N
// accent flags (with "accent"). Slots "SelectCurrentTool"(int), "EraseAll",
// "Randomize".
class StepSequencer : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlled,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    // A plain enum, so its values convert implicitly to the int32_t members and int arguments that
    // carry a tool.
    enum ETool
    {
        kDraw = 0,
        kLine = 1,
        kErase = 2,
        kSliderDrag = 3
    };

    static StepSequencer* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                 IMidiAssignmentManager& midiAssignmentManager,
                                 DeclarativeUI::SShared& shared);

    StepSequencer(const std::string& name, const SStepSequencerAttribute& attribute,
                  DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<uint32_t>& paramIds);

    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void DrawOverChildren(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(uint32_t paramId) override;

    // Clicks on a child do nothing here; the gesture is handled through down, drag and up alone.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* child,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* child,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* child,
                                 const juce::MouseEvent& event) override;

    int GetSelectedTool() const { return mSelectedTool; }
    int GetActiveTool() const { return mActiveTool; }
    int GetCurrentStep() const { return mCurrentStep; }
    int GetActiveStepCount() const { return mActiveSteps; }
    // The attribute holds 64 bits and the cast narrows it, so the step count has to fit an int.
    int GetStepCount() const { return static_cast<int>(mAttribute.mSteps); }
    Slider* GetStep(int index) const;

private:
    void SelectTool(int tool);
    void SetStep(int index, float value);
    std::vector<int> LeftEdges() const;
    void ApplyTool(int x, int y);
    void UpdateChildren();
    void Refresh();
    void SetSlidersDragThemselves(bool on);
    float Read(size_t index);

    SStepSequencerAttribute mAttribute;
    std::vector<uint32_t> mIds;
    juce::Colour mStepBackground;
    juce::Colour mStepForeground;
    juce::Colour mStepDisabled;
    std::vector<float> mLinks;
    std::vector<float> mAccents;
    std::vector<int32_t> mWidths;
    // The selected and the active tool are held apart, so one can change while the other keeps its
    // value. Both begin as kDraw.
    int32_t mSelectedTool = kDraw;
    int32_t mActiveTool = kDraw;
    // Start step and start value form one point, mouse step and mouse value below a second one;
    // each pairs a step index with a value.
    int mStartStep = 0;
    float mStartValue = 0.0f;
    int mMouseStep = 0;
    float mMouseValue = 0.0f;
    int mCurrentStep = 0;
    int mActiveSteps = 0;
};

} // namespace Vantrel::JuceVantrelLib
