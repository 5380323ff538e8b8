#pragma once

// Steps the editor journeys share: finding the fresh user folders, opening
// the editor, clicking the components its UI map places and reading the
// concert file.
#include "testhost/EditorChecks.h"
#include "testhost/EditorSteps.h"
#include "testhost/PluginHost.h"
#include "testhost/XSession.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace Vantrel::TestSupport::Host
{

// The folder an environment variable names; none without it.
inline juce::File Folder(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr ? juce::File(value) : juce::File();
}

// The product's bundle loaded into the test host at 48 kHz, 512 frames.
inline void LoadProductBundle(PluginHost& host)
{
    SHostOptions options;
    options.mBundle = CORVANA_BUNDLE_DIR;
    juce::String error;
    ASSERT_TRUE(host.Load(options, error)) << error;
}

// The editor opened with its UI map written afresh, and its welcome
// question declined.
inline void OpenEditorPastTour(PluginHost& host, XSession& x, const juce::File& uiMap, int patienceMs)
{
    uiMap.deleteFile();
    ASSERT_TRUE(host.OpenEditor());
    ASSERT_TRUE(PluginHost::Pump(patienceMs, [&uiMap] { return uiMap.existsAsFile(); }));
    WaitUntilMapSettles(uiMap);
    DeclineFirstStartTour(x, uiMap, patienceMs);
}

// Clicks at `at` until until() holds, three times at most (a loaded machine
// can lose a click that comes while the editor is busy).
inline bool ClickAtUntil(XSession& x, juce::Point<int> at, int patienceMs, const std::function<bool()>& until)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        x.Click(at);
        if (PluginHost::Pump(patienceMs / 3, until))
        {
            return true;
        }
    }
    return false;
}

// Clicks the named component's centre until until() holds, once the map
// shows it; a failure when it does not show.
inline bool ClickUntil(XSession& x, const juce::File& uiMap, const std::string& name, int patienceMs,
                       const std::function<bool()>& until)
{
    PluginHost::Pump(patienceMs, [&] { return MapEntry(uiMap, name).mShowing; });
    const SMapEntry entry = MapEntry(uiMap, name);
    if (!entry.mShowing)
    {
        ADD_FAILURE() << name << " does not show in the UI map";
        return false;
    }
    return ClickAtUntil(x, entry.mBounds.getCentre(), patienceMs, until);
}

// The toolbar's Learn switch turned on or off; off closes the assignment
// dialog.
inline void SwitchLearn(XSession& x, const juce::File& uiMap, bool on, int patienceMs)
{
    const std::string learn = "Toolbar_MidiAssign_Switch";
    ASSERT_TRUE(
        ClickUntil(x, uiMap, learn, patienceMs, [&] { return MapEntry(uiMap, learn).mToggled == on; }))
        << "the Learn switch did not turn " << (on ? "on" : "off");
    if (!on)
    {
        ASSERT_TRUE(
            PluginHost::Pump(patienceMs, [&] { return !MapEntry(uiMap, "Midi_Assignment_Dialog").mShowing; }))
            << "leaving learn leaves the dialog open";
    }
}

// In learn mode, a click on the control shows the assignment dialog for its
// parameter.
inline void PickForLearning(XSession& x, const juce::File& uiMap, const std::string& control,
                            const std::string& parameter, int patienceMs)
{
    ASSERT_TRUE(ClickUntil(x, uiMap, control, patienceMs,
                           [&]
                           {
                               return MapEntry(uiMap, "Midi_Assignment_Dialog").mShowing &&
                                      MapEntry(uiMap, "MidiAssignDialog_ParamName").mText == parameter;
                           }))
        << control << " opened no dialog for " << parameter;
}

// Learn on, the control picked, the dialog's removal of its link, Learn off.
inline void RemoveLearntLink(XSession& x, const juce::File& uiMap, const std::string& control,
                             const std::string& parameter, int patienceMs)
{
    ASSERT_NO_FATAL_FAILURE(SwitchLearn(x, uiMap, true, patienceMs));
    ASSERT_NO_FATAL_FAILURE(PickForLearning(x, uiMap, control, parameter, patienceMs));
    ASSERT_TRUE(ClickUntil(x, uiMap, "MidiAssignDialog_Unassign", patienceMs,
                           [&] { return MapEntry(uiMap, "MidiAssignDialog_Status").mText == "UNASSIGNED"; }));
    ASSERT_NO_FATAL_FAILURE(SwitchLearn(x, uiMap, false, patienceMs));
}

// The showing entry whose name starts with prefix and whose text is text;
// empty without one.
inline std::string NamedByText(const juce::File& uiMap, const std::string& prefix, const std::string& text)
{
    std::string error;
    for (const auto& [name, entry] : ReadUiMap(uiMap, error))
    {
        if (entry.mShowing && entry.mText == text && name.rfind(prefix, 0) == 0)
        {
            return name;
        }
    }
    return {};
}

// Every entry of the map, one a line, for failure messages.
inline std::string MapNames(const juce::File& uiMap)
{
    std::string error;
    std::string out;
    for (const auto& [name, entry] : ReadUiMap(uiMap, error))
    {
        out += std::string(entry.mShowing ? "  " : "  (hidden) ") + name + " (" +
               entry.mBounds.toString().toStdString() + ") \"" + entry.mText + "\"\n";
    }
    return out;
}

// Types text key by key, without the shift key, as a player does.
inline void TypeKeys(XSession& x, const std::string& text)
{
    for (const char c : text)
    {
        const std::string key = c == ' ' ? std::string("space") : std::string(1, c);
        ASSERT_TRUE(x.Key(key, true) && x.Key(key, false)) << key;
        PluginHost::Pump(40);
    }
}

// The concert file's playlists by name, with their entry counts.
inline std::map<std::string, int> PlaylistsOnFile(const juce::File& concert)
{
    std::map<std::string, int> out;
    const auto root = juce::parseXML(concert);
    for (auto* playlist = root != nullptr ? root->getChildByName("playlist") : nullptr; playlist != nullptr;
         playlist = playlist->getNextElementWithTagName("playlist"))
    {
        out[playlist->getStringAttribute("name").toStdString()] = playlist->getNumChildElements();
    }
    return out;
}

} // namespace Vantrel::TestSupport::Host
