#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// The jacks of a patch-cable manager. An input belongs to one discrete
// parameter whose value index names the output it is plugged into; an
// output stands for one value of those parameters. Both are plain smart
// components: the manager finds them by name, listens to their mouse and
// reads their fields.
class CableInput : public DeclarativeUI::SmartComponent
{
public:
    CableInput(const std::string& name, uint32_t paramId);
    // "cableinput": the element's first parameter, "none-index" and
    // "bypass-index" (atoi, both -1 by default).
    static CableInput* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                              DeclarativeUI::SShared& shared);

    uint32_t GetParamId() const { return mParamId; }
    void SetNoneIndex(int index) { mNoneIndex = index; }
    int GetNoneIndex() const { return mNoneIndex; }
    // -1: the input has no default connection to bypass.
    void SetBypassIndex(int index) { mBypassIndex = index; }
    int GetBypassIndex() const { return mBypassIndex; }

protected:
    // The attributes shared by both input elements.
    template <typename T>
    static T* Build(const DeclarativeUI::XmlNode* node, const std::string& name,
                    DeclarativeUI::SShared& shared);

private:
    uint32_t mParamId;
    int mNoneIndex = -1;
    int mBypassIndex = -1;
};

class CableOutput : public DeclarativeUI::SmartComponent
{
public:
    CableOutput(const std::string& name, const std::string& outTarget);
    // "cableoutput": "out-target" (required, on the element) and
    // "cable-color" (transparent black by default).
    static CableOutput* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared);

    const std::string& GetOutTarget() const { return mOutTarget; }
    juce::Colour GetCableColour() const { return mCableColour; }
    void SetCableColour(juce::Colour colour) { mCableColour = colour; }

protected:
    static std::string ReadOutTarget(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared);
    static void ReadCableColour(CableOutput& output, const DeclarativeUI::XmlNode* node,
                                DeclarativeUI::SShared& shared);

private:
    std::string mOutTarget;
    juce::Colour mCableColour{0x00000000u};
};

// How many cables a jack holds.
class IStackableCableIO
{
public:
    virtual ~IStackableCableIO() = default;
    // Takes one place; the count before it.
    virtual int Plug() = 0;
    virtual void Unplug() = 0;
    virtual bool CanPlug() = 0;
    virtual int GetPluggedCount() = 0;

    bool mMarkerShown = false;
    bool mMarkerHighlighted = false;
};

// The stackable jacks draw only their marker ring: red for inputs, green for
// outputs, lighter and thicker when highlighted.
class StackableCableInput : public CableInput, public IStackableCableIO
{
public:
    StackableCableInput(const std::string& name, uint32_t paramId);
    // "stackable_cableinput": as "cableinput".
    static StackableCableInput* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared);

    int Plug() override;
    void Unplug() override;
    bool CanPlug() override;
    int GetPluggedCount() override;
    void DrawContent(juce::Graphics& g) override;

private:
    bool mFree = true;
};

class StackableCableOutput : public CableOutput, public IStackableCableIO
{
public:
    StackableCableOutput(const std::string& name, const std::string& outTarget, int stackMax);
    // "stackable_cableoutput": as "cableoutput", and "stack-max" (an
    // expression, 1 by default).
    static StackableCableOutput* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                        DeclarativeUI::SShared& shared);

    int Plug() override;
    void Unplug() override;
    bool CanPlug() override;
    int GetPluggedCount() override;
    void DrawContent(juce::Graphics& g) override;
    int GetStackMax() const { return mStackMax; }

private:
    int mPluggedCount = 0;
    int mStackMax;
};

// The marker ring of a stackable jack of that size (hue 0 for inputs, 0.36
// for outputs).
void DrawStackableMarker(juce::Graphics& g, int width, int height, float hue, bool highlighted);

} // namespace Vantrel::JuceVantrelLib
