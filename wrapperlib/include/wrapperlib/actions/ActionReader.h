#pragma once

// What the parameter actions share: the reading of their description
// element (required attributes, parameter names through the named constants
// and the slot's name-to-id function, numbers in the C locale), their
// listener registrations, the item index of a value and the guard that keeps
// a failing notification inside the action.
#include "basictools/xml_tools/XmlTypes.h"
#include "wrapperlib/actions/IActionHost.h"

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

constexpr uint32_t kUnknownParamId = 0xFFFFFFFFu;

// One action's description element with what its Create receives.
class ActionReader
{
public:
    ActionReader(const XmlNode& element, const ParamNameToId& nameToId, IActionHost& host,
                 JuceVantrelLib::DeclarativeUI::SShared& shared, const char* sourcePath)
        : mElement(element), mNameToId(nameToId), mHost(host), mShared(shared), mSourcePath(sourcePath)
    {
    }

    const XmlNode& Element() const { return mElement; }
    IActionHost& Host() const { return mHost; }
    JuceVantrelLib::DeclarativeUI::SShared& Shared() const { return mShared; }
    const char* SourcePath() const { return mSourcePath; }

    // The attribute of an element, null when absent.
    static const XmlAttribute* Find(const XmlNode& node, const char* name);
    // The attribute's text; a missing one throws the missing-attribute error
    // at the action's source path.
    std::string Require(const XmlNode& node, const char* name, int line) const;
    // The text with the named constants resolved.
    std::string Resolve(const std::string& text) const;
    // A parameter name (constants resolved) to its id, kUnknownParamId when unknown.
    uint32_t ParamId(const std::string& name) const;
    // Require, then ParamId.
    uint32_t RequireParamId(const XmlNode& node, const char* name, int line) const;
    // The optional "0"/"1" attribute; another text throws.
    bool ReadBool(const XmlNode& node, const char* name, bool fallback) const;
    // An expression over the numeric constants.
    double Evaluate(const std::string& text) const;

private:
    const XmlNode& mElement;
    const ParamNameToId& mNameToId;
    IActionHost& mHost;
    JuceVantrelLib::DeclarativeUI::SShared& mShared;
    const char* mSourcePath;
};

// The id of a well-known parameter of slot 0 (an internal one, or a host
// helper), kUnknownParamId when the product has none or there is no host.
uint32_t WellKnownParamId(const IActionHost* host, uint32_t entry, bool helper);

// The leading decimal number of a text in the C locale, 0 when there is none.
double LeadingNumber(const std::string& text);
// The leading integer of a text, 0 when there is none; saturates at the int range.
int64_t LeadingInteger(const std::string& text);

// Item index of a normalised value over n items: v x (n - 1) truncated,
// clamped into 0..n-1; -1 when there are no items. Not-a-number gives 0.
int32_t ItemIndexOverSpan(float value, size_t count);
// v x n truncated and clamped into 0..n-1; -1 when there are no items.
int32_t ItemIndexScaled(float value, size_t count);

// The registrations of one listener with a list of parameters: added in
// order at construction (an unknown id throws, and what was added is taken
// back), removed in the same order at destruction, errors swallowed.
class ListenerRegistrations
{
public:
    ListenerRegistrations() = default;
    ListenerRegistrations(IActionHost* host, IParamListener* listener, std::vector<uint32_t> ids);
    ~ListenerRegistrations();
    ListenerRegistrations(const ListenerRegistrations&) = delete;
    ListenerRegistrations& operator=(const ListenerRegistrations&) = delete;

private:
    void RemoveAll() noexcept;

    IActionHost* mHost = nullptr;
    IParamListener* mListener = nullptr;
    std::vector<uint32_t> mIds;
};

// Marks a notification being handled, so that the notifications its own
// writes cause are dropped (an action whose writes reach a parameter it
// watches would otherwise recurse without end).
class ReentryGuard
{
public:
    explicit ReentryGuard(bool& busy) : mBusy(busy), mEntered(!busy) { mBusy = true; }
    ~ReentryGuard()
    {
        if (mEntered)
        {
            mBusy = false;
        }
    }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;
    // False inside a nested notification.
    bool Entered() const { return mEntered; }

private:
    bool& mBusy;
    bool mEntered;
};

void LogGuardedFailure(const char* action, const char* what) noexcept;

// Runs a notification's work; an exception is logged ("internal", error)
// with the action's name and changes nothing more.
template <typename Work> void RunGuarded(const char* action, Work&& work) noexcept
{
    try
    {
        work();
    }
    catch (const std::exception& error)
    {
        LogGuardedFailure(action, error.what());
    }
    catch (...)
    {
        LogGuardedFailure(action, nullptr);
    }
}

// Runs a notification's work unless one is already being handled, with
// RunGuarded's logging.
template <typename Work> void RunNotification(bool& busy, const char* action, Work&& work) noexcept
{
    const ReentryGuard guard(busy);
    if (guard.Entered())
    {
        RunGuarded(action, work);
    }
}

} // namespace Vantrel::WrapperLib
