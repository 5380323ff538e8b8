#include "widgets/EightPositionsKeyboard.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;
using Key = EightPositionsKeyboardKey;

constexpr uint32_t kFirstId = 600;

// The colour of position n (1..8) of a key's images, to tell them apart.
juce::Colour PositionColour(int n)
{
    return juce::Colour::fromRGB(static_cast<uint8_t>(30 * n), 120, 200);
}

// Notes 60..65 (C to F): white keys 20 wide at 0, 20, 40, 60 with an upper
// part of 60 rows, notched where the black keys lie, and a lower part in
// rows 60..99; black keys 12 wide at 14 and 34, opaque in rows 0..59 of 100.
class EightPositionsKeyboardWidget : public ::testing::Test
{
protected:
    EightPositionsKeyboardWidget()
    {
        for (uint32_t i = 0; i < 6; ++i)
        {
            mModel.Add(kFirstId + i, "Key" + std::to_string(60 + i));
        }
        mModel.Add(700, "Stepped", {"a", "b"});
        Ui::DeliverUpdatesToViews(mModel);
        WriteFolder("eight");
    }

    void Png(const std::string& relative, int w, int h, const std::function<bool(int, int)>& ink,
             juce::Colour colour)
    {
        juce::Image image(juce::Image::ARGB, w, h, true);
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                if (ink(x, y))
                {
                    image.setPixelAt(x, y, colour);
                }
            }
        }
        const juce::File file(mWidgets.Files().Path(relative));
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }

    void WriteFolder(const std::string& folder)
    {
        mWidgets.Files().Write(folder + "/info.txt", "keys\n");
        const int whiteX[] = {0, -1, 20, -1, 40, 60};
        const int blackX[] = {-1, 14, -1, 34, -1, -1};
        for (int i = 0; i < 6; ++i)
        {
            const std::string key = folder + "/key_" + std::to_string(60 + i) + "/";
            if (whiteX[i] >= 0)
            {
                const int left = whiteX[i];
                for (int n = 1; n <= 8; ++n)
                {
                    // Transparent where a black key lies over the upper part.
                    const auto upper = [left](int x, int y)
                    {
                        const int at = left + x;
                        return y < 60 && !(at >= 14 && at < 26) && !(at >= 34 && at < 46);
                    };
                    Png(key + "pos_" + std::to_string(n) + "_x_" + std::to_string(left) + ".png", 20, 100,
                        upper, PositionColour(n));
                    Png(
                        key + "lower_pos_" + std::to_string(n) + "_x_" + std::to_string(left) + ".png", 20,
                        100, [](int, int y) { return y >= 60; }, PositionColour(n));
                }
            }
            else
            {
                for (int n = 1; n <= 2; ++n)
                {
                    Png(
                        key + "pos_" + std::to_string(n) + "_x_" + std::to_string(blackX[i]) + ".png", 12,
                        100, [](int, int y) { return y < 60; }, PositionColour(n));
                }
            }
        }
    }

    EightPositionsKeyboard* Build(const std::string& extra = "")
    {
        return mWidgets.BuildAs<EightPositionsKeyboard>(
            R"(<eight-positions-keyboard title="E" x="0" y="0" w="80" h="100" param="Key60" img-path="eight" )"
            R"(midi-first="60" nb-keys="6" )" +
                extra + "/>",
            "E");
    }

    static Key* Upper(EightPositionsKeyboard& keyboard, uint32_t note)
    {
        return keyboard.GetKeys().at(note).mUpperKey;
    }
    static Key* Lower(EightPositionsKeyboard& keyboard, uint32_t note)
    {
        return keyboard.GetKeys().at(note).mLowerKey;
    }

    static void Press(Key& key, int x, int y)
    {
        key.mouseDown(Ui::MouseEventAt(key, x, y, Ui::LeftButton()));
    }
    static void Release(Key& key, int x, int y)
    {
        key.mouseUp(Ui::MouseEventAt(key, x, y, Ui::LeftButton()));
    }

    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(EightPositionsKeyboardWidget, BuildsBindsAndStacksTheKeys)
{
    EightPositionsKeyboard* keyboard = Build();
    ASSERT_NE(keyboard, nullptr) << mWidgets.LastError();
    ASSERT_EQ(keyboard->GetKeys().size(), 6u);
    EXPECT_EQ(keyboard->GetImageSetWidth(), 80);
    for (uint32_t i = 0; i < 6; ++i)
    {
        const auto& infos = keyboard->GetKeys().at(60 + i);
        EXPECT_EQ(infos.mUpperKey->GetParamIdFromIdx(0), kFirstId + i);
        EXPECT_EQ(infos.mUpperKey->getName().toStdString(), "E_" + std::to_string(60 + i) + "_Upper");
        EXPECT_EQ(infos.mLowerKey != nullptr, WidgetModels::IsWhiteKey(static_cast<int>(60 + i))) << i;
        EXPECT_TRUE(infos.mUpperKey->HasImage()) << i;
    }
    EXPECT_EQ(Upper(*keyboard, 61)->getBounds(), juce::Rectangle<int>(14, 0, 12, 100));
    EXPECT_EQ(Lower(*keyboard, 62)->getBounds(), juce::Rectangle<int>(20, 0, 20, 100));
    // The key under a point: a black key over the white ones, the front parts below it.
    struct SAt
    {
        int mX, mY;
        const char* mKey;
    };
    for (const SAt& c : {SAt{18, 30, "E_61_Upper"}, SAt{24, 30, "E_61_Upper"}, SAt{29, 30, "E_62_Upper"},
                         SAt{18, 80, "E_60_Lower"}, SAt{24, 80, "E_62_Lower"}, SAt{70, 30, "E_65_Upper"}})
    {
        const juce::Component* under = keyboard->getComponentAt(c.mX, c.mY);
        ASSERT_NE(under, nullptr) << c.mX << "," << c.mY;
        EXPECT_EQ(under->getName(), c.mKey) << c.mX << "," << c.mY;
    }
    // The container follows the width.
    keyboard->setSize(160, 200);
    EXPECT_FLOAT_EQ(keyboard->GetDisplayScale(), 2.0f);
    EXPECT_EQ(keyboard->getComponentAt(36, 60)->getName(), "E_61_Upper");
}

TEST_F(EightPositionsKeyboardWidget, VelocitiesNeighboursAndHostValues)
{
    EightPositionsKeyboard* keyboard = Build();
    ASSERT_NE(keyboard, nullptr) << mWidgets.LastError();
    // Top of a white key: 1; near the foot of its front part: 125 of 127.
    Press(*Upper(*keyboard, 60), 5, 0);
    Release(*Upper(*keyboard, 60), 5, 0);
    Press(*Lower(*keyboard, 62), 10, 99);
    EXPECT_TRUE(Upper(*keyboard, 62)->GetToggleState());
    Release(*Lower(*keyboard, 62), 10, 99);
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId), (std::vector<float>{1.0f / 127.0f, 0.0f}));
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + 2), (std::vector<float>{125.0f / 127.0f, 0.0f}));
    EXPECT_TRUE(mModel.CheckGestures().empty()) << mModel.CheckGestures();
    // A black key: the ratio comes from its image (ink in 60 of 100 rows): 60 % down gives 127.
    Press(*Upper(*keyboard, 61), 5, 60);
    EXPECT_FLOAT_EQ(keyboard->GetBlackKeyRatio(), 0.6f);
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + 1), std::vector<float>{1.0f});

    // C sharp down: D shows position 3 (black below), its own key position 2.
    EXPECT_EQ(Upper(*keyboard, 61)->GetPositionIndex(), 1);
    EXPECT_EQ(Upper(*keyboard, 62)->GetPositionIndex(), 2);
    EXPECT_EQ(Lower(*keyboard, 62)->GetPositionIndex(), 2);
    Release(*Upper(*keyboard, 61), 5, 36);
    EXPECT_EQ(Upper(*keyboard, 62)->GetPositionIndex(), 0);

    // E played from the host: E is down and F shows the white-below positions; C sharp never changes.
    mModel.Write(kFirstId + 4, 0.5f);
    EXPECT_TRUE(Upper(*keyboard, 64)->GetToggleState());
    EXPECT_EQ(Upper(*keyboard, 64)->GetPositionIndex(), 1);
    EXPECT_EQ(Upper(*keyboard, 65)->GetPositionIndex(), 4);
    const juce::Image shot = keyboard->createComponentSnapshot(keyboard->getLocalBounds());
    EXPECT_EQ(shot.getPixelAt(70, 80), PositionColour(5));
    EXPECT_EQ(shot.getPixelAt(50, 80), PositionColour(2));
    // C down moves D (over C sharp): D shows white-below.
    mModel.Write(kFirstId, 1.0f);
    EXPECT_EQ(Upper(*keyboard, 62)->GetPositionIndex(), 4);
    EXPECT_EQ(Upper(*keyboard, 61)->GetPositionIndex(), 0);
    mModel.Write(kFirstId + 4, 0.0f);
    EXPECT_EQ(Upper(*keyboard, 65)->GetPositionIndex(), 0);

    // A release with no note held logs the error and writes nothing.
    mModel.mWrites.clear();
    Ui::Log().Clear();
    Release(*Upper(*keyboard, 65), 5, 5);
    EXPECT_TRUE(mModel.mWrites.empty());
    EXPECT_TRUE(Ui::Log().Contains("Midi Note sent not enabled on EightPositionsKeyboard"));
}

TEST_F(EightPositionsKeyboardWidget, GlissandoSwitchesPastTheLastSwitchPoint)
{
    EightPositionsKeyboard* keyboard = Build(R"(black-key-height="60")");
    ASSERT_NE(keyboard, nullptr) << mWidgets.LastError();
    EXPECT_FLOAT_EQ(keyboard->GetBlackKeyRatio(), 0.6f);
    Key& c = *Lower(*keyboard, 60);
    Press(c, 10, 80);
    EXPECT_EQ(keyboard->GetCurrentKey(), 60);
    // Rightwards onto D's front part (x 24 in the container): a switch.
    c.mouseDrag(Ui::MouseEventAt(c, 24, 80, Ui::LeftButton()));
    EXPECT_EQ(keyboard->GetCurrentKey(), 62);
    // Back left onto C, left of the last switch: a switch back; right again past it: a switch.
    c.mouseDrag(Ui::MouseEventAt(c, 19, 80, Ui::LeftButton()));
    EXPECT_EQ(keyboard->GetCurrentKey(), 60);
    c.mouseDrag(Ui::MouseEventAt(c, 21, 80, Ui::LeftButton()));
    EXPECT_EQ(keyboard->GetCurrentKey(), 62);
    // Up from D's front into C sharp: higher than the last switch, a switch.
    c.mouseDrag(Ui::MouseEventAt(c, 22, 30, Ui::LeftButton()));
    EXPECT_EQ(keyboard->GetCurrentKey(), 61);
    // Within the same key nothing changes.
    c.mouseDrag(Ui::MouseEventAt(c, 23, 40, Ui::LeftButton()));
    EXPECT_EQ(keyboard->GetCurrentKey(), 61);
    Release(c, 22, 30);
    EXPECT_EQ(keyboard->GetCurrentKey(), -1);
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId),
              (std::vector<float>{101.0f / 127.0f, 0.0f, 101.0f / 127.0f, 0.0f}));
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + 2),
              (std::vector<float>{101.0f / 127.0f, 0.0f, 101.0f / 127.0f, 0.0f}));
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + 1), (std::vector<float>{63.0f / 127.0f, 0.0f}));
    EXPECT_TRUE(mModel.CheckGestures().empty()) << mModel.CheckGestures();
}

TEST_F(EightPositionsKeyboardWidget, BuildErrors)
{
    struct SCase
    {
        const char* mName;
        std::string mAttributes;
        std::string mError;
    };
    const std::string malformed = "EightPositionsKeyboard bitmap name not well formed : "
                                  "key_up_MIDI_bounds_POSXSTART_POSXEND ";
    const std::vector<SCase> cases = {
        {"no keys", R"(param="Key60" img-path="eight" midi-first="60" nb-keys="0")",
         "E: nb-keys must be at least 1"},
        {"count", R"(param="Key60" img-path="eight" midi-first="60" nb-keys="7")",
         "Nb keys in xml (7) is different of nb resources files (6)"},
        // Notes outside the range are not read, so a wrong first note shows as a count.
        {"first note", R"(param="Key60" img-path="eight" midi-first="59" nb-keys="6")",
         "Nb keys in xml (6) is different of nb resources files (5)"},
        {"no folder", R"(param="Key60" img-path="missing" midi-first="60" nb-keys="6")",
         "EightPositionsKeyboard image folder not found"},
        {"discrete key", R"(param="Stepped" img-path="eight" midi-first="60" nb-keys="6")",
         "Do not use a discrete parameter for EightPositionsKeyboard keys"},
        {"no midi-first", R"(param="Key60" img-path="eight" nb-keys="6")",
         "Attribute (midi-first) required not defined"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(mWidgets.Build(R"(<eight-positions-keyboard title="E" x="0" y="0" w="80" h="100" )" +
                                     c.mAttributes + "/>",
                                 "E"),
                  nullptr)
            << c.mName;
        EXPECT_NE(mWidgets.LastError().find(c.mError), std::string::npos)
            << c.mName << ": " << mWidgets.LastError();
    }
    // Positions outside 1..8 in a key folder of the range.
    for (const char* file : {"key_62/pos_9_x_0.png", "key_62/lower_pos_0_x_0.png"})
    {
        Png(
            std::string("eight/") + file, 2, 2, [](int, int) { return true; }, juce::Colours::red);
        EXPECT_EQ(Build(), nullptr) << file;
        EXPECT_NE(mWidgets.LastError().find(malformed), std::string::npos) << mWidgets.LastError();
        juce::File(mWidgets.Files().Path(std::string("eight/") + file)).deleteFile();
    }
    EXPECT_NE(Build(), nullptr) << mWidgets.LastError();
}

} // namespace
