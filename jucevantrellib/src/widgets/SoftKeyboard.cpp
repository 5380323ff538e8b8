/*
 * Builds a playable keyboard from XML attributes and links its keys to parameters. Create checks
 * the attributes and throws CException on bad ones, so a keyboard it returns starts and ends on a
 * white key. The mouse handlers turn a point into a key index through the layout, then write
 * velocity / 127 or 0 to that key's parameter; they leave the pressed flags alone.
 * UpdateViewFromModel sets those flags from the parameter, so the picture follows the model and
 * not the mouse. Layout has to run after a size change, since hit testing and painting both read
 * its rectangles.
 */
#include "widgets/SoftKeyboard.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/images/VantrelImageManager.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "SoftKeyboard";
const std::string kWhitePressed = "WhitePressed";
const std::string kWhiteReleased = "WhiteReleased";
const std::string kBlackPressed = "BlackPressed";
const std::string kBlackReleased = "BlackReleased";

// A decimal integer; text that does not begin with a number fails the build.
int ParseInt(const std::string& name, const char* attribute, const std::string& text)
{
    try
    {
        // std::stoi stops at the first character that does not belong to the number, so "61 keys"
        // gives 61. Text such as "keys" and a number too large for an int both throw, and both end
        // in the message below.
        return std::stoi(text);
    }
    catch (const std::exception&)
    {
        throw CException(name + ": " + attribute + " must be an integer, not \"" + text + "\"", kUnit,
                         __LINE__);
    }
}

int RequiredInt(const XmlNode* node, const char* attribute, const std::string& name, SShared& shared)
{
    return ParseInt(name, attribute,
                    GetRequiredStringAttribute(attribute, node, nullptr, shared.mStringConstants, name));
}

// An image path with its constants replaced; it must name an existing image.
std::string ReadImageAttribute(const XmlNode* node, const char* attribute, const std::string& name,
                               SShared& shared)
{
    const std::string path =
        GetRequiredStringAttribute(attribute, node, nullptr, shared.mStringConstants, name);
    std::string full;
    if (!VantrelImageManager::GetInstance()->FindImageFile(path, full, false, true))
    {
        throw CException("Can't find image " + path + " for soft-keyboard " + name, kUnit, __LINE__);
    }
    // The full path serves the existence test alone; callers get the path as the attribute gives
    // it, which the constructor hands to AddImage.
    return path;
}

} // namespace

// paramIds[i] belongs to note firstNote + i. The list may be shorter than nbKeys: IsKeyActive then
// refuses the keys past its end. A negative nbKeys counts as zero for the pressed flags, because
// the cast to size_t would otherwise ask for a huge vector. Create's checks on the note range are
// not repeated here.
SoftKeyboard::SoftKeyboard(const std::string& name, IParameterControllerGenerator* generator,
                           const std::vector<uint32_t>& paramIds, const std::string& whitePressed,
                           const std::string& whiteReleased, const std::string& blackPressed,
                           const std::string& blackReleased, int firstNote, int firstActiveNote, int nbKeys,
                           int whiteMargin)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mIds(paramIds), mFirstNote(firstNote),
      mFirstActiveNote(firstActiveNote), mNbKeys(nbKeys), mWhiteMargin(whiteMargin),
      mPressed(static_cast<size_t>(std::max(nbKeys, 0)), false)
{
    const std::pair<const std::string*, const std::string*> images[] = {{&kWhitePressed, &whitePressed},
                                                                        {&kWhiteReleased, &whiteReleased},
                                                                        {&kBlackPressed, &blackPressed},
                                                                        {&kBlackReleased, &blackReleased}};
    for (const auto& [imageName, path] : images)
    {
        if (!AddImage(*imageName, *path, true))
        {
            throw CException("Can't find image " + *path + " for soft-keyboard " + name, kUnit, __LINE__);
        }
    }
    // Sized now because a parameter update or a paint indexes the keys even if Layout has not run
    // yet.
    mLayout.mKeys.resize(mPressed.size());
}

SoftKeyboard* SoftKeyboard::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const int nbKeys = RequiredInt(node, "nb-keys", name, shared);
    const int firstNote = RequiredInt(node, "first-midi-note", name, shared);
    int firstActive = firstNote;
    if (const XmlAttribute* active = node->first_attribute("first-active-midi-note"))
    {
        // A first active note below the first note is raised to it: with a first note of 48, the
        // value 40 becomes 48 and the whole keyboard plays.
        firstActive = std::max(ParseInt(name, "first-active-midi-note", active->value()), firstNote);
    }
    const std::string whitePressed = ReadImageAttribute(node, "white-pressed", name, shared);
    const std::string whiteReleased = ReadImageAttribute(node, "white-released", name, shared);
    const std::string blackPressed = ReadImageAttribute(node, "black-pressed", name, shared);
    const std::string blackReleased = ReadImageAttribute(node, "black-released", name, shared);
    const int whiteMargin = RequiredInt(node, "white-margin", name, shared);
    // Tested before the end notes, since with 0 keys the last note would come out as firstNote -
    // 1.
    if (nbKeys < 1)
    {
        throw CException(name + ": nb-keys must be at least 1", kUnit, __LINE__);
    }
    // A black key at either end would get no place in the layout.
    if (!WidgetModels::IsWhiteKey(firstNote) || !WidgetModels::IsWhiteKey(firstNote + nbKeys - 1))
    {
        // For example, 61 keys from note 36 end on 36 + 61 - 1 = 96, a C, and pass; 59 keys end on
        // 94, a black key, and fail.
        throw CException(name + ": first and last keys must be white", kUnit, __LINE__);
    }
    std::vector<uint32_t> ids;
    for (int i = 0; i < nbKeys; ++i)
    {
        // Keys take consecutive parameter ids: if the attributes name parameter 200, key 0 writes
        // 200 and key 12 writes 212.
        ids.push_back(parameters.mParamId + static_cast<uint32_t>(i));
    }
    auto keyboard = std::make_unique<SoftKeyboard>(name, shared.mParameterControllerGenerator, ids,
                                                   whitePressed, whiteReleased, blackPressed, blackReleased,
                                                   firstNote, firstActive, nbKeys, whiteMargin);
    // The caller takes ownership of the raw pointer.
    return keyboard.release();
}

void SoftKeyboard::UpdateAfterChildrenLoading()
{
    // The width at loading becomes the reference for later layouts: 800 pixels give 0.00125, and
    // LayoutChildren does not change it on a resize. An empty widget gets 0 instead of a division
    // by zero.
    mWidthScale = getWidth() > 0 ? 1.0f / static_cast<float>(getWidth()) : 0.0f;
    Layout();
}

void SoftKeyboard::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    Layout();
}

void SoftKeyboard::Layout()
{
    // The released images stand for both states when the sizes are taken, so a key keeps its
    // rectangle when it is pressed.
    int ww = 0, wh = 0, bw = 0, bh = 0;
    GetImageSize(kWhiteReleased, ww, wh);
    GetImageSize(kBlackReleased, bw, bh);
    mLayout = WidgetModels::LayoutDrawnKeyboard(mFirstNote, mNbKeys, getWidth(), getHeight(), mWhiteMargin,
                                                mWidthScale, ww, wh, bw, bh);
}

int SoftKeyboard::GetKeyAt(int x, int y) const
{
    return WidgetModels::GetKeyAt(mLayout, mFirstNote, getWidth(), getHeight(), x, y);
}

bool SoftKeyboard::IsKeyActive(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < mIds.size() &&
           (mFirstActiveNote <= mFirstNote || mFirstNote + index >= mFirstActiveNote);
}

const std::string& SoftKeyboard::GetKeyImage(int index) const
{
    const bool pressed = IsPressed(index);
    if (WidgetModels::IsWhiteKey(mFirstNote + index))
    {
        return pressed ? kWhitePressed : kWhiteReleased;
    }
    return pressed ? kBlackPressed : kBlackReleased;
}

int SoftKeyboard::GetVelocityFromPosition(bool isBlack, bool flag2, int y, int height)
{
    // A black key is measured over its own height unless flag2 is set. With black keys 60 pixels
    // high in a widget of 100, y = 30 is half way down a black key but 30 percent down a white
    // one.
    return WidgetModels::VelocityFromPosition(false, y, isBlack && !flag2 ? mLayout.mBlackKeyHeight : height);
}

void SoftKeyboard::Write(int index, float value)
{
    // No range check here: callers must have tested the index against mIds first.
    SetValueOf(mIds[static_cast<size_t>(index)], true, value);
}

void SoftKeyboard::mouseDown(const juce::MouseEvent& event)
{
    const juce::Point<int> at = event.getMouseDownPosition();
    const int index = GetKeyAt(at.x, at.y);
    // Also covers a click beside the keys, as IsKeyActive refuses a negative index.
    if (!IsKeyActive(index))
    {
        return;
    }
    const bool black = !WidgetModels::IsWhiteKey(mFirstNote + index);
    const int velocity = GetVelocityFromPosition(black, false, at.y, getHeight());
    mHeldKey = index;
    Write(index, static_cast<float>(velocity) / 127.0f);
}

void SoftKeyboard::mouseUp(const juce::MouseEvent&)
{
    if (mHeldKey >= 0 && static_cast<size_t>(mHeldKey) < mIds.size())
    {
        const int held = mHeldKey;
        // Cleared before the write, so code that the parameter change calls back into finds no key
        // held.
        mHeldKey = -1;
        Write(held, 0.0f);
    }
}

void SoftKeyboard::mouseDrag(const juce::MouseEvent& event)
{
    const juce::Point<int> at = event.getPosition();
    const int index = GetKeyAt(at.x, at.y);
    // Leaving the held key releases it, also when the pointer moves off the keys. Moving within
    // the same key writes nothing, so its first velocity stays.
    if (mHeldKey >= 0 && mHeldKey != index && static_cast<size_t>(mHeldKey) < mIds.size())
    {
        const int held = mHeldKey;
        mHeldKey = -1;
        Write(held, 0.0f);
    }
    // The release above has reset mHeldKey, so a slide from key 3 to key 4 writes 0 to key 3 and
    // then a velocity to key 4 within one event. Over an inactive key nothing is held until the
    // pointer reaches a playing one.
    if (index >= 0 && index != mHeldKey && IsKeyActive(index))
    {
        const float ratio =
            getHeight() > 0 ? static_cast<float>(at.y) / static_cast<float>(getHeight()) : 0.0f;
        mHeldKey = index;
        Write(index, static_cast<float>(WidgetModels::VelocityFromRatio(ratio)) / 127.0f);
    }
}

void SoftKeyboard::UpdateViewFromModel(uint32_t paramId)
{
    const auto found = std::find(mIds.begin(), mIds.end(), paramId);
    if (found == mIds.end())
    {
        return;
    }
    const int index = static_cast<int>(found - mIds.begin());
    // The constructor accepts more ids than keys; the extra ones have no flag and no rectangle.
    if (index >= mNbKeys)
    {
        return;
    }
    const float value = std::clamp(GetParameterController(paramId).GetValue(), 0.0f, 1.0f);
    const bool pressed = value > 0.0f;
    // Only a change between zero and above zero matters: going from 0.2 to 0.9 repaints nothing.
    if (pressed != mPressed[static_cast<size_t>(index)])
    {
        mPressed[static_cast<size_t>(index)] = pressed;
        const WidgetModels::SDrawnKeyRect& key = mLayout.mKeys[static_cast<size_t>(index)];
        // One column more than the key's width is repainted: a key from 20 to 40 invalidates
        // columns 20 to 40 inclusive.
        repaint(key.mLeft, 0, key.mRight - key.mLeft + 1, getHeight());
    }
}

void SoftKeyboard::DrawContent(juce::Graphics& g)
{
    SmartComponent::DrawContent(g);
    const int h = getHeight();
    // Skipping keys outside the clip region keeps the repaint of a single key from redrawing the
    // whole keyboard.
    const auto draw = [&](int index, int height)
    {
        const WidgetModels::SDrawnKeyRect& key = mLayout.mKeys[static_cast<size_t>(index)];
        const juce::Rectangle<int> area(key.mLeft, 0, key.mRight - key.mLeft, height);
        if (!g.clipRegionIntersects(area))
        {
            return;
        }
        if (juce::Image* image = FindImage(GetKeyImage(index)))
        {
            g.drawImage(*image, area.toFloat(), juce::RectanglePlacement::stretchToFit);
        }
    };
    // Ends up as the right edge of the last inactive white key. With first note 48 and first
    // active note 52, the white keys 48 and 50 lie below, so the shade ends at the right edge of
    // key index 2.
    int dimRight = 0;
    for (int i = 0; i < mNbKeys; ++i)
    {
        if (WidgetModels::IsWhiteKey(mFirstNote + i))
        {
            draw(i, h);
            if (mFirstNote + i < mFirstActiveNote || static_cast<size_t>(i) >= mIds.size())
            {
                dimRight = mLayout.mKeys[static_cast<size_t>(i)].mRight;
            }
        }
    }
    const int left = mNbKeys > 0 ? mLayout.mKeys[0].mLeft : 0;
    if (mFirstNote < mFirstActiveNote && dimRight > left)
    {
        const juce::Rectangle<int> dim(left, 0, dimRight - left, h);
        if (g.clipRegionIntersects(dim))
        {
            juce::Graphics::ScopedSaveState state(g);
            g.setColour(juce::Colours::black.withAlpha(0.5f));
            g.fillRect(dim);
        }
    }
    // Black keys need a second pass because they overlap their white neighbours, which would
    // otherwise paint over them.
    for (int i = 0; i < mNbKeys; ++i)
    {
        if (!WidgetModels::IsWhiteKey(mFirstNote + i))
        {
            draw(i, mLayout.mBlackKeyHeight);
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
