#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/ISteadyClock.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/WidgetModels/CablePatching.h"
#include "jucevantrellib/cables/Cable.h"
#include "jucevantrellib/cables/Physics.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class CableInput;
class CableOutput;

// "cablemanager": the container of a patching view. Every input jack owns a
// discrete parameter whose value index names the output it is plugged into;
// the manager draws a hanging cable for every connection, lets the user drag
// cable ends between jacks and offers right-click menus on them. All state
// lives in the parameters, so automation, presets and undo move the cables.
// Message thread only.
class CableManager : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public juce::Timer
{
public:
    static constexpr int kTimerMs = 25;

    // Throws CException when the input count differs from the parameters or
    // a parameter is not discrete.
    CableManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<uint32_t>& paramIds, int inputCount, int outputCount, int noneIndex,
                 const Physics& physics);
    ~CableManager() override;
    // Reads the counts, the physics and the "input-submenu" and
    // "output-submenu" children.
    static CableManager* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared);

    // Throws CException for a malformed display order.
    void AddInputSubMenu(const std::string& title, const std::string& displayOrder);
    void AddOutputSubMenu(const std::string& title, const std::string& displayOrder);

    // Finds the jacks, creates the cables and starts the timer; throws
    // CException for a missing jack or one that does not match.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void UpdateCable(int input);
    void SetCablesDimmed(bool dimmed);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* component, bool showing) override;
    void timerCallback() override;

    // The timer's time source (not owned; null puts the process clock back).
    void SetClock(const DeclarativeUI::ISteadyClock* clock);

    const Physics& GetPhysics() const { return mPhysics; }
    int GetNoneIndex() const { return mNoneIndex; }
    WidgetModels::ECableDrag GetDragMode() const { return mDrag.Mode(); }
    const std::vector<CableInput*>& GetInputs() const { return mInputs; }
    const std::vector<CableOutput*>& GetOutputs() const { return mOutputs; }
    Cable* GetCable(int input) const;
    Cable& GetCurrentCable() { return *mCurrentCable; }
    const std::vector<WidgetModels::SCableSubMenu>& GetInputSubMenus() const { return mInputSubMenus; }
    const std::vector<WidgetModels::SCableSubMenu>& GetOutputSubMenus() const { return mOutputSubMenus; }

private:
    using OrderCheck = std::string (*)(const std::string&, const std::vector<int>&, int, int,
                                       const std::string&);
    void AddSubMenu(std::vector<WidgetModels::SCableSubMenu>& menus, const std::string& title,
                    const std::string& displayOrder, OrderCheck check, const char* location);
    int IndexOfParam(int input);
    std::vector<int> InputIndexes();
    void WriteIndex(int input, int index);
    WidgetModels::SJack JackOf(juce::Component* component) const;
    juce::Point<int> CentreOf(juce::Component* jack);
    CableOutput* OutputAt(int index) const;
    void SetBorders(bool inputs, bool on);
    void ShowOutputMenu(int output, CableOutput& jack);
    void ShowInputMenu(int input, CableInput& jack);

    std::vector<uint32_t> mParamIds;
    int mInputCount;
    int mOutputCount;
    int mNoneIndex;
    Physics mPhysics;
    WidgetModels::CableDragState mDrag;
    std::vector<std::unique_ptr<Cable>> mCables;
    std::unique_ptr<Cable> mCurrentCable;
    std::vector<CableInput*> mInputs;
    std::vector<CableOutput*> mOutputs;
    std::vector<WidgetModels::SCableSubMenu> mInputSubMenus;
    std::vector<WidgetModels::SCableSubMenu> mOutputSubMenus;
    const DeclarativeUI::ISteadyClock* mClock;
};

} // namespace Vantrel::JuceVantrelLib
