/*
 * Checks when the browser widget creates, loads and drops its page view, and which addresses it
 * lets through, using a fake view in place of a real page. The widget gets the view from a static
 * factory that the fixture replaces; the fake asks the widget before each load and records only
 * what was allowed. Since a fake lists itself while it is alive, the list shows whether the widget
 * currently holds a page. The last case only confirms that JUCE's own view is built in.
 */
#include "widgets/WebBrowser.h"

#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

// A page view that records what it was asked to show and follows links the
// way a page does: it asks its widget first.
class FakeWebView : public IWebView
{
public:
    FakeWebView(WebBrowser& owner, std::vector<FakeWebView*>& live) : mOwner(owner), mLive(live)
    {
        mLive.push_back(this);
    }
    // Taking itself off the list is what lets View() return null once the widget has dropped its
    // page.
    ~FakeWebView() override { mLive.erase(std::find(mLive.begin(), mLive.end(), this)); }
    // The widget's own address takes the same path as a clicked link, so it too is checked and
    // published.
    void GoToUrl(const std::string& url) override { FollowLink(url); }
    juce::Component& GetComponent() override { return mView; }
    // A refused address returns false and leaves mLoaded as it was.
    bool FollowLink(const std::string& url)
    {
        if (!mOwner.PageAboutToLoad(url))
        {
            return false;
        }
        mLoaded.push_back(url);
        return true;
    }

    std::vector<std::string> mLoaded;
    juce::Component mView;

private:
    WebBrowser& mOwner;
    std::vector<FakeWebView*>& mLive;
};

class WebView : public ::testing::Test
{
protected:
    WebView()
    {
        Ui::UseUiResources();
        // The factory is static and this lambda captures the fixture, so it must not stay
        // installed after the fixture is gone; the destructor resets it.
        WebBrowser::SetWebViewFactory([this](WebBrowser& owner) -> std::unique_ptr<IWebView>
                                      { return std::make_unique<FakeWebView>(owner, mLive); });
    }
    ~WebView() override { WebBrowser::SetWebViewFactory(nullptr); }

    FakeWebView* View() { return mLive.empty() ? nullptr : mLive.back(); }

    Ui::FakeParamModel mModel;
    // Declared before mWidgets so that it is destroyed later: tearing down the widgets destroys
    // their page views, which still erase themselves from this list.
    std::vector<FakeWebView*> mLive;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(WebView, ThePageViewLivesWhileTheWidgetIsShown)
{
    auto* browser = mWidgets.BuildAs<WebBrowser>(
        R"(<webbrowser title="Web" x="0" y="0" w="400" h="300" url="https://help.example.org/start" hide="1"
                       allowed-hosts=" Media.Example.net , "/>)",
        "Web");
    ASSERT_NE(browser, nullptr) << mWidgets.LastError();
    // The attribute is split at commas, trimmed and put in lower case, and the empty entry after
    // the last comma is dropped.
    EXPECT_EQ(browser->GetAllowedHosts(), std::vector<std::string>{"media.example.net"});
    EXPECT_EQ(browser->GetText(), "Loading...");
    EXPECT_EQ(browser->GetBgColour(), juce::Colour(0xFFFFFFFFu));
    // Hidden: nothing loads, not even after a new address.
    EXPECT_EQ(View(), nullptr);
    browser->SetUrl("https://help.example.org/other");
    EXPECT_EQ(View(), nullptr);
    // Connected before the widget is first shown, so the address loaded on showing is counted as
    // well.
    std::vector<std::string> published;
    Ui::SignalOf<void(const std::string&)>(*browser, "newurl")
        ->connect([&](const std::string& url) { published.push_back(url); });

    browser->setVisible(true);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->mLoaded, std::vector<std::string>{"https://help.example.org/other"});
    EXPECT_EQ(View()->mView.getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    EXPECT_EQ(View()->mView.getParentComponent(), browser);
    browser->setSize(500, 200);
    EXPECT_EQ(View()->mView.getBounds(), juce::Rectangle<int>(0, 0, 500, 200));

    // The allow list: the page's own host and the allowed ones over https.
    struct SCase
    {
        const char* mUrl;
        bool mLoads;
    };
    // Both scheme and host decide. Case and the default port 443 make no difference, while the
    // page's own host is refused over http. In the entry with "@" the real host is what follows
    // it, so the allowed name in front does not help.
    const SCase cases[] = {
        {"https://help.example.org/page2", true},
        {"https://HELP.example.org:443/x", true},
        {"https://media.example.net/v.mp4", true},
        {"about:blank", true},
        {"http://help.example.org/page2", false},
        {"file:///etc/passwd", false},
        {"https://elsewhere.example.com/", false},
        {"https://help.example.org@elsewhere.example.com/", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(View()->FollowLink(c.mUrl), c.mLoads) << c.mUrl;
    }
    // Every address is published, loaded or not.
    EXPECT_EQ(published.size(), 1u + sizeof(cases) / sizeof(cases[0]));

    // Hiding drops the page; showing again loads the stored address afresh.
    browser->setVisible(false);
    EXPECT_EQ(View(), nullptr);
    browser->setVisible(true);
    ASSERT_NE(View(), nullptr);
    // The new view starts with an empty record and gets the address last given to SetUrl. Links
    // followed in the old page did not replace it.
    EXPECT_EQ(View()->mLoaded, std::vector<std::string>{"https://help.example.org/other"});
    browser->SetUrl("https://help.example.org/third");
    // While shown, a new address goes to the existing view at once.
    EXPECT_EQ(View()->mLoaded.back(), "https://help.example.org/third");
}

TEST_F(WebView, WithoutAPageViewTheWidgetShowsItsOwnText)
{
    // Replaces the fixture's factory with one that yields no view. The fixture's destructor resets
    // it like the other.
    WebBrowser::SetWebViewFactory([](WebBrowser&) -> std::unique_ptr<IWebView> { return nullptr; });
    auto* browser = mWidgets.BuildAs<WebBrowser>(
        R"(<webbrowser title="Web" x="0" y="0" w="200" h="100" url="https://help.example.org/" text-color="FF000000"/>)",
        "Web");
    ASSERT_NE(browser, nullptr) << mWidgets.LastError();
    EXPECT_EQ(browser->GetWebView(), nullptr);
    const juce::Image image = Ui::Render(*browser);
    // No bg-color is given, so a pixel near the corner shows the default white.
    EXPECT_EQ(Ui::Pixel(image, 2, 2), juce::Colour(0xFFFFFFFFu));
}

// The build compiles JUCE's page view, which the widget's own factory makes
// (it is not started here: JUCE runs the page in a child of the process).
TEST(WebViewBuild, JucesPageViewIsCompiledIn)
{
    // Stops the build itself if the module is configured without the page view.
    static_assert(JUCE_WEB_BROWSER == 1, "the page view is part of the build");
    // Naming the member function ties the check to its exact signature and refers to the real
    // definition without creating a browser.
    void (juce::WebBrowserComponent::*goTo)(const juce::String&, const juce::StringArray*,
                                            const juce::MemoryBlock*) = &juce::WebBrowserComponent::goToURL;
    EXPECT_NE(goTo, nullptr);
}

} // namespace
