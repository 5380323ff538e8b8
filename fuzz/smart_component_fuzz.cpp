// Reads every child element of a description as a smart component inside a
// 400 x 300 parent (each after the previous one, so offsets and FILL see
// real siblings), then lays the parent out at another size and paints it:
// malformed values must end in CException or the colour conversion's own
// error, and no value may make layout or painting crash.
#include "FuzzXml.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/SmartComponentAttributes.h"

#include "basictools/xml_tools/CException.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// Huge fonts and shadow radii are slow to paint, not faulty.
bool Paintable(const SmartComponent& component)
{
    return component.getWidth() <= 4096 && component.getHeight() <= 4096 &&
           component.GetInnerShadowRadius() <= 64.0f && component.GetTextHeight() <= 256 &&
           component.GetFont().getHeight() <= 256.0f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static juce::ScopedJuceInitialiser_GUI* const library = new juce::ScopedJuceInitialiser_GUI;
    (void)library;
    const Vantrel::Fuzz::FuzzXmlDocument document(data, size);
    const XmlNode* root = document.Root();
    if (root == nullptr)
    {
        return 0;
    }
    SShared shared;
    shared.mStringConstants["ACCENT"] = "FFE0A040";
    shared.mColourConstants["PANEL"] = 0xFF202020u;
    shared.mSkinName = "Dark";
    shared.mHosted = size % 2 == 0;
    SmartComponent parent("Parent");
    parent.setSize(400, 300);
    bool paintable = true;
    for (const XmlNode* node = root->first_node(); node != nullptr; node = node->next_sibling())
    {
        if (node->type() != rapidxml::node_element)
        {
            continue;
        }
        for (const char* name : kLayoutConstantNames)
        {
            shared.mNumericConstants[name] = 0.0;
        }
        auto* component = new SmartComponent("C" + std::to_string(parent.GetNumChildEntries()));
        parent.addAndMakeVisible(component);
        try
        {
            GetSmartComponentAttribute(node, component, shared);
        }
        catch (const Vantrel::CException&)
        {
        }
        catch (const std::invalid_argument&)
        {
        }
        catch (const std::out_of_range&)
        {
        }
        parent.AddChild(component);
        paintable = paintable && Paintable(*component);
    }
    parent.setSize(617, 211);
    if (paintable)
    {
        juce::Image image(juce::Image::ARGB, 128, 64, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        parent.paintEntireComponent(g, true);
    }
    return 0;
}
