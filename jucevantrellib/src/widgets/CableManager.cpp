/*
 * Connects input jacks to output jacks with simulated cables, where the connection itself lives in
 * the parameters: the discrete index of parameter k names the output that input k is plugged into.
 * Drags, menus and hidden jacks all end in WriteIndex, and UpdateCable turns the stored index back
 * into a visible or hidden cable. Jacks are found by name in UpdateAfterChildrenLoading, which has
 * to run after the children exist and before the jack tables are of use. Inputs, cables and
 * parameters share one index, and outputs are stored at their position in the value list. A timer
 * moves the cables between those events.
 */
#include "jucevantrellib/widgets/CableManager.h"

#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/widgets/CableEndpoints.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
using WidgetModels::SCableMenuItem;
using WidgetModels::SJack;

namespace
{

constexpr const char* kUnit = "CableManager";

// Also reads "none-index", so the result may be negative. A missing attribute throws, but text
// without a leading number gives 0.
int RequiredCount(const char* attribute, const XmlNode* node)
{
    const XmlAttribute* found = node->first_attribute(attribute);
    if (found == nullptr)
    {
        throw CException(std::string("Attribute (") + attribute + ") required not defined", kUnit, __LINE__);
    }
    return std::atoi(found->value());
}

// Attributes that are absent leave the defaults of Physics untouched. A number that cannot be
// parsed makes std::stof throw, which ends the build of the manager.
void ReadPhysics(const XmlNode* node, const std::string& name, Physics& physics)
{
    // Pairs each attribute with a pointer to the member it fills, so a new double setting needs
    // one more row here. The boolean "finger_active" does not fit this type and is read separately
    // below.
    const struct
    {
        const char* mAttribute;
        double Physics::*mField;
    } fields[] = {
        {"gravity", &Physics::mGravity},
        {"spring_damping", &Physics::mSpringDamping},
        {"air_damping", &Physics::mAirDamping},
        {"spring_strength", &Physics::mSpringStrength},
        {"delta_time", &Physics::mDeltaTime},
        {"finger_size", &Physics::mFingerSize},
        {"finger_strength", &Physics::mFingerStrength},
        {"cable_tension", &Physics::mCableTension},
        {"mass", &Physics::mMass},
    };
    for (const auto& field : fields)
    {
        if (const XmlAttribute* found = node->first_attribute(field.mAttribute))
        {
            // Single precision, as the description's numbers are written.
            physics.*field.mField = static_cast<double>(std::stof(found->value()));
        }
    }
    if (const XmlAttribute* finger = node->first_attribute("finger_active"))
    {
        physics.mFingerActive = GetAttributeBoolValue(finger, name);
    }
}

// Returns null both for an index outside the list and for a slot that holds no jack yet, so
// callers need one test for the two cases.
template <typename T> T* At(const std::vector<T*>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

} // namespace

// The parameter list, the input count and the none index are fixed from here on. The jacks are not
// known yet; their tables are filled once the children are loaded.
CableManager::CableManager(const std::string& name, IParameterControllerGenerator* generator,
                           const std::vector<uint32_t>& paramIds, int inputCount, int outputCount,
                           int noneIndex, const Physics& physics)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"),
      IViewControlled(generator, paramIds, this), mParamIds(paramIds), mInputCount(inputCount),
      mOutputCount(outputCount), mNoneIndex(noneIndex), mPhysics(physics), mDrag(noneIndex),
      mClock(&DefaultSteadyClock())
{
    // A connection is stored as an index into a list of values, which a continuous parameter
    // cannot offer.
    for (const uint32_t id : paramIds)
    {
        if (!IsParamDiscrete(id))
        {
            throw CException("Cable Manager - The parameter " + GetParamName(id) + " of " + name +
                                 " is not discrete",
                             kUnit, __LINE__);
        }
    }
    // One spare cable follows the mouse during a drag, apart from those that show stored
    // connections. addChildComponent leaves it invisible until a drag starts.
    mCurrentCable = std::make_unique<Cable>("Current Cable", mPhysics, 0.0, 0.0, 0.0, 0.0);
    mCurrentCable->SetDragged(true);
    addChildComponent(mCurrentCable->GetStyle());
    // Input k and parameter k are used as a pair throughout, so both counts have to agree.
    if (inputCount != static_cast<int>(paramIds.size()))
    {
        throw CException("Cable Manager - The number of cable inputs does not match the number of parameters",
                         kUnit, __LINE__);
    }
    // Makes the handler for one of the four slots. It keeps a reference to the member list, so
    // submenus added after registration are reached too. With entries set, the first argument is
    // an entry's index, applied across the submenus; otherwise it is the position of a whole
    // submenu. Any non-zero second argument enables.
    const auto enabler = [this](std::vector<WidgetModels::SCableSubMenu>& menus, bool entries)
    {
        return std::function<void(int, int)>(
            [&menus, entries](int index, int enabled)
            {
                if (entries)
                {
                    WidgetModels::SetEntryEnabledAcross(menus, index, enabled != 0);
                }
                else
                {
                    WidgetModels::SetSubMenuEnabled(menus, index, enabled != 0);
                }
            });
    };
    RegisterSlot("SetInputMenuItemEnabled", e_void_int_int, enabler(mInputSubMenus, true));
    RegisterSlot("SetInputSubMenuEnabled", e_void_int_int, enabler(mInputSubMenus, false));
    RegisterSlot("SetOutputMenuItemEnabled", e_void_int_int, enabler(mOutputSubMenus, true));
    RegisterSlot("SetOutputSubMenuEnabled", e_void_int_int, enabler(mOutputSubMenus, false));
}

// The timer stops first so that no callback runs on a half-destroyed manager. The slots can be
// null if loading never ran or threw midway. Jacks that are in the tables must still be alive
// here, since their listener lists are changed.
CableManager::~CableManager()
{
    stopTimer();
    for (CableInput* input : mInputs)
    {
        if (input != nullptr)
        {
            input->RemoveListener(this);
        }
    }
    for (CableOutput* output : mOutputs)
    {
        if (output != nullptr)
        {
            output->RemoveListener(this);
        }
    }
}

// The required counts are read before anything is constructed. After that the manager stays in a
// unique_ptr, so a bad submenu that throws does not leak it; the caller owns the released pointer.
CableManager* CableManager::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const int inputs = RequiredCount("nb-inputs", node);
    const int outputs = RequiredCount("nb-outputs", node);
    const int none = RequiredCount("none-index", node);
    Physics physics;
    ReadPhysics(node, name, physics);
    auto manager = std::make_unique<CableManager>(name, shared.mParameterControllerGenerator,
                                                  parameters.mParamIds, inputs, outputs, none, physics);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    // Children with another keyword are passed over here, as jacks and other widgets may stand
    // beside the submenus.
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string keyword = child->name();
        if (keyword != "input-submenu" && keyword != "output-submenu")
        {
            continue;
        }
        // Both attributes may come from the manager's own predefined style. A submenu lacking
        // either one is skipped without an error.
        const XmlAttribute* title = GetAttribute("title", child, style);
        const XmlAttribute* order = GetAttribute("display-order", child, style);
        if (title == nullptr || order == nullptr)
        {
            continue;
        }
        const std::string text = ReplaceAliases(title->value(), shared.mStringConstants);
        if (keyword == "input-submenu")
        {
            manager->AddInputSubMenu(text, order->value());
        }
        else
        {
            manager->AddOutputSubMenu(text, order->value());
        }
    }
    return manager.release();
}

void CableManager::AddInputSubMenu(const std::string& title, const std::string& displayOrder)
{
    AddSubMenu(mInputSubMenus, title, displayOrder, &WidgetModels::CheckInputSubMenuOrder,
               "CableManager::AddInputSubMenu");
}

void CableManager::AddOutputSubMenu(const std::string& title, const std::string& displayOrder)
{
    AddSubMenu(mOutputSubMenus, title, displayOrder, &WidgetModels::CheckOutputSubMenuOrder,
               "CableManager::AddOutputSubMenu");
}

// Shared by both menu sides, which differ in the list, the check and the location given in errors.
// It uses the first parameter to count the values, so at least one parameter must be bound.
void CableManager::AddSubMenu(std::vector<WidgetModels::SCableSubMenu>& menus, const std::string& title,
                              const std::string& displayOrder, OrderCheck check, const char* location)
{
    const std::vector<int> order = WidgetModels::ParseDisplayOrder(displayOrder);
    const std::string error = check(displayOrder, order, GetNbDiscreteValues(mParamIds.front()),
                                    static_cast<int>(mParamIds.size()), getName().toStdString());
    // Thrown before the list is touched, so a rejected order leaves no partial submenu behind.
    if (!error.empty())
    {
        throw CException(error, location, __LINE__);
    }
    WidgetModels::SCableSubMenu record{title, {}, true};
    for (const int index : order)
    {
        record.mEntries.push_back({index, true});
    }
    menus.push_back(record);
}

// Resolves jacks by numbered names starting at 1: a manager called "Matrix" with two inputs looks
// for "Matrix In 1" and "Matrix In 2". A jack that is missing, or whose parameter or target is
// unknown, throws. The drawing steps come last because they need the filled tables.
void CableManager::UpdateAfterChildrenLoading()
{
    startTimer(kTimerMs);
    const std::string name = getName().toStdString();
    mInputs.assign(static_cast<size_t>(std::max(mInputCount, 0)), nullptr);
    mCables.clear();
    mCables.resize(mInputs.size());
    for (int h = 1; h <= mInputCount; ++h)
    {
        const std::string jack = name + " In " + std::to_string(h);
        auto* input = dynamic_cast<CableInput*>(GetChildByName(jack, true));
        if (input == nullptr)
        {
            throw CException("Cable Manager - Cable input not found: " + jack, kUnit, __LINE__);
        }
        // The slot follows the parameter, not the number in the name. If "In 1" carries the third
        // parameter, it goes to slot 2, and its cable with it.
        const auto found = std::find(mParamIds.begin(), mParamIds.end(), input->GetParamId());
        if (found == mParamIds.end())
        {
            throw CException("Cable Manager - Param id for cable input: " + jack +
                                 " not found in the cable manager param list",
                             kUnit, __LINE__);
        }
        const size_t k = static_cast<size_t>(found - mParamIds.begin());
        mInputs[k] = input;
        input->AddListener(this);
        // Both ends start on the jack's top left corner; LayoutChildren later moves a connected
        // cable to the jack centres.
        const juce::Point<int> at = getLocalPoint(input, juce::Point<int>());
        mCables[k] =
            std::make_unique<Cable>("Cable Input " + std::to_string(h), mPhysics, at.x, at.y, at.x, at.y);
        addChildComponent(mCables[k]->GetStyle());
        mCables[k]->GetStyle().toFront(false);
    }
    // Raised after the other cables so that the dragged one is drawn above them. The false
    // argument avoids taking keyboard focus.
    mCurrentCable->GetStyle().toFront(false);
    const std::vector<std::string> values = GetParameterController(mParamIds.front()).GetTextArray();
    // Outputs stand at positions of the value list, so the table never needs
    // more entries than there are values, whatever "nb-outputs" says.
    mOutputs.assign(std::min(static_cast<size_t>(std::max(mOutputCount, 0)), values.size()), nullptr);
    for (int h = 1; h <= mOutputCount; ++h)
    {
        const std::string jack = name + " Out " + std::to_string(h);
        auto* output = dynamic_cast<CableOutput*>(GetChildByName(jack, true));
        if (output == nullptr)
        {
            throw CException("Cable Manager - Cable output not found: " + jack, kUnit, __LINE__);
        }
        // The position of the target text is the output's index, the same number a parameter holds
        // when connected to it. With values "Off", "Osc" and "Lfo", the target "Lfo" gives 2. The
        // list comes from the first parameter and stands for all of them.
        const auto found = std::find(values.begin(), values.end(), output->GetOutTarget());
        if (found == values.end())
        {
            throw CException("Cable Manager - Target : " + output->GetOutTarget() + ", for cable ouput: " +
                                 jack + " not found in the cable manager out target list",
                             kUnit, __LINE__);
        }
        const auto position = found - values.begin();
        // The table has as many slots as the smaller of the output count and the value count. The
        // position is already below the second, so this test completes the bounds check for the
        // write; position 4 with four outputs throws.
        if (position >= static_cast<long>(mOutputCount))
        {
            throw CException("Cable Manager - Target : " + output->GetOutTarget() +
                                 ", for cable ouput: " + jack + " lies beyond the outputs table",
                             kUnit, __LINE__);
        }
        mOutputs[static_cast<size_t>(position)] = output;
        output->AddListener(this);
    }
    SetBorders(true, false);
    SetBorders(false, false);
    LayoutChildren();
}

// The base class lays out first because cable widths and end points are read from the jacks'
// bounds. Before loading, the tables are empty and both parts below do nothing.
void CableManager::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (!mInputs.empty() && mInputs.front() != nullptr)
    {
        // Cables are as thick as the first input is wide, so one jack sets the width for all of
        // them, the dragged one included.
        const int thickness = mInputs.front()->getWidth();
        for (const auto& cable : mCables)
        {
            if (cable != nullptr)
            {
                cable->GetStyle().SetWidth(thickness);
            }
        }
        mCurrentCable->GetStyle().SetWidth(thickness);
    }
    for (int k = 0; k < static_cast<int>(mInputs.size()); ++k)
    {
        UpdateCable(k);
    }
}

Cable* CableManager::GetCable(int input) const
{
    return input >= 0 && input < static_cast<int>(mCables.size()) ? mCables[static_cast<size_t>(input)].get()
                                                                  : nullptr;
}

CableOutput* CableManager::OutputAt(int index) const
{
    return At(mOutputs, index);
}

// Has no range check of its own; the input must be a valid position in the parameter list.
int CableManager::IndexOfParam(int input)
{
    return GetParameterController(mParamIds[static_cast<size_t>(input)]).GetItemIndex();
}

// A snapshot in parameter order: entry k is the output index held by input k at this moment.
std::vector<int> CableManager::InputIndexes()
{
    std::vector<int> indexes;
    for (int k = 0; k < static_cast<int>(mParamIds.size()); ++k)
    {
        indexes.push_back(IndexOfParam(k));
    }
    return indexes;
}

// The one place where a connection is stored. An unknown input is ignored, and the index is forced
// into the parameter's range: with five items, -1 becomes 0 and 9 becomes 4. BeginEdit and EndEdit
// must enclose the change so that it counts as one gesture.
void CableManager::WriteIndex(int input, int index)
{
    if (input < 0 || input >= static_cast<int>(mParamIds.size()))
    {
        return;
    }
    const uint32_t id = mParamIds[static_cast<size_t>(input)];
    IParameterController& controller = GetParameterController(id);
    // A none index of -1 would give a normalised value below 0.
    const int top = std::max(controller.GetNbItems() - 1, 0);
    controller.BeginEdit();
    SetDiscreteIndexOf(id, std::clamp(index, 0, top), true);
    controller.EndEdit();
}

// The jack may be nested in other components, so its origin is converted to the manager's
// coordinates before half its size is added. The jack must not be null.
juce::Point<int> CableManager::CentreOf(juce::Component* jack)
{
    return getLocalPoint(jack, juce::Point<int>()) +
           juce::Point<int>(jack->getWidth() / 2, jack->getHeight() / 2);
}

// Redraws one cable from the stored index, whatever caused the change. It can be called at any
// time, since an input without a cable is simply left alone.
void CableManager::UpdateCable(int input)
{
    Cable* cable = GetCable(input);
    if (cable == nullptr)
    {
        return;
    }
    const int i = IndexOfParam(input);
    CableInput* jack = At(mInputs, input);
    CableOutput* output = OutputAt(i);
    // Indexes up to and including the none index mean no connection: with a none index of 0, 0
    // hides the cable and 2 leads to output 2. A hidden jack at either end hides the cable too,
    // while the parameter keeps its value.
    const bool connected =
        i > mNoneIndex && jack != nullptr && output != nullptr && jack->isVisible() && output->isVisible();
    if (connected)
    {
        cable->SetColour(output->GetCableColour());
        const juce::Point<int> from = CentreOf(jack);
        const juce::Point<int> to = CentreOf(output);
        // The end points are reset before the path is rebuilt, because the path is made from the
        // cable's points.
        cable->Reset(from.x, from.y, to.x, to.y);
        cable->GetStyle().RebuildPath(cable->GetPoints());
    }
    cable->GetStyle().setVisible(connected);
}

// Goes on after a match, so a parameter listed twice refreshes both positions.
void CableManager::UpdateViewFromModel(uint32_t paramId)
{
    for (int k = 0; k < static_cast<int>(mParamIds.size()); ++k)
    {
        if (mParamIds[static_cast<size_t>(k)] == paramId)
        {
            UpdateCable(k);
        }
    }
}

// Changes the stored connections' cables to half opacity or back to 0.8; the dragged cable keeps
// its own.
void CableManager::SetCablesDimmed(bool dimmed)
{
    for (const auto& cable : mCables)
    {
        if (cable != nullptr)
        {
            cable->GetStyle().setAlpha(dimmed ? 0.5f : 0.8f);
        }
    }
}

// Compares by address. The null test matters because an unfilled slot is null as well and would
// otherwise match a null component. Anything that is not a jack gives a default SJack, for which
// the callers take no action.
SJack CableManager::JackOf(juce::Component* component) const
{
    for (size_t k = 0; k < mInputs.size(); ++k)
    {
        if (component != nullptr && mInputs[k] == component)
        {
            return SJack::Input(static_cast<int>(k));
        }
    }
    for (size_t o = 0; o < mOutputs.size(); ++o)
    {
        if (component != nullptr && mOutputs[o] == component)
        {
            return SJack::Output(static_cast<int>(o));
        }
    }
    return {};
}

// Sets or clears the border on one whole row of jacks, inputs or outputs, to mark where a drag may
// end.
void CableManager::SetBorders(bool inputs, bool on)
{
    const auto set = [on](SmartComponent* jack)
    {
        if (jack != nullptr)
        {
            jack->SetBorder(on);
            jack->repaint();
        }
    };
    if (inputs)
    {
        std::for_each(mInputs.begin(), mInputs.end(), set);
    }
    else
    {
        std::for_each(mOutputs.begin(), mOutputs.end(), set);
    }
}

// Runs for each mouse move with the button held. The first move on a jack that can start a drag
// prepares the spare cable; later moves just pull its free end. The right button is left to the
// menus.
void CableManager::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || component == nullptr)
    {
        return;
    }
    const juce::Point<int> m = getLocalPoint(component, event.getPosition());
    // Sent on every accepted move, before it is known whether a cable is being dragged, with the
    // height in the manager's coordinates.
    if (HasSignal("ComponentDraggedY"))
    {
        SFunctionInfo info;
        if (GetSignal("ComponentDraggedY", info))
        {
            (*boost::any_cast<IntSignal*>(info.mFunction))(m.y);
        }
    }
    if (mDrag.IsDragging())
    {
        mCurrentCable->MoveEnd(m.x, m.y);
        mCurrentCable->UpdatePath();
        return;
    }
    const SJack jack = JackOf(component);
    const int index = jack.IsInput() ? IndexOfParam(jack.mIndex) : 0;
    // An empty result means that this jack cannot start a drag, and nothing has been changed by
    // then.
    const std::optional<WidgetModels::SDragStart> start = mDrag.Start(jack, index);
    if (!start)
    {
        return;
    }
    // If there is no output at that index, the cable keeps the colour of the previous drag.
    if (CableOutput* colour = OutputAt(start->mColourOutput))
    {
        mCurrentCable->SetColour(colour->GetCableColour());
    }
    // A connection to an output that is not in the table hangs from the
    // input itself.
    juce::Component* anchor = start->mAnchor.IsOutput() ? OutputAt(start->mAnchor.mIndex) : nullptr;
    // Also taken when the drag is anchored at an input. The fixed end is then the jack under the
    // mouse.
    if (anchor == nullptr)
    {
        anchor = jack.IsInput() ? static_cast<juce::Component*>(mInputs[static_cast<size_t>(jack.mIndex)])
                                : static_cast<juce::Component*>(OutputAt(jack.mIndex));
    }
    const juce::Point<int> from = CentreOf(anchor);
    mCurrentCable->Reset(from.x, from.y, m.x, m.y);
    SetBorders(start->mTargetsAreInputs, true);
    mCurrentCable->GetStyle().RebuildPath(mCurrentCable->GetPoints());
    // Starting a drag can itself change a connection. That write goes to the parameter at once,
    // not when the button is released.
    if (start->mWrite)
    {
        WriteIndex(start->mWrite->mInput, start->mWrite->mIndex);
    }
    mCurrentCable->GetStyle().setVisible(true);
}

// Ends a drag, and also runs after a plain click. The write is made only if Drop accepts the pair
// of jacks; the borders and the spare cable are reset in either case.
void CableManager::onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& event)
{
    startTimer(kTimerMs);
    if (mDrag.IsDragging())
    {
        // Where the button was released, in the manager.
        const juce::Point<int> at = component != nullptr ? getLocalPoint(component, event.getPosition())
                                                         : event.getEventRelativeTo(this).getPosition();
        // getComponentAt looks for the deepest component under the point. If that is no jack, the
        // target is an empty SJack, and Drop decides what letting go there means.
        const SJack target = JackOf(getComponentAt(at));
        if (const std::optional<WidgetModels::SInputWrite> write = mDrag.Drop(JackOf(component), target))
        {
            WriteIndex(write->mInput, write->mIndex);
        }
    }
    SetBorders(true, false);
    SetBorders(false, false);
    mCurrentCable->GetStyle().setVisible(false);
}

// Opens the menu of the jack that was clicked with the right button. The table entries can be
// dereferenced because JackOf returns an index only for a slot that matched a real component.
void CableManager::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
    {
        return;
    }
    const SJack jack = JackOf(component);
    if (jack.IsOutput())
    {
        ShowOutputMenu(jack.mIndex, *mOutputs[static_cast<size_t>(jack.mIndex)]);
    }
    else if (jack.IsInput())
    {
        ShowInputMenu(jack.mIndex, *mInputs[static_cast<size_t>(jack.mIndex)]);
    }
}

void CableManager::ShowOutputMenu(int output, CableOutput& jack)
{
    std::vector<std::string> names;
    for (const uint32_t id : mParamIds)
    {
        names.push_back(GetParameterController(id).GetName());
    }
    // The same snapshot builds the menu and interprets the choice, so both agree on which inputs
    // were connected when the menu opened.
    const std::vector<int> indexes = InputIndexes();
    const juce::PopupMenu menu = ToPopupMenu(WidgetModels::OutputMenu(
        output, GetParameterController(mParamIds.front()).GetTextArray(), mInputSubMenus, names, indexes));
    // The editor may be closed while the menu runs.
    const juce::Component::SafePointer<juce::Component> alive(this);
    const int result = IMenuRunner::Get().Show(menu, &jack);
    // Show returns after the menu has closed, and the manager may have been deleted by then. No
    // member may be used before this test.
    if (alive == nullptr)
    {
        return;
    }
    // One choice can lead to several writes, each of them its own edit gesture.
    for (const WidgetModels::SInputWrite& write :
         WidgetModels::OutputMenuChoice(output, result, indexes, mNoneIndex))
    {
        WriteIndex(write.mInput, write.mIndex);
    }
}

// Offers the outputs for one input. The state is taken before the menu opens and is used again to
// read the result, and the value count comes from a local list, so both stay the same while the
// menu runs.
void CableManager::ShowInputMenu(int input, CableInput& jack)
{
    IParameterController& parameter = GetParameterController(mParamIds[static_cast<size_t>(input)]);
    const WidgetModels::SInputJackState state{parameter.GetItemIndex(), jack.GetNoneIndex(),
                                              jack.GetBypassIndex()};
    const std::vector<std::string> values = parameter.GetTextArray();
    const juce::PopupMenu menu =
        ToPopupMenu(WidgetModels::InputMenu(parameter.GetName(), values, mOutputSubMenus, state, mNoneIndex));
    const juce::Component::SafePointer<juce::Component> alive(this);
    const int result = IMenuRunner::Get().Show(menu, &jack);
    if (alive == nullptr)
    {
        return;
    }
    // An empty result leaves the parameter as it is.
    if (const std::optional<int> index =
            WidgetModels::InputMenuChoice(result, state, static_cast<int>(values.size())))
    {
        WriteIndex(input, *index);
    }
}

// Unplugs a jack that disappears while the manager stays on screen. When the manager itself is
// hidden, its jacks stop showing too, and without the visibility tests that would erase the stored
// connections.
void CableManager::onSmartComponentShowingChanged(SmartComponent* component, bool showing)
{
    if (showing || !isVisible() || !isShowing())
    {
        return;
    }
    const SJack jack = JackOf(component);
    if (jack.IsInput())
    {
        WriteIndex(jack.mIndex, mNoneIndex);
    }
    else if (jack.IsOutput())
    {
        const std::vector<std::string> values = GetParameterController(mParamIds.front()).GetTextArray();
        const auto* output = static_cast<CableOutput*>(component);
        const int target = static_cast<int>(std::find(values.begin(), values.end(), output->GetOutTarget()) -
                                            values.begin());
        // The list is complete before the first write, so clearing one input does not alter which
        // others are visited.
        for (const int k : WidgetModels::InputsConnectedTo(target, InputIndexes()))
        {
            WriteIndex(k, mNoneIndex);
        }
    }
}

// Null goes back to the default clock. The manager keeps just the pointer, so a given clock has to
// outlive it or be replaced first.
void CableManager::SetClock(const ISteadyClock* clock)
{
    mClock = clock != nullptr ? clock : &DefaultSteadyClock();
}

// Advances the simulation by one step. Nanoseconds are divided down to milliseconds, so 2500000000
// becomes 2500, and all cables in one call get the same time.
void CableManager::timerCallback()
{
    const int32_t now = static_cast<int32_t>(mClock->NowNanoseconds() / 1000000);
    const bool buttonDown = juce::Desktop::getInstance().getMainMouseSource().isDragging();
    if (WidgetModels::TracksFinger(buttonDown, mPhysics.mFingerActive, mDrag.IsDragging()))
    {
        const juce::Point<int> mouse = getMouseXYRelative();
        mPhysics.mFingerX = mouse.x;
        mPhysics.mFingerY = mouse.y;
    }
    mCurrentCable->SetDragged(buttonDown);
    mCurrentCable->Simulate(now);
    mCurrentCable->UpdatePath();
    // Cables that are not on screen are left out, which saves their simulation and path building.
    // The spare cable above is advanced even while hidden.
    for (const auto& cable : mCables)
    {
        if (cable != nullptr && cable->GetStyle().isShowing())
        {
            cable->Simulate(now);
            cable->UpdatePath();
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
