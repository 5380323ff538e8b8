// The addresses a web page asks its view to load, and the description's list
// of allowed hosts: whatever the bytes, an allowed address is the blank page
// or an https address whose host is the home host or a listed one.
#include "jucevantrellib/widgets/logic/WebAllowList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Vantrel::JuceVantrelLib::Widgets;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // "<url>\n<home>\n<hosts>"; missing parts are empty.
    const size_t first = input.find('\n');
    const std::string url = input.substr(0, first);
    const std::string rest = first == std::string::npos ? "" : input.substr(first + 1);
    const size_t second = rest.find('\n');
    const std::string home = rest.substr(0, second);
    const std::string hosts = second == std::string::npos ? "" : rest.substr(second + 1);
    const auto allowedHosts = WebAllowList::ParseHosts(hosts);
    if (!WebAllowList::IsAllowed(url, home, allowedHosts) || url == "about:blank")
    {
        return 0;
    }
    const std::string host = WebAllowList::HttpsHost(url);
    if (host.empty() || (host != WebAllowList::HttpsHost(home) &&
                         std::find(allowedHosts.begin(), allowedHosts.end(), host) == allowedHosts.end()))
    {
        std::abort();
    }
    return 0;
}
