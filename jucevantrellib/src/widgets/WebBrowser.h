#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class WebBrowser;

// The page view inside a web browser widget. Whatever shows the page calls
// its widget's PageAboutToLoad before every load and loads only when it
// answers true.
class IWebView
{
public:
    virtual ~IWebView() = default;
    virtual void GoToUrl(const std::string& url) = 0;
    virtual juce::Component& GetComponent() = 0;
};

// Shows the page of its "url" while it is visible (the page view exists only
// then) and publishes every address the page is about to load as "newurl".
// Pages may load only the blank page and https addresses on the host of
// "url" or on "allowed-hosts". Message thread only.
class WebBrowser : public DeclarativeUI::SmartComponent
{
public:
    using WebViewFactory = std::function<std::unique_ptr<IWebView>(WebBrowser&)>;

    static WebBrowser* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                              DeclarativeUI::SShared& shared);
    // The process's page views; empty puts the default back (JUCE's web view
    // where the build has it, else none: the widget shows "Loading...").
    static void SetWebViewFactory(WebViewFactory factory);

    explicit WebBrowser(const std::string& name);
    ~WebBrowser() override;

    void SetAllowedHosts(std::vector<std::string> hosts) { mAllowedHosts = std::move(hosts); }
    const std::vector<std::string>& GetAllowedHosts() const { return mAllowedHosts; }
    // Emits "newurl", logs, and answers whether the page may load the address.
    bool PageAboutToLoad(const std::string& url);
    IWebView* GetWebView() const { return mWebView.get(); }

    void SetUrl(const std::string& url) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void visibilityChanged() override;

private:
    void GoTo();

    std::unique_ptr<IWebView> mWebView;
    std::vector<std::string> mAllowedHosts;
    StringSignal mNewUrl;
};

} // namespace Vantrel::JuceVantrelLib
