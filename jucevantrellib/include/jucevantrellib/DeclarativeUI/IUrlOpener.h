#pragma once

#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Opens an address in the user's browser. One instance serves the process;
// tests install a recording one.
class IUrlOpener
{
public:
    virtual ~IUrlOpener() = default;
    virtual void OpenUrl(const std::string& url) = 0;

    // The installed opener, else the one that launches the default browser.
    static IUrlOpener& Get();
    // Not owned; null puts the browser opener back.
    static void Install(IUrlOpener* opener);
};

// Only web addresses leave the process: the browser launcher would also run
// local files and custom scheme handlers.
bool IsOpenableUrl(const std::string& url);
// Opens the address when it passes IsOpenableUrl, else logs and does nothing.
void OpenUrlChecked(const std::string& url);

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
