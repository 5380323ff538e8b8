#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IUrlOpener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <boost/signals2/signal.hpp>

#include <string>
#include <vector>

namespace Vantrel::TestSupport::Ui
{

using JuceVantrelLib::DeclarativeUI::FunctionType;
using JuceVantrelLib::DeclarativeUI::SmartComponent;

// A smart component with one signal and one recording slot of every
// signature, for wiring tests: the signal "Probe_<keyword>" and the slot
// "Record_<keyword>", keyword as FunctionTypeKeyword gives it ("e_void_int").
// Each slot call appends "<slot name>(<arguments>)" to Calls(), arguments
// separated by ","; doubles and floats are written with %g.
class ProbeComponent : public SmartComponent
{
public:
    explicit ProbeComponent(const std::string& name);

    static std::string SignalName(FunctionType type);
    static std::string SlotName(FunctionType type);

    void EmitVoid() { mVoid(); }
    void EmitInt(int a) { mInt(a); }
    void EmitIntInt(int a, int b) { mIntInt(a, b); }
    void EmitIntFloat(int a, float b) { mIntFloat(a, b); }
    void EmitString(const std::string& a) { mString(a); }
    void EmitStringString(const std::string& a, const std::string& b) { mStringString(a, b); }
    void EmitStringInt(const std::string& a, int b) { mStringInt(a, b); }
    void EmitStringIntInt(const std::string& a, int b, int c) { mStringIntInt(a, b, c); }
    void EmitDouble(double a) { mDouble(a); }
    void EmitDoubleDouble(double a, double b) { mDoubleDouble(a, b); }
    void EmitDoubleInt(double a, int b) { mDoubleInt(a, b); }

    const std::vector<std::string>& Calls() const { return mCalls; }
    void ClearCalls() { mCalls.clear(); }

private:
    void Record(FunctionType type, const std::string& arguments);

    boost::signals2::signal<void()> mVoid;
    boost::signals2::signal<void(int)> mInt;
    boost::signals2::signal<void(int, int)> mIntInt;
    boost::signals2::signal<void(int, float)> mIntFloat;
    boost::signals2::signal<void(const std::string&)> mString;
    boost::signals2::signal<void(const std::string&, const std::string&)> mStringString;
    boost::signals2::signal<void(const std::string&, int)> mStringInt;
    boost::signals2::signal<void(const std::string&, int, int)> mStringIntInt;
    boost::signals2::signal<void(double)> mDouble;
    boost::signals2::signal<void(double, double)> mDoubleDouble;
    boost::signals2::signal<void(double, int)> mDoubleInt;
    std::vector<std::string> mCalls;
};

// A listener that writes down what it hears: "<event> <component name>",
// the events being Clicked, DoubleClicked, Enter, Exit, Down, Up, Drag,
// Move, Toggled, TextUpdated, EditEnded, Return, Resized, BoundsChanged,
// Moved, VisibilityChanging, Showing, Deleted; "VisibilityChanging" and
// "Showing" add " 1" or " 0". Its answer to a visibility change is
// mAllowVisibilityChange.
class RecordingListener : public JuceVantrelLib::DeclarativeUI::ISmartComponentListener
{
public:
    explicit RecordingListener(const std::string& name = "Recorder") : ISmartComponentListener(name) {}

    void onSmartComponentClicked(SmartComponent* c, const juce::MouseEvent&) override { Note("Clicked", c); }
    void onSmartComponentDoubleClicked(SmartComponent* c, const juce::MouseEvent&) override
    {
        Note("DoubleClicked", c);
    }
    void onSmartComponentMouseEnter(SmartComponent* c, const juce::MouseEvent&) override { Note("Enter", c); }
    void onSmartComponentMouseExit(SmartComponent* c, const juce::MouseEvent&) override { Note("Exit", c); }
    void onSmartComponentMouseDown(SmartComponent* c, const juce::MouseEvent&) override { Note("Down", c); }
    void onSmartComponentMouseUp(SmartComponent* c, const juce::MouseEvent&) override { Note("Up", c); }
    void onSmartComponentMouseDrag(SmartComponent* c, const juce::MouseEvent&) override { Note("Drag", c); }
    void onSmartComponentMouseMove(SmartComponent* c, const juce::MouseEvent&) override { Note("Move", c); }
    void onSmartComponentToggled(SmartComponent* c) override { Note("Toggled", c); }
    void onSmartComponentTextUpdated(SmartComponent* c) override { Note("TextUpdated", c); }
    void onSmartComponentEditEnded(SmartComponent* c, bool) override { Note("EditEnded", c); }
    void onSmartComponentReturnKeyPressed(SmartComponent* c) override { Note("Return", c); }
    void onSmartComponentResized(SmartComponent* c) override { Note("Resized", c); }
    void onSmartComponentBoundsChanged(SmartComponent* c) override { Note("BoundsChanged", c); }
    void onSmartComponentMoved(SmartComponent* c) override { Note("Moved", c); }
    bool onSmartComponentVisibilityChanging(SmartComponent* c, bool visible) override
    {
        Note(visible ? "VisibilityChanging 1" : "VisibilityChanging 0", c);
        return mAllowVisibilityChange;
    }
    void onSmartComponentShowingChanged(SmartComponent* c, bool showing) override
    {
        Note(showing ? "Showing 1" : "Showing 0", c);
    }
    void onSmartComponentDeleted(SmartComponent* c) override { Note("Deleted", c); }

    std::vector<std::string> mEvents;
    bool mAllowVisibilityChange = true;

private:
    void Note(const std::string& event, SmartComponent* c);
};

// Installs itself as the process's URL opener while it lives and records
// every address it is asked to open.
class RecordingUrlOpener : public JuceVantrelLib::DeclarativeUI::IUrlOpener
{
public:
    RecordingUrlOpener() { Install(this); }
    ~RecordingUrlOpener() override { Install(nullptr); }
    void OpenUrl(const std::string& url) override { mOpened.push_back(url); }

    std::vector<std::string> mOpened;
};

} // namespace Vantrel::TestSupport::Ui
