#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <list>
#include <memory>
#include <string>

namespace Vantrel::TestSupport::Ui
{

using JuceVantrelLib::DeclarativeUI::SShared;
using JuceVantrelLib::DeclarativeUI::XmlNode;

// Builds a shared build context for a test and keeps the XML it parsed
// (styles, elements) alive as long as itself. Starts with the seven layout
// constants at 0, like the builder before each component.
//
//   SharedBuilder shared;
//   shared.Constant ("GAP", 8).String ("TITLE", "Corvana").Colour ("INK", 0xFF202020)
//         .Style ("caption", R"(<style title="caption" text-color="FFAAAAAA"/>)");
//   const XmlNode* element = shared.Parse (R"(<smartcomponent title="A" x="0" y="0" w="10" h="10"/>)");
//   GetSmartComponentAttribute (element, &component, shared.Get ());
class SharedBuilder
{
public:
    SharedBuilder();
    ~SharedBuilder();

    SharedBuilder& Constant(const std::string& name, double value);
    SharedBuilder& String(const std::string& name, const std::string& value);
    SharedBuilder& Colour(const std::string& name, uint32_t argb);
    // A predefined style from its element text (the element's "title" need
    // not match the name).
    SharedBuilder& Style(const std::string& name, const std::string& xml);
    // The usual styles: "panel" (dark background, border), "caption" (text
    // colour, font size) and "fixed" (no resizing, no bounds check).
    SharedBuilder& PredefinedStyles();
    SharedBuilder& Hosted(bool hosted);
    // The product's own description from the assembled resources, read as
    // the builder reads it: the constants (with included files), the
    // predefined styles and the skins (into the colour registry), skin
    // "Dark" and size "100%". Returns the description's root element.
    const XmlNode* ProductDescription(const std::string& resourcesFolder);

    // Parses an element text; the element lives as long as the builder.
    const XmlNode* Parse(const std::string& xml);
    // Parses a file (null when it cannot be read).
    const XmlNode* ParseFile(const std::string& path);
    // The layout constants back at 0.
    void ResetLayoutConstants();

    SShared& Get() { return *mShared; }
    SShared* operator->() { return mShared.get(); }

private:
    void ReadConstants(const XmlNode* section, const std::string& folder);

    struct SDocument;
    std::unique_ptr<SShared> mShared;
    std::list<std::unique_ptr<SDocument>> mDocuments;
};

} // namespace Vantrel::TestSupport::Ui
