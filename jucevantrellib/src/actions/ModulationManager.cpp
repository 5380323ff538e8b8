/*
 * Links modulation sources and destinations to one block of amount parameters, and optional
 * activated and sidechain blocks, that hold a value per (source, destination) pair. XML children
 * are first turned into source, destination and misc records; the constructor then checks them
 * against the selection parameters, listens to their components and connects their value signals.
 * From there, selecting or hovering a source rebinds the destination components to that source's
 * pairs, and selecting or hovering a destination rebinds the source components to that
 * destination's pairs. mCurrentSrc, mCurrentDest and the two hovered indexes, zero-based with -1
 * for none, carry this state between parameter updates, mouse events and timers. Slots and signals
 * forwarded to groups are added last, because they pick their members from the finished records.
 */
#include "actions/ModulationManager.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"
#include "widgets/ButtonControlled.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/ModulationManager";
constexpr const char* kKeyword = "modulationmanager";
// Separate timer ids let a pending source hover and a pending destination hover run side by side
// without cancelling each other.
constexpr int kHoverSrcTimer = 0;
constexpr int kHoverDestTimer = 1;
// Milliseconds between the last enter or exit and the moment the view follows it; each new event
// restarts the delay.
constexpr int kHoverMs = 50;
// The components' signal that Connect wires to the three amount and sidechain slots; it carries a
// parameter id and a value, so one slot can serve many pairs.
constexpr const char* kValueSignal = "ParameterValueChangedWithParamId";

const std::vector<std::string>& RoleNames()
{
    // The list goes to the base class together with kNbRoles, so a new role needs both a name here
    // and a role constant. Create's minimum of two parameters refers to the first two names.
    static const std::vector<std::string> names{
        "first-amount",        "current-mod-src", "current-mod-dest",      "first-activated",
        "first-dest-assigned", "first-sidechain", "first-sidechain-amount"};
    return names;
}

// Every occurrence of a (repeatable) attribute, in document order.
std::vector<const XmlAttribute*> AllAttributes(const XmlNode* node, const char* name)
{
    std::vector<const XmlAttribute*> found;
    for (const XmlAttribute* a = node->first_attribute(name); a != nullptr; a = a->next_attribute(name))
    {
        found.push_back(a);
    }
    return found;
}

// Returns null for an unknown name instead of throwing, so that callers can build an error message
// naming the element that asked for it.
SmartComponent* FindComponent(SShared& shared, const std::string& componentName)
{
    const auto found = shared.mComponents.find(componentName);
    return found != shared.mComponents.end() ? found->second : nullptr;
}

juce::Colour ReadSourceColour(const char* attributeName, const XmlNode* node, const XmlNode* style,
                              SShared& shared)
{
    const XmlAttribute* attribute = GetAttribute(attributeName, node, style);
    if (attribute == nullptr)
    {
        // NoColour doubles as "attribute absent". This is why an attribute that resolves to that
        // same colour is refused below: Create could not tell it from a missing one.
        return NoColour();
    }
    const juce::Colour colour = GetColourFromAttribute(attribute, shared);
    if (colour == NoColour())
    {
        throw CException(std::string("Cannot use transparentwhite colour for attribute ") + attributeName +
                             " on component " + kKeyword + "as it is the default value",
                         "Create", __LINE__);
    }
    return colour;
}

// The group list of a forwarding child: pieces separated by ",", each an
// expression over the numeric constants, truncated.
std::vector<int> ReadGroupList(const std::string& text, SShared& shared)
{
    std::vector<std::string> pieces;
    SplitString(text, pieces, ",", true);
    std::vector<int> groups;
    for (const std::string& piece : pieces)
    {
        const double value = EvaluateExpression(piece, shared.mNumericConstants);
        // The bound is 2 to the power 31, which keeps the cast to int defined. "1,2.9" gives
        // groups 1 and 2, while a piece whose value is infinite, NaN or too large gives group 0.
        groups.push_back(std::isfinite(value) && std::fabs(value) < 2147483648.0 ? static_cast<int>(value)
                                                                                 : 0);
    }
    return groups;
}

// Reads leading decimal digits and ignores what follows: "12abc" gives 12 and "abc" gives 0.
// Unlike ReadGroupList it evaluates no expression; values beyond the int range are clamped to its
// ends.
int DecimalPrefix(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

std::string NameOfNode(const XmlNode* node)
{
    // The length is passed explicitly because rapidxml names are not necessarily zero-terminated.
    return std::string(node->name(), node->name_size());
}

bool InGroups(int group, const std::vector<int>& groups)
{
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Turns one src element into as many records as its most repeated attribute has occurrences,
// pairing the k-th title with the k-th amount, sc-amount and sidechain. Two titles and one amount
// give two records with the same index, the second without an amount. The records share the
// source's index, so code looking for a source must expect several hits or none.
void AddSrc(const XmlNode* element, ModulationManagerAttributes& attributes, const std::string& name,
            SShared& shared)
{
    // The count before this element is its zero-based index; the caller increments it once AddSrc
    // has returned.
    const size_t index = attributes.mNbSrcs;
    const int scIndex = GetBoundedAttribute<int>("sc-amount-param-index", element, nullptr, 0,
                                                 shared.mNumericConstants, 2147483647);
    const int group =
        GetBoundedAttribute<int>("group", element, nullptr, 0, shared.mNumericConstants, 2147483647);
    const std::vector<const XmlAttribute*> titles = AllAttributes(element, "title");
    const std::vector<const XmlAttribute*> amounts = AllAttributes(element, "amount");
    const std::vector<const XmlAttribute*> scAmounts = AllAttributes(element, "sc-amount");
    const std::vector<const XmlAttribute*> sidechains = AllAttributes(element, "sidechain");
    const size_t records = std::max({titles.size(), amounts.size(), scAmounts.size(), sidechains.size()});
    // Resolves the k-th occurrence to a component and hands back two views of it: the component
    // through the reference, for listening and connecting, and its IViewControlled side as the
    // result, for rebinding. Past the end of the list both stay unset, which later code reads as
    // "this record has no such control".
    auto bound = [&](const std::vector<const XmlAttribute*>& list, size_t k, const std::string& what,
                     SmartComponent*& component) -> IViewControlled*
    {
        if (k >= list.size())
        {
            return nullptr;
        }
        const std::string value = ReplaceAliases(AttributeText(list[k]), shared.mStringConstants);
        component = FindComponent(shared, value);
        if (component == nullptr)
        {
            throw CException(name + ": " + what + " Component " + value + " not found.", kUnit, __LINE__);
        }
        auto* controlled = dynamic_cast<IViewControlled*>(component);
        if (controlled == nullptr)
        {
            throw CException(name + ": " + what + " Component " + value + " doesn't control a parameter.",
                             kUnit, __LINE__);
        }
        return controlled;
    };
    for (size_t k = 0; k < records; ++k)
    {
        SModulationSrc record;
        record.mIndex = index;
        record.mGroup = group;
        record.mScAmountParamIndex = scIndex;
        if (k < titles.size())
        {
            const std::string value = ReplaceAliases(AttributeText(titles[k]), shared.mStringConstants);
            SmartComponent* component = FindComponent(shared, value);
            if (component == nullptr)
            {
                throw CException(name + ": src: Component " + value + " not found.", kUnit, __LINE__);
            }
            // A title has to be a ButtonControlled because the constructor sets the discrete value
            // it stands for and ColourTitle changes its off colour.
            record.mTitle = dynamic_cast<ButtonControlled*>(component);
            if (record.mTitle == nullptr)
            {
                throw CException(name + ": src: Component " + value + " not a buttoncontrolled.", kUnit,
                                 __LINE__);
            }
        }
        record.mAmount = bound(amounts, k, "Amount", record.mAmountComponent);
        record.mScAmount = bound(scAmounts, k, "sc-amount", record.mScAmountComponent);
        record.mSidechain = bound(sidechains, k, "sidechain", record.mSidechainComponent);
        attributes.mSrcs.push_back(record);
    }
}

// Turns one dest element into records sharing one index. A title attribute may hold several names
// separated by ";", and each name gets a record; select components are handed out to these records
// in order. With the title "a;b" and three selects, the result is (a, first), (b, second) and a
// third record holding just the last select.
void AddDest(const XmlNode* element, ModulationManagerAttributes& attributes, const std::string& name,
             SShared& shared)
{
    const size_t index = attributes.mNbDests;
    const std::vector<const XmlAttribute*> selects = AllAttributes(element, "select");
    // Counts across the title attributes as well as the names inside them, so a select is used by
    // one record at most.
    size_t nextSelect = 0;
    const XmlAttribute* onlyOne = element->first_attribute("only-one-src");
    const bool onlyOneSrc = onlyOne != nullptr &&
                            GetAttributeBoolValueResolved(onlyOne, NameOfNode(element),
                                                          shared.mNumericConstants, shared.mStringConstants);
    auto lookUp = [&](const std::string& componentName) -> SmartComponent*
    {
        SmartComponent* component = FindComponent(shared, componentName);
        if (component == nullptr)
        {
            throw CException(name + ": Component " + componentName + " not found.", kUnit, __LINE__);
        }
        return component;
    };
    for (const XmlAttribute* title : AllAttributes(element, "title"))
    {
        std::vector<std::string> names;
        SplitString(ReplaceAliases(AttributeText(title), shared.mStringConstants), names, ";", true);
        for (const std::string& componentName : names)
        {
            SModulationDest record;
            record.mIndex = index;
            record.mOnlyOneSrc = onlyOneSrc;
            record.mComponent = lookUp(componentName);
            record.mControlled = dynamic_cast<IViewControlled*>(record.mComponent);
            if (record.mControlled == nullptr)
            {
                throw CException(name + ": Component " + componentName + " doesn't control a parameter.",
                                 kUnit, __LINE__);
            }
            // Besides controlling a parameter, a destination must implement ModulationManagerDest,
            // which supplies its neutral amount and the positions of its amount, activated and
            // assigned parameters.
            record.mDest = dynamic_cast<ModulationManagerDest*>(record.mComponent);
            if (record.mDest == nullptr)
            {
                throw CException(name + ": Component " + componentName +
                                     " doesn't have a parameter for modulation amount.",
                                 kUnit, __LINE__);
            }
            // Tells the component its zero-based destination index, the same number that
            // GetPairParamId multiplies by the source count.
            record.mDest->SetDestIndex(static_cast<int>(index));
            if (const XmlAttribute* groupAttribute = element->first_attribute("group"))
            {
                std::vector<std::string> pieces;
                SplitString(ReplaceAliases(AttributeText(groupAttribute), shared.mStringConstants), pieces,
                            ",", true);
                // Checked before the loop below, which writes mGroups by position and so must stay
                // within positions 0 to 2.
                if (pieces.size() > 3)
                {
                    throw CException(name + ": dests are currently limited to " + "3" + " groups maximum.",
                                     kUnit, __LINE__);
                }
                for (size_t g = 0; g < pieces.size(); ++g)
                {
                    record.mGroups[g] = DecimalPrefix(pieces[g]);
                }
            }
            if (nextSelect < selects.size())
            {
                record.mSelect =
                    lookUp(ReplaceAliases(AttributeText(selects[nextSelect]), shared.mStringConstants));
                ++nextSelect;
            }
            attributes.mDests.push_back(record);
        }
    }
    // Selects left over after the titles still need a record, so that clicks and hovers on them
    // find the destination. Such a record has no mComponent, mControlled or mDest, which is why
    // the loops over mDests test these for null.
    for (; nextSelect < selects.size(); ++nextSelect)
    {
        SModulationDest record;
        record.mIndex = index;
        record.mSelect = lookUp(ReplaceAliases(AttributeText(selects[nextSelect]), shared.mStringConstants));
        attributes.mDests.push_back(record);
    }
}

} // namespace

// Reads the dest, src and misc children of one node and appends to what attributes already holds.
// Create calls it for the element and again for its predefined style, so the counters carry on
// from the first call. Children of other kinds, such as slot and signal, are passed over here.
void ModulationManager::AddAllSrcAndDst(const XmlNode* node, ModulationManagerAttributes& attributes,
                                        const std::string& name, SShared& shared)
{
    ForEachChildNode(
        node, shared,
        [&](const XmlNode* child)
        {
            const std::string kind = NameOfNode(child);
            if (kind == "dest")
            {
                AddDest(child, attributes, name, shared);
                // Counted per element, not per record: a dest with several titles takes one index,
                // and one with no title or select still takes its place in the parameter block.
                ++attributes.mNbDests;
            }
            else if (kind == "src")
            {
                AddSrc(child, attributes, name, shared);
                ++attributes.mNbSrcs;
            }
            else if (kind == "misc")
            {
                const std::string title =
                    ReplaceAliases(AttributeText(RequiredOwnAttribute(child, "title", kUnit, __LINE__)),
                                   shared.mStringConstants);
                // Called for its check alone; the returned attribute is dropped and the value is
                // read by the next call.
                RequiredOwnAttribute(child, "group", kUnit, __LINE__);
                const int group = GetBoundedAttribute<int>("group", child, nullptr, 0,
                                                           shared.mNumericConstants, 2147483647);
                SmartComponent* component = FindComponent(shared, title);
                if (component == nullptr)
                {
                    throw CException(name + ": src: Component " + title + " not found.", kUnit, __LINE__);
                }
                attributes.mMisc.push_back({group, component});
            }
        },
        0);
}

// Builds the attributes, then the manager, then its group forwarding. The children are read before
// construction because the constructor compares mNbSrcs and mNbDests with the selection
// parameters. The caller receives a raw pointer and with it the ownership.
ModulationManager* ModulationManager::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    ModulationManagerAttributes attributes;
    attributes.mSrcColorAssigned = ReadSourceColour("src-color-assigned", node, style, shared);
    attributes.mSrcColorDefault = ReadSourceColour("src-color-default", node, style, shared);
    // One of the two colours is enough to turn title colouring on; the other then stays NoColour
    // and is passed to the title as it is.
    attributes.mUseSrcColors =
        attributes.mSrcColorAssigned != NoColour() || attributes.mSrcColorDefault != NoColour();
    if (parameters.mParamIds.size() < 2)
    {
        throw CException(
            name + ": ModulationManager requires at least 2 parameters: first mod amount and current "
                   "mod src",
            kUnit, __LINE__);
    }
    attributes.mHoverOnSrc = GetBoolAttribute("hover-on-src", node, style, false, shared.mNumericConstants);
    attributes.mSignalAssignedToDst =
        GetBoolAttribute("signal-assigned-to-dst", node, style, false, shared.mNumericConstants);
    attributes.mAllowRmPopup =
        GetBoolAttribute("allow-rm-popup", node, style, false, shared.mNumericConstants);
    AddAllSrcAndDst(node, attributes, name, shared);
    if (style != nullptr)
    {
        // Counts from the element itself, kept to detect mixing. Destinations may come from the
        // element or from the style but not from both, as an index depends on the reading order;
        // the same goes for sources. An element with two dests and a style with srcs alone is
        // accepted.
        const uint64_t dests = attributes.mNbDests;
        const uint64_t srcs = attributes.mNbSrcs;
        AddAllSrcAndDst(style, attributes, name, shared);
        if (dests != 0 && attributes.mNbDests != dests)
        {
            throw CException(name +
                                 ": can't have dest nodes in the predefined-style if there are dests in the "
                                 "modulationmanager node. (the order would be ambiguous)",
                             kUnit, __LINE__);
        }
        if (srcs != 0 && attributes.mNbSrcs != srcs)
        {
            throw CException(name + ": can't have src nodes in the predefined-style if there are srcs in the "
                                    "modulationmanager node. (the order would be ambiguous)",
                             kUnit, __LINE__);
        }
    }
    // Held until it returns, so a failure below unregisters what was registered.
    auto manager =
        std::make_unique<ModulationManager>(name, shared.mParameterControllerGenerator, parameters.mParamIds,
                                            parameters.mParamTitles, attributes);
    // Slots, like the signals further down, are read from the element itself and not from the
    // predefined style.
    for (const XmlNode* child = node->first_node("slot"); child != nullptr;
         child = child->next_sibling("slot"))
    {
        const std::string title =
            GetRequiredStringAttribute("title", child, nullptr, shared.mStringConstants, name);
        const std::vector<int> groups = ReadGroupList(
            GetRequiredStringAttribute("transfer-to-group", child, nullptr, shared.mStringConstants, title),
            shared);
        const std::string slot =
            GetRequiredStringAttribute("slot", child, nullptr, shared.mStringConstants, name);
        const std::string type =
            GetRequiredStringAttribute("type", child, nullptr, shared.mStringConstants, name);
        // The default already covers "void", so the last branch merely has to reject unknown
        // words.
        SlotType slotType = kVoid;
        if (type == "string")
        {
            slotType = kString;
        }
        else if (type == "int")
        {
            slotType = kInt;
        }
        else if (type != "void")
        {
            throw CException(name + ": slot \"type\" must be \"string\", \"int\" or \"void\".", kUnit,
                             __LINE__);
        }
        manager->AddSlotToTransfer(title, groups, slot, slotType);
    }
    for (const XmlNode* child = node->first_node("signal"); child != nullptr;
         child = child->next_sibling("signal"))
    {
        const std::string title =
            GetRequiredStringAttribute("title", child, nullptr, shared.mStringConstants, name);
        const std::vector<int> groups = ReadGroupList(
            GetRequiredStringAttribute("from-group", child, nullptr, shared.mStringConstants, title), shared);
        const std::string signal =
            GetRequiredStringAttribute("signal", child, nullptr, shared.mStringConstants, name);
        const std::string type =
            GetRequiredStringAttribute("type", child, nullptr, shared.mStringConstants, name);
        const std::string combine =
            GetRequiredStringAttribute("combine", child, nullptr, shared.mStringConstants, name);
        if (type != "int")
        {
            throw CException(name + ": signal \"type\" only supports \"int\".", kUnit, __LINE__);
        }
        if (combine != "Or" && combine != "And")
        {
            throw CException(name + ": signal \"combine\" method must be \"Or\" or \"And\".", kUnit,
                             __LINE__);
        }
        manager->AddSignalToTransfer(title, groups, signal, 0, combine);
    }
    // Gives up the unique_ptr only after the last step that can throw.
    return manager.release();
}

// Takes the records by copy, then registers slots and signals, validates the parameters, wires the
// components and finally applies the current selection. The slots must be registered before the
// loop over mSrcs, since Connect looks them up by name on this object.
ModulationManager::ModulationManager(const std::string& name, IParameterControllerGenerator* generator,
                                     const std::vector<uint32_t>& paramIds,
                                     const std::vector<std::string>& paramTitles,
                                     const ModulationManagerAttributes& attributes)
    : ModulationManagerAttributes(attributes), ISmartComponentListener(name),
      IViewControlledWithParamList(generator, nullptr, kNbRoles, RoleNames(), paramIds, paramTitles)
{
    CheckRequiredParams(name, kCurrentModSrc, kFirstAmount);
    // The first id of each block is kept, because the role entries themselves are pointed at other
    // pairs later by PairController and WritePair. A block that was not supplied stays kInvalidId
    // and switches its feature off.
    mFirstAmountId = GetRoleParamId(kFirstAmount);
    mFirstActivatedId = GetRoleParamId(kFirstActivated);
    mFirstSidechainId = GetRoleParamId(kFirstSidechain);
    mFirstSidechainAmountId = GetRoleParamId(kFirstSidechainAmount);

    RegisterSignal("FocusedSrc", e_void_int, &mFocusedSrc);
    // Emits the focused source again on request, for example for a receiver that was connected
    // late. A hovered source takes precedence over the selected one, and adding 1 makes 0 mean no
    // source: index 2 is sent as 3.
    RegisterSlot(
        "NotifyFocusedSrc", e_void_void,
        std::function<void()>(
            [this] { mFocusedSrc(static_cast<int>((mHoveredSrc != -1 ? mHoveredSrc : mCurrentSrc) + 1)); }));
    RegisterSlot("UnselectModSrc", e_void_void,
                 std::function<void()>(
                     [this]
                     {
                         const uint32_t id = GetRoleParamId(kCurrentModSrc);
                         if (id != kInvalidId)
                         {
                             // Normalised 0 is the first discrete value, which stands for "no
                             // source".
                             SetValueOf(id, true, 0.0f);
                         }
                     }));
    RegisterSlot(
        "SrcAmountChanged", e_void_int_float,
        std::function<void(int, float)>([this](int id, float value) { OnSrcAmountChanged(id, value); }));
    // Both sidechain slots share one handler and differ in the first id they pass, which tells it
    // the block the parameter id belongs to. The value is ignored because the handler reads the
    // parameters again.
    RegisterSlot("SrcSCAmountChanged", e_void_int_float,
                 std::function<void(int, float)>([this](int id, float)
                                                 { OnSidechainChanged(mFirstSidechainAmountId, id); }));
    RegisterSlot("SrcSCChanged", e_void_int_float,
                 std::function<void(int, float)>([this](int id, float)
                                                 { OnSidechainChanged(mFirstSidechainId, id); }));
    if (mSignalAssignedToDst)
    {
        RegisterSignal("SrcAssignedToCurrentDst", e_void_int_int, &mSrcAssignedToCurrentDst);
    }

    const uint32_t srcParam = GetRoleParamId(kCurrentModSrc);
    const int srcItems = GetParameterController(srcParam).GetNbItems();
    // The parameter needs one value more than there are sources, as value 0 means none: four
    // sources require five values. SelectedIndex and the titles' discrete indexes depend on this
    // match.
    if (static_cast<uint64_t>(srcItems) != mNbSrcs + 1 || srcItems < 0)
    {
        throw CException(name + ": modulationmanager has " + std::to_string(mNbSrcs) +
                             " sources, but the param for current mod source has " +
                             std::to_string(srcItems) + " discrete values. It should have " +
                             std::to_string(mNbSrcs + 1) + " values. (counting the value 0 for no src)",
                         kUnit, __LINE__);
    }
    const uint32_t destParam = GetRoleParamId(kCurrentModDest);
    // The destination parameter is optional, so its count is checked only when it was supplied.
    if (destParam != kInvalidId)
    {
        const int destItems = GetParameterController(destParam).GetNbItems();
        if (static_cast<uint64_t>(destItems) != mNbDests + 1 || destItems < 0)
        {
            throw CException(name + ": modulationmanager has " + std::to_string(mNbDests) +
                                 " destinations, but the param for current mod dest has " +
                                 std::to_string(destItems) + " discrete values. It should have " +
                                 std::to_string(mNbDests + 1) + " values. (counting the value 0 for no dest)",
                             kUnit, __LINE__);
        }
    }

    for (SModulationSrc& src : mSrcs)
    {
        if (src.mTitle != nullptr)
        {
            // A title selects its source by writing the current source parameter, so one bound to
            // another parameter would not change the selection; it is refused here.
            if (src.mTitle->GetParamIdFromIdx(size_t{0}) != srcParam)
            {
                throw CException(name + ": src " + std::to_string(src.mIndex) + ": component " +
                                     src.mTitle->getName().toStdString() + " should be a buttoncontrolled" +
                                     " connected to the current-mod-src param.",
                                 kUnit, __LINE__);
            }
            // Source index plus 1, as discrete value 0 is "no source": the title of source 0
            // stands for value 1.
            src.mTitle->SetStateOnDiscreteIndex(static_cast<int>(src.mIndex + 1));
            // Titles deliver mouse events only when hovering is enabled; otherwise they are
            // listened to for their deletion.
            Listen(src.mTitle, mHoverOnSrc);
        }
        if (src.mAmountComponent != nullptr)
        {
            Connect(src.mAmountComponent, "SrcAmountChanged",
                    "ModulationManager: Src Amount component should have a signal "
                    "ParameterValueChangedWithParamId",
                    __LINE__);
        }
        // Connected only if the block exists, since without its first id the slot could not work
        // out a pair and would return at once.
        if (mFirstSidechainAmountId != kInvalidId && src.mScAmountComponent != nullptr)
        {
            Connect(src.mScAmountComponent, "SrcSCAmountChanged",
                    "ModulationManager: Src SC Amount component should have a signal "
                    "ParameterValueChangedWithParamId",
                    __LINE__);
        }
        if (mFirstSidechainId != kInvalidId && src.mSidechainComponent != nullptr)
        {
            Connect(src.mSidechainComponent, "SrcSCChanged",
                    "ModulationManager: Src Amount component should have a signal "
                    "ParameterValueChangedWithParamId",
                    __LINE__);
        }
        // Heard for their deletion only.
        Listen(src.mAmountComponent, false);
        Listen(src.mScAmountComponent, false);
        Listen(src.mSidechainComponent, false);
    }

    const uint32_t assignedFirst = GetRoleParamId(kFirstDestAssigned);
    for (SModulationDest& dest : mDests)
    {
        // Events are needed from a destination for hover previews or for the only-one-src click;
        // without either, it is heard just for its deletion.
        Listen(dest.mComponent, dest.mComponent != nullptr && (mHoverOnSrc || dest.mOnlyOneSrc));
        if (destParam != kInvalidId && dest.mSelect != nullptr)
        {
            if (auto* button = dynamic_cast<ButtonControlled*>(dest.mSelect))
            {
                if (button->GetParamIdFromIdx(size_t{0}) != destParam)
                {
                    throw CException(name + ": dest " + std::to_string(dest.mIndex) +
                                         ": 'select' component " + button->getName().toStdString() +
                                         " should be a buttoncontrolled" +
                                         " connected to the current-mod-dest param.",
                                     kUnit, __LINE__);
                }
                button->SetStateOnDiscreteIndex(static_cast<int>(dest.mIndex + 1));
            }
            // Select components deliver events whatever hover-on-src says, because the remove menu
            // opens from a click on them.
            Listen(dest.mSelect, true);
        }
        else
        {
            Listen(dest.mSelect, false);
        }
        // The assigned block holds one parameter per destination, not per pair, so the destination
        // index alone is the offset: with first id 200, destination 3 gets 203. It does not depend
        // on the selected source, so binding it once is enough. A negative position means the
        // component has no such parameter.
        if (assignedFirst != kInvalidId && dest.mControlled != nullptr && dest.mDest != nullptr)
        {
            const int position = dest.mDest->GetAssignedParamIndex();
            if (position >= 0)
            {
                dest.mControlled->SetParamIdForIndex(static_cast<size_t>(position),
                                                     assignedFirst + static_cast<uint32_t>(dest.mIndex));
            }
        }
    }
    for (const SModulationMisc& misc : mMisc)
    {
        Listen(misc.mComponent, false);
    }

    // Brings the view in line with the stored selection. It comes last because it rebinds the
    // components and emits signals that the code above has just set up.
    UpdateViewFromModel(srcParam);
    if (destParam != kInvalidId)
    {
        UpdateViewFromModel(destParam);
    }
}

// Stops the timers and detaches from the surviving components, so that none keeps a pointer to
// this object. The internal dispatchers are members and so still exist while this body runs, which
// lets the connections into them be undone here.
ModulationManager::~ModulationManager()
{
    stopTimer(kHoverSrcTimer);
    stopTimer(kHoverDestTimer);
    // Only the living: a deleted component was taken out of both lists.
    for (const SConnection& connection : mConnections)
    {
        if (connection.mComponent != nullptr)
        {
            SignalConnector(connection.mComponent, connection.mSlots)
                .Disconnect(connection.mSignal, connection.mSlot);
        }
    }
    for (SmartComponent* component : mListened)
    {
        component->RemoveListener(this);
    }
}

// Registers once per component even when several records share it, as the set insertion reports
// whether it is new. Asking for events is one-way: a later call with forEvents false does not take
// the component out of mEventSources, so the order of calls does not matter.
void ModulationManager::Listen(SmartComponent* component, bool forEvents)
{
    if (component == nullptr)
    {
        return;
    }
    if (mListened.insert(component).second)
    {
        component->AddListener(this);
    }
    if (forEvents)
    {
        mEventSources.insert(component);
    }
}

// Connects the component's value signal to one of this object's slots, and records the connection
// so the destructor can undo it. Failure throws with the caller's message and line.
void ModulationManager::Connect(SmartComponent* component, const std::string& slot, const char* error,
                                int line)
{
    if (!SignalConnector(component, this).Connect(kValueSignal, slot))
    {
        throw CException(error, kUnit, line);
    }
    mConnections.push_back({component, kValueSignal, this, slot});
}

// ---- pairs ----

uint32_t ModulationManager::GetPairParamId(uint32_t first, int64_t src, int64_t dest) const
{
    if (first == kInvalidId)
    {
        return kInvalidId;
    }
    if (src < 0 || static_cast<uint64_t>(src) >= mNbSrcs)
    {
        UILog("param", 4, "ModulationManager: out of range src index.");
        return kInvalidId;
    }
    if (dest < 0 || static_cast<uint64_t>(dest) >= mNbDests)
    {
        UILog("param", 4, "ModulationManager: out of range dest index.");
        return kInvalidId;
    }
    return static_cast<uint32_t>(first + static_cast<uint64_t>(src) + mNbSrcs * static_cast<uint64_t>(dest));
}

// Inverse of GetPairParamId: with first 100 and four sources, id 114 has offset 14, giving source
// 14 % 4 = 2 and destination 14 / 4 = 3. Ids outside the block give (-1, -1). Testing id < first
// before subtracting keeps the unsigned difference from wrapping round.
std::pair<int64_t, int64_t> ModulationManager::GetSrcDestFromParamId(uint32_t first, uint32_t id) const
{
    if (first == kInvalidId || id < first || mNbSrcs == 0 || id - first >= mNbSrcs * mNbDests)
    {
        return {-1, -1};
    }
    const uint64_t offset = id - first;
    return {static_cast<int64_t>(offset % mNbSrcs), static_cast<int64_t>(offset / mNbSrcs)};
}

// Points the role's single list entry at the wanted pair, then returns that parameter's
// controller. Use the result before asking for another pair of the same role, because that call
// moves the entry on. The id must be valid; callers test for kInvalidId first.
IParameterController& ModulationManager::PairController(size_t role, uint32_t id)
{
    SetParamIdForIndex(GetRoleEntryIndex(role), id);
    return GetParameterController(id);
}

void ModulationManager::WritePair(size_t role, uint32_t id, bool notify, float value)
{
    // Accepts kInvalidId and does nothing, so callers can pass the result of GetPairParamId
    // straight in.
    if (id == kInvalidId)
    {
        return;
    }
    SetParamIdForIndex(GetRoleEntryIndex(role), id);
    SetValueOf(id, notify, value);
}

// Converts the normalised value to a discrete index by scaling with the item count. With five
// items, 0.5 gives 2.5 and so 2; 1.0 gives 5, which the final min brings back to the last index,
// 4. A NaN or infinite product gives 0, and the clamp keeps the cast in range.
int64_t ModulationManager::SelectedIndex(uint32_t paramId)
{
    IParameterController& controller = GetParameterController(paramId);
    const int items = controller.GetNbItems();
    if (items < 1)
    {
        return 0;
    }
    const double scaled = static_cast<double>(controller.GetValue()) * items;
    const int64_t index = std::isfinite(scaled) ? static_cast<int64_t>(std::clamp(scaled, 0.0, 1.0e9)) : 0;
    return std::min<int64_t>(items - 1, index);
}

// The amount that counts as "no modulation" belongs to the destination component, so the first
// live record of that destination decides. A destination with just select components, or whose
// components were deleted, falls back to 0.5.
float ModulationManager::Neutral(size_t dest) const
{
    for (const SModulationDest& record : mDests)
    {
        if (record.mIndex == dest && record.mDest != nullptr)
        {
            return record.mDest->GetNeutralAmount();
        }
    }
    return 0.5f;
}

// ---- selection ----

void ModulationManager::UpdateViewFromModel(uint32_t paramId)
{
    const uint32_t srcParam = GetRoleParamId(kCurrentModSrc);
    const uint32_t destParam = GetRoleParamId(kCurrentModDest);
    if (paramId == srcParam)
    {
        // Value 0 means none, so subtracting 1 gives a zero-based source index, or -1.
        mCurrentSrc = SelectedIndex(paramId) - 1;
        ApplyFocusedSrc(mCurrentSrc);
        if (mCurrentSrc != -1 && mCurrentDest != -1 && destParam != kInvalidId)
        {
            SetValueOf(destParam, true, 0.0f);
        }
        mFocusedSrc(static_cast<int>(mCurrentSrc + 1));
        return;
    }
    if (GetNbParams() >= 3 && destParam != kInvalidId && paramId == destParam)
    {
        mCurrentDest = SelectedIndex(paramId) - 1;
        ApplyCurrentDest(mCurrentDest);
        if (mCurrentDest != -1)
        {
            // A real selection overrides a hover preview: a pending destination timer would
            // otherwise fire later for a hover that no longer matters.
            mHoveredDest = -1;
            stopTimer(kHoverDestTimer);
            if (mCurrentSrc != -1)
            {
                SetValueOf(srcParam, true, 0.0f);
            }
        }
    }
}

// Points the destination components at the pairs of one source, so that they show and edit its
// amounts. For -1 it just removes the focus; the components stay bound to the last source's
// parameters.
void ModulationManager::ApplyFocusedSrc(int64_t src)
{
    if (src == -1)
    {
        for (const SModulationDest& dest : mDests)
        {
            if (dest.mDest != nullptr)
            {
                dest.mDest->SetSourceFocused(false);
            }
        }
        return;
    }
    for (size_t i = 0; i < mDests.size(); ++i)
    {
        // Copied: a rebinding may reach code that deletes a component.
        const SModulationDest dest = mDests[i];
        if (dest.mComponent == nullptr || dest.mControlled == nullptr || dest.mDest == nullptr)
        {
            continue;
        }
        const uint32_t amount = GetPairParamId(mFirstAmountId, src, static_cast<int64_t>(dest.mIndex));
        const int amountPosition = dest.mDest->GetAmountParamIndex();
        if (amount != kInvalidId && amountPosition >= 0)
        {
            dest.mControlled->SetParamIdForIndex(static_cast<size_t>(amountPosition), amount);
        }
        // The activated block is optional, and so is a component's position for it; both have to
        // exist before it is rebound.
        if (mFirstActivatedId != kInvalidId)
        {
            const int activatedPosition = dest.mDest->GetActivatedParamIndex();
            const uint32_t activated =
                GetPairParamId(mFirstActivatedId, src, static_cast<int64_t>(dest.mIndex));
            if (activatedPosition >= 0 && activated != kInvalidId)
            {
                dest.mControlled->SetParamIdForIndex(static_cast<size_t>(activatedPosition), activated);
            }
        }
        // Set after the rebinding, so a component that reacts to the focus already has the new
        // source's parameters.
        dest.mDest->SetSourceFocused(true);
    }
}

void ModulationManager::ColourTitle(ButtonControlled* title, bool assigned)
{
    if (title != nullptr)
    {
        // Changes the colour of the off state alone. The title may be null, either because the
        // record has none or because it was deleted.
        title->SetBgColourOff(assigned ? mSrcColorAssigned : mSrcColorDefault);
    }
}

// Mirror of ApplyFocusedSrc: shows one destination across the sources by colouring titles and
// rebinding the amount, sidechain amount and sidechain controls to its pairs. For -1 it resets the
// colours and sends flag 0 for each source, leaving the controls bound as they were.
void ModulationManager::ApplyCurrentDest(int64_t dest)
{
    if (dest == -1)
    {
        if (mUseSrcColors)
        {
            for (const SModulationSrc& src : mSrcs)
            {
                ColourTitle(src.mTitle, false);
            }
        }
        if (mSignalAssignedToDst)
        {
            for (uint64_t s = 0; s < mNbSrcs; ++s)
            {
                mSrcAssignedToCurrentDst(0, static_cast<int>(s));
            }
        }
        return;
    }
    // A destination that has no record leaves the view untouched, as there is no component it
    // could belong to.
    const bool known = std::any_of(mDests.begin(), mDests.end(),
                                   [dest](const SModulationDest& record)
                                   { return static_cast<int64_t>(record.mIndex) == dest; });
    if (!known)
    {
        return;
    }
    const float neutral = Neutral(static_cast<size_t>(dest));
    const uint32_t scFirst = GetRoleParamId(kFirstSidechainAmount);
    for (size_t i = 0; i < mSrcs.size(); ++i)
    {
        // Copied because the rebinding calls below may reach code that deletes a component and
        // clears fields of the stored record. The vector keeps its size in that case, so the index
        // loop stays valid.
        const SModulationSrc src = mSrcs[i];
        const auto s = static_cast<int64_t>(src.mIndex);
        const uint32_t amount = GetPairParamId(mFirstAmountId, s, dest);
        if (amount == kInvalidId)
        {
            continue;
        }
        const float value = PairController(kFirstAmount, amount).GetValue();
        if (mUseSrcColors)
        {
            // The comparison is exact: the smallest deviation from the neutral amount counts as
            // assigned.
            ColourTitle(src.mTitle, value != neutral);
        }
        if (src.mAmount != nullptr)
        {
            src.mAmount->SetParamIdForIndex(size_t{0}, amount);
        }
        const uint32_t scAmount = GetPairParamId(scFirst, s, dest);
        if (src.mScAmount != nullptr && scAmount != kInvalidId && src.mScAmountParamIndex >= 0)
        {
            src.mScAmount->SetParamIdForIndex(static_cast<size_t>(src.mScAmountParamIndex), scAmount);
        }
        const uint32_t sidechain = GetPairParamId(mFirstSidechainId, s, dest);
        if (src.mSidechain != nullptr && sidechain != kInvalidId)
        {
            src.mSidechain->SetParamIdForIndex(size_t{0}, sidechain);
        }
    }
    if (mSignalAssignedToDst)
    {
        SignalSrcsAssignedToDest(dest, neutral);
    }
}

// Works out for each source whether it affects the destination, directly or as a sidechain, then
// emits the flags. A source counts when its own amount is not neutral, or when another pair of
// this destination names it as sidechain with a non-zero sidechain amount.
void ModulationManager::SignalSrcsAssignedToDest(int64_t dest, float neutral)
{
    const bool sidechainMode = mFirstSidechainId != kInvalidId && mFirstSidechainAmountId != kInvalidId;
    std::vector<int> flags(static_cast<size_t>(mNbSrcs), 0);
    for (uint64_t s = 0; s < mNbSrcs; ++s)
    {
        const auto src = static_cast<int64_t>(s);
        const uint32_t amount = GetPairParamId(mFirstAmountId, src, dest);
        if (amount != kInvalidId && !(PairController(kFirstAmount, amount).GetValue() == neutral))
        {
            flags[s] = 1;
        }
        if (!sidechainMode)
        {
            continue;
        }
        const uint32_t sidechain = GetPairParamId(mFirstSidechainId, src, dest);
        const uint32_t scAmount = GetPairParamId(mFirstSidechainAmountId, src, dest);
        if (sidechain == kInvalidId || scAmount == kInvalidId)
        {
            continue;
        }
        // The sidechain parameter's value is a source number counted from 1, with 0 for none. If
        // source 0 has value 3 here and its sidechain amount is not zero, flags[2] is set, even
        // when source 2's own amount is neutral.
        const int k = PairController(kFirstSidechain, sidechain).GetItemIndex();
        // An index beyond the sources names none.
        if (k <= 0 || static_cast<uint64_t>(k) > mNbSrcs)
        {
            continue;
        }
        IParameterController& scController = PairController(kFirstSidechainAmount, scAmount);
        // Tested on the mapped value because normalised 0 need not mean zero: with a linear
        // mapping from -1 to 1, zero lies at normalised 0.5.
        if (scController.GetMapping().NormalisedToValue(scController.GetValue()) != 0.0)
        {
            flags[static_cast<size_t>(k - 1)] = 1;
        }
    }
    // Emitted in a second pass because a later source can still flag an earlier one through its
    // sidechain, and receivers should get a single final flag per source.
    for (uint64_t s = 0; s < mNbSrcs; ++s)
    {
        mSrcAssignedToCurrentDst(flags[s], static_cast<int>(s));
    }
}

// ---- slots ----

void ModulationManager::OnSrcAmountChanged(int paramId, float value)
{
    if (mFirstAmountId == kInvalidId || paramId < 0 || static_cast<uint32_t>(paramId) < mFirstAmountId ||
        static_cast<uint64_t>(static_cast<uint32_t>(paramId) - mFirstAmountId) >= mNbSrcs * mNbDests)
    {
        return;
    }
    const auto [src, dest] = GetSrcDestFromParamId(mFirstAmountId, static_cast<uint32_t>(paramId));
    const float neutral = Neutral(static_cast<size_t>(dest));
    if (mUseSrcColors)
    {
        for (const SModulationSrc& record : mSrcs)
        {
            if (static_cast<int64_t>(record.mIndex) == src)
            {
                ColourTitle(record.mTitle, value != neutral);
            }
        }
    }
    if (mSignalAssignedToDst && dest == mCurrentDest)
    {
        // With sidechains in use, one amount does not settle the flag: a source whose amount
        // returns to neutral may still be another's sidechain. The whole destination is therefore
        // evaluated again; without sidechains the single flag is enough.
        if (mFirstSidechainId != kInvalidId && mFirstSidechainAmountId != kInvalidId)
        {
            SignalSrcsAssignedToDest(dest, neutral);
        }
        else
        {
            mSrcAssignedToCurrentDst(value != neutral ? 1 : 0, static_cast<int>(src));
        }
    }
}

void ModulationManager::OnSidechainChanged(uint32_t first, int paramId)
{
    // The test for zero sources also protects the division below.
    if (first == kInvalidId || paramId < 0 || static_cast<uint32_t>(paramId) < first || mNbSrcs == 0 ||
        static_cast<uint64_t>(static_cast<uint32_t>(paramId) - first) >= mNbSrcs * mNbDests)
    {
        return;
    }
    // The destination is enough here: a changed sidechain can alter the flag of a source other
    // than the one owning the parameter, so the flags are worked out again for the whole
    // destination.
    const auto dest = static_cast<int64_t>((static_cast<uint32_t>(paramId) - first) / mNbSrcs);
    if (mSignalAssignedToDst && dest == mCurrentDest)
    {
        SignalSrcsAssignedToDest(dest, Neutral(static_cast<size_t>(dest)));
    }
}

// ---- mouse ----

void ModulationManager::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr || !HearsEventsOf(component))
    {
        return;
    }
    for (const SModulationSrc& src : mSrcs)
    {
        if (src.mTitle != nullptr && src.mTitle == component)
        {
            mHoveredSrc = static_cast<int64_t>(src.mIndex);
            startTimer(kHoverSrcTimer, kHoverMs);
            return;
        }
    }
    // A selected destination holds the view, so hovering another one is ignored. Hovering a source
    // has no such condition and previews it even while one is selected.
    if (mCurrentDest != -1)
    {
        return;
    }
    for (const SModulationDest& dest : mDests)
    {
        if (dest.mComponent == component || dest.mSelect == component)
        {
            mHoveredDest = static_cast<int64_t>(dest.mIndex);
            startTimer(kHoverDestTimer, kHoverMs);
            return;
        }
    }
}

void ModulationManager::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr || !HearsEventsOf(component))
    {
        return;
    }
    for (const SModulationSrc& src : mSrcs)
    {
        if (src.mTitle != nullptr && src.mTitle == component)
        {
            if (mHoveredSrc != -1)
            {
                // Starts the timer again instead of restoring the view at once. If the mouse
                // enters a neighbouring title within 50 ms, the hovered index is set again before
                // the timer fires and the view goes straight to the neighbour.
                mHoveredSrc = -1;
                startTimer(kHoverSrcTimer, kHoverMs);
            }
            return;
        }
    }
    // Nothing to undo when a destination is selected or when no destination hover was recorded.
    if (mCurrentDest != -1 || mHoveredDest == -1)
    {
        return;
    }
    for (const SModulationDest& dest : mDests)
    {
        if (dest.mComponent == component || dest.mSelect == component)
        {
            mHoveredDest = -1;
            startTimer(kHoverDestTimer, kHoverMs);
            return;
        }
    }
}

// Applies the hover state as it stands now, not as it was when the timer started. Stopping the
// timer first makes it fire once, since JUCE timers otherwise repeat.
void ModulationManager::timerCallback(int timerId)
{
    stopTimer(timerId);
    if (timerId == kHoverDestTimer)
    {
        // The selection wins over the hover. With neither, the value is -1 and the view is
        // cleared.
        ApplyCurrentDest(mCurrentDest != -1 ? mCurrentDest : mHoveredDest);
        return;
    }
    if (timerId != kHoverSrcTimer)
    {
        return;
    }
    if (mHoveredSrc != -1)
    {
        // A preview: the focus signal and the bindings follow the hovered source, while
        // mCurrentSrc and the selection parameter stay unchanged.
        mFocusedSrc(static_cast<int>(mHoveredSrc + 1));
        ApplyFocusedSrc(mHoveredSrc);
        return;
    }
    mFocusedSrc(static_cast<int>(mCurrentSrc + 1));
    // The hover has ended, so the source parameter is read again and the view returns to the
    // selected source, or to none.
    UpdateViewFromModel(GetRoleParamId(kCurrentModSrc));
}

// Handles two separate clicks: on a destination component, where only-one-src may apply, and a
// right click on a select component, which opens the remove menu. The first loop returns on a
// match, so a component that is also a destination's mComponent does not reach the menu.
void ModulationManager::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == nullptr || !HearsEventsOf(component))
    {
        return;
    }
    for (const SModulationDest& dest : mDests)
    {
        if (dest.mComponent == nullptr || dest.mComponent != component)
        {
            continue;
        }
        // Clicking such a destination while a source is selected makes that source its sole
        // modulator: the amounts of the other sources go to neutral. With three sources and source
        // 1 selected, the pairs of sources 0 and 2 are written and that of source 1 is left alone.
        if (dest.mOnlyOneSrc && mCurrentSrc != -1 && dest.mDest != nullptr)
        {
            const float neutral = dest.mDest->GetNeutralAmount();
            const auto d = static_cast<int64_t>(dest.mIndex);
            for (uint64_t s = 0; s < mNbSrcs; ++s)
            {
                if (static_cast<int64_t>(s) != mCurrentSrc)
                {
                    WritePair(kFirstAmount, GetPairParamId(mFirstAmountId, static_cast<int64_t>(s), d), false,
                              neutral);
                }
            }
        }
        return;
    }
    if (!mAllowRmPopup || !event.mods.isRightButtonDown())
    {
        return;
    }
    for (const SModulationDest& dest : mDests)
    {
        if (dest.mSelect != nullptr && dest.mSelect == component)
        {
            ShowRemoveModulationMenu(dest);
            return;
        }
    }
}

// Selects the destination, lists the sources modulating it, and resets the pairs the user picks.
// Source numbers are kept counted from 1 here, so they index the source parameter's value texts
// directly, whose entry 0 stands for no source.
void ModulationManager::ShowRemoveModulationMenu(const SModulationDest& record)
{
    // Copies: the menu's loop may delete components, which changes the records.
    SmartComponent* select = record.mSelect;
    const auto d = static_cast<int64_t>(record.mIndex);
    const uint32_t destParam = GetRoleParamId(kCurrentModDest);
    if (destParam != kInvalidId)
    {
        // Normalised form of discrete value d + 1 among mNbDests + 1 values. With four
        // destinations and d = 1 this writes 2 / 4 = 0.5, which SelectedIndex reads as 0.5 x 5 =
        // 2.5, so 2, and hence destination 1 again.
        SetValueOf(destParam, true,
                   mNbDests == 0 ? 0.0f : static_cast<float>(d + 1) / static_cast<float>(mNbDests));
    }
    const float neutral = Neutral(static_cast<size_t>(d));
    std::vector<int64_t> listed;
    for (size_t i = 0; i < mSrcs.size(); ++i)
    {
        const int64_t t = static_cast<int64_t>(mSrcs[i].mIndex) + 1;
        // A source with several titles or amounts has several records, and must appear once in the
        // menu.
        if (std::find(listed.begin(), listed.end(), t) != listed.end())
        {
            continue;
        }
        const uint32_t amount = GetPairParamId(mFirstAmountId, t - 1, d);
        if (amount != kInvalidId && !(PairController(kFirstAmount, amount).GetValue() == neutral))
        {
            listed.push_back(t);
        }
    }
    juce::PopupMenu menu;
    if (select != nullptr)
    {
        menu.setLookAndFeel(&select->getLookAndFeel());
    }
    if (listed.empty())
    {
        // Item disabled, so the menu explains itself without offering anything to choose.
        menu.addItem(1, "No modulation assigned", false, false);
        IMenuRunner::Get().Show(menu, select);
        return;
    }
    const std::vector<std::string> names =
        GetParameterController(GetRoleParamId(kCurrentModSrc)).GetTextArray();
    menu.addSectionHeader("Modulators");
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const auto t = static_cast<size_t>(listed[i]);
        // Ids start at 1 because JUCE returns 0 for a dismissed menu. Id i + 1 maps back to
        // listed[i], and a source without a text is still listed, with an empty name.
        menu.addItem(static_cast<int>(i + 1), "Remove " + (t < names.size() ? names[t] : std::string()), true,
                     false);
    }
    // One past the last source id: three listed sources use ids 1 to 3 and "Remove All" is 4.
    const int removeAll = static_cast<int>(listed.size()) + 1;
    if (listed.size() >= 2)
    {
        menu.addSeparator();
        menu.addItem(removeAll, "Remove All", true, false);
    }
    const int result = IMenuRunner::Get().Show(menu, select);
    if (result <= 0 || result > removeAll)
    {
        return;
    }
    std::vector<int64_t> removed;
    // With a single source listed, "Remove All" is not in the menu although its id passes the
    // range check above; the size tests here and below make that id remove nothing.
    if (result == removeAll && listed.size() >= 2)
    {
        removed = listed;
    }
    else if (static_cast<size_t>(result) <= listed.size())
    {
        removed.push_back(listed[static_cast<size_t>(result - 1)]);
    }
    for (const int64_t t : removed)
    {
        const int64_t s = t - 1;
        WritePair(kFirstAmount, GetPairParamId(mFirstAmountId, s, d), false, neutral);
        // The optional blocks are reset together with the amount where they exist: activated goes
        // to 1, and the sidechain below to 0, which SignalSrcsAssignedToDest reads as no sidechain
        // source.
        if (mFirstActivatedId != kInvalidId)
        {
            WritePair(kFirstActivated, GetPairParamId(mFirstActivatedId, s, d), false, 1.0f);
        }
        if (mFirstSidechainId != kInvalidId)
        {
            WritePair(kFirstSidechain, GetPairParamId(mFirstSidechainId, s, d), false, 0.0f);
        }
        if (mFirstSidechainAmountId != kInvalidId)
        {
            WritePair(kFirstSidechainAmount, GetPairParamId(mFirstSidechainAmountId, s, d), false, neutral);
        }
    }
    // The pairs were written with notify false, so the titles, controls and flags are refreshed
    // here from the new values.
    ApplyCurrentDest(d);
}

// ---- deletion ----

void ModulationManager::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == nullptr)
    {
        return;
    }
    for (SModulationSrc& src : mSrcs)
    {
        if (src.mTitle != nullptr && static_cast<SmartComponent*>(src.mTitle) == component)
        {
            src.mTitle = nullptr;
        }
        if (src.mAmountComponent == component)
        {
            // The component pointer and its IViewControlled view refer to the same object, so they
            // have to be cleared together; the destination records below do the same with three
            // pointers.
            src.mAmountComponent = nullptr;
            src.mAmount = nullptr;
        }
        if (src.mSidechainComponent == component)
        {
            src.mSidechainComponent = nullptr;
            src.mSidechain = nullptr;
        }
        if (src.mScAmountComponent == component)
        {
            src.mScAmountComponent = nullptr;
            src.mScAmount = nullptr;
        }
    }
    for (SModulationDest& dest : mDests)
    {
        if (dest.mComponent == component)
        {
            dest.mComponent = nullptr;
            dest.mControlled = nullptr;
            dest.mDest = nullptr;
        }
        if (dest.mSelect == component)
        {
            dest.mSelect = nullptr;
        }
    }
    for (SModulationMisc& misc : mMisc)
    {
        if (misc.mComponent == component)
        {
            misc.mComponent = nullptr;
        }
    }
    for (SConnection& connection : mConnections)
    {
        if (connection.mComponent == component)
        {
            connection.mComponent = nullptr;
        }
    }
    // Keeps the destructor from calling RemoveListener on a component that is gone.
    mListened.erase(component);
    mEventSources.erase(component);
}

// ---- group forwarding ----

std::vector<SmartComponent*> ModulationManager::GroupMembers(const std::vector<int>& groups) const
{
    std::vector<SmartComponent*> members;
    for (const SModulationSrc& src : mSrcs)
    {
        if (src.mTitle != nullptr && InGroups(src.mGroup, groups))
        {
            members.push_back(src.mTitle);
        }
    }
    for (const SModulationDest& dest : mDests)
    {
        if (dest.mComponent != nullptr && std::any_of(dest.mGroups.begin(), dest.mGroups.end(),
                                                      [&](int group) { return InGroups(group, groups); }))
        {
            members.push_back(dest.mComponent);
        }
    }
    for (const SModulationMisc& misc : mMisc)
    {
        if (misc.mComponent != nullptr && InGroups(misc.mGroup, groups))
        {
            members.push_back(misc.mComponent);
        }
    }
    return members;
}

// Publishes one slot under the given title that passes its call on to the named slot of each group
// member. An internal dispatcher does the fan-out: the members are its targets, and its own slot,
// called like its mode, is fetched and wrapped. Members are picked at the time of this call.
void ModulationManager::AddSlotToTransfer(const std::string& title, const std::vector<int>& groups,
                                          const std::string& slot, SlotType type)
{
    const char* mode = type == kVoid ? "SignalAllVoid" : type == kInt ? "SignalAllInt" : "SignalAllString";
    SignalDispatcher& dispatcher = mInternalDispatchers.emplace_back(
        GetListenerName() + "_internal_dispatcher", mode, 0, std::vector<std::string>());
    for (SmartComponent* member : GroupMembers(groups))
    {
        dispatcher.AddTarget(member, member->getName().toStdString(), slot);
    }
    // Run once the targets are complete, and before GetSlot asks for the function to forward to.
    dispatcher.CheckAndRecordSlots();
    SFunctionInfo info;
    dispatcher.GetSlot(mode, info);
    if (type == kVoid)
    {
        // any_cast needs the exact stored type and throws otherwise, so each branch has to match
        // the signature that belongs to its mode.
        const auto forward = boost::any_cast<std::function<void()>>(info.mFunction);
        RegisterSlot(title, e_void_void, std::function<void()>([forward] { forward(); }));
    }
    else if (type == kInt)
    {
        const auto forward = boost::any_cast<std::function<void(int)>>(info.mFunction);
        RegisterSlot(title, e_void_int, std::function<void(int)>([forward](int value) { forward(value); }));
    }
    else
    {
        const auto forward = boost::any_cast<std::function<void(const std::string&)>>(info.mFunction);
        RegisterSlot(
            title, e_void_string,
            std::function<void(const std::string&)>([forward](const std::string& text) { forward(text); }));
    }
}

// Merges one int signal of the group members into a single signal of this object. A member's
// signal enters the dispatcher at its numbered input, is combined by "Or" or "And", and reaches
// this object's slot called title, which emits the signal of the same title.
void ModulationManager::AddSignalToTransfer(const std::string& title, const std::vector<int>& groups,
                                            const std::string& signal, int, const std::string& combine)
{
    const std::vector<SmartComponent*> members = GroupMembers(groups);
    // An entry of that name is kept: a second child of one title forwards
    // into the first one's signal.
    boost::signals2::signal<void(int)>& transfer = mTransferSignals[title];
    // Signal and slot share the title, so the dispatcher can address this object by name and
    // outside listeners connect to that same name.
    RegisterSignal(title, e_void_int, &transfer);
    RegisterSlot(title, e_void_int, std::function<void(int)>([&transfer](int value) { transfer(value); }));
    SignalDispatcher& dispatcher =
        mInternalDispatchers.emplace_back(GetListenerName() + "_internal_dispatcher", combine,
                                          static_cast<int>(members.size()), std::vector<std::string>());
    dispatcher.AddTarget(this, GetListenerName(), title);
    dispatcher.CheckAndRecordSlots();
    for (size_t k = 0; k < members.size(); ++k)
    {
        // Inputs are named after the combine mode and the member's position: "Or_0", "Or_1" and so
        // on, up to the count given to the dispatcher above.
        const std::string input = combine + "_" + std::to_string(k);
        if (SignalConnector(members[k], &dispatcher).Connect(signal, input))
        {
            // The address of the dispatcher is kept for the destructor, so dispatchers must stay
            // where they are when further ones are added. A member that cannot be connected is
            // passed over without an error, and the next one keeps its own number.
            mConnections.push_back({members[k], signal, &dispatcher, input});
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
