/*
 * Receives signals on slots it registers itself and passes them on to the slots of components or
 * actions. One mode string sets how: to the target at an index, with a fixed index added, to all
 * targets, as a logic result, through an index table, or with the arguments dropped. Create reads
 * the node and adds the targets, then CheckAndRecordSlots checks them against the mode and
 * registers the input slots. After that the registered lambdas work on the stored targets,
 * arguments and logic states. Targets added later would have no callable, since these are resolved
 * in that one check.
 */
#include "actions/SignalDispatcher.h"

#include "actions/ActionNames.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Names = ActionNames;

namespace
{

constexpr const char* kUnit = "actions/SignalDispatcher";
// Marks that no logic result has been sent yet. Results are stored as 0 or 1, so it cannot be
// mistaken for one, and it lets the first result out whichever it is.
constexpr int kNoOutput = INT_MIN;

using VoidFn = std::function<void()>;
using IntFn = std::function<void(int)>;
using IntIntFn = std::function<void(int, int)>;
using StringFn = std::function<void(const std::string&)>;
using StringIntFn = std::function<void(const std::string&, int)>;
using DoubleIntFn = std::function<void(double, int)>;

// An empty callable of the required signature (a placeholder's).
boost::any NoOperation(FunctionType type)
{
    // Covers the signatures that the modes ask of a target. For another type the any stays empty
    // and Call does nothing with it, so a mode with a new signature needs its case here too.
    switch (type)
    {
    case e_void_void:
        return VoidFn([] {});
    case e_void_int:
        return IntFn([](int) {});
    case e_void_int_int:
        return IntIntFn([](int, int) {});
    case e_void_string:
        return StringFn([](const std::string&) {});
    case e_void_string_int:
        return StringIntFn([](const std::string&, int) {});
    case e_void_double_int:
        return DoubleIntFn([](double, int) {});
    default:
        return boost::any();
    }
}

// Calls the kept callable when it has exactly that signature.
template <typename Fn, typename... Args> void Call(const SDispatchTarget& target, Args&&... args)
{
    // The pointer form of any_cast returns null on a mismatch instead of throwing, and it compares
    // the exact stored type: a callable kept as IntFn is not found when asked for as IntIntFn. The
    // inner test skips an empty std::function, whose call would throw.
    if (const Fn* function = boost::any_cast<Fn>(&target.mSlot))
    {
        if (*function)
        {
            (*function)(std::forward<Args>(args)...);
        }
    }
}

// The leading integer of a text (sign and digits), 0 without one.
int LeadingInteger(const std::string& text)
{
    // Parsing stops at the first character that does not belong to the number, so "12px" gives 12
    // and "px" gives 0. Clamping before the cast keeps a value too large for int at the limit
    // instead of cutting off its upper bits.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Accepts "_" or plain digits: "12" passes, while "", "-1" and " 3" fail. RecordReindexSlots
// applies it to each argument, so ForwardReindex can convert an entry without testing it again.
bool IsIndexPiece(const std::string& piece)
{
    if (piece == "_")
    {
        return true;
    }
    if (piece.empty())
    {
        return false;
    }
    for (char c : piece)
    {
        if (c < '0' || c > '9')
        {
            return false;
        }
    }
    return true;
}

// The value of a piece of digits, saturated at the largest int.
int DigitsValue(const std::string& piece)
{
    long long value = 0;
    for (char c : piece)
    {
        // The cap after each digit keeps the running value small enough for the next
        // multiplication, however long the piece is. "2147483648" ends as 2147483647.
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(value);
}

} // namespace

// Targets are looked up while the node is read, so they must already be in the shared maps. Any
// failed check throws CException, and the unique_ptr then frees the half-built dispatcher; the
// caller gets ownership only with the release at the end.
SignalDispatcher* SignalDispatcher::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const std::string mode =
        AttributeText(RequiredOwnAttribute(node, Names::kSlotTransfered.c_str(), kUnit, __LINE__));
    int generated = 0;
    if (const XmlAttribute* count = node->first_attribute(Names::kNbGeneratedSlots.c_str()))
    {
        // A negative count generates nothing.
        generated = std::max(0, LeadingInteger(AttributeText(count)));
    }
    std::vector<std::string> arguments;
    // Without the attribute the list stays empty, which the Reindex modes refuse and
    // CheckNoArguments demands.
    if (const XmlAttribute* list = node->first_attribute(Names::kArguments.c_str()))
    {
        SplitString(AttributeText(list), arguments, ",", true);
    }
    auto dispatcher = std::make_unique<SignalDispatcher>(name, mode, generated, std::move(arguments));
    ForEachChildNode(
        node, shared,
        [&](const XmlNode* child)
        {
            const std::string element(child->name(), child->name_size());
            if (element != Names::kTarget)
            {
                throw CException("[SIGNAL DISPATCHER] Unknown node " + element, "operator()", __LINE__);
            }
            const XmlAttribute* title = child->first_attribute(Names::kTitle.c_str());
            // A child without a title becomes a placeholder that holds its position, so the
            // children after it keep their index. With an untitled second child, index 1 does
            // nothing and index 2 still reaches the third child.
            if (title == nullptr)
            {
                if (child->first_attribute() != nullptr)
                {
                    throw CException("SignalDispatcher : a child with no title can't have any attributes",
                                     kUnit, __LINE__);
                }
                dispatcher->AddTarget(nullptr, std::string(), std::string());
                return;
            }
            const std::string targetName = ReplaceAliases(AttributeText(title), shared.mStringConstants);
            Slots* slots = nullptr;
            // Components are searched first, so a component hides an action of the same name. A
            // null component entry counts as absent, and the search goes on among the actions.
            const auto component = shared.mComponents.find(targetName);
            if (component != shared.mComponents.end() && component->second != nullptr)
            {
                slots = component->second;
            }
            else
            {
                const auto action = shared.mActions.find(targetName);
                if (action == shared.mActions.end())
                {
                    throw CException("The SignalDispatcher target component " + targetName +
                                         " has not been found.",
                                     kUnit, __LINE__);
                }
                // An action need not have slots, so the cast tests for them; null means that it
                // cannot be a target.
                slots = dynamic_cast<Slots*>(action->second);
                if (slots == nullptr)
                {
                    throw CException("The SignalDispatcher target component " + targetName + " has no slots.",
                                     kUnit, __LINE__);
                }
            }
            const std::string slot =
                AttributeText(RequiredOwnAttribute(child, Names::kSlot.c_str(), kUnit, __LINE__));
            dispatcher->AddTarget(slots, targetName, slot);
        },
        0);
    // Has to wait until the last target is added, because the modes check the number of targets as
    // well as their signatures.
    dispatcher->CheckAndRecordSlots();
    return dispatcher.release();
}

// Only stores the settings; no slot exists until CheckAndRecordSlots has run. The count is limited
// here as well, so a direct caller cannot bring in a negative one.
SignalDispatcher::SignalDispatcher(const std::string& name, const std::string& mode, int nbGeneratedSlots,
                                   std::vector<std::string> arguments)
    : ISmartComponentListener(name), mMode(mode), mNbGeneratedSlots(std::max(0, nbGeneratedSlots)),
      mArguments(std::move(arguments))
{
}

SignalDispatcher::~SignalDispatcher() = default;

// Null slots stand for a placeholder, whose names are dropped. The order of the calls counts,
// since the position in mTargets is the index that the transfer modes use.
void SignalDispatcher::AddTarget(Slots* slots, const std::string& componentName, const std::string& slotName)
{
    SDispatchTarget target;
    target.mSlots = slots;
    if (slots != nullptr)
    {
        target.mComponentName = componentName;
        target.mSlotName = slotName;
    }
    mTargets.push_back(std::move(target));
}

// Always throws, so the callers need no return after it and may rely on the checked condition in
// the lines that follow.
void SignalDispatcher::Fail(const std::string& message, int line) const
{
    throw CException(message, kUnit, line);
}

// Looks up each target's slot once and keeps the callable in the target, where Call finds it
// later. It must run before an input slot is used. The type has to be equal to the required one;
// nothing is converted, so a void(int) slot is refused where void(void) is asked for.
void SignalDispatcher::CheckTargetSlots(FunctionType required, const std::string& requiredText)
{
    for (SDispatchTarget& target : mTargets)
    {
        // A placeholder gets a callable that does nothing, so the code that sends needs no special
        // case for it.
        if (target.mSlots == nullptr)
        {
            target.mSlotType = required;
            target.mSlot = NoOperation(required);
            continue;
        }
        SFunctionInfo info;
        if (!target.mSlots->GetSlot(target.mSlotName, info))
        {
            Fail("The SignalDispatcher " + mListenerName + " cannot connect to unknown slot " +
                     target.mSlotName + " for component " + target.mComponentName,
                 __LINE__);
        }
        if (info.mType != required)
        {
            Fail("The SignalDispatcher " + mListenerName + " should connect to a slot " + requiredText +
                     " for component " + target.mComponentName,
                 __LINE__);
        }
        target.mSlotType = info.mType;
        target.mSlot = info.mFunction;
    }
}

// Turns an attribute that the mode would ignore into an error while the interface is built.
void SignalDispatcher::CheckNoArguments() const
{
    if (!mArguments.empty())
    {
        Fail("SignalDispatcher " + mListenerName + ": \"arguments\" are useless for slot " + mMode, __LINE__);
    }
}

// Zero targets pass, so the slots of such a mode must cope with an empty list before they use
// front().
void SignalDispatcher::CheckAtMostOneTarget() const
{
    if (mTargets.size() > 1)
    {
        Fail("The SignalDispatcher " + mListenerName + " cannot have more than one child for slot " + mMode,
             __LINE__);
    }
}

// The index comes with the signal at run time, so a bad one is logged and the signal dropped
// rather than an exception thrown. The sign is tested before the cast to size_t.
bool SignalDispatcher::CheckIndex(int index) const
{
    if (index >= 0 && static_cast<size_t>(index) < mTargets.size())
    {
        return true;
    }
    UILog("gui", 4, "The SignalDispatcher ", mListenerName, " doesnt have children index ", index);
    return false;
}

// Registers one slot, named like the mode, whose last argument selects the target and is not
// passed on. In "TransfertIntToChildren", a call with value 7 and index 2 gives 7 to the third
// target. The lambdas capture this, so they are valid only as long as the dispatcher lives.
void SignalDispatcher::RecordTransferSlots()
{
    const std::string& mode = mMode;
    CheckNoArguments();
    if (mode == "TransfertVoidToChildren")
    {
        CheckTargetSlots(e_void_void, "void(void)");
        RegisterSlot(mode, e_void_int,
                     IntFn(
                         [this](int index)
                         {
                             if (CheckIndex(index))
                             {
                                 Call<VoidFn>(mTargets[static_cast<size_t>(index)]);
                             }
                         }));
    }
    else if (mode == "TransfertIntToChildren")
    {
        CheckTargetSlots(e_void_int, "void(int)");
        RegisterSlot(mode, e_void_int_int,
                     IntIntFn(
                         [this](int value, int index)
                         {
                             if (CheckIndex(index))
                             {
                                 Call<IntFn>(mTargets[static_cast<size_t>(index)], value);
                             }
                         }));
    }
    else
    {
        // Only "TransfertStringToChildren" is left here, as CheckAndRecordSlots lets no other mode
        // in.
        CheckTargetSlots(e_void_string, "void(string)");
        RegisterSlot(mode, e_void_string_int,
                     StringIntFn(
                         [this](const std::string& text, int index)
                         {
                             if (CheckIndex(index))
                             {
                                 Call<StringFn>(mTargets[static_cast<size_t>(index)], text);
                             }
                         }));
    }
}

// The reverse of the transfer modes: many input slots lead to one target, and the number in the
// slot's name is added as the last argument. With 3 generated slots, "Void_AddIdx" registers
// "Void_AddIdx_0" to "Void_AddIdx_2", and a signal on the last one calls the target with 2. With a
// count of 0 no slot is registered.
void SignalDispatcher::RecordIndexedSlots()
{
    const std::string& mode = mMode;
    CheckNoArguments();
    CheckAtMostOneTarget();
    const std::string prefix = mode + "_";
    if (mode == "Void_AddIdx")
    {
        CheckTargetSlots(e_void_int, "void(int)");
    }
    else if (mode == "String_AddIdx")
    {
        CheckTargetSlots(e_void_string_int, "void(string,int)");
    }
    else
    {
        CheckTargetSlots(e_void_double_int, "void(double,int)");
    }
    // k is captured by value, so each slot keeps its own number after the loop has ended.
    for (int k = 0; k < mNbGeneratedSlots; ++k)
    {
        const std::string name = prefix + std::to_string(k);
        // Without a target a call does nothing.
        if (mode == "Void_AddIdx")
        {
            RegisterSlot(name, e_void_void,
                         VoidFn(
                             [this, k]
                             {
                                 if (!mTargets.empty())
                                 {
                                     Call<IntFn>(mTargets.front(), k);
                                 }
                             }));
        }
        else if (mode == "String_AddIdx")
        {
            RegisterSlot(name, e_void_string,
                         StringFn(
                             [this, k](const std::string& text)
                             {
                                 if (!mTargets.empty())
                                 {
                                     Call<StringIntFn>(mTargets.front(), text, k);
                                 }
                             }));
        }
        else
        {
            // The input has type void(double) while the target was checked for void(double,int),
            // as the index is added in between.
            RegisterSlot(name, e_void_double,
                         std::function<void(double)>(
                             [this, k](double value)
                             {
                                 if (!mTargets.empty())
                                 {
                                     Call<DoubleIntFn>(mTargets.front(), value, k);
                                 }
                             }));
        }
    }
}

// Sends one signal to all targets in the order of the children, with the value unchanged. The
// lambdas go through mTargets at each call, placeholders included. Without targets the slot is
// still registered and a call has no effect.
void SignalDispatcher::RecordSignalAllSlots()
{
    const std::string& mode = mMode;
    CheckNoArguments();
    if (mode == "SignalAllVoid")
    {
        CheckTargetSlots(e_void_void, "void(void)");
        RegisterSlot(mode, e_void_void,
                     VoidFn(
                         [this]
                         {
                             for (const SDispatchTarget& target : mTargets)
                             {
                                 Call<VoidFn>(target);
                             }
                         }));
    }
    else if (mode == "SignalAllInt")
    {
        CheckTargetSlots(e_void_int, "void(int)");
        RegisterSlot(mode, e_void_int,
                     IntFn(
                         [this](int value)
                         {
                             for (const SDispatchTarget& target : mTargets)
                             {
                                 Call<IntFn>(target, value);
                             }
                         }));
    }
    else
    {
        CheckTargetSlots(e_void_string, "void(string)");
        RegisterSlot(mode, e_void_string,
                     StringFn(
                         [this](const std::string& text)
                         {
                             for (const SDispatchTarget& target : mTargets)
                             {
                                 Call<StringFn>(target, text);
                             }
                         }));
    }
}

// Combines several int inputs into one 0 or 1 for the targets. Unlike the other modes with
// numbered slots, it demands at least one input and at least one target, though any number of
// targets may follow.
void SignalDispatcher::RecordLogicSlots()
{
    const std::string& mode = mMode;
    CheckNoArguments();
    CheckTargetSlots(e_void_int, "void(int)");
    if (mNbGeneratedSlots == 0)
    {
        Fail("SignalDispatcher " + mListenerName + ": slot " + mode +
                 " requires a 'nb-generated-slots' attribute",
             __LINE__);
    }
    if (mTargets.empty())
    {
        Fail("The SignalDispatcher " + mListenerName + " must have at least one child for slot " + mode,
             __LINE__);
    }
    // Kept as a flag because SetLogicInput needs it on each signal, both as the operator and as
    // the starting value.
    mAndMode = mode == "And";
    for (int k = 0; k < mNbGeneratedSlots; ++k)
    {
        const auto input = static_cast<size_t>(k);
        // Each input has two slots, for example "And_0" and "AndNot_0". Both write the same state,
        // so the one called last decides the input.
        RegisterSlot(mode + "_" + std::to_string(k), e_void_int,
                     IntFn([this, input](int value) { SetLogicInput(input, value, false); }));
        RegisterSlot(mode + "Not_" + std::to_string(k), e_void_int,
                     IntFn([this, input](int value) { SetLogicInput(input, value, true); }));
    }
    // The states hold one entry for each input and a last one for the result sent most recently.
    // With 2 inputs this gives 0, 0, kNoOutput. SetLogicInput depends on this layout and on the
    // list never being empty.
    mLogicStates.assign(static_cast<size_t>(mNbGeneratedSlots), 0);
    mLogicStates.push_back(kNoOutput);
}

// The arguments form a table from incoming index to outgoing index, and all entries are checked
// here. With "2,_,0", index 0 is sent as 2, index 1 is dropped and index 2 is sent as 0.
void SignalDispatcher::RecordReindexSlots()
{
    const std::string& mode = mMode;
    CheckAtMostOneTarget();
    if (mArguments.empty())
    {
        Fail("SignalDispatcher " + mListenerName + ": must have an \"arguments\" attribute for slot " + mode,
             __LINE__);
    }
    for (const std::string& piece : mArguments)
    {
        if (!IsIndexPiece(piece))
        {
            Fail("SignalDispatcher " + mListenerName + ": bad argument \"" + piece + "\"  for " + mode +
                     ". Expected integer or \"_\".",
                 __LINE__);
        }
    }
    // The modes differ in where the index stands among the arguments. Each lambda brings its own
    // into the fixed order of ForwardReindex, index first, and that method restores the target's
    // order.
    if (mode == "ReindexVoid")
    {
        CheckTargetSlots(e_void_int, "void(int)");
        RegisterSlot(mode, e_void_int, IntFn([this](int index) { ForwardReindex(index, 0, nullptr); }));
    }
    else if (mode == "ReindexInt1")
    {
        CheckTargetSlots(e_void_int_int, "void(int,int)");
        RegisterSlot(mode, e_void_int_int,
                     IntIntFn([this](int index, int value) { ForwardReindex(index, value, nullptr); }));
    }
    else if (mode == "ReindexInt2")
    {
        CheckTargetSlots(e_void_int_int, "void(int,int)");
        // The same signature as "ReindexInt1" with the roles swapped: here the value comes first
        // and the index second.
        RegisterSlot(mode, e_void_int_int,
                     IntIntFn([this](int value, int index) { ForwardReindex(index, value, nullptr); }));
    }
    else
    {
        CheckTargetSlots(e_void_string_int, "void(string,int)");
        // The text is passed by address and used before the call returns, so no copy is needed.
        // This is the only mode that gives a text.
        RegisterSlot(
            mode, e_void_string_int,
            StringIntFn([this](const std::string& text, int index) { ForwardReindex(index, 0, &text); }));
    }
}

// Accepts a signal with arguments and calls void(void) targets without them, which joins slots
// whose signatures would not match otherwise.
void SignalDispatcher::RecordDropSlots()
{
    const std::string& mode = mMode;
    const auto nbGeneratedUnused = [&]
    {
        if (mNbGeneratedSlots != 0)
        {
            Fail("SignalDispatcher " + mListenerName + ": slot " + mode +
                     " doesn't use 'nb-generated-slots' attribute.",
                 __LINE__);
        }
    };
    if (mode == "DropStringInt")
    {
        CheckTargetSlots(e_void_void, "void()");
        nbGeneratedUnused();
        // One registration per target under the one name: the first stays.
        for (const SDispatchTarget& target : mTargets)
        {
            // The lambda holds its own copy of the target with the resolved callable, so the copy
            // must be made after CheckTargetSlots. Without targets the loop registers nothing.
            RegisterSlot(mode, e_void_string_int,
                         StringIntFn([target](const std::string&, int) { Call<VoidFn>(target); }));
        }
        return;
    }
    CheckNoArguments();
    // Exactly one target is required, so the lambdas below can use front() without a test for an
    // empty list.
    if (mTargets.size() != 1)
    {
        Fail("The SignalDispatcher " + mListenerName + " must have exactly one child for slot " + mode,
             __LINE__);
    }
    CheckTargetSlots(e_void_void, "void()");
    nbGeneratedUnused();
    if (mode == "DropInt")
    {
        RegisterSlot(mode, e_void_int, IntFn([this](int) { Call<VoidFn>(mTargets.front()); }));
    }
    else
    {
        RegisterSlot(mode, e_void_string,
                     StringFn([this](const std::string&) { Call<VoidFn>(mTargets.front()); }));
    }
}

// Sorts the mode into a family, and the family's method tells its members apart. Those methods
// treat their last mode as the plain else branch, so a new mode must be added both to the
// condition here and to a branch there. The comparison is exact, including upper and lower case.
void SignalDispatcher::CheckAndRecordSlots()
{
    const std::string& mode = mMode;
    if (mode == "TransfertVoidToChildren" || mode == "TransfertIntToChildren" ||
        mode == "TransfertStringToChildren")
    {
        RecordTransferSlots();
        return;
    }
    if (mode == "Void_AddIdx" || mode == "String_AddIdx" || mode == "Double_AddIdx")
    {
        RecordIndexedSlots();
        return;
    }
    if (mode == "SignalAllVoid" || mode == "SignalAllInt" || mode == "SignalAllString")
    {
        RecordSignalAllSlots();
        return;
    }
    if (mode == "And" || mode == "Or")
    {
        RecordLogicSlots();
        return;
    }
    if (mode == "ReindexVoid" || mode == "ReindexInt1" || mode == "ReindexInt2" || mode == "ReindexString")
    {
        RecordReindexSlots();
        return;
    }
    if (mode == "DropInt" || mode == "DropString" || mode == "DropStringInt")
    {
        RecordDropSlots();
        return;
    }
    // An unknown mode stops the build here, before any slot is registered.
    Fail("The SignalDispatcher " + mListenerName + " cannot handle slot " + mode, __LINE__);
}

// Stores one input, works out the result and sends it only if it changed. For "And" with 2 inputs,
// a 1 on input 0 gives 0, which is sent as the first result. A 1 on input 1 then gives 1, which is
// sent, and a 5 on input 0 changes nothing and is not sent.
void SignalDispatcher::SetLogicInput(size_t input, int value, bool inverted)
{
    // Leaves out the last entry, which holds the sent result and not an input.
    const size_t count = mLogicStates.size() - 1;
    // An inverted input turns 0 into 1 and any other value into 0. A plain input is stored as it
    // comes and counts as on when it is above 0.
    mLogicStates[input] = inverted ? (value == 0 ? 1 : 0) : value;
    // "And" has to start from true and "Or" from false, as these values leave the first input's
    // state unchanged.
    bool output = mAndMode;
    for (size_t i = 0; i < count; ++i)
    {
        const bool on = mLogicStates[i] > 0;
        output = mAndMode ? (output && on) : (output || on);
    }
    int& last = mLogicStates.back();
    // True goes out after a 0, false after a 1, and both when nothing has been sent yet.
    const bool send = output ? (last == 0 || last == kNoOutput) : (last > 0 || last == kNoOutput);
    if (!send)
    {
        return;
    }
    // The result is stored before the targets are called, so a target that signals back into an
    // input is compared with the new result. The local copy gives all targets of this round the
    // same value.
    last = output ? 1 : 0;
    const int sent = last;
    for (const SDispatchTarget& target : mTargets)
    {
        Call<IntFn>(target, sent);
    }
}

// Replaces the index by its table entry and calls the single target in the argument order of the
// mode. For an entry "4" and a value 9, "ReindexInt1" calls with 4 and 9, and "ReindexInt2" with 9
// and 4. The text may be null except in "ReindexString".
void SignalDispatcher::ForwardReindex(int index, int value, const std::string* text)
{
    const auto outOfRange = [&]
    {
        UILog("gui", 4, "Index ", index, " out of range for SignalDispatcher ", mListenerName,
              mMode == "ReindexInt1" ? " in Reindex_IdxFirst mode." : " in Reindex mode.");
    };
    if (index < 0 || static_cast<size_t>(index) >= mArguments.size())
    {
        outOfRange();
        return;
    }
    const std::string& entry = mArguments[static_cast<size_t>(index)];
    // An entry "_" is a deliberate gap, so the signal ends here without a log line. It also must
    // not reach DigitsValue, which expects digits only.
    if (entry == "_")
    {
        return;
    }
    // At most one target was allowed at registration, so an empty list is the only case to rule
    // out before front().
    if (mTargets.empty())
    {
        outOfRange();
        return;
    }
    const int mapped = DigitsValue(entry);
    const SDispatchTarget& target = mTargets.front();
    if (mMode == "ReindexVoid")
    {
        Call<IntFn>(target, mapped);
    }
    else if (mMode == "ReindexInt1")
    {
        Call<IntIntFn>(target, mapped, value);
    }
    else if (mMode == "ReindexInt2")
    {
        Call<IntIntFn>(target, value, mapped);
    }
    else
    {
        Call<StringIntFn>(target, *text, mapped);
    }
}

} // namespace Vantrel::JuceVantrelLib
