/*
 * Builds a message area from its XML node and shows text in two places: a label living in the
 * manager's parent and a popup opened as a desktop window. UpdateAfterChildrenLoading copies
 * colours and font to both and stores the font height as a fraction of the parent's width. The
 * show methods multiply that fraction by the parent's present width, so they return without effect
 * until a parent is recorded. HideAll empties the label and closes both.
 */
#include "widgets/MessageManager.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/SmartComponentAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilder.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"
#include "widgets/MessageManagerControlled.h"
#include "widgets/ParamTooltipManager.h"
#include "widgets/TextTooltipManager.h"
#include "widgets/logic/WidgetNames.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <limits>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
const std::string kShowMsgWindow = "show-msg-window";
const std::string kShowMsgNotif = "show-msg-notif";
const std::string kShowDescription = "ShowDescription";
} // namespace

MessageManager* MessageManager::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    std::unique_ptr<MessageManager> manager;
    // A multiple_params child selects the variant bound to parameters. The single id goes in front
    // unless the list already holds it: id 7 with {9} gives {7, 9}, while id 7 with {9, 7} keeps
    // the order. Order matters, because the controlled manager takes the first id as its request
    // parameter and the second as its description parameter.
    if (node->first_node("multiple_params") != nullptr)
    {
        const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
        std::vector<uint32_t> ids = parameters.mParamIds;
        if (parameters.mParamId != kInvalidParamId &&
            std::find(ids.begin(), ids.end(), parameters.mParamId) == ids.end())
        {
            ids.insert(ids.begin(), parameters.mParamId);
        }
        manager = std::make_unique<MessageManagerControlled>(name, shared.mParameterControllerGenerator, ids);
    }
    else
    {
        manager = std::make_unique<MessageManager>(name);
    }
    GetSmartComponentAttribute(node, manager.get(), shared);
    const NumericConstants& numeric = shared.mNumericConstants;
    // These three belong to the element alone, never to its style.
    manager->mShowDescription = GetBoundedAttribute<int>("show-description", node, nullptr, 0, numeric,
                                                         std::numeric_limits<int>::max());
    manager->mPopupActive = GetBoolAttribute("popup-active", node, nullptr, true, numeric);
    manager->mHidden = GetBoolAttribute("hide", node, nullptr, false, numeric);
    manager->mTextPopupActive = GetBoolAttribute("text-popup-active", node, nullptr, false, numeric);
    manager->mPopupBgColour =
        GetColourAttribute("popup-bg-color", node, style, manager->mPopupBgColour, shared);
    manager->mPopupTextColour =
        GetColourAttribute("popup-text-color", node, style, manager->GetTextColour(), shared);
    return manager.release();
}

MessageManager::MessageManager(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name), mNotification(name + "_Notif"),
      mPopup(name + "_Popup")
{
    // Called from the constructor, RegisterSlotImpl resolves to this class's version even while a
    // derived object is being built.
    for (const std::string* slot : {&kShowMsgWindow, &kShowMsgNotif, &kShowDescription})
    {
        RegisterSlotImpl(*slot);
    }
    setInterceptsMouseClicks(false, true);
    mPopupTextColour = GetTextColour();
}

// The label's own destructor takes it out of the parent.
MessageManager::~MessageManager() = default;

bool MessageManager::RegisterSlotImpl(const std::string& name)
{
    if (name == kShowMsgWindow)
    {
        RegisterSlot(name, e_void_string, std::function<void(const std::string&)>([](const std::string&) {}));
        return true;
    }
    if (name == kShowMsgNotif)
    {
        // The lambda calls the virtual ShowNotification, so a derived manager can hold back or
        // extend what other widgets post.
        RegisterSlot(name, e_void_string,
                     std::function<void(const std::string&)>([this](const std::string& text)
                                                             { ShowNotification(text); }));
        return true;
    }
    if (name == kShowDescription)
    {
        RegisterSlot(name, e_void_int,
                     std::function<void(int)>([this](int mode) { mShowDescription = mode; }));
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

// JUCE calls this for a change anywhere up the parent chain, hence the early return when the
// direct parent is the same. A parent that is no SmartComponent is ignored too, and the label then
// stays where it was.
void MessageManager::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    auto* parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (parent == nullptr || parent == mParent.getComponent())
    {
        return;
    }
    if (mParent != nullptr)
    {
        // The absolute font height stays when the manager moves.
        if (parent->getWidth() > 0)
        {
            // A fraction of 0.02 under a 1000 px parent means 20 px; under a 500 px parent it
            // becomes 0.04, still 20 px. With a new parent of zero width the division is skipped
            // and the fraction kept.
            mRelativeFontHeight = static_cast<float>(mParent->getWidth()) * mRelativeFontHeight /
                                  static_cast<float>(parent->getWidth());
        }
        mParent->removeChildComponent(&mNotification);
    }
    mParent = parent;
    // Index -1 puts the label in front of the parent's present children. addChildComponent leaves
    // visibility alone, so adding the label does not by itself show it.
    parent->addChildComponent(&mNotification, -1);
}

void MessageManager::UpdateAfterChildrenLoading()
{
    // Records the parent if no hierarchy callback has done so yet; a repeat call for the same
    // parent changes nothing.
    parentHierarchyChanged();
    if (mParent == nullptr)
    {
        throw CException("The parent component of toplevel " + getName().toStdString() +
                             " should be a smartcomponent",
                         "UpdateAfterChildrenLoading", __LINE__);
    }
    // The builder shows the manager as it adds it; a described "hide" keeps
    // it out of sight (its line, beside it in the parent, shows all the same).
    if (mHidden)
    {
        setVisible(false);
    }
    mNotification.setAlwaysOnTop(false);
    mNotification.setInterceptsMouseClicks(false, true);
    mNotification.SetBgColour(GetBgColour());
    mNotification.SetTextColour(GetTextColour());
    mNotification.SetTextJustification(juce::Justification(GetTextJustification()));

    mPopup.setInterceptsMouseClicks(false, true);
    mPopup.SetBgColour(mPopupBgColour);
    mPopup.SetTextColour(mPopupTextColour);
    mPopup.SetTextJustification(juce::Justification(GetTextJustification()));
    mPopup.SetDefaultTextColour(mPopupTextColour);

    const juce::Font font = GetFont();
    mNotification.SetFont(font);
    mPopup.SetFont(font);
    if (mParent->getWidth() > 0)
    {
        mRelativeFontHeight = font.getHeight() / static_cast<float>(mParent->getWidth());
    }
    mPopup.SetRenderState(GetRenderState());
}

void MessageManager::ShowNotification(const std::string& text)
{
    if (mParent == nullptr)
    {
        return;
    }
    ShowNotificationText(text, false);
    // Needed even when the text is unchanged, because ShowNotificationText then returns early
    // without touching visibility.
    mNotification.setVisible(true);
}

void MessageManager::ShowNotificationText(const std::string& text, bool forced)
{
    if (mParent == nullptr)
    {
        return;
    }
    // An unforced repeat keeps the present font and bounds, so a new parent width takes effect
    // with the next different text or a forced call.
    if (mNotification.GetText() == text && !forced)
    {
        return;
    }
    mNotification.SetText(text);
    const float h = static_cast<float>(mParent->getWidth()) * mRelativeFontHeight;
    const float fontHeight = GetFont().getHeight();
    // Position and size scale by the same factor as the font. With a fraction of 0.02, a parent
    // 1800 px wide and an 18 px font, h is 36 and f is 2, so manager bounds of 10, 20, 300, 24
    // become 20, 40, 600, 48 for the label. A font of zero height gives a factor of 1.
    const float f = fontHeight > 0.0f ? h / fontHeight : 1.0f;
    mNotification.setBounds(juce::roundToInt(static_cast<float>(getX()) * f),
                            juce::roundToInt(static_cast<float>(getY()) * f),
                            juce::roundToInt(static_cast<float>(getWidth()) * f),
                            juce::roundToInt(static_cast<float>(getHeight()) * f));
    mNotification.SetFont(GetFont().withHeight(h));
    if (forced)
    {
        mNotification.setVisible(true);
    }
    mNotification.repaint();
}

void MessageManager::HideAll()
{
    mNotification.setVisible(false);
    // With the text emptied, the same message counts as new when it is posted again and is laid
    // out afresh.
    mNotification.SetText("");
    // Stopping the timer cancels an opening delay still running. ShowPopup opens the window again
    // once the timer is idle and the popup is off the desktop.
    mPopup.stopTimer();
    mPopup.setVisible(false);
    if (mPopup.isOnDesktop())
    {
        mPopup.removeFromDesktop();
    }
}

void MessageManager::ShowPopup(const std::vector<STooltipEntry>& entries)
{
    // Either popup flag is enough, but mPopupAllowed starts false and has to be set through
    // SetPopupAllowed before anything opens.
    if (mParent == nullptr || !(mPopupActive || mTextPopupActive) || !mPopupAllowed || entries.empty())
    {
        return;
    }
    // While the opening delay runs the popup stays closed.
    if (!mPopup.isTimerRunning() && !mPopup.isOnDesktop())
    {
        const float h = static_cast<float>(mParent->getWidth()) * mRelativeFontHeight;
        mPopup.SetFont(GetFont().withHeight(h));
        // The height follows the scaled font, 30 px for 20 px text; SetPopupEntries works out the
        // width from the text.
        mPopup.setSize(mPopup.getWidth(), juce::roundToInt(1.5f * h));
        mPopup.addToDesktop(juce::ComponentPeer::windowIsTemporary |
                            juce::ComponentPeer::windowIgnoresKeyPresses);
        mPopup.setVisible(true);
        mPopup.setAlwaysOnTop(true);
        // Texts set while it was closed were laid out for another height:
        // lay the entry out again at the height it opens with.
        mPopup.SetText("");
    }
    SetPopupEntries(entries);
    mPopup.repaint();
}

// Shows a single entry: the first one flagged, or the first of the list when none is.
void MessageManager::SetPopupEntries(const std::vector<STooltipEntry>& entries)
{
    if (entries.empty())
    {
        return;
    }
    const auto highlighted =
        std::find_if(entries.begin(), entries.end(), [](const STooltipEntry& e) { return e.mFlag; });
    const STooltipEntry& entry = highlighted != entries.end() ? *highlighted : entries.front();
    // A transparent colour is unset: the popup's own one then.
    const bool unset = entry.mColour.isTransparent();
    // Set before the same-text return, so a change of colour alone still gets through.
    mPopup.SetTextColour(unset ? mPopup.GetDefaultTextColour() : entry.mColour);
    if (mPopup.GetText() == entry.mValue)
    {
        return;
    }
    const float H = static_cast<float>(mPopup.getHeight());
    const juce::Font font = mPopup.GetFont();
    const float textWidth = font.getStringWidthFloat(juce::String::fromUTF8(entry.mValue.c_str()));
    mPopup.SetPointer(H);
    // With H at 30, a 100 px text gives max(60, 21 + 100) = 121 plus the pointer; a 10 px text
    // gets the minimum of 60 plus the pointer.
    const float width = std::max(2.0f * H, 0.7f * H + textWidth) + mPopup.GetPointerWidth();
    mPopup.setSize(juce::roundToInt(width), juce::roundToInt(H));
    if (mPopup.ShouldResetSide())
    {
        mPopup.SetPlacedLeft(false);
    }
    mPopup.UpdatePosition();
    mPopup.SetRoundedCornersSize(0.15f * H);
    mPopup.SetText(entry.mValue);
    mPopup.repaint();
}

void RegisterMessageManagerCreator()
{
    RegisterSharedComponentCreator(WidgetNames::kMessageManager,
                                   [](const SCreationContext& context)
                                   {
                                       SSharedParts parts;
                                       std::shared_ptr<MessageManager> manager(MessageManager::Create(
                                           context.mNode, context.mName, context.mShared));
                                       manager->GetPopup().SetDisplayInfo(context.mBuilder.GetDisplayInfo());
                                       parts.mMessageManagerComponent = manager.get();
                                       // Both tooltip managers show on it.
                                       parts.mParamTooltipManager =
                                           std::make_shared<ParamTooltipManager>(manager.get());
                                       TextTooltipManager::HandOver(parts, manager.get());
                                       // Moved last, since the lines above still read the raw
                                       // pointer out of manager.
                                       parts.mMessageManager = std::move(manager);
                                       return parts;
                                   });
}

} // namespace Vantrel::JuceVantrelLib
