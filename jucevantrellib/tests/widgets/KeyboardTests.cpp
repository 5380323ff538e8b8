/*
 * Builds keyboard widgets from XML text against a fake parameter model, then drives them from both
 * sides: mouse events must come out as recorded parameter writes, and model writes must come back
 * as pressed keys. The first group paints its own small key images on disk, so sizes, offsets and
 * stacking can be worked out by hand. The second group needs CORVANA_UI_RESOURCES and copies
 * generated images into the builder's file folder before it builds. In both, the model has to be
 * filled before a widget is built and has to outlive it, because widgets find their parameters
 * there by name.
 */
#include "widgets/EightPositionsKeyboard.h"
#include "widgets/Keyboard.h"
#include "widgets/KeyboardSelector.h"
#include "widgets/PianoRoll.h"
#include "widgets/SaltrinoWaveDrawer.h"
#include "widgets/SoftKeyboard.h"

#include "jucevantrellib/images/VantrelImageManager.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

// Id of the lowest key's parameter. A note's id is kFirstId plus its distance from the lowest
// note, so note 62 has id 12 when the keys start at 60, and note 60 has id 34 when they start at
// 36.
constexpr uint32_t kFirstId = 10;

// Rows from opaqueHeight down stay fully transparent, which is how a black key gets an image of
// full height with nothing visible in its lower half.
void WritePng(const std::string& path, int w, int h, juce::Colour colour, int opaqueHeight)
{
    // The last argument clears the pixels; without it the rows outside the filled rectangle would
    // hold undefined content instead of transparency.
    juce::Image image(juce::Image::ARGB, w, h, true);
    {
        // The inner scope ends the Graphics object, so drawing is finished before the image is
        // encoded.
        juce::Graphics g(image);
        g.setColour(colour);
        g.fillRect(0, 0, w, opaqueHeight);
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    juce::File file(path);
    // A FileOutputStream on an existing file starts writing at its end, so an old picture has to
    // go first or the new data would be appended to it.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// googletest constructs a new fixture for each test, so recorded writes, parameters and built
// widgets do not carry over from one test to the next.
class KeyboardWidget : public ::testing::Test
{
protected:
    KeyboardWidget()
    {
        // Twelve consecutive ids, 10 to 21, for Key60 to Key71. The widget is given the name of
        // the first one and is expected to bind the following notes to the following ids.
        for (uint32_t i = 0; i < 12; ++i)
        {
            mModel.Add(kFirstId + i, "Key" + std::to_string(60 + i));
        }
        // A parameter with a list of choices is discrete; BuildErrors uses it to show that keys
        // refuse such a parameter. Id 40 stays clear of the key ids.
        mModel.Add(40, "Choice", {"a", "b"});
        Ui::DeliverUpdatesToViews(mModel);
    }

    // Keys from 60 on a 10-pixel pitch per semitone, 100 high: white keys
    // 20 wide (22 when pressed), black keys 12 wide and opaque in their
    // upper half only.
    std::string WriteFolder(const std::string& name, int first, int count)
    {
        const std::string folder = mWidgets.Files().Path(name);
        std::filesystem::create_directories(folder);
        // An info.txt beside the images does not disturb a build, whereas BuildErrors shows that
        // another stray file does.
        mWidgets.Files().Write(name + "/info.txt", "");
        for (int note = first; note < first + count; ++note)
        {
            const bool white = WidgetModels::IsWhiteKey(note);
            // Black keys sit 4 pixels into their semitone. With first at 60, note 61 gets 100 + 10
            // + 4 = 114 and note 62 gets 120. The base of 100 shows that positions are taken
            // relative to the lowest key.
            const int x = 100 + 10 * (note - first) + (white ? 0 : 4);
            // The file name gives black keys a span of 20 as well, though their image is 12 wide.
            // Tests expect bounds 12 wide, so a key's width follows the image and not the name.
            const std::string bounds = "_bounds_" + std::to_string(x) + "_" + std::to_string(x + 20) + ".png";
            WritePng(folder + "/key_up_" + std::to_string(note) + bounds, white ? 20 : 12, 100,
                     white ? juce::Colours::white : juce::Colours::black, white ? 100 : 50);
            // The pressed white image is 2 pixels wider than the released one, so a test can tell
            // from the bounds which image is in use.
            WritePng(folder + "/key_down_" + std::to_string(note) + bounds, white ? 22 : 12, 100,
                     juce::Colours::orange, white ? 100 : 50);
        }
        return folder;
    }

    // The height is fixed at 100, the height of the images, so keys appear unscaled until a test
    // resizes the widget. The attributes are pasted in as raw XML. On failure the result is null
    // and the reason is in mWidgets.LastError().
    Keyboard* Build(const std::string& attributes, int w = 60)
    {
        return mWidgets.BuildAs<Keyboard>(R"(<keyboard title="K" x="0" y="0" w=")" + std::to_string(w) +
                                              R"(" h="100" param="Key60" )" + attributes + "/>",
                                          "K");
    }

    // Looks the key up with at(), so a note the keyboard does not have throws instead of handing
    // back a null key.
    KeyboardKey* KeyOf(Keyboard& keyboard, uint32_t note) { return keyboard.GetKeys().at(note).mKey; }

    // Runs a build that has to fail and returns its message. It uses EXPECT because the ASSERT
    // macros return without a value and so cannot be used in a function that returns a string.
    std::string BuildError(const std::string& attributes)
    {
        EXPECT_EQ(Build(attributes), nullptr);
        return mWidgets.LastError();
    }

    // Declared before mWidgets, which is constructed with a reference to it. Members are destroyed
    // in reverse order, so the model is still there while the builder goes away.
    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

// The width of 130 is exactly what twelve keys need: note 71 starts at 110 and is 20 wide.
TEST_F(KeyboardWidget, NamesAndBindsOneKeyPerNote)
{
    WriteFolder("kb", 60, 12);
    Keyboard* keyboard = Build(R"(img-path="kb" midi-first="60" nb-keys="12")", 130);
    ASSERT_NE(keyboard, nullptr) << mWidgets.LastError();
    ASSERT_EQ(keyboard->GetKeys().size(), 12u);
    // Counting the id up alongside the loop works because the map is walked in rising note order,
    // so it also checks that ids follow notes without gaps.
    uint32_t id = kFirstId;
    for (const auto& [note, infos] : keyboard->GetKeys())
    {
        ASSERT_NE(infos.mKey, nullptr);
        EXPECT_EQ(infos.mKey->getName().toStdString(), "K_" + std::to_string(note));
        EXPECT_EQ(infos.mKey->GetParameterController().GetParamId(), id++);
        EXPECT_EQ(infos.mKey->getParentComponent(), keyboard);
    }
    // The lowest key's x becomes 0; every key is scaled to the widget's height.
    EXPECT_EQ(KeyOf(*keyboard, 60)->getBounds(), juce::Rectangle<int>(0, 0, 20, 100));
    // The name places note 61 at 114; less the lowest key's 100 that is 14.
    EXPECT_EQ(KeyOf(*keyboard, 61)->getBounds(), juce::Rectangle<int>(14, 0, 12, 100));
    EXPECT_EQ(KeyOf(*keyboard, 62)->getBounds(), juce::Rectangle<int>(20, 0, 20, 100));
    // Without transparency lower keys overlap higher ones.
    EXPECT_GT(keyboard->getIndexOfChildComponent(KeyOf(*keyboard, 60)),
              keyboard->getIndexOfChildComponent(KeyOf(*keyboard, 61)));
    // Half the height halves every key's size; the width keeps the places.
    keyboard->setSize(130, 50);
    EXPECT_EQ(KeyOf(*keyboard, 62)->getBounds(), juce::Rectangle<int>(20, 0, 10, 50));
}

TEST_F(KeyboardWidget, BuildErrors)
{
    WriteFolder("kb", 60, 5);
    EXPECT_NE(BuildError(R"(img-path="kb" midi-first="60" nb-keys="6")")
                  .find("Nb keys in xml (6) is different of nb resources files (5)"),
              std::string::npos);
    // The range 58 to 64 contains all five images, yet the count still has to match exactly.
    EXPECT_NE(BuildError(R"(img-path="kb" midi-first="58" nb-keys="7")")
                  .find("Nb keys in xml (7) is different of nb resources files (5)"),
              std::string::npos);
    EXPECT_NE(
        BuildError(R"(img-path="kb" midi-first="60" nb-keys="0")").find("K: nb-keys must be at least 1"),
        std::string::npos);
    EXPECT_NE(BuildError(R"(img-path="none" midi-first="60" nb-keys="5")")
                  .find("Keyboard image folder not found: none"),
              std::string::npos);
    EXPECT_NE(BuildError(R"(midi-first="60" nb-keys="5")").find("img-path"), std::string::npos);
    EXPECT_NE(BuildError(R"(img-path="kb" nb-keys="5")").find("midi-first"), std::string::npos);
    // A discrete key parameter.
    EXPECT_EQ(mWidgets.BuildAs<Keyboard>(R"(<keyboard title="D" x="0" y="0" w="60" h="100" param="Choice" )"
                                         R"(img-path="kb" midi-first="60" nb-keys="5"/>)",
                                         "D"),
              nullptr);
    // Read straight after the failed build, since LastError() reports on the latest one.
    EXPECT_NE(mWidgets.LastError().find("Do not use a discrete parameter for Keyboard keys"),
              std::string::npos);
    // A stray file names its path; a key with one image fails when its images load.
    mWidgets.Files().Write("kb/readme.txt", "");
    EXPECT_NE(BuildError(R"(img-path="kb" midi-first="60" nb-keys="5")")
                  .find("Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND " +
                        mWidgets.Files().Path("kb/readme.txt")),
              std::string::npos);
    // The stray file has to go before the next case, or the build would still stop at its name and
    // never reach the missing image.
    std::filesystem::remove(mWidgets.Files().Path("kb/readme.txt"));
    // Note 62 lies at 100 + 10 * 2 = 120, hence the name. Its key_up image stays, so the key is
    // still found but has one image too few.
    std::filesystem::remove(mWidgets.Files().Path("kb/key_down_62_bounds_120_140.png"));
    EXPECT_NE(
        BuildError(R"(img-path="kb" midi-first="60" nb-keys="5")").find("Can't find image  for keyboard K"),
        std::string::npos);
}

// The position scale moves keys but leaves their images alone: note 62 goes from 20 to 10 and note
// 61 from 14 to 7.
TEST_F(KeyboardWidget, ScaledPositionsAndTransparencyStacking)
{
    WriteFolder("kb", 60, 10);
    Keyboard* keyboard =
        Build(R"(img-path="kb" midi-first="60" nb-keys="10" scale-keys-pos-x="0.5" transparency="1")");
    ASSERT_NE(keyboard, nullptr) << mWidgets.LastError();
    EXPECT_EQ(keyboard->GetKeys().at(60).mUpX, 0);
    EXPECT_EQ(keyboard->GetKeys().at(62).mUpX, 10);
    EXPECT_EQ(keyboard->GetKeys().at(61).mUpX, 7);
    // Keys 0..4 in front of 5..9, key 4 in front of all.
    const auto z = [&](uint32_t note) { return keyboard->getIndexOfChildComponent(KeyOf(*keyboard, note)); };
    // A higher child index is nearer the front in JUCE, so index 9 of ten keys is the topmost.
    EXPECT_EQ(z(64), 9);
    for (uint32_t low = 60; low < 65; ++low)
    {
        for (uint32_t high = 65; high < 70; ++high)
        {
            EXPECT_GT(z(low), z(high)) << low << " " << high;
        }
    }
}

// Velocity grows with the depth of the click, in whole steps of 127. On a white key 50 of 100
// gives 63.5, cut to 63; a black key reaches the full 127 at the same depth because its visible
// part ends there. A click at the very top still gives 1, since 0 would mean a release.
TEST_F(KeyboardWidget, PressesWriteVelocitiesAndReleasesWriteZero)
{
    WriteFolder("kb", 60, 5);
    Keyboard* keyboard = Build(R"(img-path="kb" midi-first="60" nb-keys="5")");
    ASSERT_NE(keyboard, nullptr) << mWidgets.LastError();
    struct SCase
    {
        uint32_t mNote;
        float mY;
        float mValue;
    };
    for (const SCase& c :
         {SCase{60, 0.0f, 1.0f / 127.0f}, SCase{61, 50.0f, 1.0f}, SCase{62, 50.0f, 63.0f / 127.0f}})
    {
        // Dropping earlier writes leaves exactly one press and one release to compare against.
        mModel.mWrites.clear();
        KeyboardKey& key = *KeyOf(*keyboard, c.mNote);
        key.mouseDown(Ui::MouseEventAt(key, 5.0f, c.mY, Ui::LeftButton()));
        EXPECT_EQ(keyboard->GetCurrentKey(), static_cast<int>(c.mNote));
        EXPECT_TRUE(key.GetToggleState());
        key.mouseUp(Ui::MouseEventAt(key, 5.0f, c.mY, Ui::LeftButton()));
        EXPECT_FALSE(key.GetToggleState());
        EXPECT_EQ(keyboard->GetCurrentKey(), -1);
        const uint32_t id = kFirstId + c.mNote - 60;
        // The vector comparison is exact, without a float tolerance, and it also fails on an extra
        // or a missing write.
        EXPECT_EQ(mModel.ValuesWrittenTo(id), (std::vector<float>{c.mValue, 0.0f})) << c.mNote;
        EXPECT_EQ(mModel.CheckGestures(), "");
    }
    // A release without a held key writes nothing.
    mModel.mWrites.clear();
    keyboard->NoteOffMouse();
    // Note 90 is not among the keys 60 to 64, so asking for it must leave the model untouched.
    keyboard->NoteOnMouse(90, 100);
    EXPECT_TRUE(mModel.mWrites.empty());
}

TEST_F(KeyboardWidget, GlissandoReleasesThenPressesInOrder)
{
    WriteFolder("kb", 60, 5);
    Keyboard* keyboard = Build(R"(img-path="kb" midi-first="60" nb-keys="5")");
    ASSERT_NE(keyboard, nullptr) << mWidgets.LastError();
    KeyboardKey& first = *KeyOf(*keyboard, 60);
    // JUCE keeps sending drags to the component that took the press, so the whole slide goes
    // through key 60. That key starts at x 0, which makes its coordinates equal to the keyboard's.
    first.mouseDown(Ui::MouseEventAt(first, 5.0f, 20.0f, Ui::LeftButton()));
    // The press on key 60 wrote its own velocity; clearing here leaves what the slide causes.
    mModel.mWrites.clear();
    // Onto key 62 (x 20..40) at depth 20 of 100, then within it.
    first.mouseDrag(Ui::MouseEventAt(first, 30.0f, 20.0f, Ui::LeftButton()));
    first.mouseDrag(Ui::MouseEventAt(first, 34.0f, 60.0f, Ui::LeftButton()));
    // Over nothing: unchanged.
    first.mouseDrag(Ui::MouseEventAt(first, 300.0f, 60.0f, Ui::LeftButton()));
    using G = Ui::EFakeGesture;
    std::vector<std::tuple<G, uint32_t, float>> calls;
    for (const Ui::SFakeWrite& write : mModel.mWrites)
    {
        calls.emplace_back(write.mGesture, write.mId, write.mValue);
    }
    // Depth 20 of 100 gives 25.4, cut to 25. Moving on to depth 60 inside the same key must not
    // write again, so the velocity is the one at entry.
    const float velocity = 25.0f / 127.0f;
    // The old key's release is a complete gesture of begin, value and end before the new key's
    // begins. The two edits must not interleave, or two notes would be held at once.
    const std::vector<std::tuple<G, uint32_t, float>> expected = {
        {G::kBeginEdit, kFirstId, 0.0f},    {G::kNone, kFirstId, 0.0f},
        {G::kEndEdit, kFirstId, 0.0f},      {G::kBeginEdit, kFirstId + 2, 0.0f},
        {G::kNone, kFirstId + 2, velocity}, {G::kEndEdit, kFirstId + 2, 0.0f},
    };
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(std::get<0>(calls[i]), std::get<0>(expected[i])) << i;
        EXPECT_EQ(std::get<1>(calls[i]), std::get<1>(expected[i])) << i;
        // Begin and end calls mark the edges of an edit, so their value is not compared.
        if (std::get<0>(calls[i]) == G::kNone)
        {
            EXPECT_FLOAT_EQ(std::get<2>(calls[i]), std::get<2>(expected[i])) << i;
        }
    }
    EXPECT_EQ(keyboard->GetCurrentKey(), 62);
    // The release arrives at key 60 but has to end key 62, the one the slide left held.
    first.mouseUp(Ui::MouseEventAt(first, 34.0f, 60.0f, Ui::LeftButton()));
    EXPECT_EQ(mModel.ValuesWrittenTo(kFirstId + 2).back(), 0.0f);
}

TEST_F(KeyboardWidget, HostValuesPressKeysWithTheirPressedSize)
{
    WriteFolder("kb", 60, 5);
    Keyboard* keyboard = Build(R"(img-path="kb" midi-first="60" nb-keys="5")");
    ASSERT_NE(keyboard, nullptr) << mWidgets.LastError();
    KeyboardKey& key = *KeyOf(*keyboard, 62);
    // A value above zero from the host presses the key without any mouse event, and zero releases
    // it.
    mModel.Write(kFirstId + 2, 0.5f);
    EXPECT_TRUE(key.GetToggleState());
    // The 22 is the width of the pressed image; the left edge stays at 20, so the key grows to the
    // right.
    EXPECT_EQ(key.getBounds(), juce::Rectangle<int>(20, 0, 22, 100));
    EXPECT_EQ(key.GetCurrentImage(), key.FindImage("img-on"));
    mModel.Write(kFirstId + 2, 0.0f);
    EXPECT_FALSE(key.GetToggleState());
    EXPECT_EQ(key.getBounds(), juce::Rectangle<int>(20, 0, 20, 100));
    // Two writes are the 0.5 and the 0.0 made above. A key that echoed a host value back to the
    // model would raise the count.
    EXPECT_TRUE(mModel.ValuesWrittenTo(kFirstId + 2).size() == 2u); // the host's own writes only
}

} // namespace

#ifdef CORVANA_UI_RESOURCES
namespace
{

// The product's 61 keys from the skin generator's images (the 75% size): every key answers
// the mouse where it shows, a press shows pressed, and the strip looks whole.
// The generated 75% key images in the fixture's resources, at that size
// while it lives.
class GeneratedKeys
{
public:
    // The image manager is a single shared instance. Its size is saved by the initialiser, before
    // the body changes it, and mImages must stay declared ahead of mPreviousSize, which reads from
    // it.
    explicit GeneratedKeys(Ui::WidgetBuilder& widgets)
        : mImages(*VantrelImageManager::GetInstance()), mPreviousSize(mImages.GetSize())
    {
        mImages.SetSize("75%");
        // The copies below need an existing parent folder, as filesystem::copy does not create
        // missing parents.
        std::filesystem::create_directories(widgets.Files().Path("bitmap/Dark/75%"));
        const std::string generated = std::string(CORVANA_UI_RESOURCES) + "/bitmap/Dark/75%/";
        std::filesystem::copy(generated + "keyboard", widgets.Files().Path("bitmap/Dark/75%/keyboard"));
        std::filesystem::copy(generated + "drawbars", widgets.Files().Path("bitmap/Dark/75%/drawbars"));
        // A plain directory copy takes just the files directly inside; the recursive option brings
        // the subfolders along too.
        std::filesystem::copy(generated + "eightkeys", widgets.Files().Path("bitmap/Dark/75%/eightkeys"),
                              std::filesystem::copy_options::recursive);
        for (const char* image : {"softkey-white-up.png", "softkey-white-down.png", "softkey-black-up.png",
                                  "softkey-black-down.png"})
        {
            std::filesystem::copy(generated + image,
                                  widgets.Files().Path(std::string("bitmap/Dark/75%/") + image));
        }
    }
    // Puts the shared size back even when a failed ASSERT leaves the test early, so later tests do
    // not inherit 75%.
    ~GeneratedKeys() { mImages.SetSize(mPreviousSize); }

private:
    VantrelImageManager& mImages;
    std::string mPreviousSize;
};

// The number in each name is one above the note it plays: KeyboardNote37 belongs to note 36, the
// lowest, and KeyboardNote97 to note 96.
void AddKeyParameters(Ui::FakeParamModel& model)
{
    for (uint32_t i = 0; i < 61; ++i)
    {
        model.Add(kFirstId + i, "KeyboardNote" + std::to_string(37 + i));
    }
    Ui::DeliverUpdatesToViews(model);
}

TEST(ProductKeyboard, GeneratedKeysTileAndPlay)
{
    Ui::FakeParamModel model;
    AddKeyParameters(model);
    Ui::WidgetBuilder widgets(model);
    // Has to be a named object created before the build: the images must be in place when the
    // widget loads them, and a temporary would restore the old size at once.
    const GeneratedKeys keys(widgets);
    auto* keyboard = widgets.BuildAs<Keyboard>(
        R"(<keyboard title="Keys" x="0" y="0" w="728" h="54" param="KeyboardNote37" midi-first="36" nb-keys="61" )"
        R"(img-path="bitmap/Dark/__SIZE__/keyboard"/>)",
        "Keys");
    ASSERT_NE(keyboard, nullptr) << widgets.LastError();
    ASSERT_EQ(keyboard->GetKeys().size(), 61u);
    for (const auto& [note, infos] : keyboard->GetKeys())
    {
        const juce::Rectangle<int> bounds = infos.mKey->getBounds();
        EXPECT_EQ(bounds.getHeight(), 54) << note;
        // White keys answer near their front edge, black keys near their top.
        const bool white = WidgetModels::IsWhiteKey(static_cast<int>(note));
        // Black keys cover the upper part of their white neighbours, so a white key is probed at y
        // 50, below them, and a black key at y 6, where it is visible.
        const juce::Point<int> probe(bounds.getCentreX(), white ? 50 : 6);
        EXPECT_EQ(keyboard->getComponentAt(probe), infos.mKey) << note;
        EXPECT_EQ(infos.mKey->GetParameterController().GetParamId(), kFirstId + note - 36) << note;
    }
    // The highest key must end exactly at the widget's right edge, with no gap and nothing cut
    // off.
    EXPECT_EQ(keyboard->GetKeys().rbegin()->second.mKey->getRight(), 728);

    KeyboardKey& middleC = *keyboard->GetKeys().at(60).mKey;
    middleC.mouseDown(Ui::MouseEventAt(middleC, 8.0f, 53.0f, Ui::LeftButton()));
    // 53 / 54 * 127 is 124.65, cut to 124. Note 60 is 24 above the lowest, hence the id.
    EXPECT_EQ(model.ValuesWrittenTo(kFirstId + 24), std::vector<float>{124.0f / 127.0f}); // 53 of 54
    model.Write(kFirstId + 25, 0.8f); // C sharp played from outside
    EXPECT_TRUE(keyboard->GetKeys().at(61).mKey->GetToggleState());

    // Taken while C is still held by the mouse; after the release further down there would be no
    // pressed key to compare.
    const juce::Image shot = keyboard->createComponentSnapshot(keyboard->getLocalBounds());
    // Pressed C shows darker than the released D beside it, at the same depth.
    const juce::Colour pressed = shot.getPixelAt(middleC.getBounds().getCentreX(), 45);
    const juce::Colour released =
        shot.getPixelAt(keyboard->GetKeys().at(62).mKey->getBounds().getCentreX(), 45);
    EXPECT_LT(pressed.getBrightness(), released.getBrightness());
    juce::File out = juce::File(CORVANA_UI_OUTPUT).getChildFile("keyboard.png");
    out.getParentDirectory().createDirectory();
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat().writeImageToStream(shot, stream);
    middleC.mouseUp(Ui::MouseEventAt(middleC, 8.0f, 53.0f, Ui::LeftButton()));
    EXPECT_EQ(model.ValuesWrittenTo(kFirstId + 24), (std::vector<float>{124.0f / 127.0f, 0.0f}));
}

// Every keyword of the gallery through the real builder, where the
// description puts it, and the picture is not blank.
TEST(KeyboardGallery, EveryKeywordBuildsWhereTheDescriptionPutsIt)
{
    Ui::FakeParamModel model;
    // Zone notes are stored as fractions of 127, and the selector is expected to turn them back
    // into 48, 72 and 60 further down.
    model.Add(1, "Zone First", {}, 48.0f / 127.0f);
    model.Add(2, "Zone Last", {}, 72.0f / 127.0f);
    model.Add(3, "Zone Root", {}, 60.0f / 127.0f);
    AddKeyParameters(model);
    // The piano roll's 12 x 32 grids and its per-row arrays.
    const auto floats = [](size_t count, float value)
    {
        std::vector<uint8_t> bytes(count * sizeof(float));
        for (size_t i = 0; i < count; ++i)
        {
            std::memcpy(bytes.data() + i * sizeof(float), &value, sizeof(float));
        }
        return bytes;
    };
    model.Add(400, "SeqRunning");
    model.Add(401, "SeqStep");
    model.AddData(402, "SeqInStep", floats(12, 0.0f));
    model.AddData(403, "SeqState", floats(12 * 32, 0.0f));
    model.AddData(404, "SeqNote", floats(12 * 32, 0.0f));
    model.AddData(405, "SeqVelocity", floats(12 * 32, 0.0f));
    model.AddData(406, "SeqTrackLength", floats(12, 32.0f));
    model.Add(407, "SeqOn", {}, 1.0f);
    // The drawbars, pulled out to a registration of the organ's.
    const float drawbars[] = {1.0f, 0.875f, 1.0f, 0.5f, 0.0f, 0.25f, 0.0f, 0.125f, 0.625f};
    for (uint32_t k = 0; k < 9; ++k)
    {
        model.Add(420 + k, "Drawbar" + std::to_string(k + 1), {}, drawbars[k]);
    }
    // AddKeyParameters delivered updates before the sequencer and drawbar parameters existed, so a
    // second delivery is needed for those.
    Ui::DeliverUpdatesToViews(model);
    Ui::WidgetBuilder widgets(model);
    const GeneratedKeys keys(widgets);
    std::ifstream file(CORVANA_KEYBOARD_GALLERY);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    const std::string path = widgets.Files().Write("keyboards_gui.xml", text.str());
    Ui::FakePresetManager presets;
    Ui::FakeMidiAssignmentManager midi;
    // Declared before the builder, which holds a pointer to it, so that it is destroyed after the
    // builder.
    DeclarativeUI::SmartComponent root("View Component");
    root.setSize(800, 800);
    Ui::TestUIBuilder builder(model, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(path, "", false)) << builder.GetLastError();
    const std::pair<const char*, juce::Rectangle<int>> places[] = {
        {"Keys", {36, 40, 728, 54}},
        {"Octave", {36, 120, 161, 54}},
    };
    for (const auto& [name, bounds] : places)
    {
        auto* keyboard = dynamic_cast<Keyboard*>(builder.GetComponent(name));
        ASSERT_NE(keyboard, nullptr) << name;
        EXPECT_EQ(keyboard->getBounds(), bounds) << name;
        EXPECT_FALSE(keyboard->GetKeys().empty()) << name;
        EXPECT_EQ(keyboard->GetKeys().rbegin()->second.mKey->getRight(), bounds.getWidth()) << name;
    }
    auto* soft = dynamic_cast<SoftKeyboard*>(builder.GetComponent("Soft"));
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->getBounds(), juce::Rectangle<int>(36, 200, 500, 60));
    for (const char* name : {"Range", "RangeKeys"})
    {
        auto* selector = dynamic_cast<KeyboardSelector*>(builder.GetComponent(name));
        ASSERT_NE(selector, nullptr) << name;
        EXPECT_EQ(selector->getWidth(), 360) << name;
        // 36 white keys across 360 pixels give each one 10.
        EXPECT_EQ(selector->GetGeometry().mWhiteKeyCount, 36) << name;
    }
    const auto* range = dynamic_cast<KeyboardSelector*>(builder.GetComponent("Range"));
    EXPECT_EQ(range->GetZoneFirst(), 48);
    EXPECT_EQ(range->GetZoneLast(), 72);
    EXPECT_EQ(range->GetRootNote(), 60);
    model.Write(kFirstId + 24, 0.7f); // note 60 on both keyboards
    // The soft keyboard is asked by index from its lowest key and the selector by note number, so
    // 24 and 60 mean the same key.
    EXPECT_TRUE(soft->IsPressed(24));
    EXPECT_TRUE(range->IsNoteHeld(60));
    EXPECT_TRUE(
        dynamic_cast<Keyboard*>(builder.GetComponent("Keys"))->GetKeys().at(60).mKey->GetToggleState());
    auto* roll = dynamic_cast<PianoRoll*>(builder.GetComponent("Roll"));
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->getBounds(), juce::Rectangle<int>(36, 290, 728, 240));
    // A phrase from the host: start, length, note and velocity per note (row 11 is a C).
    std::vector<float> lengths(12 * 32, 0.0f), notes(12 * 32, 0.0f), velocities(12 * 32, 1.0f);
    // Rows run from high to low within an octave, so mRow and the note's remainder by 12 add up to
    // 11: note 52 leaves 4 and sits in row 7. An entry that breaks this would contradict its own
    // row.
    const struct
    {
        int mRow, mStart, mLength, mNote;
        float mVelocity;
    } phrase[] = {{11, 0, 4, 48, 1.0f}, {7, 4, 2, 52, 0.8f},  {4, 6, 2, 55, 0.6f},  {0, 8, 6, 59, 1.0f},
                  {2, 16, 3, 57, 0.7f}, {4, 19, 1, 55, 0.5f}, {7, 20, 4, 52, 0.9f}, {11, 24, 8, 48, 0.75f}};
    for (const auto& note : phrase)
    {
        // Grids are stored row by row with 32 steps each, so row 7, step 4 is cell 228.
        const size_t at = static_cast<size_t>(note.mRow * 32 + note.mStart);
        // The length goes into the starting cell alone, while note and velocity are repeated in
        // every step the note covers. Cells without a start keep length 0.
        lengths[at] = static_cast<float>(note.mLength);
        for (int s = 0; s < note.mLength; ++s)
        {
            notes[at + static_cast<size_t>(s)] = static_cast<float>(note.mNote) / 127.0f;
            velocities[at + static_cast<size_t>(s)] = note.mVelocity;
        }
    }
    const auto bytes = [](const std::vector<float>& values)
    {
        std::vector<uint8_t> out(values.size() * sizeof(float));
        std::memcpy(out.data(), values.data(), out.size());
        return out;
    };
    model.WriteData(404, bytes(notes));
    model.WriteData(405, bytes(velocities));
    model.WriteData(403, bytes(lengths));
    model.WriteData(406, floats(12, 28.0f));
    // Times 31 this is 10.5, halfway between two steps, so a small rounding error cannot shift it
    // to a neighbour.
    model.Write(401, 10.5f / 31.0f);
    model.Write(400, 1.0f);
    // The note in row 0 starts at step 8 and is 6 long, so 13 is the last step it covers and must
    // still lead back to its start.
    EXPECT_EQ(roll->Model().FindNoteStart(0, 13), 8);

    auto* drawer = dynamic_cast<SaltrinoWaveDrawer*>(builder.GetComponent("Drawbars"));
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->getBounds(), juce::Rectangle<int>(36, 610, 330, 170));
    // The first drawbar fully out at the top, the fifth pushed in at the bottom.
    EXPECT_EQ(drawer->GetSlider(0)->getY(), 0);
    // Its value is 0.0, so its lower edge must meet the bottom of the 170 high widget, while the
    // first, at 1.0, touches the top.
    EXPECT_EQ(drawer->GetSlider(4)->getBottom(), 170);

    auto* eight = dynamic_cast<EightPositionsKeyboard*>(builder.GetComponent("Eight"));
    ASSERT_NE(eight, nullptr);
    ASSERT_EQ(eight->GetKeys().size(), 13u);
    // Note 60 is down from the host: its upper neighbour D shows the white-below position.
    EXPECT_TRUE(eight->GetKeys().at(60).mUpperKey->GetToggleState());
    // Depends on the earlier write of 0.7 to note 60, which is still held at this point.
    EXPECT_EQ(eight->GetKeys().at(62).mUpperKey->GetPositionIndex(), 4);
    EXPECT_FLOAT_EQ(eight->GetDisplayScale() * static_cast<float>(eight->GetImageSetWidth()), 324.0f);

    const juce::Image shot = root.createComponentSnapshot(root.getLocalBounds());
    // The keyboard spans y 40 to 94, so y 85 falls on its front part and y 20 lies above it on the
    // bare panel.
    EXPECT_NE(shot.getPixelAt(60, 85), shot.getPixelAt(60, 20)); // a white key over the panel
    // The first note's fill, away from its text, against the empty grid beside it.
    EXPECT_NE(shot.getPixelAt(36 + 80, 290 + 235), shot.getPixelAt(36 + 200, 290 + 235));
    juce::File out = juce::File(CORVANA_UI_OUTPUT).getChildFile("keyboards_gallery.png");
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat().writeImageToStream(shot, stream);
}

} // namespace
#endif
