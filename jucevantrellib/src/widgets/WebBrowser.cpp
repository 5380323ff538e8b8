/*
 * Creates a page view when the widget becomes visible and destroys it when hidden; in between,
 * GoTo does nothing and the url is loaded once a view exists again. The JUCE view asks
 * PageAboutToLoad before a load, which checks the address against the widget's url and allowed
 * hosts. Views come from one replaceable factory shared by the whole process.
 */
#include "widgets/WebBrowser.h"

#include "jucevantrellib/DeclarativeUI/FunctionType.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/widgets/logic/WebAllowList.h"

#if JUCE_WEB_BROWSER
#include <juce_gui_extra/juce_gui_extra.h>
#endif

namespace Vantrel::JuceVantrelLib
{

namespace
{

#if JUCE_WEB_BROWSER
// JUCE's page view; on Linux it runs the GTK page in a child process.
class VantrelWebBrowserComponent : public juce::WebBrowserComponent, public IWebView
{
public:
    explicit VantrelWebBrowserComponent(WebBrowser& owner)
        : juce::WebBrowserComponent(juce::WebBrowserComponent::Options{}), mOwner(owner)
    {
    }
    bool pageAboutToLoad(const juce::String& newURL) override
    {
        return mOwner.PageAboutToLoad(newURL.toStdString());
    }
    void GoToUrl(const std::string& url) override { goToURL(url); }
    juce::Component& GetComponent() override { return *this; }

private:
    WebBrowser& mOwner;
};
#endif

WebBrowser::WebViewFactory DefaultFactory()
{
#if JUCE_WEB_BROWSER
    return [](WebBrowser& owner) -> std::unique_ptr<IWebView>
    { return std::make_unique<VantrelWebBrowserComponent>(owner); };
#else
    return [](WebBrowser&) -> std::unique_ptr<IWebView> { return nullptr; };
#endif
}

WebBrowser::WebViewFactory& Factory()
{
    // Built on first use and returned by reference, which is how SetWebViewFactory replaces it.
    // Views that already exist are not affected.
    static WebBrowser::WebViewFactory factory = DefaultFactory();
    return factory;
}

} // namespace

void WebBrowser::SetWebViewFactory(WebViewFactory factory)
{
    Factory() = factory ? std::move(factory) : DefaultFactory();
}

WebBrowser* WebBrowser::Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared)
{
    auto browser = std::make_unique<WebBrowser>(name);
    browser->SetAllowedHosts(Widgets::WebAllowList::ParseHosts(
        DeclarativeUI::GetStringAttribute("allowed-hosts", node, nullptr, "", shared.mStringConstants)));
    return browser.release();
}

WebBrowser::WebBrowser(const std::string& name) : SmartComponent(name)
{
    SetBgColour(juce::Colour(0xFFFFFFFFu));
    SetText("Loading...");
    RegisterSignal<void(const std::string&)>("newurl", DeclarativeUI::e_void_string, &mNewUrl);
}

WebBrowser::~WebBrowser()
{
    if (mWebView != nullptr)
    {
        // The view is detached and destroyed while the widget is still whole, since the view can
        // hold a reference back to it.
        removeChildComponent(&mWebView->GetComponent());
        mWebView.reset();
    }
}

bool WebBrowser::PageAboutToLoad(const std::string& url)
{
    // Emitted before the check, so listeners hear of refused addresses too.
    mNewUrl(url);
    const bool allowed = Widgets::WebAllowList::IsAllowed(url, GetUrl(), mAllowedHosts);
    DeclarativeUI::UILog("gui", 1, allowed ? "[WebBrowser] Loading url " : "[WebBrowser] Refused url ", url);
    return allowed;
}

void WebBrowser::GoTo()
{
    if (mWebView != nullptr)
    {
        mWebView->GoToUrl(GetUrl());
        mWebView->GetComponent().repaint();
    }
}

void WebBrowser::SetUrl(const std::string& url)
{
    // The base class goes first because GoTo reads the address back through GetUrl.
    SmartComponent::SetUrl(url);
    GoTo();
}

void WebBrowser::UpdateAfterChildrenLoading()
{
    GoTo();
}

void WebBrowser::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mWebView != nullptr)
    {
        mWebView->GetComponent().setBounds(0, 0, getWidth(), getHeight());
    }
}

void WebBrowser::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (isVisible() && mWebView == nullptr)
    {
        mWebView = Factory()(*this);
        // With no view the widget keeps its own text, and the factory is asked again at the next
        // visibility change that finds it visible.
        if (mWebView == nullptr)
        {
            return;
        }
        juce::Component& view = mWebView->GetComponent();
        view.setOpaque(false);
        // The last layout may have run while no view existed, so the bounds are set here as well.
        view.setBounds(0, 0, getWidth(), getHeight());
        addAndMakeVisible(view);
        view.toFront(false);
        GoTo();
    }
    else if (!isVisible() && mWebView != nullptr)
    {
        removeChildComponent(&mWebView->GetComponent());
        mWebView.reset();
    }
}

} // namespace Vantrel::JuceVantrelLib
