#pragma once

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::Widgets
{

// Which addresses the embedded web view may load: the blank page, and https
// addresses on the host of its own address or on one of the allowed hosts.
// Everything else (plain http, files, other schemes, other hosts) is refused
// before it loads, since pages can navigate anywhere.
namespace WebAllowList
{

// The lower-case host of an https address (no user part, no port); empty
// when the address is not https or has no host.
std::string HttpsHost(const std::string& url);
// "a.com, b.org" -> {"a.com", "b.org"} (lower case, blanks trimmed, empty
// items dropped).
std::vector<std::string> ParseHosts(const std::string& text);
bool IsAllowed(const std::string& url, const std::string& homeUrl,
               const std::vector<std::string>& allowedHosts);

} // namespace WebAllowList
} // namespace Vantrel::JuceVantrelLib::Widgets
