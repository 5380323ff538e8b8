#pragma once

#include "jucevantrellib/WidgetModels/MenuTree.h"

#include <optional>
#include <string>
#include <vector>

// The patch-cable manager's rules without a GUI: the jacks' sub-menu records
// and their display orders, the right-click menus of inputs and outputs with
// the writes their results make, and the drag and drop of a cable end.
// Inputs and outputs are numbered from 0; a connection is the value index of
// the input's discrete parameter, and an index at or below the manager's none
// index means "not connected". Every tree tests it.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

struct SCableMenuEntry
{
    int mIndex = 0;
    bool mEnabled = true;
};

// A sub-menu of a jack's menu: inputs in an output's menu, outputs (value
// indexes) in an input's menu.
struct SCableSubMenu
{
    std::string mTitle;
    std::vector<SCableMenuEntry> mEntries;
    bool mEnabled = true;
};

// "0_3_2" gives 0, 3, 2. Throws std::invalid_argument for a token that is not
// a whole decimal integer and std::out_of_range beyond int.
std::vector<int> ParseDisplayOrder(const std::string& text);

// Empty when the order fits the manager, else the build's error text.
// Input sub-menus list inputs: at most valueCount indexes, each in
// 0 .. paramCount - 1.
std::string CheckInputSubMenuOrder(const std::string& text, const std::vector<int>& order, int valueCount,
                                   int paramCount, const std::string& component);
// Output sub-menus list value indexes: at most paramCount of them, each in
// 0 .. valueCount - 1, at positions below valueCount.
std::string CheckOutputSubMenuOrder(const std::string& text, const std::vector<int>& order, int valueCount,
                                    int paramCount, const std::string& component);

// Entry index counts across the sub-menus in order; outside them nothing.
void SetEntryEnabledAcross(std::vector<SCableSubMenu>& menus, int index, bool enabled);
void SetSubMenuEnabled(std::vector<SCableSubMenu>& menus, int index, bool enabled);

// A menu as it is shown.
using SCableMenuItem = SMenuTreeItem;

constexpr int kBypassResult = 1;
constexpr int kRemoveResult = 2;
// An entry's result is its index plus this.
constexpr int kEntryResultBase = 10;

struct SInputWrite
{
    int mInput = 0;
    int mIndex = 0;
    bool operator==(const SInputWrite& other) const
    {
        return mInput == other.mInput && mIndex == other.mIndex;
    }
};

// The inputs whose value index is that output.
std::vector<int> InputsConnectedTo(int output, const std::vector<int>& inputIndexes);

// The menu of output o: the value name as header, the input sub-menus named
// by the inputs' parameter names, "Remove Connections" while some input uses o.
std::vector<SCableMenuItem> OutputMenu(int output, const std::vector<std::string>& valueNames,
                                       const std::vector<SCableSubMenu>& inputSubMenus,
                                       const std::vector<std::string>& inputNames,
                                       const std::vector<int>& inputIndexes);
std::vector<SInputWrite> OutputMenuChoice(int output, int result, const std::vector<int>& inputIndexes,
                                          int noneIndex);

// One input as its menu sees it.
struct SInputJackState
{
    int mCurrent = 0;
    int mOwnNone = -1;
    int mBypass = -1;
};

std::vector<SCableMenuItem> InputMenu(const std::string& paramName,
                                      const std::vector<std::string>& valueNames,
                                      const std::vector<SCableSubMenu>& outputSubMenus,
                                      const SInputJackState& jack, int managerNone);
// The value index the input's parameter receives, none for a dismissed menu.
std::optional<int> InputMenuChoice(int result, const SInputJackState& jack, int valueCount);

enum class ECableDrag
{
    kIdle = 0,
    kFromFreeInput = 1,
    kFromConnectedInput = 2,
    kFromOutput = 3
};

struct SJack
{
    enum class EKind
    {
        kNone,
        kInput,
        kOutput
    };
    EKind mKind = EKind::kNone;
    int mIndex = -1;

    static SJack Input(int k) { return {EKind::kInput, k}; }
    static SJack Output(int o) { return {EKind::kOutput, o}; }
    bool IsInput() const { return mKind == EKind::kInput; }
    bool IsOutput() const { return mKind == EKind::kOutput; }
};

// What the first drag event of a jack starts.
struct SDragStart
{
    ECableDrag mMode = ECableDrag::kIdle;
    // The cable's fixed end.
    SJack mAnchor;
    // The output whose cable colour the dragged cable takes, -1 for none.
    int mColourOutput = -1;
    // The possible targets: the inputs, else the outputs.
    bool mTargetsAreInputs = false;
    // A connected input is disconnected as soon as its cable is picked up.
    std::optional<SInputWrite> mWrite;
};

class CableDragState
{
public:
    explicit CableDragState(int noneIndex) : mNone(noneIndex), mDragOutput(noneIndex) {}

    // Only while idle: an input (with its current value index) or an output.
    std::optional<SDragStart> Start(SJack jack, int inputValueIndex);
    // The mouse-up of source over target (kNone when over no jack): the
    // connection it makes, if any; back to idle.
    std::optional<SInputWrite> Drop(SJack source, SJack target);

    ECableDrag Mode() const { return mMode; }
    bool IsDragging() const { return mMode != ECableDrag::kIdle; }
    int DragOutput() const { return mDragOutput; }

private:
    int mNone;
    int mDragOutput;
    ECableDrag mMode = ECableDrag::kIdle;
};

// Whether the timer moves the finger to the pointer: while no button is down,
// or while a drag goes on with the finger inactive (hover fading).
bool TracksFinger(bool buttonDown, bool fingerActive, bool dragging);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
