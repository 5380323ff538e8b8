/*
 * Opens web addresses in the default browser, or through an installed opener. OpenUrlChecked is
 * the filtered way in: it asks IsOpenableUrl first and logs what it refuses, whereas calling
 * OpenUrl on the built-in opener directly applies no filter.
 */
#include "jucevantrellib/DeclarativeUI/IUrlOpener.h"

#include "jucevantrellib/DeclarativeUI/UILog.h"

#include <juce_core/juce_core.h>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

class BrowserOpener : public IUrlOpener
{
public:
    void OpenUrl(const std::string& url) override { juce::URL(juce::String(url)).launchInDefaultBrowser(); }
};

IUrlOpener* gInstalled = nullptr;

} // namespace

IUrlOpener& IUrlOpener::Get()
{
    static BrowserOpener browser;
    return gInstalled != nullptr ? *gInstalled : browser;
}

void IUrlOpener::Install(IUrlOpener* opener)
{
    gInstalled = opener;
}

bool IsOpenableUrl(const std::string& url)
{
    const juce::URL parsed(juce::String::fromUTF8(url.c_str(), static_cast<int>(url.size())));
    const juce::String scheme = parsed.getScheme();
    if (!(scheme.equalsIgnoreCase("http") || scheme.equalsIgnoreCase("https")))
    {
        return false;
    }
    // juce::URL takes the text before "://" as the scheme; anything else
    // there (a bare word, "javascript:") has no scheme of its own.
    const juce::String text(parsed.toString(false));
    return text.startsWithIgnoreCase(scheme + "://") && parsed.getDomain().isNotEmpty();
}

void OpenUrlChecked(const std::string& url)
{
    if (IsOpenableUrl(url))
    {
        IUrlOpener::Get().OpenUrl(url);
        return;
    }
    UILog("gui", 3, "URL not opened, scheme not allowed: ", url);
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
