/*
 * Drives the message manager, its engine-querying variant and the parameter tooltip manager
 * through notifications, popups and hover events. The fixtures build on each other: a plain
 * manager in a 400 by 300 panel, then request and answer data parameters, then a control with
 * tooltip lines. A hover on the querying variant writes the control's parameter id to the request
 * parameter; the text that arrives in the answer parameter is combined with the parameter name and
 * any notification, and ends up in the label or the popup. Timers are stepped by hand, so no test
 * waits.
 */
#include "widgets/Led.h"
#include "widgets/MessageManager.h"
#include "widgets/MessageManagerControlled.h"
#include "widgets/ParamTooltipManager.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;

class MessageArea : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ui::UseUiResources();
        mParent.setSize(400, 300);
    }

    // Extra attributes go into the opening tag and children between the tags. The manager is put
    // into the panel before UpdateAfterChildrenLoading, which throws without a smart component as
    // parent. The caller owns the result, while the panel just refers to it.
    std::unique_ptr<MessageManager> Make(const std::string& attributes = "", const std::string& children = "")
    {
        auto manager = mWidgets.Create<MessageManager>(
            R"(<messagemanager x="10" y="20" w="200" h="20" font-size="10" )" + attributes + ">" + children +
                "</messagemanager>",
            "Message Manager", &MessageManager::Create);
        manager->setBounds(10, 20, 200, 20);
        mParent.addAndMakeVisible(manager.get());
        manager->UpdateAfterChildrenLoading();
        return manager;
    }

    // The default colour is fully transparent and counts as unset, so the popup falls back to its
    // own text colour.
    static STooltipEntry Entry(const std::string& text, bool highlighted = false,
                               juce::Colour colour = juce::Colour(0x00000000u))
    {
        STooltipEntry entry;
        entry.mValue = text;
        entry.mFlag = highlighted;
        entry.mColour = colour;
        return entry;
    }

    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
    SmartComponent mParent{"Panel"};
};

TEST_F(MessageArea, AttributesAndSlots)
{
    auto plain = Make();
    EXPECT_EQ(plain->GetShowDescription(), 0);
    EXPECT_TRUE(plain->IsPopupActive());
    EXPECT_FALSE(plain->IsTextPopupActive());
    EXPECT_EQ(plain->GetNotificationLabel().getName(), "Message Manager_Notif");
    EXPECT_EQ(plain->GetPopup().getName(), "Message Manager_Popup");
    // The label sits beside the manager, hidden until a notification.
    EXPECT_EQ(plain->GetNotificationLabel().getParentComponent(), &mParent);
    EXPECT_FALSE(plain->GetNotificationLabel().isVisible());

    auto set = Make(R"(show-description="2" popup-active="0" text-popup-active="1")");
    EXPECT_EQ(set->GetShowDescription(), 2);
    EXPECT_FALSE(set->IsPopupActive());
    EXPECT_TRUE(set->IsTextPopupActive());

    auto window = Ui::SlotOf<void(const std::string&)>(*set, "show-msg-window");
    ASSERT_TRUE(window);
    // This slot accepts a text but shows nothing in the label, unlike show-msg-notif below.
    window("ignored");
    EXPECT_FALSE(set->GetNotificationLabel().isVisible());
    EXPECT_EQ(set->GetNotificationLabel().GetText(), "");

    auto notif = Ui::SlotOf<void(const std::string&)>(*set, "show-msg-notif");
    ASSERT_TRUE(notif);
    notif("Chorus On/Off: On");
    EXPECT_TRUE(set->GetNotificationLabel().isVisible());
    EXPECT_EQ(set->GetNotificationLabel().GetText(), "Chorus On/Off: On");

    auto mode = Ui::SlotOf<void(int)>(*set, "ShowDescription");
    ASSERT_TRUE(mode);
    // The mode can change at run time through this slot and replaces the 2 given in the markup.
    mode(1);
    EXPECT_EQ(set->GetShowDescription(), 1);

    set->HideAll();
    EXPECT_FALSE(set->GetNotificationLabel().isVisible());
    EXPECT_EQ(set->GetNotificationLabel().GetText(), "");
}

TEST_F(MessageArea, NotificationScalesWithTheParentAndSkipsTheSameText)
{
    auto manager = Make();
    const float relative = manager->GetRelativeFontHeight();
    // The font height is stored relative to the parent's width of 400, not to its height of 300.
    EXPECT_FLOAT_EQ(relative, manager->GetFont().getHeight() / 400.0f);
    manager->ShowNotification("Delay On/Off: Off");
    SmartComponent& label = manager->GetNotificationLabel();
    // Factor 1 while the parent keeps its width: the manager's own bounds.
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(10, 20, 200, 20));

    // The same text again leaves bounds and font untouched.
    manager->setBounds(0, 0, 50, 10);
    manager->ShowNotification("Delay On/Off: Off");
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(10, 20, 200, 20));
    // Put back, because the scaling below starts from these bounds.
    manager->setBounds(10, 20, 200, 20);

    // A parent twice as wide doubles the label's bounds.
    mParent.setSize(800, 600);
    // The factor is 800 / 400 = 2, which turns 10, 20, 200, 20 into 20, 40, 400, 40. The text has
    // to differ from the last one, or the call would be skipped and the label would keep its old
    // bounds.
    manager->ShowNotification("Phaser On/Off: On");
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(20, 40, 400, 40));
    EXPECT_FLOAT_EQ(label.GetFont().getHeight(), 2.0f * manager->GetFont().getHeight());

    // Moving to another parent keeps the absolute font height.
    SmartComponent other("Other");
    other.setSize(200, 100);
    // Taken before the move. The new parent is 200 wide instead of 800, so the relative height has
    // to grow fourfold to keep the same absolute height.
    const float absolute = 800.0f * manager->GetRelativeFontHeight();
    // Reparenting alone is enough: the manager takes its label along to the new parent.
    other.addAndMakeVisible(manager.get());
    EXPECT_FLOAT_EQ(200.0f * manager->GetRelativeFontHeight(), absolute);
    EXPECT_EQ(label.getParentComponent(), &other);
    EXPECT_EQ(mParent.getIndexOfChildComponent(&label), -1);
}

TEST_F(MessageArea, WithoutASmartParentTheBuildFailsAndPostsAreIgnored)
{
    auto manager = mWidgets.Create<MessageManager>(R"(<messagemanager x="0" y="0" w="10" h="10"/>)", "MM",
                                                   &MessageManager::Create);
    // Without a parent there is nothing to measure or place against, so both calls must return
    // without showing anything.
    manager->ShowNotification("lost");
    manager->SetPopupAllowed(true);
    manager->ShowPopup({Entry("lost")});
    EXPECT_FALSE(manager->GetNotificationLabel().isVisible());
    EXPECT_FALSE(manager->GetPopup().isOnDesktop());
    // A plain JUCE component is a valid parent for JUCE but not for the manager, which reports it
    // when loading finishes.
    juce::Component plain;
    plain.addAndMakeVisible(manager.get());
    try
    {
        manager->UpdateAfterChildrenLoading();
        // FAIL returns from the test, so a missing exception is reported here and not passed over.
        FAIL() << "no error";
    }
    catch (const Vantrel::CException& e)
    {
        EXPECT_NE(
            std::string(e.what()).find("The parent component of toplevel MM should be a smartcomponent"),
            std::string::npos)
            << e.what();
    }
}

TEST_F(MessageArea, PopupOpensOnlyWhenAllowedAndSizesToItsText)
{
    auto manager = Make(R"(popup-bg-color="FF102030" popup-text-color="FFE0E0E0")");
    SmartComponent& popup = manager->GetPopup();
    manager->ShowPopup({Entry("Chorus On/Off: On")});
    EXPECT_FALSE(popup.isOnDesktop()) << "not allowed by a tooltip manager";

    manager->SetPopupAllowed(true);
    manager->ShowPopup({});
    EXPECT_FALSE(popup.isOnDesktop()) << "empty list";

    // The first highlighted entry is shown: the second one wins over the unmarked first and over
    // the third, which is marked too. Without a highlighted entry the first one is taken, as the
    // single unmarked entry further down shows.
    manager->ShowPopup({Entry("first"), Entry("Flanger On/Off: Off", true), Entry("third", true)});
    ASSERT_TRUE(popup.isOnDesktop());
    EXPECT_EQ(popup.GetText(), "Flanger On/Off: Off");
    EXPECT_EQ(popup.GetBgColour(), juce::Colour(0xFF102030u));
    EXPECT_EQ(popup.GetTextColour(), juce::Colour(0xFFE0E0E0u)) << "unset entry colour: the popup's own";
    // Relative height times parent width gives back the absolute font height, from which the
    // popup's size is derived.
    const float h = 400.0f * manager->GetRelativeFontHeight();
    const int H = juce::roundToInt(1.5f * h);
    EXPECT_EQ(popup.getHeight(), H);
    const float text = popup.GetFont().getStringWidthFloat("Flanger On/Off: Off");
    const float Hf = static_cast<float>(H);
    // The width is the larger of twice the height and 0.7 heights plus the text, with a third of
    // the height added. For a height of 30 and a text of 100 that is 21 + 100 + 10 = 131; a very
    // short text gives 60 + 10 = 70.
    EXPECT_EQ(popup.getWidth(), juce::roundToInt(std::max(2.0f * Hf, 0.7f * Hf + text) + Hf / 3.0f));

    // A short text keeps the minimum of twice the height; an entry colour wins.
    manager->ShowPopup({Entry("x", false, juce::Colour(0xFF00FF00u))});
    EXPECT_EQ(popup.getWidth(), juce::roundToInt(2.0f * Hf + Hf / 3.0f));
    EXPECT_EQ(popup.GetTextColour(), juce::Colour(0xFF00FF00u));

    manager->HideAll();
    EXPECT_FALSE(popup.isOnDesktop());
    EXPECT_FALSE(popup.isVisible());
}

class EngineQueries : public MessageArea
{
protected:
    // Bit 31 is set, so the id is negative as a signed int, and a float cannot hold it exactly. It
    // shows up any conversion on the way to the engine.
    static constexpr uint32_t kInner = 0x80000005u;

    void SetUp() override
    {
        // The base runs first, since it loads the resources and sizes the panel that later widgets
        // rely on.
        MessageArea::SetUp();
        Ui::DeliverUpdatesToViews(mModel);
        // The request starts as four bytes because the manager refuses any other kind of request
        // parameter; the answer may have any length and starts empty.
        mModel.AddData(1, "Request", {0, 0, 0, 0});
        mModel.AddData(2, "Answer", {});
        mModel.Add(3, "Chorus");
        mModel.Add(kInner, "Inner Tone");
    }

    // Naming a request parameter makes Create return the querying variant. The cast is checked
    // before release, so on a mismatch the first pointer still owns and deletes the object;
    // otherwise ownership passes to the new pointer and null is never wrapped.
    std::unique_ptr<MessageManagerControlled> MakeControlled(const std::string& attributes = "")
    {
        auto manager = Make(R"(param="Request" )" + attributes, R"(<multiple_params param="Answer"/>)");
        auto* controlled = dynamic_cast<MessageManagerControlled*>(manager.get());
        if (controlled == nullptr)
        {
            return nullptr;
        }
        manager.release();
        return std::unique_ptr<MessageManagerControlled>(controlled);
    }

    // The engine-query timer firing every 20 ms while it runs.
    static void LetTimePass(MessageManagerControlled& manager)
    {
        // Stops as soon as no query is pending; the limit of five keeps a query that never
        // finishes from hanging the test.
        for (int i = 0; i < 5 && manager.IsQueryPending(); ++i)
        {
            manager.SendQuery();
        }
    }

    // Writes the characters without a terminator, so an empty text becomes an empty byte list.
    void Answer(const std::string& text)
    {
        mModel.WriteData(2, std::vector<uint8_t>(text.begin(), text.end()));
    }

    // Copies the id in the machine's own byte order, which suits a comparison made within one
    // process.
    static std::vector<uint8_t> IdBytes(uint32_t id)
    {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &id, 4);
        return bytes;
    }

    // These controls are built with the fixture, before SetUp adds parameters 3 and kInner to the
    // model. The ids are therefore only looked up later.
    Led mChorus{"ChorusLed", &mModel, 3};
    Led mInner{"InnerLed", &mModel, kInner};
};

TEST_F(EngineQueries, TheIdIsWrittenOnceAsFourBytesPerHover)
{
    auto manager = MakeControlled();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetDisplayedParamId(), IViewControlled::kInvalidId);
    manager->SetDisplayedParameter(&mChorus);
    // A placeholder stands in until the engine answers, while the name is known at once.
    EXPECT_EQ(manager->GetDisplayedText(), "waitingforengine");
    EXPECT_EQ(manager->GetDisplayedName(), "Chorus");
    LetTimePass(*manager);
    manager->SetDisplayedParameter(&mChorus); // moving on the same control asks nothing new
    LetTimePass(*manager);
    manager->SetDisplayedParameter(&mInner);
    LetTimePass(*manager);
    // Null means the pointer has left; it ends the hover and must not write an id of its own.
    manager->SetDisplayedParameter(nullptr);
    LetTimePass(*manager);
    EXPECT_FALSE(manager->IsQueryPending());
    const std::vector<Ui::SFakeWrite> writes = mModel.WritesOf(1);
    // Four calls lead to two writes: one for each control, none for the repeated hover and none
    // for null.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_TRUE(writes[0].mIsData);
    EXPECT_EQ(writes[0].mBytes, IdBytes(3));
    EXPECT_EQ(writes[1].mBytes, IdBytes(kInner)) << "an id with bit 31 set survives";
    EXPECT_FALSE(writes[1].mNotify);
}

TEST_F(EngineQueries, AFloatRequestParameterIsRefused)
{
    try
    {
        // Chorus is an ordinary value parameter, not data, and the error is raised by Create
        // itself, before any parent is involved.
        mWidgets.Create<MessageManager>(
            R"(<messagemanager x="0" y="0" w="10" h="10" param="Chorus"><multiple_params param="Answer"/></messagemanager>)",
            "MM", &MessageManager::Create);
        FAIL() << "no error";
    }
    catch (const Vantrel::CException& e)
    {
        EXPECT_NE(std::string(e.what()).find(
                      "MM: the request parameter of a message manager must be a 4-byte data parameter"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(EngineQueries, AnswersAndNotificationsComposeByMode)
{
    struct Case
    {
        int mode;
        const char* answer;
        const char* notification; // posted after the answer; null: none
        const char* shown;        // the notification label's text
    };
    // Mode 2 joins name, answer and notification: Chorus, Warm tone and posted become "Chorus:
    // Warm tone [posted]", and an empty notification adds no brackets. An answer ending in @ waits
    // for the next notification, loses the @ and is shown without the parameter name.
    const Case cases[] = {
        {0, "Warm tone", nullptr, "Chorus: Warm tone"},
        {0, "Warm tone", "posted", "Chorus: Warm tone"}, // a displayed description wins
        {1, "Warm tone", nullptr, ""},                   // mode 1 shows nothing by itself
        {1, "Warm tone", "posted", "posted"},
        {2, "Warm tone", "posted", "Chorus: Warm tone [posted]"},
        {2, "Warm tone", "", "Chorus: Warm tone"},
        {0, "Depth@", "50 %", "Depth, 50 %"}, // held back, then completed
        {0, "Depth@", "", "Depth  "},
    };
    for (const Case& c : cases)
    {
        // A null notification cannot be appended to a string, so it gets a word of its own.
        const std::string label = std::to_string(c.mode) + " " + c.answer + " " +
                                  (c.notification != nullptr ? c.notification : "(none)");
        // With the popup off, the whole description goes to the label, where one comparison covers
        // it.
        auto manager =
            MakeControlled(R"(popup-active="0" show-description=")" + std::to_string(c.mode) + R"(")");
        ASSERT_NE(manager, nullptr);
        manager->SetDisplayedParameter(&mChorus);
        Answer(c.answer);
        if (c.notification != nullptr)
        {
            manager->ShowNotification(c.notification);
        }
        EXPECT_EQ(manager->GetNotificationLabel().GetText(), c.shown) << label;
        // The model outlives the manager of this case, so the answer is emptied for the next one.
        Answer("");
    }

    // An answer after the mouse left, or for another parameter, is ignored.
    auto manager = MakeControlled(R"(popup-active="0")");
    manager->SetDisplayedParameter(&mChorus);
    manager->SetDisplayedParameter(nullptr);
    Answer("late");
    EXPECT_EQ(manager->GetDisplayedText(), "");
    // A change of the parameter's own value must not bring a description back once the hover has
    // ended.
    mModel.Write(3, 0.5f);
    EXPECT_EQ(manager->GetNotificationLabel().GetText(), "");
}

TEST_F(EngineQueries, WithThePopupTheAnswerGoesThereAndTheNameToTheLine)
{
    auto manager = MakeControlled();
    ASSERT_NE(manager, nullptr);
    manager->SetPopupAllowed(true);
    // With the popup on, the answer is split: the popup takes the bare text and the label just the
    // name, where the popup-less cases above show both in one line.
    manager->SetDisplayedParameter(&mChorus);
    Answer("Warm tone");
    EXPECT_TRUE(manager->GetPopup().isOnDesktop());
    EXPECT_EQ(manager->GetPopup().GetText(), "Warm tone");
    EXPECT_EQ(manager->GetNotificationLabel().GetText(), "Chorus");
    // Other popups wait while the description is displayed.
    manager->ShowPopup({Entry("other")});
    EXPECT_EQ(manager->GetPopup().GetText(), "Warm tone");
    // Leaving ends the description, which closes the popup and empties the label together.
    manager->SetDisplayedParameter(nullptr);
    EXPECT_FALSE(manager->GetPopup().isOnDesktop());
    EXPECT_EQ(manager->GetNotificationLabel().GetText(), "");
}

// A control whose tooltip lines are given by the test.
class LinedControl : public SmartComponent, public IViewControlled
{
public:
    // The object is both the component and the view of its parameter, so it passes itself as the
    // component and is later registered under both roles.
    LinedControl(const std::string& name, Ui::FakeParamModel& model, uint32_t id)
        : SmartComponent(name), IViewControlled(&model, id, this)
    {
        setBounds(40, 60, 80, 25);
    }
    void UpdateViewFromModel(uint32_t) override {}
    // Replaces whatever the caller's list held. Value lines come from here and description lines
    // from GetPopupEntries, so a test can vary them separately.
    void GetTooltipEntries(std::vector<STooltipEntry>& out) override { out = mValues; }
    void GetPopupEntries(std::vector<STooltipEntry>& out) override { out = mDescriptions; }
    std::vector<STooltipEntry> mValues;
    std::vector<STooltipEntry> mDescriptions;
};

// Flag and colour keep their defaults. A line with an empty value is shown by its name alone.
STooltipEntry Line(const std::string& name, const std::string& value)
{
    STooltipEntry entry;
    entry.mName = name;
    entry.mValue = value;
    return entry;
}

class ParamTooltips : public EngineQueries
{
protected:
    void SetUp() override
    {
        EngineQueries::SetUp();
        // Sync has no value and Depth no description, so both kinds of list contain a line that
        // must be shown without a colon.
        mControl.mValues = {Line("Rate", "2.0 Hz"), Line("Depth", "40 %"), Line("Sync", "")};
        mControl.mDescriptions = {Line("Rate", "Speed of the sweep"), Line("Depth", "")};
        mControl.SetTooltipPopup(true);
        mParent.addAndMakeVisible(mControl);
    }
    juce::MouseEvent Event() { return Ui::MouseEventFor(mControl); }

    LinedControl mControl{"Chorus Rate", mModel, 3};
};

TEST_F(ParamTooltips, NotificationTextsComposeByModePopupAndDisplay)
{
    // Mode 0 lists values, or just names when the popup shows the values. Mode 1 lists
    // descriptions, and mode 2 adds them in brackets after the values. The bare descriptions are
    // joined by a comma even if one is empty, hence "Speed of the sweep, " with nothing after it.
    // A querying display in mode 2 gets the descriptions alone.
    const struct
    {
        int mMode;
        bool mPopup;
        bool mControlled;
        const char* mText;
    } cases[] = {
        {0, false, false, "Rate: 2.0 Hz, Depth: 40 %, Sync"},
        {0, true, false, "Rate, Depth, Sync"},
        {1, false, false, "Rate: Speed of the sweep, Depth"},
        {1, true, false, "Rate: Speed of the sweep, Depth"},
        {2, false, false, "Rate: 2.0 Hz, Depth: 40 %, Sync [Speed of the sweep, ]"},
        {2, false, true, "Speed of the sweep, "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mMode << " popup " << c.mPopup << " controlled " << c.mControlled);
        const std::string attributes = std::string("show-description=\"") + std::to_string(c.mMode) +
                                       "\" popup-active=\"" + (c.mPopup ? "1" : "0") + "\"";
        std::unique_ptr<MessageManager> display =
            c.mControlled ? std::unique_ptr<MessageManager>(MakeControlled(attributes)) : Make(attributes);
        ASSERT_NE(display, nullptr);
        // Declared after the display it points to, so it is destroyed first.
        ParamTooltipManager manager(display.get());
        manager.RegisterComponent(&mControl, &mControl);
        manager.onSmartComponentClicked(&mControl, Event()); // shows at once on any display
        EXPECT_EQ(display->GetNotificationLabel().GetText(), c.mText);
    }
    // Without lines the notification is empty; without hover info nothing shows.
    auto display = Make("popup-active=\"0\"");
    ParamTooltipManager manager(display.get());
    mControl.mValues.clear();
    manager.ShowTooltip(&mControl);
    EXPECT_EQ(display->GetNotificationLabel().GetText(), "");
    EXPECT_TRUE(display->GetNotificationLabel().isVisible());
    // The empty notification left the label visible; it has to be hidden again, or the last check
    // could not tell whether ShowTooltip did anything.
    display->HideAll();
    mControl.SetShowParamInfo(false);
    manager.ShowTooltip(&mControl);
    EXPECT_FALSE(display->GetNotificationLabel().isVisible());
}

TEST_F(ParamTooltips, HoverEventsOnBothMessageManagers)
{
    enum class EEvent
    {
        Enter,
        Move,
        Drag,
        EnterThenExit
    };
    // On a plain display, entering starts the refresh, the label and the popup delay together,
    // while a drag starts the refresh but leaves the label to it. The querying display never
    // polls, and there even a move counts as a hover and asks for the description.
    const struct
    {
        EEvent mEvent;
        bool mControlled;
        bool mHovered;
        bool mPolling;        // the 50 ms refresh runs
        bool mNotified;       // the notification label shows
        bool mDelay;          // the popup's opening delay runs
        bool mDisplayedParam; // the controlled manager asks for the control's description
    } cases[] = {
        {EEvent::Enter, false, true, true, true, true, false},
        {EEvent::Move, false, false, false, false, false, false},
        {EEvent::Drag, false, true, true, false, false, false},
        {EEvent::EnterThenExit, false, false, false, false, false, false},
        {EEvent::Enter, true, true, false, false, true, true},
        {EEvent::Move, true, true, false, false, false, true},
        {EEvent::Drag, true, true, false, false, false, true},
        {EEvent::EnterThenExit, true, false, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "event " << static_cast<int>(c.mEvent) << " controlled " << c.mControlled);
        std::unique_ptr<MessageManager> display =
            c.mControlled ? std::unique_ptr<MessageManager>(MakeControlled()) : Make();
        ASSERT_NE(display, nullptr);
        ParamTooltipManager manager(display.get());
        manager.RegisterComponent(&mControl, &mControl);
        switch (c.mEvent)
        {
        case EEvent::Enter:
            manager.onSmartComponentMouseEnter(&mControl, Event());
            break;
        case EEvent::Move:
            manager.onSmartComponentMouseMove(&mControl, Event());
            break;
        case EEvent::Drag:
            manager.onSmartComponentMouseDrag(&mControl, Event());
            break;
        case EEvent::EnterThenExit:
            manager.onSmartComponentMouseEnter(&mControl, Event());
            // The exit must undo all that the enter started: the hovered control, both timers, the
            // label and the displayed id.
            manager.onSmartComponentMouseExit(&mControl, Event());
            break;
        }
        EXPECT_EQ(manager.GetHovered() == &mControl, c.mHovered);
        EXPECT_EQ(manager.isTimerRunning(), c.mPolling);
        EXPECT_EQ(display->GetNotificationLabel().isVisible(), c.mNotified);
        EXPECT_EQ(display->GetPopup().isTimerRunning(), c.mDelay);
        // A plain manager has no displayed id, so the flag is checked for the querying one alone;
        // 3 is the control's parameter.
        if (auto* controlled = dynamic_cast<MessageManagerControlled*>(display.get()))
        {
            EXPECT_EQ(controlled->GetDisplayedParamId() == 3u, c.mDisplayedParam);
        }
    }
}

TEST_F(ParamTooltips, APopupOnlyForControlsThatAskAndNoneWhileTheDelayRuns)
{
    auto display = Make();
    ParamTooltipManager manager(display.get());
    LinedControl quiet("Quiet", mModel, 3);
    quiet.mValues = {Line("Mix", "50 %")};
    quiet.SetTooltipPopup(false);
    mParent.addAndMakeVisible(quiet);
    manager.RegisterComponent(&mControl, &mControl);
    manager.RegisterComponent(&quiet, &quiet);

    manager.onSmartComponentMouseEnter(&quiet, Ui::MouseEventFor(quiet));
    // Allowing popups is decided anew on each enter: this control refuses them, and the next one,
    // entered without an exit in between, turns them on.
    EXPECT_FALSE(display->IsPopupAllowed());
    EXPECT_EQ(display->GetNotificationLabel().GetText(), "Mix")
        << "with popups on, lines name the parameters";

    manager.onSmartComponentMouseEnter(&mControl, Event());
    EXPECT_TRUE(display->IsPopupAllowed());
    EXPECT_FALSE(display->GetPopup().isOnDesktop()) << "the delay runs";
    EXPECT_EQ(display->GetNotificationLabel().GetText(), "Rate, Depth, Sync") << "the values go to the popup";
    // A drag cancels the delay: the next refresh opens the popup with the
    // first line.
    manager.onSmartComponentMouseDrag(&mControl, Event());
    // Called directly in place of the running timer. While the delay was still running, the popup
    // had to stay closed.
    manager.timerCallback();
    ASSERT_TRUE(display->GetPopup().isOnDesktop());
    EXPECT_EQ(display->GetPopup().GetText(), "2.0 Hz");
    // The popup shows a single line, but the manager keeps all three value lines.
    EXPECT_EQ(manager.GetPopupLines().size(), 3u);
    manager.onSmartComponentMouseExit(&mControl, Event());
    EXPECT_FALSE(display->GetPopup().isOnDesktop());
    EXPECT_EQ(manager.GetHovered(), nullptr);
}

} // namespace
