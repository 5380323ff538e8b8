#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <map>
#include <string>
#include <utility>

// The readers through which every element of the user-interface description
// is read: predefined-style fallback, string-constant aliases, arithmetic over
// the numeric constants, booleans, bounded numbers and required attributes.
// Every failure throws Vantrel::CException; nothing is caught or logged here.
namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class Signals;
class Slots;

using NumericConstants = std::map<std::string, double>;
using StringConstants = std::map<std::string, std::string>;
using PredefinedStyles = std::map<std::string, const XmlNode*>;

// The element's attribute of that name, else its style's, else none.
const XmlAttribute* GetAttribute(const std::string& name, const XmlNode* node, const XmlNode* style);

// The style named by a "predefined-style" attribute (as written, then with
// its aliases replaced); none without the attribute.
const XmlNode* GetPredefinedStyleNode(const XmlAttribute* attribute, const PredefinedStyles& styles,
                                      const StringConstants& strings);

// The string constants replaced in text (the constant resolver's rules).
std::string ReplaceAliases(const std::string& text, const StringConstants& strings);

std::string GetStringAttribute(const std::string& name, const XmlNode* node, const XmlNode* style,
                               const std::string& defaultValue, const StringConstants& strings);
std::string GetRequiredStringAttribute(const std::string& name, const XmlNode* node, const XmlNode* style,
                                       const StringConstants& strings, const std::string& context);

bool GetBoolAttribute(const std::string& name, const XmlNode* node, const XmlNode* style, bool defaultValue,
                      const NumericConstants& numeric);
bool GetRequiredBoolAttribute(const std::string& name, const XmlNode* node, const XmlNode* style,
                              const NumericConstants& numeric, const std::string& context);

// (true, value) when the attribute exists; its text is evaluated as an
// expression over the numeric constants.
std::pair<bool, double> GetNumberAttribute(const std::string& name, const XmlNode* node, const XmlNode* style,
                                           const NumericConstants& numeric);

// Evaluates an expression text over the numeric constants.
double EvaluateExpression(const std::string& text, const NumericConstants& numeric);

// Instantiated for double, float, int, unsigned int, unsigned long and
// unsigned char.
template <typename T>
T GetBoundedAttribute(const std::string& name, const XmlNode* node, const XmlNode* style, T defaultValue,
                      const NumericConstants& numeric, T maximum);
// Instantiated for double, float, int and unsigned char.
template <typename T>
T GetRequiredBoundedAttribute(const std::string& name, const XmlNode* node, const XmlNode* style,
                              const NumericConstants& numeric, const std::string& context, T maximum);

bool GetAttributeBoolValue(const XmlAttribute* attribute, const std::string& nodeName);
bool GetAttributeBoolValueResolved(const XmlAttribute* attribute, const std::string& nodeName,
                                   const NumericConstants& numeric, const StringConstants& strings);

std::string GetConstStringAlias(const SShared& shared, const std::string& name);
float GetConstFloatAlias(const SShared& shared, const std::string& name);

// The signal and slot tables of the component or action of that name (a
// component shadows an action). Built with the smart component.
Signals& GetSignalsOf(SShared& shared, const std::string& name);
Slots& GetSlotsOf(SShared& shared, const std::string& name);

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
