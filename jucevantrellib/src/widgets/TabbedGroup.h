#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Button;

namespace DeclarativeUI
{
class SmartComponent;
} // namespace DeclarativeUI

// An action that ties toggle buttons to pages: one page is open and its
// button on, every other page closed and its button off. A group of one
// connection is a single toggle between its page and an optional off page.
// It owns none of the components; it listens to each of them.
class TabbedGroup : public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots
{
public:
    using SmartComponent = DeclarativeUI::SmartComponent;

    explicit TabbedGroup(const std::string& name);
    ~TabbedGroup() override;

    enum class EKind
    {
        kPlain,
        kResizable,
        kSliding,
    };
    // The builder's creators of "tabbed_group", "resizable_tabbed_group" and
    // "sliding_tabbed_group": bound to the parameter of the first "default"
    // child when it has one (a sliding group needs one).
    static TabbedGroup* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared, EKind kind = EKind::kPlain);

    // Any pointer may be null. Throws CException when the group is already a
    // single toggle (before anything is added).
    void AddConnection(Button* button, SmartComponent* page, SmartComponent* offPage);
    void SetActiveByComponent(SmartComponent* page);
    // Closes the button and the page of a connection; an invalid index is logged.
    void HidePage(int index);

    // Checks the connections against what the group is bound to (strict builds).
    virtual void ValidateConnections() {}
    // Throws CException for an index outside the connections (two or more).
    virtual void SetActive(int index, bool byClick);
    virtual void SelectFromButton(SmartComponent* component);
    virtual void SetSingleToggle(bool on);
    virtual void ReadAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared);

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    size_t GetConnectionCount() const { return mConnections.size(); }
    Button* GetButton(size_t index) const { return mConnections.at(index).first; }
    SmartComponent* GetPage(size_t index) const { return mConnections.at(index).second; }
    SmartComponent* GetOffPage() const { return mOffPage; }
    const std::string& GetName() const { return mListenerName; }
    bool IsSetActiveOnShow() const { return mSetActiveOnShow; }
    bool IsSelectOnMouseEntry() const { return mSelectOnMouseEntry; }
    int GetAllOffIndex() const { return mAllOffIndex; }

protected:
    // Throws the invalid-index CException unless a SetActive with this
    // index would switch pages (a single toggle takes any index).
    void CheckIndex(int index) const;
    void StopWatching(SmartComponent* except);
    void Emit(boost::signals2::signal<void(int)>& signal, int value) { signal(value); }

    std::vector<std::pair<Button*, SmartComponent*>> mConnections;
    SmartComponent* mOffPage = nullptr;
    bool mSelectOnMouseEntry = false;
    int mAllOffIndex = -1;
    bool mSetActiveOnShow = true;

    boost::signals2::signal<void(int)> mSwitchVisible;
    boost::signals2::signal<void(int)> mSwitchVisibleByClick;
    boost::signals2::signal<void()> mChangeFinished;
    boost::signals2::signal<void(int)> mChangeFinishedForComponent;
};

// A tabbed group whose page follows one discrete parameter; a click writes
// the parameter inside an edit gesture.
class TabbedGroupControlled : public TabbedGroup, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException without a generator or controller.
    TabbedGroupControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          uint32_t paramId);

    void ValidateConnections() override;
    void SetActive(int index, bool byClick) override;
    void SelectFromButton(SmartComponent* component) override;
    void ReadAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                        DeclarativeUI::SShared& shared) override;
    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(uint32_t paramId) override;
    virtual void SyncWithParameter();

    // The page of the parameter's current value.
    int CurrentIndex();
    bool IsInitialised() const { return mInitialised; }
    bool IsNoChangeAfterInit() const { return mNoChangeAfterInit; }

protected:
    bool IsLocked() const { return mInitialised && mNoChangeAfterInit; }
    // Writes the page's value inside a gesture, after checking the page.
    void ActivateParameter(int index);

    bool mInitialised = false;
    bool mNoChangeAfterInit = false;
};

// Registers the action creators of the tabbed groups.
void RegisterTabbedGroupCreators();

} // namespace Vantrel::JuceVantrelLib
