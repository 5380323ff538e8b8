/*
 * Parses and checks display orders, builds the menus of cable jacks, turns a chosen item into
 * input values, and follows a cable drag. A connection is stored on the input side, as the index
 * of the output it takes, so changes come out as SInputWrite pairs or a single value. OutputMenu
 * and InputMenu number their entries from kEntryResultBase, and OutputMenuChoice and
 * InputMenuChoice take that base off again. CableDragState::Start must come before Drop, which
 * ends the drag.
 */
#include "jucevantrellib/WidgetModels/CablePatching.h"

#include <algorithm>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{

std::string OrderText(const std::string& text, const std::string& component)
{
    return "display-order " + text + " attribute on component " + component;
}

std::string NotWellFormed(const std::string& text, const std::string& component)
{
    return OrderText(text, component) + " not well formed (idxVstX_idxVstY_...)";
}

// The static empty string lets an index outside the list return a valid reference; otherwise the
// result lives as long as the element in names.
const std::string& NameAt(const std::vector<std::string>& names, int index)
{
    static const std::string none;
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)] : none;
}

SCableMenuItem Header(const std::string& text)
{
    SCableMenuItem item;
    item.mKind = SCableMenuItem::EKind::kHeader;
    item.mText = text;
    return item;
}

SCableMenuItem Separator()
{
    SCableMenuItem item;
    item.mKind = SCableMenuItem::EKind::kSeparator;
    return item;
}

SCableMenuItem Item(int id, const std::string& text, bool enabled = true, bool ticked = false)
{
    SCableMenuItem item;
    item.mId = id;
    item.mText = text;
    item.mEnabled = enabled;
    item.mTicked = ticked;
    return item;
}

} // namespace

// "2_0_1" gives {2, 0, 1}. std::stoi throws on an empty token, so an empty text or a trailing
// underscore raises std::invalid_argument, and a number too large for int raises
// std::out_of_range. A minus sign is accepted here; the order checks refuse negative indexes.
std::vector<int> ParseDisplayOrder(const std::string& text)
{
    std::vector<int> order;
    size_t start = 0;
    while (true)
    {
        const size_t end = text.find('_', start);
        const std::string token =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t used = 0;
        const int index = std::stoi(token, &used, 10);
        // std::stoi stops at the first character it cannot use: for "3x" it reads 1 of 2
        // characters.
        if (used != token.size())
        {
            throw std::invalid_argument("stoi: \"" + token + "\" is not a whole number");
        }
        order.push_back(index);
        if (end == std::string::npos)
        {
            return order;
        }
        start = end + 1;
    }
}

// An empty result means the order is accepted; otherwise it is the message for the first problem
// found. The indexes name inputs, hence the paramCount bound.
std::string CheckInputSubMenuOrder(const std::string& text, const std::vector<int>& order, int valueCount,
                                   int paramCount, const std::string& component)
{
    if (static_cast<int>(order.size()) > valueCount)
    {
        return NotWellFormed(text, component);
    }
    for (const int index : order)
    {
        if (index < 0 || index >= paramCount)
        {
            return OrderText(text, component) + " out of order for indexParam " + std::to_string(index);
        }
    }
    return {};
}

std::string CheckOutputSubMenuOrder(const std::string& text, const std::vector<int>& order, int valueCount,
                                    int paramCount, const std::string& component)
{
    if (static_cast<int>(order.size()) > paramCount)
    {
        return NotWellFormed(text, component);
    }
    for (size_t position = 0; position < order.size(); ++position)
    {
        const int index = order[position];
        // A negative index would name no value of the list either.
        if (index < 0 || index >= valueCount)
        {
            return OrderText(text, component) + " out of order for indexParam " + std::to_string(index);
        }
        // Reached by a repeated index: {0, 1, 0} with valueCount 2 and paramCount 3 passes the
        // index test at position 2 and is refused here.
        if (static_cast<int>(position) >= valueCount)
        {
            return OrderText(text, component) + " out of order for indexDisplay " + std::to_string(position);
        }
    }
    return {};
}

// index counts entries through the menus one after another and is not an mIndex: with menus of 3
// and 4 entries, 5 is the third entry of the second menu.
void SetEntryEnabledAcross(std::vector<SCableSubMenu>& menus, int index, bool enabled)
{
    if (index < 0)
    {
        return;
    }
    size_t remaining = static_cast<size_t>(index);
    for (SCableSubMenu& menu : menus)
    {
        if (remaining < menu.mEntries.size())
        {
            menu.mEntries[remaining].mEnabled = enabled;
            return;
        }
        remaining -= menu.mEntries.size();
    }
}

void SetSubMenuEnabled(std::vector<SCableSubMenu>& menus, int index, bool enabled)
{
    if (index >= 0 && index < static_cast<int>(menus.size()))
    {
        menus[static_cast<size_t>(index)].mEnabled = enabled;
    }
}

// Position k holds the output that input k takes, so {2, 0, 2} and output 2 give inputs 0 and 2.
// One output can feed several inputs.
std::vector<int> InputsConnectedTo(int output, const std::vector<int>& inputIndexes)
{
    std::vector<int> inputs;
    for (size_t k = 0; k < inputIndexes.size(); ++k)
    {
        if (inputIndexes[k] == output)
        {
            inputs.push_back(static_cast<int>(k));
        }
    }
    return inputs;
}

std::vector<SCableMenuItem> OutputMenu(int output, const std::vector<std::string>& valueNames,
                                       const std::vector<SCableSubMenu>& inputSubMenus,
                                       const std::vector<std::string>& inputNames,
                                       const std::vector<int>& inputIndexes)
{
    std::vector<SCableMenuItem> menu{Header(NameAt(valueNames, output))};
    for (const SCableSubMenu& record : inputSubMenus)
    {
        SCableMenuItem sub = Item(0, record.mTitle, record.mEnabled);
        sub.mKind = SCableMenuItem::EKind::kSubMenu;
        for (const SCableMenuEntry& entry : record.mEntries)
        {
            // The id carries the input's own index, not its place in the menu, so OutputMenuChoice
            // can find the input whatever the display order.
            sub.mChildren.push_back(
                Item(entry.mIndex + kEntryResultBase, NameAt(inputNames, entry.mIndex), entry.mEnabled));
        }
        menu.push_back(sub);
    }
    if (!InputsConnectedTo(output, inputIndexes).empty())
    {
        menu.push_back(Separator());
        menu.push_back(Item(kRemoveResult, "Remove Connections"));
    }
    return menu;
}

// Removing sets the connected inputs to noneIndex: for inputs {2, 1, 2}, output 2 and noneIndex 0
// it writes 0 to inputs 0 and 2.
std::vector<SInputWrite> OutputMenuChoice(int output, int result, const std::vector<int>& inputIndexes,
                                          int noneIndex)
{
    std::vector<SInputWrite> writes;
    if (result == kRemoveResult)
    {
        for (const int k : InputsConnectedTo(output, inputIndexes))
        {
            writes.push_back({k, noneIndex});
        }
    }
    else if (result >= kEntryResultBase && result - kEntryResultBase < static_cast<int>(inputIndexes.size()))
    {
        writes.push_back({result - kEntryResultBase, output});
    }
    return writes;
}

std::vector<SCableMenuItem> InputMenu(const std::string& paramName,
                                      const std::vector<std::string>& valueNames,
                                      const std::vector<SCableSubMenu>& outputSubMenus,
                                      const SInputJackState& jack, int managerNone)
{
    std::vector<SCableMenuItem> menu{Header(paramName)};
    for (const SCableSubMenu& record : outputSubMenus)
    {
        SCableMenuItem sub = Item(0, record.mTitle, record.mEnabled);
        sub.mKind = SCableMenuItem::EKind::kSubMenu;
        for (const SCableMenuEntry& entry : record.mEntries)
        {
            const bool ticked = entry.mIndex == jack.mCurrent;
            sub.mTicked = sub.mTicked || ticked;
            sub.mChildren.push_back(Item(entry.mIndex + kEntryResultBase, NameAt(valueNames, entry.mIndex),
                                         entry.mEnabled, ticked));
        }
        menu.push_back(sub);
    }
    menu.push_back(Separator());
    if (jack.mCurrent != jack.mOwnNone)
    {
        menu.push_back(Item(kRemoveResult, "Remove Connection"));
    }
    // Two none values matter here: removal compares with the jack's own mOwnNone, bypassing with
    // the manager's. An mBypass of -1 means there is no bypass to offer.
    if (jack.mBypass != -1 && jack.mCurrent == managerNone)
    {
        menu.push_back(Item(kBypassResult, "Bypass Default Connection"));
    }
    return menu;
}

std::optional<int> InputMenuChoice(int result, const SInputJackState& jack, int valueCount)
{
    if (result == kBypassResult)
    {
        return jack.mBypass;
    }
    if (result == kRemoveResult)
    {
        return jack.mOwnNone;
    }
    if (result >= kEntryResultBase && result - kEntryResultBase < valueCount)
    {
        return result - kEntryResultBase;
    }
    return std::nullopt;
}

// Starts a drag unless one is running or the jack is none. Picking up a connected input detaches
// its cable: the anchor becomes the output at the other end, inputs become the targets, and the
// write sets the input to mNone. From a free input or an output the anchor is the jack itself.
std::optional<SDragStart> CableDragState::Start(SJack jack, int inputValueIndex)
{
    if (mMode != ECableDrag::kIdle || jack.mKind == SJack::EKind::kNone)
    {
        return std::nullopt;
    }
    SDragStart start;
    if (jack.IsInput())
    {
        mDragOutput = inputValueIndex;
        start.mColourOutput = inputValueIndex;
        // Connected means above mNone, so mNone has to be lower than the valid output indexes.
        if (inputValueIndex > mNone)
        {
            mMode = ECableDrag::kFromConnectedInput;
            start.mAnchor = SJack::Output(inputValueIndex);
            start.mTargetsAreInputs = true;
        }
        else
        {
            mMode = ECableDrag::kFromFreeInput;
            start.mAnchor = jack;
            start.mTargetsAreInputs = false;
        }
        start.mWrite = SInputWrite{jack.mIndex, mNone};
    }
    else
    {
        mMode = ECableDrag::kFromOutput;
        start.mAnchor = jack;
        start.mColourOutput = jack.mIndex;
        start.mTargetsAreInputs = true;
    }
    start.mMode = mMode;
    return start;
}

std::optional<SInputWrite> CableDragState::Drop(SJack source, SJack target)
{
    const ECableDrag mode = mMode;
    // Reset before the target is judged, so a drop that misses ends the drag too and Start accepts
    // the next one.
    mMode = ECableDrag::kIdle;
    switch (mode)
    {
    case ECableDrag::kFromOutput:
        if (target.IsInput() && source.IsOutput())
        {
            return SInputWrite{target.mIndex, source.mIndex};
        }
        break;
    case ECableDrag::kFromConnectedInput:
        // source is not looked at, since the output was noted at Start. On a miss no write
        // follows, so the disconnecting write from Start stands.
        if (target.IsInput())
        {
            return SInputWrite{target.mIndex, mDragOutput};
        }
        break;
    case ECableDrag::kFromFreeInput:
        if (source.IsInput() && target.IsOutput())
        {
            return SInputWrite{source.mIndex, target.mIndex};
        }
        break;
    case ECableDrag::kIdle:
        break;
    }
    return std::nullopt;
}

// The result is true whenever the button is up; with it down, a drag must be running and no finger
// active.
bool TracksFinger(bool buttonDown, bool fingerActive, bool dragging)
{
    return !buttonDown || (!fingerActive && dragging);
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
