/*
 * Shows the concerts as rows and turns clicks on them into load requests. Refresh rebuilds the
 * rows from the preset manager's names, while SetCurrentProject and SetLastActive keep the current
 * mark and the selection apart. A click or double click goes through LoadSelected, which may ask
 * about saving, then RequestLoad posts a message and handleMessage emits the signals. The free
 * functions share one protocol around the preset manager's failure text: clear it, emit the save
 * or load signal, then test the text, so the work has to finish, or leave its reason, before the
 * signal returns.
 */
#include "widgets/ProjectList.h"

#include "basictools/logger/CLog.h"
#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/WidgetModels/ConcertMaths.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/ProjectItemComponent.h"

#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

std::string ReadCurrentProjectName(const IPresetManager* presetManager)
{
    if (presetManager == nullptr)
    {
        return std::string();
    }
    bool damaged = false;
    std::string name = WidgetModels::ReadCurrentConcertName(presetManager->GetProjectInfoFilePath(), damaged);
    // Damage is only logged: the caller still gets whatever name the reader returned and carries
    // on.
    if (damaged)
    {
        CLog::GetInstance()->Log("internal", 4, "Cannot parse project_info.xml file. File is corupted.");
    }
    return name;
}

std::vector<std::string> ListProjects(const IPresetManager* presetManager)
{
    return presetManager != nullptr ? presetManager->GetProjects() : std::vector<std::string>();
}

void AskToSaveConcert(MessagePopup& popup, const std::string& currentName, std::function<void()> onNo,
                      std::function<void()> onYes)
{
    // The popup is shared with the failure message, so what an earlier use set is cleared before
    // the title, text and buttons are filled in.
    popup.Reset();
    popup.SetTitle("Warning");
    popup.SetMessage(WidgetModels::SaveConcertQuestion(currentName));
    popup.SetButton(
        1, "No",
        [onNo = std::move(onNo)]
        {
            onNo();
            return true;
        },
        true, true);
    popup.SetButton(
        0, "Yes",
        [onYes = std::move(onYes)]
        {
            onYes();
            return true;
        },
        true, true);
    popup.OpenComponent({});
}

void ClearConcertFailure(IPresetManager* presetManager)
{
    if (presetManager != nullptr)
    {
        presetManager->mLastProjectFailure.clear();
    }
}

bool TellConcertFailure(IPresetManager* presetManager, MessagePopup* popup, const std::string& title)
{
    if (presetManager == nullptr || presetManager->GetLastProjectFailure().empty())
    {
        return false;
    }
    if (popup != nullptr)
    {
        // The "Yes" answer can lead here while its button callback is still running, so the popup
        // is refilled in a later message. The safe pointer covers a popup deleted in between, and
        // the text is captured now, so a ClearConcertFailure before that message runs cannot blank
        // it.
        juce::Component::SafePointer<MessagePopup> target(popup);
        juce::MessageManager::callAsync(
            [target, title, text = presetManager->GetLastProjectFailure()]
            {
                if (target != nullptr)
                {
                    target->Reset();
                    target->SetTitle(title);
                    target->SetMessage(text);
                    target->SetButton(
                        0, "Ok", [] { return true; }, true, true);
                    target->OpenComponent({});
                }
            });
    }
    // The result reports the failure itself, not its display: with a null popup nothing is shown,
    // but the caller still learns that it must not go on.
    return true;
}

ProjectList* ProjectList::Create(const XmlNode* node, const std::string& name, IPresetManager* presetManager,
                                 SShared& shared)
{
    // The unique pointer frees the list if reading an attribute throws; release then hands
    // ownership to the caller. The node must not be null, as it is dereferenced below.
    auto list = std::make_unique<ProjectList>(name, presetManager);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const juce::Colour none(0x00000000u);
    list->SetSeparatorColour(GetColourAttribute("separator-color", node, style, none, shared));
    list->SetLoadHoverColour(GetColourAttribute("load-hover-color", node, style, none, shared));
    return list.release();
}

ProjectList::ProjectList(const std::string& name, IPresetManager* presetManager)
    : SCList(name, false), mPresetManager(presetManager)
{
    // The signals are registered by the address of members, so they are valid only as long as this
    // list.
    RegisterSignal("SaveProject", e_void_void, &mSaveProject);
    RegisterSignal("LoadProject", e_void_string, &mLoadProject);
    RegisterSignal("LoadSent", e_void_void, &mLoadSent);
    RegisterSignal("GoOnStage", e_void_void, &mGoOnStage);
    RegisterSlot(
        "SetCurrentProject", e_void_string,
        std::function<void(const std::string&)>([this](const std::string& n) { SetCurrentProject(n); }));
    RegisterSlot("ClearSelected", e_void_void,
                 std::function<void()>(
                     [this]
                     {
                         ClearSelection();
                         // Goes through the override below, so the row looks are updated and both
                         // shadowers hidden along with the base selection.
                         SetLastActive(-1, true);
                     }));
}

ProjectList::~ProjectList()
{
    // The rows go before the signals they could reach.
    RemoveRows();
}

void ProjectList::RemoveRows()
{
    // The list stops listening to the buttons first: a listened component's
    // deletion would make the base list forget every item mid-removal.
    for (int i = 0; i < GetItemCount(); ++i)
    {
        if (ProjectItemComponent* row = GetRow(i))
        {
            row->GetLoadButton()->RemoveListener(this);
            row->GetStageButton()->RemoveListener(this);
        }
    }
    RemoveAllItems();
}

void ProjectList::InitAfterAllGUILoaded(SmartComponent* root)
{
    SetResizeFont(false);
    SetFitOnChildResize(false);
    SetAllowMultipleSelection(false);
    setVisible(true);
    SetActiveColour(GetHoverColour());
    SetNormalColour(GetBgColour());
    // The shadowers are optional and ShowShadowers skips null ones, but a root without the popup
    // is an error. With no root at all the popup stays null and LoadSelected requests the load
    // without asking.
    if (root != nullptr)
    {
        mDeleteShadower = root->GetChildByName("Delete Selected Project Shadower", true, 1);
        mExportShadower = root->GetChildByName("Export Selected Project Shadower", true, 1);
        mMessagePopup = dynamic_cast<MessagePopup*>(root->GetChildByName("MessagePopup", true, 1));
        if (mMessagePopup == nullptr)
        {
            throw std::runtime_error("Mandatory component MessagePopup not found");
        }
    }
    SetCurrentProject(ReadCurrentProjectName(mPresetManager));
}

void ProjectList::InitAsynchronouslyAtTheEnd()
{
    Refresh();
}

// Gives null for an index out of range and for an item of another type, so callers test the result
// instead of the index.
ProjectItemComponent* ProjectList::GetRow(int index) const
{
    return index >= 0 && index < GetItemCount() ? dynamic_cast<ProjectItemComponent*>(GetItem(index))
                                                : nullptr;
}

void ProjectList::ShowShadowers(bool shown)
{
    for (SmartComponent* shadower : {mDeleteShadower, mExportShadower})
    {
        if (shadower != nullptr)
        {
            shadower->setVisible(shown);
        }
    }
}

void ProjectList::Refresh()
{
    // The old rows go first, then the selection that referred to them, and the shadowers are
    // hidden because nothing is selected any more.
    RemoveRows();
    SCList::ClearSelection();
    ShowShadowers(false);
    const std::vector<std::string> names = ListProjects(mPresetManager);
    const float scale = GetScale();
    const int rowHeight = WidgetModels::ConcertRowHeight(scale);
    int number = 0;
    for (const std::string& name : names)
    {
        auto* row = new ProjectItemComponent(name, mLoadHoverColour);
        AddItem(row, true);
        row->setSize(getWidth(), rowHeight);
        row->SetBaseHoverColour(GetHoverColour().withAlpha(0.7f));
        // The number is raised before use, so the first name gets 1.
        row->SetText(WidgetModels::ConcertRowText(++number, name));
        row->SetTextX(rowHeight);
        row->SetTextJustification(juce::Justification::centredLeft);
        // The font follows the row height: a row 40 pixels high gets a 15 pixel font.
        row->SetFont(GetFont().withHeight(0.375f * static_cast<float>(rowHeight)));
        row->SetEllipsize(true);
        row->SetTextColour(GetTextColour());
        // These three calls read the row's size, font and text colour, so they come after those
        // are set. SetCurrent follows them because it refits the "Load" or "Edit" text to the
        // width the button was just given.
        row->LayoutLoadButton();
        row->LayoutStageButton();
        row->LayoutIcon();
        row->SetCurrent(name == mCurrentName);
        // RemoveRows undoes these two registrations before the rows are removed; a listener added
        // here on another child needs the same treatment there.
        row->GetLoadButton()->AddListener(this);
        row->GetStageButton()->AddListener(this);
    }
    // The height comes from the number of names, so an empty folder is sized here too, which
    // LayoutChildren would leave alone.
    setSize(getWidth(), WidgetModels::ConcertListHeight(scale, static_cast<int>(names.size())));
    LayoutChildren();
    repaint();
}

void ProjectList::LayoutChildren()
{
    const int rowHeight = WidgetModels::ConcertRowHeight(GetScale());
    for (int i = 0; i < GetItemCount(); ++i)
    {
        if (ProjectItemComponent* row = GetRow(i))
        {
            row->setSize(getWidth() - 1, rowHeight);
            row->LayoutChildren();
            row->repaint();
        }
    }
    // Re-stacking an empty list would give it no height while the builder
    // still lays it out; the refresh sizes it.
    if (GetItemCount() > 0)
    {
        ReorganizeToFit(0);
    }
    repaint();
}

void ProjectList::DrawOverChildren(juce::Graphics& g)
{
    SCList::DrawOverChildren(g);
    const int height = WidgetModels::ConcertSeparatorHeight(GetScale());
    g.setColour(mSeparatorColour);
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const ProjectItemComponent* row = GetRow(i);
        if (row != nullptr && row->isVisible())
        {
            // The line lies inside the row along its bottom edge: for a row ending at 80 and a
            // height of 2 it fills 78 and 79. Painted after the children, it is not covered by a
            // row's background.
            g.fillRect(0, row->getBottom() - height, getWidth(), height);
        }
    }
}

void ProjectList::SetLastActive(int index, bool emit)
{
    SCList::SetLastActive(index, emit);
    // The index is read back from the base, so the rows follow what it settled on.
    // SetSelected(true) flips a row's look instead of setting it, so avoid extra calls for the
    // active row.
    const int active = GetLastActive();
    for (int i = 0; i < GetItemCount(); ++i)
    {
        if (ProjectItemComponent* row = GetRow(i))
        {
            row->SetSelected(i == active);
        }
    }
    ShowShadowers(index != -1);
}

std::string ProjectList::GetSelectedProjectName() const
{
    // With no active item the cast yields null and the name is empty, which LoadSelected tests
    // for.
    const auto* row = dynamic_cast<const ProjectItemComponent*>(GetLastActiveItem());
    return row != nullptr ? row->GetConcertName() : std::string();
}

// Takes the first row with this name; an unknown name leaves the selection as it was.
void ProjectList::SelectProject(const std::string& name)
{
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const ProjectItemComponent* row = GetRow(i);
        if (row != nullptr && row->GetConcertName() == name)
        {
            SetLastActive(i, true);
            return;
        }
    }
}

void ProjectList::SetCurrentProject(const std::string& name)
{
    // Kept even when there are no rows yet, since Refresh compares each new row with it. A name
    // that matches no row, such as an empty one, unmarks them all.
    mCurrentName = name;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        if (ProjectItemComponent* row = GetRow(i))
        {
            row->SetCurrent(row->GetConcertName() == name);
            row->repaint();
        }
    }
}

void ProjectList::RequestLoad(const std::string& name, bool goOnStage)
{
    // JUCE takes ownership of the message and drops it if the list is deleted before delivery.
    postMessage(new ProjectListMessage(name, goOnStage));
}

void ProjectList::LoadSelected(bool goOnStage)
{
    // The concert clicked, whatever a save on the way selects.
    const std::string name = GetSelectedProjectName();
    // Choosing the concert that is already current skips the question and requests it directly.
    // With "A" current and "B" chosen, "No" requests "B" at once, while "Yes" requests it only
    // after "A" has been saved.
    if (!name.empty() && name != mCurrentName && mMessagePopup != nullptr &&
        WidgetModels::AsksToSaveBeforeSwitch(static_cast<std::size_t>(GetItemCount()), mCurrentName))
    {
        AskToSaveConcert(
            *mMessagePopup, mCurrentName, [this, name, goOnStage] { RequestLoad(name, goOnStage); },
            [this, name, goOnStage]
            {
                if (mSaveBeforeSwitch)
                {
                    // The save may finish after the list is gone, for example when it first asks
                    // for a name, so the continuation checks the pointer before requesting.
                    juce::Component::SafePointer<ProjectList> self(this);
                    mSaveBeforeSwitch(
                        [self, name, goOnStage]
                        {
                            if (self != nullptr)
                            {
                                self->RequestLoad(name, goOnStage);
                            }
                        });
                    return;
                }
                // Without the concert page no Save As can ask for a name:
                // a concert never saved stays open.
                if (mCurrentName.empty())
                {
                    CLog::GetInstance()->Log("project", 3, "A concert never saved is not closed unsaved");
                    return;
                }
                // A concert that could not be saved stays open.
                ClearConcertFailure(mPresetManager);
                // The failure text is tested right after the signal returns, so a slot that saved
                // later would be taken for a success and the switch would go ahead.
                mSaveProject();
                if (!TellConcertFailure(mPresetManager, mMessagePopup, "Concert not saved"))
                {
                    RequestLoad(name, goOnStage);
                }
            });
        return;
    }
    RequestLoad(name, goOnStage);
}

void ProjectList::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    for (int i = 0; i < GetItemCount(); ++i)
    {
        ProjectItemComponent* row = GetRow(i);
        if (row == nullptr || (component != row->GetLoadButton() && component != row->GetStageButton()))
        {
            continue;
        }
        // Selecting comes first because LoadSelected takes the name from the selection, not from
        // the clicked button.
        SetLastActive(i, true);
        LoadSelected(component == row->GetStageButton());
        break;
    }
    // Runs for every click, including those on the row buttons handled above.
    SCList::onSmartComponentClicked(component, event);
}

void ProjectList::onSmartComponentDoubleClicked(SmartComponent* /*component*/,
                                                const juce::MouseEvent& /*event*/)
{
    // Loads the selected row without going on stage; the clicked component is not consulted.
    LoadSelected(false);
}

void ProjectList::handleMessage(const juce::Message& message)
{
    const auto* load = dynamic_cast<const ProjectListMessage*>(&message);
    if (load == nullptr)
    {
        return;
    }
    ClearConcertFailure(mPresetManager);
    mLoadProject(load->mName);
    // Sent whether or not the load failed; only the stage signal depends on success.
    mLoadSent();
    if (TellConcertFailure(mPresetManager, mMessagePopup, "Concert not loaded"))
    {
        return;
    }
    if (load->mGoOnStage)
    {
        mGoOnStage();
    }
}

} // namespace Vantrel::JuceVantrelLib
