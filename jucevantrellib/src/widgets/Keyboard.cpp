/*
 * Builds a piano keyboard from pairs of bitmaps and turns mouse presses into velocity values
 * written to one parameter per key. The constructor reads the image list into mKeys, and
 * InitAsynchronouslyAtTheEnd must then run to create the key components, since until then the key
 * pointers are null. Keys report clicks, drags and releases to the Keyboard as their listener,
 * which writes the velocity through the key under the mouse and remembers it in mCurrentKey. The
 * picture's bounds follow a separate path: when a key toggles, ApplyKeyBounds picks the pressed or
 * released geometry that UpdateKeysGeometry last stored.
 */
#include "widgets/Keyboard.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "widgets/logic/WidgetNames.h"

#include "basictools/Resources.h"
#include "basictools/xml_tools/CException.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Names = WidgetNames;

namespace
{

constexpr const char* kUnit = "Keyboard";

// A plain decimal attribute: text that is not a number reads as 0.
int PlainInt(const XmlNode* node, const char* name, int defaultValue)
{
    // The default covers a missing attribute only: "abc" gives 0 even when the default is
    // something else.
    const XmlAttribute* attribute = node->first_attribute(name);
    return attribute != nullptr ? std::atoi(attribute->value()) : defaultValue;
}

float PlainFloat(const XmlNode* node, const char* name, float defaultValue)
{
    // As in PlainInt, unreadable text does not fall back to the default: scale-keys-pos-x="abc"
    // gives 0, not 1.
    const XmlAttribute* attribute = node->first_attribute(name);
    return attribute != nullptr ? static_cast<float>(std::atof(attribute->value())) : defaultValue;
}

// The image file of a key as the image manager finds it: relative to the
// resource folders, like the folder itself.
std::string ResourcePathOf(const std::string& imageFolder, const std::string& fullPath)
{
    // Only the file name of the full path is kept: folder "kbd" and "/res/kbd/a.png" give
    // "kbd/a.png".
    return imageFolder + "/" + std::filesystem::path(fullPath).filename().string();
}

} // namespace

// ---- KeyboardKey ----

void PrepareKeyboardKey(ButtonControlled& key, const std::string& keyboard)
{
    if (key.GetParameterController().IsDiscrete())
    {
        throw CException("Do not use a discrete parameter for " + keyboard +
                             " keys - it makes the top part of the keys inactive due to a velocity < 0.5",
                         (keyboard + "Key").c_str(), __LINE__);
    }
    key.SetHoverColour(juce::Colour(0x00FFFFFFu));
    key.SetClickOnMouseDown(true);
}

void WriteKeyVelocity(ButtonControlled& key, const std::string& keyboard, int velocity)
{
    IParameterController& controller = key.GetParameterController();
    // The cast comes before the division because an integer division would give 0 for each
    // velocity below 127. Velocity 64 gives about 0.504, 127 gives 1, and 0, which NoteOffMouse
    // sends, gives 0.
    const float value = static_cast<float>(velocity) / 127.0f;
    UILog("gui_event", 2, keyboard + " key clicked, param:", controller.GetName(), " velocity:", value);
    controller.BeginEdit();
    key.SetValue(true, value);
    controller.EndEdit();
}

KeyboardKey::KeyboardKey(const std::string& name, int note, IParameterControllerGenerator* generator,
                         uint32_t paramId)
    : ButtonControlled(name, true, generator, paramId), mNote(note)
{
    PrepareKeyboardKey(*this, kUnit);
}

void KeyboardKey::WriteVelocity(int velocity)
{
    WriteKeyVelocity(*this, kUnit, velocity);
}

void KeyboardKey::mouseDown(const juce::MouseEvent& event)
{
    // The ButtonControlled level is skipped here and in mouseUp, so the value of a press comes
    // from the Keyboard's listener callbacks, which know the velocity.
    SmartComponent::mouseDown(event);
}

void KeyboardKey::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
}

// ---- Keyboard ----

Keyboard::Keyboard(const std::string& name, const std::string& imageFolder, uint32_t firstParamId,
                   int midiFirst, int nbKeys, float scaleKeysPosX, IParameterControllerGenerator* generator,
                   bool fit, bool transparency, bool adjustSpacing, int minimalSpacing)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mGenerator(generator), mFit(fit),
      mFirstParamId(firstParamId), mMidiFirst(midiFirst), mTransparency(transparency),
      mAdjustSpacing(adjustSpacing), mMinimalSpacing(minimalSpacing), mScaleKeysPosX(scaleKeysPosX)
{
    // The folder is the one holding its marker file "info.txt".
    std::string found;
    std::string folder;
    if (Resources::GetInstance()->FindFile(imageFolder + "/info.txt", found, true))
    {
        // FindFile fills found with the part that precedes the relative path; the two are joined
        // with no separator added in between.
        folder = std::filesystem::path(found + imageFolder + "/info.txt").parent_path().string();
    }
    // Kept relative, because LoadKeysImages builds the image names from it, while the reading
    // below needs the located folder.
    mImageFolder = imageFolder;
    // When nothing was found the name as given is passed with located false, which makes
    // ReadKeyImageFolder throw with that name in the message.
    ReadKeyImageFolder(folder.empty() ? imageFolder : folder, nbKeys, midiFirst, !folder.empty());
}

Keyboard::~Keyboard()
{
    // Done in the destructor body, while the base part that holds the children still exists and
    // the key pointers can still be used.
    DetachFromKeys();
}

// Entries may have a null key before the first initialisation or after a failed one, so each
// pointer is tested. The pointers themselves are left as they are; the caller resets them if the
// keys are about to go.
void Keyboard::DetachFromKeys()
{
    for (auto& entry : mKeys)
    {
        if (entry.second.mKey != nullptr)
        {
            entry.second.mKey->RemoveListener(this);
        }
    }
}

void Keyboard::ReadKeyImageFolder(const std::string& folder, int nbKeys, int midiFirst, bool located)
{
    mKeys.clear();
    WidgetModels::KeyImageMap files;
    const std::string error =
        located ? WidgetModels::ReadKeyImageFolder(folder, nbKeys, midiFirst, mScaleKeysPosX, files)
                : "Keyboard image folder not found: " + folder;
    if (!error.empty())
    {
        throw CException(error, kUnit, __LINE__);
    }
    for (const auto& [note, images] : files)
    {
        SKeyInfos infos;
        // Assigns just the image file part of the entry; the key pointer stays null and the
        // geometry stays 0 until the keys are made.
        static_cast<WidgetModels::SKeyImageFiles&>(infos) = images;
        mKeys.emplace(note, infos);
    }
}

Keyboard* Keyboard::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    // The folder of the current skin and size, as the images' own paths are resolved.
    const std::string folder = VantrelImageManager::GetInstance()->ExpandMacros(
        GetRequiredStringAttribute(Names::kImgPath, node, nullptr, shared.mStringConstants, name));
    // The results of these two calls are dropped: they serve to check the attributes, and the
    // numbers are read by PlainInt below.
    GetRequiredStringAttribute("midi-first", node, nullptr, shared.mStringConstants, name);
    GetRequiredStringAttribute("nb-keys", node, nullptr, shared.mStringConstants, name);
    const int midiFirst = PlainInt(node, "midi-first", 0);
    const int nbKeys = PlainInt(node, "nb-keys", 0);
    // This also catches text that is not a number, since nb-keys="abc" reads as 0.
    if (nbKeys < 1)
    {
        throw CException(name + ": nb-keys must be at least 1", kUnit, __LINE__);
    }
    const float scale = PlainFloat(node, "scale-keys-pos-x", 1.0f);
    // The three flags are numbers, not words: "1" switches one on, while "true" reads as 0 and
    // leaves it off.
    const bool fit = PlainInt(node, "fit", 0) > 0;
    const bool transparency = PlainInt(node, "transparency", 0) > 0;
    const bool adjustSpacing = PlainInt(node, "adjust-spacing", 0) > 0;
    const int minimalSpacing =
        GetBoundedAttribute<int>("minimal-spacing", node, nullptr, 0, shared.mNumericConstants, INT_MAX);
    // The caller receives a raw pointer and takes over ownership.
    return new Keyboard(name, folder, parameters.mParamId, midiFirst, nbKeys, scale,
                        shared.mParameterControllerGenerator, fit, transparency, adjustSpacing,
                        minimalSpacing);
}

void Keyboard::LoadKeysImages()
{
    uint32_t index = 0;
    for (auto& [note, infos] : mKeys)
    {
        // The parameter follows the position in the map, which is sorted by note: with first id
        // 100, notes 36, 37 and 38 get 100, 101 and 102. The unique_ptr frees the key if loading
        // one of its images throws.
        auto key = std::make_unique<KeyboardKey>(getName().toStdString() + "_" + std::to_string(note),
                                                 static_cast<int>(note), mGenerator, mFirstParamId + index);
        const auto load = [&](const std::string& path, const std::string& first, const std::string& second)
        {
            // An empty path stays empty; joined to the folder it would become the folder name with
            // a trailing slash.
            const std::string relative = path.empty() ? std::string() : ResourcePathOf(mImageFolder, path);
            if (!key->AddImage(first, relative, true))
            {
                throw CException("Can't find image " + path + " for keyboard " + getName().toStdString(),
                                 "LoadKeysImages", __LINE__);
            }
            // The hover state uses the same file, so hovering does not change the picture.
            key->AddImage(second, relative, true);
        };
        load(infos.mDownPath, Names::kImgOn, Names::kImgHoverOn);
        load(infos.mUpPath, Names::kImgOff, Names::kImgHoverOff);
        infos.mKey = key.release();
        ++index;
        // Owned by the children list once added; until then by the map's
        // pointer, which InitAsynchronouslyAtTheEnd hands over at once.
    }
}

void Keyboard::InitAsynchronouslyAtTheEnd()
{
    // Listeners are removed first, while the keys still exist; ClearChildren then drops the keys,
    // and the pointers are nulled so that a failure below cannot delete an old key again.
    DetachFromKeys();
    ClearChildren();
    for (auto& entry : mKeys)
    {
        entry.second.mKey = nullptr;
    }
    try
    {
        LoadKeysImages();
    }
    catch (...)
    {
        // Keys made before the failure are held by the map alone, as none has been added as a
        // child yet. The key that failed is freed by its own unique_ptr, and entries not reached
        // are null, which delete accepts.
        for (auto& entry : mKeys)
        {
            delete entry.second.mKey;
            entry.second.mKey = nullptr;
        }
        throw;
    }
    if (mKeys.empty())
    {
        return;
    }
    const SKeyInfos& lowest = mKeys.begin()->second;
    // Shifts the keyboard so that its lowest key starts at 0. With mDownX 12 and mUpX 10 the
    // offset is 10, leaving 2 and 0. A second initialisation then finds an offset of 0, so the
    // shift is not applied twice.
    mXOffset = std::min(lowest.mDownX, lowest.mUpX);
    const size_t half = mKeys.size() / 2;
    size_t index = 0;
    for (auto& [note, infos] : mKeys)
    {
        infos.mDownX -= mXOffset;
        infos.mUpX -= mXOffset;
        KeyboardKey* key = infos.mKey;
        key->AddListener(this);
        // Lower keys overlap higher ones; with transparency the lower half
        // lies in front and the upper half behind.
        const bool inFront = mTransparency && index < half;
        // Index -1 puts a component in front and 0 puts it behind those already added. Four keys
        // with transparency end up, from back to front, as 3, 2, 0, 1; without it, as 3, 2, 1, 0.
        addAndMakeVisible(key, inFront ? -1 : 0);
        int w = 0;
        int h = 0;
        key->GetImageSize(Names::kImgOff, w, h);
        key->setBounds(infos.mUpX, 0, w, h);
        AddChild(key);
        ++index;
    }
    UpdateKeysGeometry();
}

void Keyboard::LayoutChildren()
{
    // The base layout goes first because UpdateKeysGeometry takes each key's left edge from its
    // current position.
    SmartComponent::LayoutChildren();
    UpdateKeysGeometry();
}

void Keyboard::UpdateKeysGeometry()
{
    std::map<int, WidgetModels::SKeySpan> spans;
    for (auto& [note, infos] : mKeys)
    {
        KeyboardKey* key = infos.mKey;
        // A skipped key keeps its earlier geometry and is left out of spans, so the spacing step
        // does not see it.
        if (key == nullptr || key->getWidth() <= 0)
        {
            continue;
        }
        // Both states share one left edge, so a key changes size on a press but does not move
        // sideways.
        infos.mPressedX = infos.mReleasedX = key->getX();
        const auto scaled = [this](KeyboardKey& k, const std::string& image, int& width, int& height)
        {
            int w = 0;
            int h = 0;
            k.GetImageSize(image, w, h);
            // Width follows the height ratio, so the picture keeps its proportions: a 20 by 100
            // image in a keyboard 150 high gets ratio 1.5 and becomes 30 by 150. Fractions are cut
            // off. A height of 0 gives ratio 0 instead of a division by zero.
            const float r = h > 0 ? static_cast<float>(getHeight()) / static_cast<float>(h) : 0.0f;
            width = static_cast<int>(static_cast<double>(w) * r);
            height = static_cast<int>(static_cast<double>(h) * r);
        };
        scaled(*key, Names::kImgOn, infos.mPressedWidth, infos.mPressedHeight);
        scaled(*key, Names::kImgOff, infos.mReleasedWidth, infos.mReleasedHeight);
        ApplyKeyBounds(note, false);
        spans[static_cast<int>(note)] = {infos.mPressedX, infos.mPressedWidth, infos.mReleasedWidth, true};
    }
    if (!mAdjustSpacing)
    {
        return;
    }
    // The new widths come back in spans, and just the notes returned are updated. Left edges and
    // heights stay as computed above.
    for (const int note : WidgetModels::EvenWhiteKeyGaps(spans, mMinimalSpacing))
    {
        SKeyInfos& infos = mKeys[static_cast<uint32_t>(note)];
        infos.mPressedWidth = spans[note].mPressedWidth;
        infos.mReleasedWidth = spans[note].mReleasedWidth;
        ApplyKeyBounds(static_cast<uint32_t>(note), false);
    }
}

// Applies stored geometry without computing it, so UpdateKeysGeometry must have run before.
// Unknown notes are ignored, and keys are placed at y 0, which the drag handler relies on.
void Keyboard::ApplyKeyBounds(uint32_t note, bool pressed)
{
    const auto found = mKeys.find(note);
    if (found == mKeys.end() || found->second.mKey == nullptr)
    {
        return;
    }
    const SKeyInfos& infos = found->second;
    if (pressed)
    {
        infos.mKey->setBounds(infos.mPressedX, 0, infos.mPressedWidth, infos.mPressedHeight);
    }
    else
    {
        infos.mKey->setBounds(infos.mReleasedX, 0, infos.mReleasedWidth, infos.mReleasedHeight);
    }
}

int Keyboard::GetVelocityFromPosition(bool isBlack, bool flag2, int y, int height)
{
    return WidgetModels::VelocityFromPosition(isBlack && !flag2, y, height);
}

void Keyboard::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    auto* key = dynamic_cast<KeyboardKey*>(component);
    if (key == nullptr)
    {
        return;
    }
    // The low byte serves the colour test alone; the full note number goes to NoteOnMouse.
    const int note = key->GetNote() & 0xFF;
    const bool black = !WidgetModels::IsWhiteKey(note);
    NoteOnMouse(key->GetNote(), GetVelocityFromPosition(black, false, event.y, key->getHeight()));
}

void Keyboard::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&)
{
    NoteOffMouse();
}

void Keyboard::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event)
{
    auto* source = dynamic_cast<KeyboardKey*>(component);
    if (source == nullptr)
    {
        return;
    }
    // The event is relative to the key where the drag began, so its position is added to reach
    // keyboard coordinates: a key at x 40 with event x -5 gives 35, which may be the key to its
    // left.
    const juce::Point<int> at = source->getPosition() + event.getPosition();
    auto* target = dynamic_cast<KeyboardKey*>(getComponentAt(at));
    // The comparison is with the sounding note, not with source: after a drag from one key to the
    // next, source is still the first key, and going back to it has to play it again. Off the
    // keys, the current note stays held.
    if (target == nullptr || target->GetNote() == mCurrentKey)
    {
        return;
    }
    UILog("gui_event", 2, "Drag kbd - release note ", mCurrentKey);
    // Must come before NoteOnMouse, which overwrites mCurrentKey; the old note would otherwise get
    // no release.
    NoteOffMouse();
    // The y of the source key also holds for the target because both sit at y 0.
    const int velocity = WidgetModels::VelocityFromRatio(
        target->getHeight() > 0 ? static_cast<float>(event.y) / static_cast<float>(target->getHeight())
                                : 0.0f);
    UILog("gui_event", 2, "Drag event from ", source->GetNote(), " to ", target->GetNote(),
          "(velo:", velocity, ")");
    NoteOnMouse(target->GetNote(), velocity);
}

void Keyboard::onSmartComponentToggled(SmartComponent* component)
{
    if (auto* key = dynamic_cast<KeyboardKey*>(component))
    {
        // Reads the key's own toggle state, so the picture follows the parameter rather than the
        // mouse; NoteOnMouse and NoteOffMouse leave the bounds alone.
        ApplyKeyBounds(static_cast<uint32_t>(key->GetNote()), key->GetToggleState());
    }
}

void Keyboard::NoteOnMouse(int inKeyNum, int velocity)
{
    // Negative numbers are sorted out before the cast, which would turn -1 into 4294967295.
    const auto found = inKeyNum >= 0 ? mKeys.find(static_cast<uint32_t>(inKeyNum)) : mKeys.end();
    if (found == mKeys.end() || found->second.mKey == nullptr)
    {
        UILog("midi", 4, VANTREL_UI_WHERE(kUnit),
              "Midi Note sent not enabled on Keyboard\n[LOG] ## inKeyNum = ", inKeyNum,
              "\n[LOG] ## mCurrentKey = ", mCurrentKey);
        return;
    }
    // Set before the write, so that code run by its notification already sees the new note.
    mCurrentKey = inKeyNum;
    found->second.mKey->WriteVelocity(velocity);
}

void Keyboard::NoteOffMouse()
{
    // With no note held mCurrentKey is -1, so a release that follows a refused press ends in the
    // log branch and writes nothing.
    const auto found = mCurrentKey >= 0 ? mKeys.find(static_cast<uint32_t>(mCurrentKey)) : mKeys.end();
    if (found == mKeys.end() || found->second.mKey == nullptr)
    {
        UILog("midi", 4, VANTREL_UI_WHERE(kUnit),
              "Midi Note sent not enabled on Keyboard\n[LOG] ## mCurrentKey = ", mCurrentKey);
        return;
    }
    found->second.mKey->WriteVelocity(0);
    mCurrentKey = -1;
}

} // namespace Vantrel::JuceVantrelLib
