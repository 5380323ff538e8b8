/*
 * Turns XML attribute text into parameter ids, booleans and numbers while an action is being
 * built, and supplies helpers for its later work. Names go through constant substitution and then
 * the name lookup; expressions are evaluated against the numeric constants. Other helpers map a
 * normalised value to an item index, and tie a listener's registration with a list of parameters
 * to an object's lifetime.
 */
#include "wrapperlib/actions/ActionReader.h"

#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/ExpressionParser.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/XMLTools.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

namespace Vantrel::WrapperLib
{

const XmlAttribute* ActionReader::Find(const XmlNode& node, const char* name)
{
    return node.first_attribute(name, std::strlen(name));
}

// The text is a copy with its constants still unresolved; callers pass it on to Resolve or
// ParamId. value() is read after XmlRequireAttribute, so that call must not return for a missing
// attribute.
std::string ActionReader::Require(const XmlNode& node, const char* name, int line) const
{
    const XmlAttribute* attribute = Find(node, name);
    XmlRequireAttribute(attribute, mSourcePath, line, name, std::string());
    return std::string(attribute->value(), attribute->value_size());
}

std::string ActionReader::Resolve(const std::string& text) const
{
    return xml_tools::ResolveConstants(text, mShared.mStringConstants);
}

uint32_t ActionReader::ParamId(const std::string& name) const
{
    return mNameToId ? mNameToId(Resolve(name)) : kUnknownParamId;
}

uint32_t ActionReader::RequireParamId(const XmlNode& node, const char* name, int line) const
{
    return ParamId(Require(node, name, line));
}

bool ActionReader::ReadBool(const XmlNode& node, const char* name, bool fallback) const
{
    const XmlAttribute* attribute = Find(node, name);
    if (attribute == nullptr)
    {
        return fallback;
    }
    return xml_tools::ParseBoolAttribute(attribute->value(), node.name(), name);
}

double ActionReader::Evaluate(const std::string& text) const
{
    ExpressionParser parser(text);
    return parser.evaluate(mShared.mNumericConstants);
}

uint32_t WellKnownParamId(const IActionHost* host, uint32_t entry, bool helper)
{
    int32_t id = -1;
    if (host == nullptr ||
        !(helper ? host->GetHelperParamId(entry, id, 0) : host->GetInternalParamId(entry, id, 0)))
    {
        return kUnknownParamId;
    }
    return static_cast<uint32_t>(id);
}

double LeadingNumber(const std::string& text)
{
    std::istringstream stream(text);
    // The classic locale keeps the point as decimal separator whatever the global locale is: "0.5
    // dB" gives 0.5, and text without a leading number gives 0.
    stream.imbue(std::locale::classic());
    double value = 0.0;
    if (!(stream >> value) || !std::isfinite(value))
    {
        return 0.0;
    }
    return value;
}

int64_t LeadingInteger(const std::string& text)
{
    size_t position = 0;
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])) != 0)
    {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '-' || text[position] == '+'))
    {
        negative = text[position] == '-';
        ++position;
    }
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    int64_t value = 0;
    while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position])) != 0)
    {
        // Held at one above the int32 maximum, which cannot overflow int64 and leaves room for the
        // negative end: a long run of nines gives 2147483647, or -2147483648 after a minus sign.
        value = std::min<int64_t>(value * 10 + (text[position] - '0'), kLimit + 1);
        ++position;
    }
    return negative ? -value : std::min(value, kLimit);
}

namespace
{
int32_t ClampIndex(float scaled, size_t count)
{
    if (count == 0)
    {
        return -1;
    }
    const float last = static_cast<float>(count - 1);
    // Written as a negation so that NaN also lands on item 0; together with the next test it keeps
    // the cast within range.
    if (!(scaled > 0.0f))
    {
        return 0;
    }
    if (scaled >= last)
    {
        return static_cast<int32_t>(count - 1);
    }
    return static_cast<int32_t>(scaled);
}
} // namespace

// Only the full value reaches the last item: with 3 items, 0.99 gives 1.98 and so item 1, while
// 1.0 gives item 2. Zero items are answered before count - 1 can wrap.
int32_t ItemIndexOverSpan(float value, size_t count)
{
    return count == 0 ? -1 : ClampIndex(value * static_cast<float>(count - 1), count);
}

// Steps of equal width: with 4 items, 0.74 gives 2.96 and so item 2, while 1.0 gives 4, held at
// item 3.
int32_t ItemIndexScaled(float value, size_t count)
{
    return ClampIndex(value * static_cast<float>(count), count);
}

ListenerRegistrations::ListenerRegistrations(IActionHost* host, IParamListener* listener,
                                             std::vector<uint32_t> ids)
    : mHost(host), mListener(listener)
{
    if (mHost == nullptr)
    {
        return;
    }
    // Room is made first so that push_back cannot fail after a listener was added, which would
    // leave that listener out of mIds.
    mIds.reserve(ids.size());
    try
    {
        for (const uint32_t id : ids)
        {
            mHost->GetParamInterface(id)->AddListener(mListener);
            mIds.push_back(id);
        }
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the listeners
        // added so far are removed here.
        RemoveAll();
        throw;
    }
}

ListenerRegistrations::~ListenerRegistrations()
{
    RemoveAll();
}

void ListenerRegistrations::RemoveAll() noexcept
{
    for (const uint32_t id : mIds)
    {
        // One failing removal must not stop the others, nor escape a noexcept function, which
        // would end the program.
        try
        {
            mHost->GetParamInterface(id)->RemoveListener(mListener);
        }
        catch (...)
        {
        }
    }
    mIds.clear();
}

void LogGuardedFailure(const char* action, const char* what) noexcept
{
    try
    {
        if (what != nullptr)
        {
            CLog::GetInstance()->Log("internal", 4, "[", action, "] change not applied: ", what);
        }
        else
        {
            CLog::GetInstance()->Log("internal", 4, "[", action, "] change not applied");
        }
    }
    catch (...)
    {
    }
}

} // namespace Vantrel::WrapperLib
