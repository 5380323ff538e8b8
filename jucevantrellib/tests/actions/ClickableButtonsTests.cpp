// Every button of the product window that a player can click takes a click
// at its centre. Found by a sweep, case by case (both skins at both sizes,
// the browser page, the playlists with a playlist and an entry and the
// pointer resting on the playlist's row, the popups): every button that
// shows, is enabled, has a name and whose centre lies inside every ancestor,
// with no popup open above it, is answered by the window's hit test at its
// centre (it, or a plain part of it), and a real press there, sent through
// the X server, reaches it. While the presses are sent a modal stand-in
// blocks them, so that no button acts and the case stays as it was: JUCE
// still hands each blocked press, with the component it went to, to the
// desktop's mouse listeners.
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/widgets/ATopLevelComponent.h"
#include "jucevantrellib/widgets/Button.h"
#include "testhost/XSession.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WindowChecks.h"
#include "widgets/EditableButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::TestSupport::Ui;
using DeclarativeUI::SmartComponent;
using Vantrel::TestSupport::Host::XSession;

namespace
{

constexpr int kPatienceMs = 5000;
// As long as a playlist's name may be: wider than the room beside the icons.
const char* const kLongName = "Tuesday Night Jazz Club Encore";

// Buttons that only decorate: the titles of popups and panels, drawn as
// buttons and meant to take no click.
const std::map<std::string, std::string> kDecorative = {
    {"Toolbar_Save_Title", "the save panel's title"},
    {"MessagePopup Title", "the message popup's title"},
    {"First Start MessagePopup Title", "the welcome question's title"},
};

bool Pump(int ms, const std::function<bool()>& until)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
    while (!until())
    {
        if (juce::Time::getMillisecondCounter() > end)
        {
            return until();
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

// Blocks every click while it is modal, without a sound or a flash.
class ClickBlocker : public juce::Component
{
public:
    void inputAttemptWhenModal() override {}
};

// Every press, with the component it went to, blocked or not.
class PressRecorder : public juce::MouseListener
{
public:
    PressRecorder() { juce::Desktop::getInstance().addGlobalMouseListener(this); }
    ~PressRecorder() override { juce::Desktop::getInstance().removeGlobalMouseListener(this); }
    void mouseDown(const juce::MouseEvent& event) override { mPressed.push_back(event.eventComponent); }
    std::vector<juce::Component*> mPressed;
};

// The pages that lie over the instrument's panels while they show.
bool IsPage(const juce::Component& component)
{
    return component.getName() == "Preset Browser";
}

// The panels opened over the window, which take every click beside them.
bool IsPopup(const juce::Component& component)
{
    const juce::String name = component.getName();
    return dynamic_cast<const ATopLevelComponent*>(&component) != nullptr || name == "MidiSavePopup" ||
           name == "LocalPresetSavePopup";
}

void Collect(juce::Component& component, std::vector<juce::Component*>& all)
{
    all.push_back(&component);
    for (juce::Component* child : component.getChildren())
    {
        Collect(*child, all);
    }
}

// The button takes its own centre: the component there is the button, or a
// part of it that is neither a button nor a text field.
bool Takes(const juce::Component& button, const juce::Component* hit)
{
    return hit == &button ||
           (hit != nullptr && button.isParentOf(hit) && dynamic_cast<const Button*>(hit) == nullptr &&
            dynamic_cast<const juce::TextEditor*>(hit) == nullptr);
}

// Where a click on the button belongs: the button itself, or for one that
// lets clicks through (the fold arrow of a row) the button it lies on.
const juce::Component& Owner(const Button& button)
{
    bool self = true;
    bool children = true;
    button.getInterceptsMouseClicks(self, children);
    if (!self)
    {
        if (const auto* under = button.findParentComponentOfClass<Button>())
        {
            return *under;
        }
    }
    return button;
}

bool InRow(const Button& button)
{
    return button.findParentComponentOfClass<EditableButton>() != nullptr;
}

std::string NameOf(const juce::Component* component)
{
    return component == nullptr ? std::string("nothing") : "\"" + component->getName().toStdString() + "\"";
}

class ClickableButtons : public ::testing::Test
{
protected:
    void Open(const std::string& resolution, const std::string& skin)
    {
        mWindow =
            std::make_unique<ProductWindow>(WindowChecks::Options(CORVANA_CONTENT_FILE, resolution, skin));
        ASSERT_TRUE(mWindow->Build()) << mWindow->Error();
        mWindow->Show();
        ASSERT_TRUE(mWindow->WaitForFrames(2, kPatienceMs));
        ASSERT_TRUE(mX.IsOpen() && mX.HasXTest()) << "no X display with XTest";
        mX.DisablePointerAcceleration();
    }

    void TearDown() override { mWindow.reset(); }

    SmartComponent& Get(const std::string& name)
    {
        SmartComponent* component = mWindow->Builder().GetComponent(name);
        if (component == nullptr)
        {
            ADD_FAILURE() << name << " is not built";
            static SmartComponent none("none");
            return none;
        }
        return *component;
    }

    // A real click at the centre, then the loop until until() holds.
    bool ClickUntil(const std::string& name, const std::function<bool()>& until)
    {
        SmartComponent& component = Get(name);
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            mX.Click(component.getScreenBounds().getCentre());
            mX.Flush();
            if (Pump(kPatienceMs / 3, until))
            {
                return true;
            }
        }
        return false;
    }

    void RestOn(juce::Component& component)
    {
        mX.MoveTo(component.getScreenBounds().getCentre() + juce::Point<int>(1, 0));
        mX.Flush();
        Pump(300, [] { return false; });
    }

    // The browser page, with a playlist "Gig Set" holding one preset and an
    // empty one of a long name, its section unfolded.
    void OpenPlaylists()
    {
        ASSERT_TRUE(ClickUntil("Toolbar_Browser", [this] { return Get("PRL Body").isShowing(); }));
        auto& browser =
            dynamic_cast<PresetBrowserController&>(mWindow->Presets().GetPresetBrowserController());
        PresetData preset;
        preset.mId = PresetDataId("Stage Pack", "Warm Tine", "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        const std::string path = mFolder.Path() + "/Warm Tine";
        ASSERT_TRUE(WritePresetFile(path, preset));
        browser.addOrUpdatePreset(preset.mId, path, 100, true);
        PlaylistController::InitPaths();
        PlaylistController& playlists = browser.GetPlaylists();
        playlists.CreateOrRenamePlaylist("Gig Set", 0, true);
        playlists.AppendPresetsToPlaylist({path}, 0, true);
        playlists.CreateOrRenamePlaylist(kLongName, 1, true);
        if (!Get("Playlists Zoomable").isShowing())
        {
            ASSERT_TRUE(ClickUntil("Fold Playlists Filter",
                                   [this] { return Get("Playlists Zoomable").isShowing(); }));
        }
    }

    // The named row of the playlist list with the text; null without one.
    EditableButton* Row(const std::string& text)
    {
        std::vector<juce::Component*> all;
        Collect(mWindow->Base(), all);
        for (juce::Component* component : all)
        {
            auto* row = dynamic_cast<EditableButton*>(component);
            if (row != nullptr && row->isShowing() && row->GetDisplayedText() == text &&
                row->getName().startsWith("Playlists Filter_Item_"))
            {
                return row;
            }
        }
        return nullptr;
    }

    // The buttons to sweep, those inside a row first (the pointer rests
    // there and their icons show only while it does).
    std::vector<Button*> Candidates(std::vector<std::string>& skipped)
    {
        std::vector<juce::Component*> all;
        Collect(mWindow->Window(), all);
        std::vector<juce::Component*> popups;
        std::vector<juce::Component*> pages;
        for (juce::Component* component : all)
        {
            if (IsPopup(*component) && component->isShowing())
            {
                popups.push_back(component);
            }
            if (IsPage(*component) && component->isShowing())
            {
                pages.push_back(component);
            }
        }
        std::vector<Button*> buttons;
        for (juce::Component* component : all)
        {
            auto* button = dynamic_cast<Button*>(component);
            if (button == nullptr || !button->isShowing() || !button->isEnabled() ||
                button->getName().isEmpty())
            {
                continue;
            }
            const std::string name = button->getName().toStdString();
            if (kDecorative.count(name) != 0)
            {
                skipped.push_back(name + " (" + kDecorative.at(name) + ")");
                continue;
            }
            if (std::any_of(popups.begin(), popups.end(),
                            [button](juce::Component* popup) { return !popup->isParentOf(button); }))
            {
                continue;
            }
            const juce::Point<int> centre = button->getLocalBounds().getCentre();
            if (std::any_of(pages.begin(), pages.end(),
                            [&](juce::Component* page)
                            {
                                return !page->isParentOf(button) &&
                                       page->getScreenBounds().contains(button->localPointToGlobal(centre));
                            }))
            {
                continue;
            }
            bool inside = true;
            for (juce::Component* parent = button->getParentComponent(); parent != nullptr && inside;
                 parent = parent->getParentComponent())
            {
                inside = parent->getLocalBounds().contains(parent->getLocalPoint(button, centre));
            }
            if (inside)
            {
                buttons.push_back(button);
            }
        }
        std::stable_partition(buttons.begin(), buttons.end(), [](Button* b) { return InRow(*b); });
        return buttons;
    }

    // The sweep; the names of the buttons that refuse their centre.
    void ExpectEveryButtonTakesItsCentre(size_t atLeast)
    {
        std::vector<std::string> skipped;
        const std::vector<Button*> buttons = Candidates(skipped);
        EXPECT_GE(buttons.size(), atLeast);
        juce::Component& top = mWindow->Window();
        std::vector<std::string> refused;
        for (Button* button : buttons)
        {
            const juce::Point<int> centre = top.getLocalPoint(button, button->getLocalBounds().getCentre());
            const juce::Component* hit = top.getComponentAt(centre);
            if (!Takes(Owner(*button), hit))
            {
                refused.push_back(NameOf(button) + " refuses its centre, " + NameOf(hit) + " takes it");
            }
        }

        // The real presses, blocked: in order, each reaches the button it was
        // aimed at. Those on the row's icons go first, on their own: the row
        // hides its icons once the pointer has left it.
        std::vector<EditableButton*> hovered;
        for (Button* button : buttons)
        {
            auto* row = dynamic_cast<EditableButton*>(button);
            if (row != nullptr && row->IsReportedInside())
            {
                hovered.push_back(row);
            }
        }
        PressRecorder presses;
        ClickBlocker blocker;
        blocker.enterModalState(false);
        // Going modal makes JUCE tell the hovered components that the mouse
        // left; the rows get their hover back through their group's entry.
        Pump(100, [] { return false; });
        for (EditableButton* row : hovered)
        {
            row->onGroupMouseEnter(MouseEventFor(*row));
        }
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            mX.MoveTo(buttons[i]->getScreenBounds().getCentre());
            mX.Button(1, true);
            mX.Button(1, false);
            const bool lastOfRow = i + 1 == buttons.size() || (InRow(*buttons[i]) && !InRow(*buttons[i + 1]));
            if (lastOfRow)
            {
                mX.Flush();
                Pump(kPatienceMs, [&] { return presses.mPressed.size() > i; });
            }
        }
        blocker.exitModalState(0);
        EXPECT_EQ(presses.mPressed.size(), buttons.size());
        for (size_t i = 0; i < buttons.size() && i < presses.mPressed.size(); ++i)
        {
            if (!Takes(Owner(*buttons[i]), presses.mPressed[i]))
            {
                refused.push_back("a press on " + NameOf(buttons[i]) + " reaches " +
                                  NameOf(presses.mPressed[i]));
            }
        }
        EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
        std::cout << buttons.size()
                  << " buttons swept; left out as decoration: " << ::testing::PrintToString(skipped) << "\n";
    }

    std::unique_ptr<ProductWindow> mWindow;
    XSession mX;
    Vantrel::TestSupport::TempFolder mFolder;
};

struct SLook
{
    const char* mResolution;
    const char* mSkin;
};

void PrintTo(const SLook& look, std::ostream* out)
{
    *out << look.mSkin << " " << look.mResolution;
}

class ClickableButtonsInLook : public ClickableButtons, public ::testing::WithParamInterface<SLook>
{
};

std::string LookName(const ::testing::TestParamInfo<SLook>& info)
{
    return std::string(info.param.mSkin) + (std::string(info.param.mResolution) == "100%" ? "Full" : "Small");
}

const SLook kLooks[] = {{"100%", "Dark"}, {"100%", "Light"}, {"75%", "Dark"}, {"75%", "Light"}};

} // namespace

TEST_P(ClickableButtonsInLook, TheProductWindow)
{
    Open(GetParam().mResolution, GetParam().mSkin);
    ExpectEveryButtonTakesItsCentre(20);
}

// With the pointer resting on the playlist's row its bin and pencil show;
// they, the entry's row and every other button of the page take their centre.
TEST_P(ClickableButtonsInLook, TheBrowserPageWithAPlaylist)
{
    Open(GetParam().mResolution, GetParam().mSkin);
    OpenPlaylists();
    EditableButton* row = nullptr;
    ASSERT_TRUE(Pump(kPatienceMs, [&] { return (row = Row("Gig Set")) != nullptr; }));
    ASSERT_TRUE(Pump(kPatienceMs, [this] { return Row("1 - Warm Tine") != nullptr; }));
    RestOn(*row);
    ASSERT_TRUE(Pump(kPatienceMs, [&] { return row->GetDeleteButton()->isShowing(); }));
    Button* edit = row->GetEditButton();
    Button* bin = row->GetDeleteButton();
    ASSERT_TRUE(edit->isShowing());
    // Beside each other: the fold arrow, the name, the pencil, the bin.
    const juce::Rectangle<int> name = row->GetTextBounds();
    EXPECT_LE(row->GetExpandButton()->getRight(), name.getX());
    EXPECT_LE(name.getRight(), edit->getX());
    EXPECT_LE(edit->getRight(), bin->getX());
    EXPECT_LE(bin->getRight(), row->getWidth());
    // A long name ends, with an ellipsis, before the icons it does not show yet.
    EditableButton* longRow = Row(kLongName);
    ASSERT_NE(longRow, nullptr);
    EXPECT_LE(longRow->GetTextBounds().getRight(), longRow->GetEditButton()->getX());
    EXPECT_TRUE(longRow->GetEllipsize());
    const std::string shot =
        std::string(CORVANA_UI_OUTPUT) + "/playlist-row-" + LookName({GetParam(), 0}) + ".png";
    EXPECT_TRUE(SavePng(mWindow->Screenshot(), shot)) << shot;
    ExpectEveryButtonTakesItsCentre(20);
}

INSTANTIATE_TEST_SUITE_P(Looks, ClickableButtonsInLook, ::testing::ValuesIn(kLooks), LookName);

// Each popup's own buttons, the popup open over the window.
TEST_F(ClickableButtons, ThePopups)
{
    for (const char* popup : {"PresetSavePopup", "MidiSavePopup", "LocalPresetSavePopup", "MessagePopup"})
    {
        SCOPED_TRACE(popup);
        Open("100%", "Dark");
        Get(popup).OpenComponent({});
        ASSERT_TRUE(Pump(kPatienceMs, [&] { return Get(popup).isShowing(); }));
        Pump(300, [] { return false; });
        ExpectEveryButtonTakesItsCentre(1);
        mWindow.reset();
    }
}
