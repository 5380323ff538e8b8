#pragma once

#include "basictools/xml_tools/XmlTypes.h"

#include <string>

// Writing helpers of every XML file the plug-in writes. Texts are copied into
// the document's pool, so the caller's texts may go away afterwards.
namespace Vantrel::WrapperLib
{

// The declaration (version "1.0", encoding "utf-8") and the element
// "rootnode", which is returned; null without a document.
XmlNode* CreateXMLDocument(XmlDocument* document);
XmlNode* AddChildNode(XmlDocument* document, const char* name, XmlNode* parent, const char* name1,
                      const char* value1, const char* name2, const char* value2);
void AddAttributePair(XmlDocument* document, XmlNode* element, const char* name1, const char* value1,
                      const char* name2, const char* value2);
void AddAttribute(XmlDocument* document, XmlNode* element, const char* name, const char* value);

// The document as the product writes it: one node per line, tab indentation,
// predefined entities, non-ASCII characters as hexadecimal references. Text
// that is not valid UTF-8 throws.
std::string PrintXMLDocument(const XmlDocument& document);
// Prints into a temporary file beside the path and renames it over the old
// file, so a failed save leaves the old file as it was. False without a
// document or when the file cannot be written; a printing error is thrown.
bool SaveXMLDocument(const std::string& path, const XmlDocument* document);
// Removes the temporary files that saves of the path killed half way left:
// the regular files named as the path followed by "." and six letters or
// digits, as SaveXMLDocument makes them. Nothing else goes. The caller
// holds the lock every save of the path holds while it writes. The number
// removed.
int RemoveSaveTemporaries(const std::string& path);

} // namespace Vantrel::WrapperLib
