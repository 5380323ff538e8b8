#pragma once

#include <string>
#include <vector>

namespace Vantrel::TestSupport
{

// Well-formed XML texts whose elements nest deeper than the readers accept,
// in the shapes that have hidden the nesting from a check that did not read
// the text as the parser does.
enum class EDeepXml
{
    kPlain,
    // A document type before the root whose internal subset is stray "</>".
    kBehindDocumentType,
    // The same document type inside the root element.
    kDocumentTypeInElement,
};

struct SDeepXmlCase
{
    const char* mLabel;
    EDeepXml mShape;
};

inline const std::vector<SDeepXmlCase>& DeepXmlCases()
{
    static const std::vector<SDeepXmlCase> cases = {
        {"plain nesting", EDeepXml::kPlain},
        {"nesting behind a document type's subset", EDeepXml::kBehindDocumentType},
        {"document type inside an element", EDeepXml::kDocumentTypeInElement},
    };
    return cases;
}

// A root element named root holding firstChild (what a reader looks for, so
// that without the nesting the file would read) and depth nested "a"
// elements, all closed.
inline std::string DeepXml(EDeepXml shape, const std::string& root, const std::string& firstChild = "",
                           int depth = 600)
{
    std::string subset = "<!DOCTYPE " + root + " [";
    for (int i = 0; i < depth; ++i)
    {
        subset += "</>";
    }
    subset += "]>";
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    if (shape == EDeepXml::kBehindDocumentType)
    {
        text += subset;
    }
    text += "<" + root + ">" + firstChild;
    if (shape == EDeepXml::kDocumentTypeInElement)
    {
        text += subset;
    }
    for (int i = 0; i < depth; ++i)
    {
        text += "<a>";
    }
    for (int i = 0; i < depth; ++i)
    {
        text += "</a>";
    }
    return text + "</" + root + ">\n";
}

} // namespace Vantrel::TestSupport
