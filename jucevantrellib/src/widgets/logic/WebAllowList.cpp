/*
 * Decides whether a web address may be opened. ParseHosts turns comma-separated text into host
 * names, HttpsHost reduces an address to its host, and IsAllowed compares the two. Both sides are
 * lowercased, so the comparison is exact and ignores letter case.
 */
#include "jucevantrellib/widgets/logic/WebAllowList.h"

#include <algorithm>
#include <cctype>

namespace Vantrel::JuceVantrelLib::Widgets::WebAllowList
{

namespace
{

std::string Lower(std::string text)
{
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
    {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string HttpsHost(const std::string& url)
{
    const std::string scheme = "https://";
    if (url.size() <= scheme.size() || Lower(url.substr(0, scheme.size())) != scheme)
    {
        return {};
    }
    std::string authority = url.substr(scheme.size());
    authority = authority.substr(0, authority.find_first_of("/?#\\"));
    // "https://trusted.example@elsewhere.example" goes to elsewhere.example.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
    {
        authority = authority.substr(at + 1);
    }
    // Drops the port, so "example.org:8443" is compared as "example.org".
    authority = authority.substr(0, authority.find(':'));
    for (const char c : authority)
    {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '-' || c == '.'))
        {
            return {};
        }
    }
    return Lower(authority);
}

std::vector<std::string> ParseHosts(const std::string& text)
{
    std::vector<std::string> hosts;
    size_t start = 0;
    // start may equal the size after a trailing comma or for empty text; substr then gives an
    // empty item, which is skipped.
    while (start <= text.size())
    {
        const size_t comma = text.find(',', start);
        const std::string item =
            Lower(Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (!item.empty())
        {
            hosts.push_back(item);
        }
        if (comma == std::string::npos)
        {
            break;
        }
        start = comma + 1;
    }
    return hosts;
}

bool IsAllowed(const std::string& url, const std::string& homeUrl,
               const std::vector<std::string>& allowedHosts)
{
    if (url == "about:blank")
    {
        return true;
    }
    const std::string host = HttpsHost(url);
    // An address without an https host must stop here: a home address without one also gives an
    // empty host, and the two would compare equal below.
    if (host.empty())
    {
        return false;
    }
    if (host == HttpsHost(homeUrl))
    {
        return true;
    }
    return std::find(allowedHosts.begin(), allowedHosts.end(), host) != allowedHosts.end();
}

} // namespace Vantrel::JuceVantrelLib::Widgets::WebAllowList
