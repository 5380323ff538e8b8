/*
 * Shows a piano keyboard made of images, where a key's picture depends on its own state and on
 * that of its neighbours. The constructor reads the image folder into mKeys, and
 * InitAsynchronouslyAtTheEnd later creates the key components inside mContainer, which works in
 * image pixels and is scaled to the widget by a transform. Mouse callbacks write velocities to a
 * key's parameter, while toggle callbacks choose the pictures and bounds. A white note can have
 * two components, an upper and a lower part, which share one parameter id. mCurrentKey holds the
 * note played by the mouse, or -1.
 */
#include "widgets/EightPositionsKeyboard.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "widgets/logic/WidgetNames.h"

#include "basictools/Resources.h"
#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "EightPositionsKeyboard";
constexpr const char* kLocation = "src/widgets/EightPositionsKeyboard";

// Reads the raw text with atoi, so "12abc" gives 12 and text without a leading number gives 0. The
// default applies only when the attribute is absent.
int PlainInt(const XmlNode* node, const char* name, int defaultValue)
{
    const XmlAttribute* attribute = node->first_attribute(name);
    return attribute != nullptr ? std::atoi(attribute->value()) : defaultValue;
}

float PlainFloat(const XmlNode* node, const char* name, float defaultValue)
{
    const XmlAttribute* attribute = node->first_attribute(name);
    return attribute != nullptr ? static_cast<float>(std::atof(attribute->value())) : defaultValue;
}

} // namespace

// ---- EightPositionsKeyboardKey ----

EightPositionsKeyboardKey::EightPositionsKeyboardKey(const std::string& name, unsigned note,
                                                     IParameterControllerGenerator* generator,
                                                     uint32_t paramId)
    : ButtonControlled(name, true, generator, paramId), mNote(note)
{
    PrepareKeyboardKey(*this, kUnit);
}

// Returns an empty string both for an index outside the list and for an empty entry. UpdateImage
// takes that as "no image", so a key with 4 paths asked for position 5 logs the error and goes
// blank.
std::string EightPositionsKeyboardKey::GetKeyPositionImagePath(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= mPositionPaths.size())
    {
        UILog("internal", 4, VANTREL_UI_WHERE(kUnit),
              "[EightPositionsKeyboard] Trying to access an element at an invalid position, mPositionPaths "
              "size : ",
              mPositionPaths.size(), " , position : ", index);
        return std::string();
    }
    const std::string& path = mPositionPaths[static_cast<size_t>(index)];
    if (path.empty())
    {
        UILog("internal", 4, VANTREL_UI_WHERE(kUnit),
              "[EightPositionsKeyboard] Position path is an empty string");
        return path;
    }
    // Macros are expanded at each request, and the stored path keeps them.
    return VantrelImageManager::GetInstance()->ExpandMacros(path);
}

void EightPositionsKeyboardKey::UpdateImage()
{
    const std::string path = GetKeyPositionImagePath(mPositionIndex);
    mImage = path.empty() ? juce::Image() : VantrelImageManager::GetInstance()->LoadImageFromFile(path);
    repaint();
}

// Three flags, the key's own toggle state and the two neighbour flags, select the position. This
// changes the picture and not the bounds, so the keyboard calls SetKeyBounds as well.
void EightPositionsKeyboardKey::UpdatePositionIndex()
{
    const int index =
        WidgetModels::KeyPositionIndex(GetToggleState(), mPreviousBlackKeyDown, mPreviousWhiteKeyDown);
    // An invalid image is tried again even when the index is unchanged; otherwise a key starting
    // at its initial index would never load its first picture.
    if (index != mPositionIndex || !mImage.isValid())
    {
        mPositionIndex = index;
        UpdateImage();
    }
}

void EightPositionsKeyboardKey::SetPreviousWhiteKeyDown(bool down)
{
    if (down != mPreviousWhiteKeyDown)
    {
        mPreviousWhiteKeyDown = down;
        UpdatePositionIndex();
    }
}

void EightPositionsKeyboardKey::SetPreviousBlackKeyDown(bool down)
{
    if (down != mPreviousBlackKeyDown)
    {
        mPreviousBlackKeyDown = down;
        UpdatePositionIndex();
    }
}

// Measures how far down the picture the black key reaches, by noting which rows hold a pixel that
// is not fully transparent. With no image it returns 1, which leaves a velocity position unchanged
// when divided by it.
float EightPositionsKeyboardKey::GetBlackKeyHeightRatio() const
{
    if (!mImage.isValid())
    {
        return 1.0f;
    }
    std::vector<bool> rows(static_cast<size_t>(mImage.getHeight()), false);
    const juce::Image::BitmapData pixels(mImage, juce::Image::BitmapData::readOnly);
    // Rows 0 to 9 are left out of the scan and stay marked as empty.
    for (int y = 10; y < mImage.getHeight(); ++y)
    {
        // The row's own flag ends the loop, so a row is read only up to its first visible pixel.
        for (int x = 0; x < mImage.getWidth() && !rows[static_cast<size_t>(y)]; ++x)
        {
            rows[static_cast<size_t>(y)] = pixels.getPixelColour(x, y).getAlpha() != 0;
        }
    }
    return WidgetModels::BlackKeyHeightRatio(rows);
}

void EightPositionsKeyboardKey::WriteVelocity(int velocity)
{
    WriteKeyVelocity(*this, kUnit, velocity);
}

// Goes directly to SmartComponent, so any press handling in ButtonControlled is skipped. The
// velocity is written by the keyboard, in onSmartComponentClicked.
void EightPositionsKeyboardKey::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
}

void EightPositionsKeyboardKey::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
}

// Key rectangles overlap, so the picture's opacity decides which key is under the mouse; a
// transparent spot lets the key behind receive the event.
bool EightPositionsKeyboardKey::hitTest(int x, int y)
{
    UILog("gui_event", 2, "Down  on component ", getName().toStdString());
    if (!mImage.isValid())
    {
        return !GetBgColour().isTransparent();
    }
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        return false;
    }
    // Maps the point to an image pixel: in a key 50 wide with an image 100 wide, x = 20 gives
    // pixel 40. The product is formed in 64 bits so that it can't overflow an int.
    const int px = static_cast<int>(static_cast<int64_t>(x) * mImage.getWidth() / getWidth());
    const int py = static_cast<int>(static_cast<int64_t>(y) * mImage.getHeight() / getHeight());
    if (px < 0 || py < 0 || px >= mImage.getWidth() || py >= mImage.getHeight())
    {
        return false;
    }
    // Alpha runs from 0 to 255, so a pixel counts from 64 up, about a quarter opaque. Faint edges
    // and shadows don't catch the mouse.
    return mImage.getPixelAt(px, py).getAlpha() > 63;
}

void EightPositionsKeyboardKey::DrawContent(juce::Graphics& g)
{
    if (mImage.isValid())
    {
        // Stretching to the full bounds matches the mapping in hitTest, so what is seen is what
        // can be hit.
        g.drawImage(mImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }
}

// ---- EightPositionsKeyboard ----

EightPositionsKeyboard::EightPositionsKeyboard(const std::string& name, const std::string& imageFolder,
                                               uint32_t firstParamId, int midiFirst, int nbKeys,
                                               float scaleKeysPosX, IParameterControllerGenerator* generator,
                                               bool fit, bool transparency)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mGenerator(generator), mFit(fit),
      mFirstParamId(firstParamId), mMidiFirst(midiFirst), mTransparency(transparency),
      mScaleKeysPosX(scaleKeysPosX), mContainer(name + "_Transformed")
{
    std::string found;
    std::string folder;
    if (Resources::GetInstance()->FindFile(imageFolder + "/info.txt", found, true))
    {
        // FindFile's result is used as the prefix of the relative path: "/res/" and "keys" give
        // the folder "/res/keys".
        folder = std::filesystem::path(found + imageFolder + "/info.txt").parent_path().string();
    }
    FillMapKeysInfos(folder.empty() ? imageFolder : folder, nbKeys, midiFirst, !folder.empty());
}

EightPositionsKeyboard::~EightPositionsKeyboard()
{
    // Must run while the keys still exist: mContainer, whose children they are, is destroyed after
    // this body, and the pointers in mKeys would then dangle.
    DetachFromKeys();
}

void EightPositionsKeyboard::DetachFromKeys()
{
    for (auto& entry : mKeys)
    {
        for (EightPositionsKeyboardKey* key : {entry.second.mUpperKey, entry.second.mLowerKey})
        {
            if (key != nullptr)
            {
                key->RemoveListener(this);
            }
        }
    }
}

// Fills mKeys with file paths and positions only; no component is made here. An entry that is not
// a key is just logged, while a missing folder or a scan error throws, which ends the construction
// of the keyboard.
void EightPositionsKeyboard::FillMapKeysInfos(const std::string& folder, int nbKeys, int midiFirst,
                                              bool located)
{
    mKeys.clear();
    if (!located)
    {
        throw CException("EightPositionsKeyboard image folder not found: " + folder, kLocation, __LINE__);
    }
    WidgetModels::KeyPositionMap files;
    const WidgetModels::SKeyFolderScan scan =
        WidgetModels::ReadKeyPositionFolder(folder, nbKeys, midiFirst, files);
    if (!scan.mNotAKey.empty())
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit),
              "Folder found in EightPositionsKeyboard path is not a key : ", scan.mNotAKey);
    }
    if (!scan.mError.empty())
    {
        throw CException(scan.mError, kLocation, __LINE__);
    }
    for (const auto& [note, images] : files)
    {
        SKeyPositionsInfos infos;
        // Copies just the file part of the entry, so the component pointers keep their initial
        // values until LoadKeysImages sets them.
        static_cast<WidgetModels::SKeyPositionFiles&>(infos) = images;
        mKeys.emplace(note, infos);
    }
}

EightPositionsKeyboard* EightPositionsKeyboard::Create(const XmlNode* node, const std::string& name,
                                                       SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const std::string folder = VantrelImageManager::GetInstance()->ExpandMacros(
        GetRequiredStringAttribute(WidgetNames::kImgPath, node, nullptr, shared.mStringConstants, name));
    // The results of these two calls are dropped; the numbers themselves are read by PlainInt.
    GetRequiredStringAttribute("midi-first", node, nullptr, shared.mStringConstants, name);
    GetRequiredStringAttribute("nb-keys", node, nullptr, shared.mStringConstants, name);
    const int nbKeys = PlainInt(node, "nb-keys", 0);
    if (nbKeys < 1)
    {
        throw CException(name + ": nb-keys must be at least 1", kUnit, __LINE__);
    }
    // The unique_ptr frees the keyboard if a later step throws; release() then hands ownership to
    // the caller.
    auto keyboard = std::make_unique<EightPositionsKeyboard>(
        name, folder, parameters.mParamId, PlainInt(node, "midi-first", 0), nbKeys,
        PlainFloat(node, "scale-keys-pos-x", 1.0f), shared.mParameterControllerGenerator,
        PlainInt(node, "fit", 0) > 0, PlainInt(node, "transparency", 0) > 0);
    if (node->first_attribute("black-key-height") != nullptr)
    {
        keyboard->SetBlackKeyHeight(PlainInt(node, "black-key-height", 0));
    }
    return keyboard.release();
}

// Marks the ratio as known, which turns off the measuring of the picture at the first black key
// press. UpdateAfterChildrenLoading turns the height into a ratio.
void EightPositionsKeyboard::SetBlackKeyHeight(int height)
{
    mBlackKeyHeight = height;
    mBlackKeyRatioKnown = true;
}

void EightPositionsKeyboard::UpdateAfterChildrenLoading()
{
    // Waits until the widget has a height to divide by: a black key height of 60 in a keyboard of
    // 100 gives 0.6.
    if (mBlackKeyRatioKnown && getHeight() > 0)
    {
        mBlackKeyRatio = static_cast<float>(mBlackKeyHeight) / static_cast<float>(getHeight());
    }
}

// Null for a negative note, a note without images, or a key not created yet. Callers pass
// neighbours beyond either end, and mCurrentKey when it is -1, without checking first.
EightPositionsKeyboardKey* EightPositionsKeyboard::Upper(int note) const
{
    const auto found = note >= 0 ? mKeys.find(static_cast<uint32_t>(note)) : mKeys.end();
    return found != mKeys.end() ? found->second.mUpperKey : nullptr;
}

EightPositionsKeyboardKey* EightPositionsKeyboard::Lower(int note) const
{
    const auto found = note >= 0 ? mKeys.find(static_cast<uint32_t>(note)) : mKeys.end();
    return found != mKeys.end() ? found->second.mLowerKey : nullptr;
}

// Creates the components for the notes in mKeys and collects the image sizes that SetKeyBounds
// works from. Call it only once the previous components are gone, since it overwrites the pointers
// to them.
void EightPositionsKeyboard::LoadKeysImages()
{
    VantrelImageManager& images = *VantrelImageManager::GetInstance();
    uint32_t index = 0;
    for (auto& [note, infos] : mKeys)
    {
        const std::string prefix = getName().toStdString() + "_" + std::to_string(note) + "_";
        // Ids follow the order of mKeys: the third key gets mFirstParamId + 2. Both parts of a
        // note use the same id.
        const uint32_t id = mFirstParamId + index++;
        // The container's children list owns each key from its creation.
        if (WidgetModels::IsWhiteKey(static_cast<int>(note)) && !infos.mLowerPaths[0].empty())
        {
            infos.mLowerKey = new EightPositionsKeyboardKey(prefix + "Lower", note, mGenerator, id);
            mContainer.AddChild(infos.mLowerKey);
        }
        infos.mUpperKey = new EightPositionsKeyboardKey(prefix + "Upper", note, mGenerator, id);
        mContainer.AddChild(infos.mUpperKey);
        // Stops at the first empty path, so path j of the upper key is always position j.
        for (size_t j = 0; j < infos.mUpperPaths.size() && !infos.mUpperPaths[j].empty(); ++j)
        {
            infos.mUpperKey->AddPositionPath(infos.mUpperPaths[j]);
            int32_t w = 0, h = 0;
            if (images.GetImageFileSize(infos.mUpperPaths[j], w, h))
            {
                infos.mWidth[j] = w;
                infos.mUpperHeight[j] = h;
            }
            // Keeps the rightmost edge over all keys and positions, in image pixels: x = 300 with
            // width 40 gives 340. UpdateKeysTransform divides by this width.
            mImageSetWidth = std::max(mImageSetWidth, infos.mX[j] + infos.mWidth[j]);
            if (!infos.mLowerPaths[j].empty() && infos.mLowerKey != nullptr)
            {
                infos.mLowerKey->AddPositionPath(infos.mLowerPaths[j]);
                if (images.GetImageFileSize(infos.mLowerPaths[j], w, h))
                {
                    // A position has one width for both parts, and the lower image's size replaces
                    // the upper one's.
                    infos.mWidth[j] = w;
                    infos.mLowerHeight[j] = h;
                }
            }
        }
    }
}

void EightPositionsKeyboard::InitAsynchronouslyAtTheEnd()
{
    // The order matters: listeners are removed while the key pointers are valid, then the children
    // are cleared, and only then are the pointers reset. This lets the method run again on a
    // keyboard that already has keys.
    DetachFromKeys();
    ClearChildren();
    mContainer.ClearChildren();
    for (auto& entry : mKeys)
    {
        entry.second.mUpperKey = entry.second.mLowerKey = nullptr;
    }
    // LoadKeysImages only ever raises this width, so it has to start again from 0.
    mImageSetWidth = 0;
    LoadKeysImages();
    addAndMakeVisible(mContainer, -1);
    const size_t half = mKeys.size() / 2;
    size_t index = 0;
    for (auto& [note, infos] : mKeys)
    {
        // With transparency the lower half lies in front, else every key goes beneath the ones before.
        const int z = mTransparency && index++ < half ? -1 : 0;
        if (infos.mLowerKey != nullptr)
        {
            infos.mLowerKey->AddListener(this);
        }
        infos.mUpperKey->AddListener(this);
        mContainer.addAndMakeVisible(infos.mUpperKey, z);
        if (infos.mLowerKey != nullptr)
        {
            mContainer.addAndMakeVisible(infos.mLowerKey, z);
        }
        SetKeyBounds(note);
    }
    // The container is as wide as the image set, not as the widget; the transform set next brings
    // it to the display size.
    mContainer.setBounds(0, 0, mImageSetWidth, getHeight());
    UpdateKeysTransform();

    const int count = static_cast<int>(mKeys.size());
    const auto front = [](EightPositionsKeyboardKey* key)
    {
        if (key != nullptr)
        {
            key->toFront(false);
        }
    };
    // Raises keys in pairs from both ends towards the middle, and each later call lands on top of
    // the earlier ones. With 5 keys from 60 the pairs are 60 and 64, then 61 and 63. Notes without
    // a component are skipped by the null check in front().
    for (int k = 0; k < count / 2; ++k)
    {
        const int l = mMidiFirst + k;
        const int r = mMidiFirst + count - 1 - k;
        front(Upper(l + 1));
        front(Upper(r - 1));
        front(Lower(l));
        front(Lower(r));
        // Two white keys in a row, such as 64 and 65, have no black key between them. The inner
        // one's upper part is raised again, as Lower(l) has just covered it.
        if (WidgetModels::IsWhiteKey(l) && WidgetModels::IsWhiteKey(l + 1))
        {
            front(Upper(l + 1));
        }
        if (WidgetModels::IsWhiteKey(r) && WidgetModels::IsWhiteKey(r - 1))
        {
            front(Upper(r - 1));
        }
    }
    // With an odd count the pairs never reach the middle key as l or r: for 5 keys from 60 it is
    // 62.
    const int middle = mMidiFirst + count / 2;
    if (WidgetModels::IsWhiteKey(middle))
    {
        front(Lower(middle));
    }
}

// Refreshes the position of both parts and places them for it. Bounds are in image pixels, because
// the container's transform does the scaling.
void EightPositionsKeyboard::SetKeyBounds(uint32_t note)
{
    const auto found = mKeys.find(note);
    if (found == mKeys.end() || found->second.mUpperKey == nullptr)
    {
        return;
    }
    SKeyPositionsInfos& infos = found->second;
    infos.mUpperKey->UpdatePositionIndex();
    if (infos.mLowerKey != nullptr)
    {
        infos.mLowerKey->UpdatePositionIndex();
    }
    // The upper part's index places both parts, so they stay aligned. The clamp keeps it inside
    // the eight entries.
    const size_t i = static_cast<size_t>(std::clamp(infos.mUpperKey->GetPositionIndex(), 0, 7));
    infos.mUpperKey->setBounds(infos.mX[i], 0, infos.mWidth[i], infos.mUpperHeight[i]);
    if (infos.mLowerKey != nullptr)
    {
        infos.mLowerKey->setBounds(infos.mX[i], 0, infos.mWidth[i], infos.mLowerHeight[i]);
    }
}

// Places every key again, reloads its picture even if the position is unchanged, and rescales the
// container. A widget 680 wide over an image set of 1360 gets a display scale of 0.5, which is
// then multiplied by mScaleKeysPosX.
void EightPositionsKeyboard::UpdateKeysTransform()
{
    for (auto& [note, infos] : mKeys)
    {
        SetKeyBounds(note);
        if (infos.mUpperKey != nullptr)
        {
            infos.mUpperKey->UpdateImage();
        }
        if (infos.mLowerKey != nullptr)
        {
            infos.mLowerKey->UpdateImage();
        }
    }
    mDisplayScale =
        mImageSetWidth > 0 ? static_cast<float>(getWidth()) / static_cast<float>(mImageSetWidth) : 1.0f;
    mContainer.setTransform(juce::AffineTransform::scale(mDisplayScale * mScaleKeysPosX));
    mContainer.repaint();
    repaint();
}

void EightPositionsKeyboard::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The width is 0 until the keys are created, and there is nothing to scale before that.
    if (mImageSetWidth > 0)
    {
        UpdateKeysTransform();
    }
}

void EightPositionsKeyboard::OnViewAttached()
{
    if (mImageSetWidth > 0)
    {
        UpdateKeysTransform();
    }
    SmartComponent::OnViewAttached();
}

int EightPositionsKeyboard::GetVelocityFromPosition(bool isBlack, bool flag2, int y, int height)
{
    float v = height > 0 ? static_cast<float>(y) / static_cast<float>(height) : 0.0f;
    // A black key is played on just the upper part of its height, so the position is stretched to
    // that part: y = 30 of 100 with a ratio of 0.6 gives 0.5. A ratio of 0 means none is known.
    if (isBlack && !flag2 && mBlackKeyRatio > 0.0f)
    {
        v /= mBlackKeyRatio;
    }
    return WidgetModels::VelocityFromRatio(v);
}

int EightPositionsKeyboard::VelocityOf(const EightPositionsKeyboardKey& key, int y) const
{
    float v = key.getHeight() > 0 ? static_cast<float>(y) / static_cast<float>(key.getHeight()) : 0.0f;
    if (!WidgetModels::IsWhiteKey(static_cast<int>(key.GetNote())) && mBlackKeyRatio > 0.0f)
    {
        v /= mBlackKeyRatio;
    }
    return WidgetModels::VelocityFromRatio(v);
}

void EightPositionsKeyboard::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (key == nullptr)
    {
        return;
    }
    // Measured at the first press of a black key, when its picture is available, and then used for
    // all black keys.
    if (!mBlackKeyRatioKnown && !WidgetModels::IsWhiteKey(static_cast<int>(key->GetNote())))
    {
        mBlackKeyRatio = key->GetBlackKeyHeightRatio();
        mBlackKeyRatioKnown = true;
    }
    // A glissando compares with the point of its last switch, the press to begin with.
    mLastSwitchX = key->getX() + event.x;
    // Event coordinates are relative to the key, so its position is added: a key at 120 pressed at
    // 8 gives 128 in the container.
    mLastSwitchY = key->getY() + event.y;
    NoteOnMouse(key->GetNote(), VelocityOf(*key, event.y));
}

void EightPositionsKeyboard::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&)
{
    // Releases the note in mCurrentKey, not that of the component passed in: JUCE sends the
    // release to the key first pressed, even after a glissando has moved on.
    NoteOffMouse();
}

// Glides from note to note. JUCE keeps sending drag events to the key first pressed, so the key
// now under the mouse has to be looked up from the coordinates.
void EightPositionsKeyboard::onSmartComponentMouseDrag(SmartComponent* component,
                                                       const juce::MouseEvent& event)
{
    auto* pressed = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (pressed == nullptr)
    {
        return;
    }
    const int x = pressed->getX() + event.x;
    const int y = pressed->getY() + event.y;
    const float scale = mDisplayScale * mScaleKeysPosX;
    // getComponentAt expects the widget's own coordinates, so the container point is scaled first:
    // x = 200 at a scale of 0.5 becomes 100. The lookup goes through hitTest and so respects
    // transparent areas.
    const juce::Point<int> at(static_cast<int>(static_cast<float>(x) * scale),
                              static_cast<int>(static_cast<float>(y) * scale));
    auto* target = dynamic_cast<EightPositionsKeyboardKey*>(getComponentAt(at));
    // Off the keys the current note keeps sounding until another key or the release of the button.
    if (target == nullptr)
    {
        return;
    }
    const int d = static_cast<int>(target->GetNote());
    const int e = mCurrentKey;
    const int relY = y - target->getY();
    // Notes are compared, not components, so moving between the upper and lower part of one key
    // does not play it again.
    if (d == e || !WidgetModels::GlissandoSwitches(d, e, x, mLastSwitchX, relY, mLastSwitchY))
    {
        return;
    }
    mLastSwitchX = x;
    mLastSwitchY = y;
    UILog("gui_event", 2, "Drag kbd - release note ", e);
    // Release comes first, because NoteOnMouse overwrites mCurrentKey and the old note could then
    // no longer be found.
    NoteOffMouse();
    const int velocity = VelocityOf(*target, relY);
    UILog("gui_event", 2, "Drag event from ", pressed->GetNote(), " to ", d, "(velo:", velocity, ")");
    NoteOnMouse(static_cast<unsigned>(d), velocity);
}

// A key's state also changes how one neighbour looks, so both are updated here. The neighbour's
// own toggle state is left alone.
void EightPositionsKeyboard::onSmartComponentToggled(SmartComponent* component)
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(component);
    if (key == nullptr)
    {
        return;
    }
    const int note = static_cast<int>(key->GetNote());
    key->UpdatePositionIndex();
    SetKeyBounds(static_cast<uint32_t>(note));
    // The lookup asks which notes exist, so a key at the end of the keyboard can have no
    // neighbour, reported as a negative note.
    const WidgetModels::SNeighbour target = WidgetModels::KeyPositionNeighbour(
        note, [this](int n) { return n >= 0 && mKeys.count(static_cast<uint32_t>(n)) > 0; });
    if (target.mNote < 0)
    {
        return;
    }
    const bool down = key->GetToggleState();
    for (EightPositionsKeyboardKey* part : {Upper(target.mNote), Lower(target.mNote)})
    {
        if (part != nullptr)
        {
            // mWhiteBelow selects which of the neighbour's two flags records this key's state.
            // Both parts get it, so that their pictures match.
            target.mWhiteBelow ? part->SetPreviousWhiteKeyDown(down) : part->SetPreviousBlackKeyDown(down);
        }
    }
    // Positions can differ in x and width, so the neighbour is placed again after its picture has
    // changed.
    SetKeyBounds(static_cast<uint32_t>(target.mNote));
}

void EightPositionsKeyboard::NoteOnMouse(unsigned note, int velocity)
{
    // Every created note has an upper part, while the lower one is optional, so velocities are
    // written through the upper part.
    EightPositionsKeyboardKey* key = Upper(static_cast<int>(note));
    if (key == nullptr)
    {
        UILog("midi", 4, VANTREL_UI_WHERE(kUnit),
              "Midi Note sent not enabled on EightPositionsKeyboard\n[LOG] ## inKeyNum = ", note,
              "\n[LOG] ## mCurrentKey = ", mCurrentKey);
        return;
    }
    mCurrentKey = static_cast<int>(note);
    key->WriteVelocity(velocity);
}

// A velocity of 0 is the release. Setting mCurrentKey to -1 afterwards makes a second release find
// no key, so it is logged and writes nothing.
void EightPositionsKeyboard::NoteOffMouse()
{
    EightPositionsKeyboardKey* key = Upper(mCurrentKey);
    if (key == nullptr)
    {
        UILog("midi", 4, VANTREL_UI_WHERE(kUnit),
              "Midi Note sent not enabled on EightPositionsKeyboard\n[LOG] ## mCurrentKey = ", mCurrentKey);
        return;
    }
    key->WriteVelocity(0);
    mCurrentKey = -1;
}

} // namespace Vantrel::JuceVantrelLib
