#pragma once

#include "basictools/xml_tools/XmlTypes.h"

#include <rapidxml/rapidxml.hpp>

#include <string>

// A description text parsed in memory; root is its first element.
struct ParsedXml
{
    explicit ParsedXml(std::string xml) : mText(std::move(xml))
    {
        mDocument.parse<rapidxml::parse_default>(&mText[0]);
        mRoot = mDocument.first_node();
    }
    ParsedXml(const ParsedXml&) = delete;
    ParsedXml& operator=(const ParsedXml&) = delete;

    // The first element of that name anywhere below the root.
    const Vantrel::WrapperLib::XmlNode* Find(const std::string& name) const { return Find(mRoot, name); }

    static const Vantrel::WrapperLib::XmlNode* Find(const Vantrel::WrapperLib::XmlNode* node,
                                                    const std::string& name)
    {
        if (node == nullptr)
        {
            return nullptr;
        }
        if (name == node->name())
        {
            return node;
        }
        for (auto* child = node->first_node(); child != nullptr; child = child->next_sibling())
        {
            if (const auto* found = Find(child, name))
            {
                return found;
            }
        }
        return nullptr;
    }

    std::string mText;
    Vantrel::WrapperLib::XmlDocument mDocument;
    Vantrel::WrapperLib::XmlNode* mRoot = nullptr;
};

#include "basictools/xml_tools/CException.h"

#include <functional>

// The result of run, or "!" and the message of the CException it threw
// (without its location).
inline std::string Outcome(const std::function<std::string()>& run)
{
    try
    {
        return run();
    }
    catch (const Vantrel::CException& error)
    {
        const std::string text = error.what();
        return "!" + text.substr(0, text.rfind('('));
    }
}
