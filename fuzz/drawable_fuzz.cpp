// Reads every element of a description as a drawable (and "skin" elements
// as skins), then paints the drawables: malformed values must end in
// CException or the colour conversion's own error, and no value may make
// painting crash.
#include "FuzzXml.h"
#include "jucevantrellib/drawables/ADrawable.h"
#include "jucevantrellib/style/AColour.h"

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include "basictools/xml_tools/CException.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

using namespace Vantrel::JuceVantrelLib;

namespace
{

// The look's own stroke counts are one per pixel of radius and the fitted
// text shrinks in 0.1 steps; descriptions that ask for millions of them are
// slow, not faulty, and are not painted here.
bool Paintable(const ADrawable& drawable)
{
    return drawable.GetInnerShadowRadius() <= 64.0f && drawable.GetTextHeight() <= 256 &&
           drawable.GetFont().getHeight() <= 256.0f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Vantrel::Fuzz::FuzzXmlDocument document(data, size);
    const DeclarativeUI::XmlNode* root = document.Root();
    if (root == nullptr)
    {
        return 0;
    }
    DeclarativeUI::SShared shared;
    shared.mNumericConstants["PW"] = 64;
    shared.mStringConstants["ACCENT"] = "FFE0A040";
    shared.mColourConstants["PANEL"] = 0xFF202020u;
    shared.mSkinName = "Dark";
    juce::Image image(juce::Image::ARGB, 64, 32, true, juce::SoftwareImageType());
    for (const auto* node = root->first_node(); node != nullptr; node = node->next_sibling())
    {
        try
        {
            if (std::string(node->name(), node->name_size()) == "skin")
            {
                AColour::GetInstance()->LoadSkin(node, shared);
                continue;
            }
            ADrawable drawable("fuzz");
            drawable.SetParentBounds(64, 32);
            GetDrawableAttribute(node, drawable, shared, false);
            if (Paintable(drawable))
            {
                juce::Graphics g(image);
                drawable.DrawBackground(g, true, true, NoColour(), true);
                drawable.DrawBorder(g);
                drawable.DrawText(g, true);
                drawable.GetTextGlyphBounds(true);
            }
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
    }
    AColour::DestroyInstance();
    return 0;
}
