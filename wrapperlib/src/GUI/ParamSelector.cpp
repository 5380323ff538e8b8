/*
 * Builds a selector from its XML element and turns clicks into calls on the mapping manager.
 * Create reads the attributes, and the constructor registers the signals and then the selector
 * itself, which the destructor takes back. A click either toggles the edited macro or opens the
 * menu, whose choice goes through Assign, Reset or the assignment mode. In the other direction the
 * manager sets the text and fires the signals through IParamSelectorView.
 */
#include "GUI/ParamSelector.h"

#include "GUI/VuzurViewComp.h"
#include "wrapperlib/Params/ParamMappingMgr.h"

#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace Vantrel::WrapperLib
{

using namespace JuceVantrelLib::DeclarativeUI;

namespace
{

constexpr const char* kCategory = "gui";
constexpr const char* kLocation = "wrapperlib/src/GUI/ParamSelector";

// An index attribute: an expression over the description's numeric
// constants, truncated toward zero.
int32_t ReadIndex(const char* name, const XmlNode* element, const XmlNode* style, int32_t fallback,
                  const NumericConstants& constants)
{
    const auto [present, value] = GetNumberAttribute(name, element, style, constants);
    if (!present)
    {
        return fallback;
    }
    const double truncated = std::trunc(value);
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused as well. The check has to precede the cast, since converting an out-of-range double
    // to int32_t is undefined.
    if (!(truncated >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
          truncated <= static_cast<double>(std::numeric_limits<int32_t>::max())))
    {
        throw CException(std::string("[ParamSelector] ") + name + " out of range", kLocation, __LINE__);
    }
    return static_cast<int32_t>(truncated);
}

} // namespace

ParamSelector* ParamSelector::Create(const XmlNode* element, const std::string& name,
                                     ParamMappingMgr& manager, SShared& shared)
{
    SAttributes attributes;
    attributes.mMappedName = GetParametersAttributes(element, name, shared).mParamName;
    attributes.mRootView = dynamic_cast<VuzurViewComp*>(shared.mRootView);
    // Checked before the selector is constructed, so a wrong root leaves nothing registered with
    // the manager.
    if (attributes.mRootView == nullptr)
    {
        throw CException("[ParamSelector] RootComponent should be a VuzurViewComp", kLocation, __LINE__);
    }
    const XmlNode* style = GetPredefinedStyleNode(element->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const NumericConstants& constants = shared.mNumericConstants;
    attributes.mShowPopup = GetBoolAttribute("show-popup", element, style, true, constants);
    attributes.mMappingIndex = ReadIndex("mapping-index", element, style, -1, constants);
    attributes.mIndirection = ReadIndex("indirection", element, style, 0, constants);
    // Off, as the mapping manager's candidate listing assumes.
    attributes.mShowPrefix = GetBoolAttribute("show-prefix", element, style, false, constants);
    attributes.mArrowColour =
        JuceVantrelLib::GetColourAttribute("arrow-color", element, style, juce::Colour(0x00000000u), shared);
    // The caller receives a raw pointer to a new object and has to take ownership of it.
    return new ParamSelector(name, manager, attributes);
}

ParamSelector::ParamSelector(const std::string& name, ParamMappingMgr& manager, const SAttributes& attributes)
    : SmartComponent(name), mManager(manager), mMappedName(attributes.mMappedName),
      mShowPopup(attributes.mShowPopup), mMappingIndex(attributes.mMappingIndex),
      mIndirection(attributes.mIndirection), mShowPrefix(attributes.mShowPrefix),
      mArrowColour(attributes.mArrowColour), mRootView(attributes.mRootView)
{
    RegisterSignal("SetParamDefined", e_void_int, &mParamDefined);
    RegisterSignal("SetNbDiscretizationSteps", e_void_int, &mNbDiscretizationSteps);
    RegisterSignal("SetBipolar", e_void_int, &mBipolar);
    RegisterSlot("Reset", e_void_void,
                 std::function<void()>(
                     [this]
                     {
                         // Keeps an exception from Reset out of the code that triggered the slot;
                         // it is logged instead.
                         try
                         {
                             Reset();
                         }
                         catch (const std::exception& error)
                         {
                             CLog::GetInstance()->Log(kCategory, 4, "[param selector] ", error.what());
                         }
                     }));
    // Comes last, so the signals and the slot already exist when the manager gets the pointer and
    // may call back.
    mManager.RegisterSelector(mMappedName, this);
}

ParamSelector::~ParamSelector()
{
    // Uses the name and pointer given at registration. The manager is held by reference, so it
    // must outlive the selector.
    mManager.UnregisterSelector(mMappedName, this);
}

void ParamSelector::SetDisplayText(const std::string& text)
{
    SetText(text);
    repaint();
}

void ParamSelector::Assign(const std::string& targetName)
{
    if (!mManager.AssignParamToMappedByName(mMappedName, targetName, mMappingIndex, mIndirection))
    {
        // The selector never shows a target the manager did not take.
        Reset();
    }
}

void ParamSelector::Reset()
{
    CLog::GetInstance()->Log(kCategory, 2, "[param selector] reset");
    // The text changes before the manager is called, so "-" is already shown if that call throws.
    SetDisplayText("-");
    mManager.AssignParamToMappedByName(mMappedName, "-", mMappingIndex, mIndirection);
}

void ParamSelector::mouseDown(const juce::MouseEvent&)
{
    try
    {
        // Only a selector without a mapping index can act as a macro button. Clicking macro 5
        // while 3 is edited selects 5; clicking it again sets the edited index back to 0. The menu
        // is then not opened, whatever show-popup says. A name that is no macro falls through to
        // the menu.
        if (mMappingIndex < 0)
        {
            int32_t macro = 0;
            if (mManager.GetMacroIndexByName(mMappedName, macro))
            {
                mManager.SetEditedMacroIndex(mManager.GetEditedMacroIndex() == macro ? 0 : macro);
                return;
            }
        }
        if (!mShowPopup)
        {
            CLog::GetInstance()->Log(kCategory, 2, "[param selector] do not show popup");
            return;
        }
        ShowMenu();
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log(kCategory, 4, "[param selector] ", getName().toStdString(), ": ",
                                 error.what());
    }
}

void ParamSelector::ShowMenu()
{
    // Taken before the menu opens: it decides which entry is ticked and, later, whether the
    // assignment mode starts from an empty text.
    const std::string current = GetText();
    const auto candidates = mManager.GetMappingDescription(mMappedName, mShowPrefix);
    if (candidates.empty())
    {
        return;
    }
    const int n = static_cast<int>(candidates.size());
    auto addCandidates = [&](juce::PopupMenu& menu, int first, int last)
    {
        for (int i = first; i < last; ++i)
        {
            const std::string& label = candidates[static_cast<size_t>(i)].second;
            // Ids start at 1 because JUCE returns 0 for a dismissed menu. The tick compares
            // labels, so candidates with equal labels are ticked together.
            menu.addItem(i + 1, label, true, label == current);
        }
    };
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    // With n candidates, ids 1 to n are targets, n + 1 is "-" and n + 2 switches the assignment
    // mode. The last two are added only in this flat menu, and n + 2 only for controller slot 0.
    if (candidates.size() <= kGroupSize)
    {
        addCandidates(menu, 0, n);
        menu.addItem(n + 1, "-", true, current == "-");
        if (mManager.GetControllerSlot() == 0)
        {
            menu.addItem(n + 2, mManager.IsMapAssignModeOn() ? "Quit Assign" : "Assign");
        }
    }
    else
    {
        const int group = static_cast<int>(kGroupSize);
        // Ids keep counting across the submenus, so a choice maps back to its candidate without
        // knowing its group. With 45 candidates, "Part 1" holds ids 1 to 20, "Part 2" holds 21 to
        // 40 and "Live" the remaining 41 to 45.
        const int groups = n / group;
        for (int c = 0; c <= groups; ++c)
        {
            juce::PopupMenu part;
            addCandidates(part, c * group, std::min(c * group + group, n));
            menu.addSubMenu(c < groups ? "Part " + std::to_string(c + 1) : std::string("Live"), part);
        }
    }

    const int chosen = IMenuRunner::Get().Show(menu, this);
    if (chosen <= 0 || chosen > n + 2)
    {
        return;
    }
    if (chosen == n + 2)
    {
        if (mManager.IsMapAssignModeOn())
        {
            mManager.ExitMapAssignMode();
        }
        else
        {
            if (current.empty() && mManager.GetControllerSlot() == 0)
            {
                // A selector with no text is first mapped to the target "Empty", and its text is
                // then set to the empty string again.
                mManager.AssignParamToMappedByName(mMappedName, "Empty", mMappingIndex, mIndirection);
                SetDisplayText("");
            }
            if (mRootView != nullptr)
            {
                mRootView->OpenGuiSlot(mManager.GetControllerSlot());
            }
            mManager.EnterMapAssignMode(mMappedName);
        }
    }
    else if (chosen == n + 1)
    {
        Reset();
    }
    else
    {
        // Undoes the + 1 of the item id. The label is shown before Assign, because Assign falls
        // back to Reset when the manager refuses; in the reverse order the refused label would
        // overwrite the "-".
        const auto& [targetName, label] = candidates[static_cast<size_t>(chosen - 1)];
        SetDisplayText(label);
        Assign(targetName);
    }
    CLog::GetInstance()->Log(kCategory, 2, "[param selector] update text to  ", GetText());
}

void ParamSelector::LayoutChildren()
{
    // The base layout runs first, so that the text width set below is the one that stays.
    SmartComponent::LayoutChildren();
    // Without a visible colour no arrow path is built, which also keeps DrawOverChildren from
    // filling anything for a colour with zero alpha but non-zero red, green or blue.
    if (mArrowColour.getAlpha() == 0)
    {
        return;
    }
    const int w = getWidth();
    const int h = getHeight();
    // The text stops before the arrow, wherever in the field it starts.
    const int textStart = std::max(0, GetTextX() - getX());
    SetTextWidth(std::max(0, static_cast<int>(static_cast<float>(w) * 0.9f) - textStart));
    // e is half the arrow's width, d its right margin and f the x of its tip. For 200 by 24 they
    // are 8, 2 and 190, and top is 10, so the triangle runs from (182, 10) to (198, 10) and down
    // to (190, 14).
    const int e = static_cast<int>(w * 0.08) / 2;
    const int d = static_cast<int>(w * 0.02) / 2;
    const int f = w - e - d;
    const int top = h / 2 - h / 12;
    mArrow.clear();
    mArrow.addTriangle(static_cast<float>(f - e), static_cast<float>(top), static_cast<float>(w - d),
                       static_cast<float>(top), static_cast<float>(f), static_cast<float>(top + h / 6));
}

void ParamSelector::DrawOverChildren(juce::Graphics& g)
{
    // The arrow is filled after the base class has drawn, so it lies on top.
    SmartComponent::DrawOverChildren(g);
    if (mArrowColour.getARGB() != 0u && !mArrow.isEmpty())
    {
        g.setColour(mArrowColour);
        g.fillPath(mArrow);
    }
}

} // namespace Vantrel::WrapperLib
