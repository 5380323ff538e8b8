/*
 * Paints the sliders whose look comes from pictures or ring segments, and reads the attributes
 * they need. Attribute reading loads each picture under a fixed name, and painting later looks it
 * up by that same name, so the names on both sides must match. For strips, a model update turns
 * the displayed value into a frame number and asks for a repaint; painting then fetches that
 * frame. Tints are laid over a picture by filling its alpha shape with a colour, after the picture
 * itself has been drawn. Positions and sizes from the attributes are scaled by HeightScale() when
 * they are used, not when they are read.
 */
#include "jucevantrellib/widgets/sliders/SliderViews.h"

#include "widgets/sliders/SliderViewsInternal.h"

namespace Vantrel::JuceVantrelLib
{

using namespace SliderViewDetail;

// ---------------------------------------------------------------- SoftImageKnob

void SoftImageKnob::SetSpecificAttributes(const XmlNode* node, SShared& shared)
{
    SoftKnob::SetSpecificAttributes(node, shared);
    RegisterSlot<void(const std::string&)>("SetBgImageColor", e_void_string,
                                           [this](const std::string& text)
                                           {
                                               mBgImageColour = ColourFromHexStringOr(text);
                                               repaint();
                                           });
    RegisterSlot<void(const std::string&)>("SetSpanHoverImageColor", e_void_string,
                                           [this](const std::string& text)
                                           {
                                               mSpanHoverImageColour = ColourFromHexStringOr(text);
                                               // The span picture is painted only while the pointer
                                               // is in the ring zone. Outside it the new colour is
                                               // just stored, and the next paint in that zone picks
                                               // it up.
                                               if (mHoverZone == kZoneRing)
                                               {
                                                   repaint();
                                               }
                                           });
    const XmlNode* style = StyleOf(node, shared);
    const auto& strings = shared.mStringConstants;
    const auto& numbers = shared.mNumericConstants;
    const std::string name = getName().toStdString();
    mBgImageColour = ColourAttr("bg-image-color", node, style, mBgImageColour, shared);
    const std::string centre = GetStringAttribute("center-image", node, style, "", strings);
    // The picture is optional, but one that is named must load: an empty name is skipped, a name
    // that fails to load throws.
    if (!centre.empty() && !AddImage("center-image", centre, false))
    {
        throw CException("Can't find center-image " + centre + " for component " + name, kLocation, __LINE__);
    }
    const std::string hover = GetStringAttribute("center-hover-image", node, style, "", strings);
    if (!hover.empty())
    {
        if (!AddImage("center-hover-image", hover, false))
        {
            throw CException("Can't find center-hover-image " + hover + " for component " + name, kLocation,
                             __LINE__);
        }
    }
    else if (!centre.empty())
    {
        // Without a hover picture of its own, the centre picture is loaded again under the hover
        // name, so PaintOverlays finds something to draw in both states. The result needs no test,
        // because the same path has just loaded under "center-image" or the method has thrown.
        AddImage("center-hover-image", centre, false);
    }
    const std::string span = GetStringAttribute("span-hover-image", node, style, "", strings);
    if (!span.empty() && !AddImage("span-hover-image", span, false))
    {
        throw CException("Can't find span-hover-image " + span + " for component " + name, kLocation,
                         __LINE__);
    }
    const int x = GetBoundedAttribute<int>("center-image-x", node, style, 0, numbers, kIntMax);
    const int y = GetBoundedAttribute<int>("center-image-y", node, style, 0, numbers, kIntMax);
    // A width or height of -1 means "take it from the picture". UpdateAfterChildrenLoading
    // replaces it once the centre picture can be measured.
    const int w = GetBoundedAttribute<int>("center-image-w", node, style, -1, numbers, kIntMax);
    const int h = GetBoundedAttribute<int>("center-image-h", node, style, -1, numbers, kIntMax);
    mCentreImageX = x;
    mCentreImageY = y;
    mCentreImageW = w;
    mCentreImageH = h;
    mSpanHoverImageColour = ColourAttr("span-hover-image-color", node, style, mSpanHoverImageColour, shared);
}

void SoftImageKnob::UpdateAfterChildrenLoading()
{
    // The height after loading is the one the centre picture's coordinates are meant for; later
    // resizing scales from it.
    mReferenceHeight = getHeight();
    if (juce::Image* image = FindImage("center-image"); image != nullptr && image->isValid())
    {
        // Each side is filled in by itself, without keeping proportions: a given width of 40 with
        // no height, for a 64 by 48 picture, ends as 40 by 48.
        if (mCentreImageW == -1)
        {
            mCentreImageW = image->getWidth();
        }
        if (mCentreImageH == -1)
        {
            mCentreImageH = image->getHeight();
        }
    }
}

void SoftImageKnob::mouseEnter(const juce::MouseEvent& e)
{
    SoftKnob::mouseEnter(e);
    // The whole knob is repainted because both the ring picture in the background and the choice
    // of centre picture depend on hovering.
    repaint();
}

void SoftImageKnob::mouseExit(const juce::MouseEvent& e)
{
    SoftKnob::mouseExit(e);
    repaint();
}

// Layers from bottom to top: the background picture, its tint, then the span picture if the
// pointer is in the ring zone. Each picture is stretched over the whole component.
void SoftImageKnob::PaintBackground(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (juce::Image* image = GetBackgroundImage(); image != nullptr && image->isValid())
    {
        // JUCE draws a picture with the opacity of the current colour, so an opaque colour must be
        // set first or a leftover transparent one would fade it.
        g.setColour(juce::Colours::white);
        g.drawImage(*image, 0, 0, w, h, 0, 0, image->getWidth(), image->getHeight());
        if (!mBgImageColour.isTransparent())
        {
            g.setColour(mBgImageColour);
            // The last argument makes JUCE use the picture only as a mask: its alpha is filled
            // with the current colour and its own colours are ignored.
            g.drawImage(*image, 0, 0, w, h, 0, 0, image->getWidth(), image->getHeight(), true);
        }
    }
    if (mHoverZone == kZoneRing)
    {
        if (juce::Image* span = FindImage("span-hover-image"); span != nullptr && span->isValid())
        {
            // Three cases: kUnset draws the picture in its own colours, another fully transparent
            // colour draws nothing, and a visible colour draws only the tinted shape. The exact
            // comparison must come before the transparency test, since kUnset is transparent too.
            if (mSpanHoverImageColour == kUnset)
            {
                g.setColour(juce::Colours::white);
                g.drawImage(*span, 0, 0, w, h, 0, 0, span->getWidth(), span->getHeight());
            }
            else if (!mSpanHoverImageColour.isTransparent())
            {
                g.setColour(mSpanHoverImageColour);
                g.drawImage(*span, 0, 0, w, h, 0, 0, span->getWidth(), span->getHeight(), true);
            }
        }
    }
}

// Scales the centre rectangle and rounds it outwards, left and top down, right and bottom up, so
// no scaled edge is cut off. With a scale of 1.5, x 5 and width 11, the left edge is floor(7.5) =
// 7, the right edge is ceil(24) = 24, and the width becomes 17.
juce::Rectangle<int> SoftImageKnob::CentreImageRect() const
{
    const float s = HeightScale();
    const auto x = static_cast<float>(mCentreImageX);
    const auto y = static_cast<float>(mCentreImageY);
    const auto w = static_cast<float>(mCentreImageW);
    const auto h = static_cast<float>(mCentreImageH);
    const int x0 = static_cast<int>(std::floor(x * s));
    const int y0 = static_cast<int>(std::floor(y * s));
    const int x1 = static_cast<int>(std::ceil(x * s + w * s));
    const int y1 = static_cast<int>(std::ceil(y * s + h * s));
    return {x0, y0, x1 - x0, y1 - y0};
}

void SoftImageKnob::PaintOverlays(juce::Graphics& g, bool highlighted, bool)
{
    const juce::Colour overlay = OverlayColourOf(ShownParamId());
    // The highlighted flag picks the name; SetSpecificAttributes has filled the hover name from
    // the centre picture when only that one was given.
    juce::Image* image = FindImage(highlighted ? "center-hover-image" : "center-image");
    const juce::Rectangle<int> r = CentreImageRect();
    // A rectangle of no size (a hover picture without a centre picture or
    // sizes) draws nothing.
    if (image != nullptr && image->isValid() && r.getWidth() > 0 && r.getHeight() > 0)
    {
        g.setColour(juce::Colours::white);
        g.drawImage(*image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, image->getWidth(),
                    image->getHeight());
        if (!overlay.isTransparent())
        {
            g.setColour(overlay);
            g.drawImage(*image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, image->getWidth(),
                        image->getHeight(), true);
        }
    }
    // Stands outside the picture test, so a knob without a centre picture still gets its value
    // line, above the picture and its tint when there is one.
    DrawCenterValueLine(g, overlay);
}

// ---------------------------------------------------------------- SlidingKnob

void SlidingKnob::SetSpecificAttributes(const XmlNode* node, SShared& shared)
{
    SoftKnob::SetSpecificAttributes(node, shared);
    // Tested after the base class has read its attributes, so that a bipolar setting made there is
    // seen.
    if (mBipolar)
    {
        throw CException(getName().toStdString() + ": SlidingKnob can't be bipolar.", kLocation, __LINE__);
    }
    const XmlNode* style = StyleOf(node, shared);
    mThumbAngle = FloatAttr("thumb-angle", node, style, mThumbAngle, shared);
    const std::string position =
        GetStringAttribute("thumb-position", node, style, "standard", shared.mStringConstants);
    // An absent attribute reads as "standard" and sets that position. A word that matches none of
    // the four leaves mThumbPosition as it was.
    if (position == "standard")
    {
        mThumbPosition = kStandard;
    }
    else if (position == "centered")
    {
        mThumbPosition = kCentered;
    }
    else if (position == "left")
    {
        mThumbPosition = kLeft;
    }
    else if (position == "right")
    {
        mThumbPosition = kRight;
    }
}

// Paints the full ring as a track, then the thumb as a short segment on it, then any overlay over
// both.
void SlidingKnob::DrawContent(juce::Graphics& g)
{
    const uint32_t shown = ShownParamId();
    const float v = DisplayValueOf(shown);
    const float rt = mRingThickness;
    DrawRingSegment(g, GetBgColour(), true, true, 0.0f, 1.0f, 1.0f, rt, 1.0f, 0.0f);
    // The thumb's length as a fraction of the whole ring, which spans twice mAngle. A thumb angle
    // of 30 with mAngle 150 gives 30 / 300 = 0.1. ThumbStart needs this fraction as well as the
    // value to place the segment.
    const float t = mThumbAngle / (2.0f * mAngle);
    DrawRingSegment(g, GetFgColour(), true, true, SL::ThumbStart(mThumbPosition, v, t), t, 1.0f, rt, 1.0f,
                    0.0f);
    const juce::Colour overlay = OverlayColourOf(shown);
    if (!overlay.isTransparent())
    {
        // Covers the full ring from 0 to 1 and comes last, so track and thumb are tinted alike.
        DrawRingSegment(g, overlay, true, true, 0.0f, 1.0f, 1.0f, rt, 1.0f, 0.0f);
    }
}

// ---------------------------------------------------------------- ImageSlider

namespace
{

// A strip's frame count: the attribute, or the number ending the path's
// stem when it is -1.
int32_t FrameCountAttr(const char* attribute, const std::string& path, const XmlNode* node,
                       const XmlNode* style, SShared& shared, const std::string& name)
{
    int32_t count = GetBoundedAttribute<int>(attribute, node, style, -1, shared.mNumericConstants, kIntMax);
    // Only -1 starts the fallback to the path: a path ending in "64.png" then gives 64 frames. An
    // explicit count, zero included, is returned as it is, and the path is not looked at.
    if (count == -1 && !SL::StripFrameCount(path, count))
    {
        XmlRequireAttribute(nullptr, ImageSlider::kLocation, __LINE__, attribute, name);
    }
    return count;
}

} // namespace

void ImageSlider::SetSpecificAttributes(const XmlNode* node, SShared& shared)
{
    const XmlNode* style = StyleOf(node, shared);
    const auto& strings = shared.mStringConstants;
    const auto& numbers = shared.mNumericConstants;
    const std::string name = getName().toStdString();
    const std::string path = GetRequiredStringAttribute("image", node, style, strings, name);
    // The count must be known before SetSizeFromImage runs, because it decides whether the whole
    // picture or a single frame gives the size.
    mImageNb = FrameCountAttr("image-nb", path, node, style, shared, name);
    if (!AddImageStrip("image", path))
    {
        throw CException("Can't find image strip " + path + " for slider " + name, kLocation, __LINE__);
    }
    SetSizeFromImage("image");
    const std::string hover = GetStringAttribute("hover-image", node, style, "", strings);
    if (!hover.empty())
    {
        if (!AddImageStrip("hover-image", hover))
        {
            throw CException("Can't find (hover) image strip " + hover + " for slider " + name, kLocation,
                             __LINE__);
        }
        // Set only after the strip has loaded. The hover strip has no count of its own and is read
        // with the main strip's current frame number, so its frames must follow the same
        // numbering.
        mHasHoverImage = true;
    }
    const std::string marker = GetStringAttribute("marker-image", node, style, "", strings);
    if (!marker.empty())
    {
        // The marker strip has its own count, so the same value may select different frame numbers
        // in the marker and in the main strip.
        mMarkerImageNb = FrameCountAttr("marker-image-nb", marker, node, style, shared, name);
        if (!AddImageStrip("marker-image", marker))
        {
            throw CException("Can't find marker image strip " + marker + " for slider " + name, kLocation,
                             __LINE__);
        }
        mMarkerX = GetBoundedAttribute<int>("marker-x", node, style, 0, numbers, kIntMax);
        mMarkerY = GetBoundedAttribute<int>("marker-y", node, style, 0, numbers, kIntMax);
        int w = 0;
        int h = 0;
        // Frame 1 gives the default marker size; w and h start at zero in case it can't be
        // measured. An explicit "marker-w" or "marker-h" replaces its side alone.
        GetStripFrameSize("marker-image", 1, w, h);
        mMarkerW = GetBoundedAttribute<int>("marker-w", node, style, w, numbers, kIntMax);
        mMarkerH = GetBoundedAttribute<int>("marker-h", node, style, h, numbers, kIntMax);
    }
}

// Fills in only the sides that have no size yet. With a width of 80 already set, no height, and a
// frame of 64 by 48, the slider becomes 80 by 48.
void ImageSlider::SetSizeFromImage(const std::string& imageName)
{
    int w = 0;
    int h = 0;
    const bool found = mImageNb < 2 ? GetImageSize(imageName, w, h) : GetStripFrameSize("image", 1, w, h);
    if (found)
    {
        setSize(getWidth() > 0 ? getWidth() : w, getHeight() > 0 ? getHeight() : h);
    }
}

void ImageSlider::ShowFrame(int32_t frame)
{
    // Many nearby values fall on the same frame, so a repaint is asked for only when the picture
    // really changes.
    if (frame != mCurrentFrame)
    {
        mCurrentFrame = frame;
        repaint();
    }
}

void ImageSlider::UpdateViewFromModel(uint32_t paramId)
{
    ISlider::UpdateViewFromModel(paramId);
    // A slider can hold several parameters but shows one frame, so changes to the others must not
    // move it.
    if (paramId != ShownParamId())
    {
        return;
    }
    if (mImageNb <= 0)
    {
        // Without a frame count DrawContent paints nothing, but hitTest still asks for the current
        // frame, so the number is put at 1.
        mCurrentFrame = 1;
        repaint();
        return;
    }
    ShowFrame(SL::FrameForValue(mImageNb, DisplayValueOf(paramId)));
}

void ImageSlider::SetParamIdxToPaint(unsigned index)
{
    // The base class must switch the index first: the next line asks ShownParamId() and would
    // otherwise take the frame from the former parameter.
    ISlider::SetParamIdxToPaint(index);
    ShowFrame(SL::FrameForValue(mImageNb, DisplayValueOf(ShownParamId())));
}

// Draws one picture and up to four tints in a fixed order: overlay, hover, foreground, disabled. A
// later tint covers earlier ones, and an opaque one leaves only the picture's silhouette. The
// first draw uses the opacity of the colour already set in g, so callers set a colour before
// calling.
void ImageSlider::DrawImageFrame(juce::Graphics& g, const juce::Image& image, int x, int y, int w, int h,
                                 juce::Colour overlay)
{
    if (!image.isValid())
    {
        return;
    }
    const int iw = image.getWidth();
    const int ih = image.getHeight();
    g.drawImage(image, x, y, w, h, 0, 0, iw, ih);
    const auto tint = [&](juce::Colour colour)
    {
        g.setColour(colour);
        g.drawImage(image, x, y, w, h, 0, 0, iw, ih, true);
    };
    if (!overlay.isTransparent())
    {
        tint(overlay);
    }
    // A disabled slider gets no hover tint, even with the pointer over it.
    if (isEnabled() && mMouseOver && GetHoverColour().getAlpha() != 0)
    {
        tint(GetHoverColour());
    }
    if (!GetFgColour().isTransparent())
    {
        tint(GetFgColour());
    }
    if (!isEnabled() && !GetDisableColour().isTransparent())
    {
        tint(GetDisableColour());
    }
}

void ImageSlider::DrawContent(juce::Graphics& g)
{
    if (mImageNb <= 0)
    {
        return;
    }
    g.setColour(juce::Colours::black);
    // Both strips share mCurrentFrame, so hovering swaps the look without changing the displayed
    // value.
    const juce::Image frame = GetImage(mHasHoverImage && mMouseOver ? "hover-image" : "image", mCurrentFrame);
    DrawImageFrame(g, frame, 0, 0, getWidth(), getHeight(), OverlayColourOf(ShownParamId()));
}

// Scales the marker's rectangle and cuts fractions off each number by itself: with a scale of 1.5,
// x 5 becomes 7 and a width of 11 becomes 16. Painting and RepaintValues both use it, so the area
// made dirty is the area drawn.
juce::Rectangle<int> ImageSlider::MarkerRect() const
{
    const float s = HeightScale();
    return {static_cast<int>(static_cast<float>(mMarkerX) * s),
            static_cast<int>(static_cast<float>(mMarkerY) * s),
            static_cast<int>(static_cast<float>(mMarkerW) * s),
            static_cast<int>(static_cast<float>(mMarkerH) * s)};
}

void ImageSlider::DrawValueMarker(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float value,
                                  int)
{
    if (mMarkerImageNb <= 0)
    {
        return;
    }
    // Only the alpha of this colour matters, as the opacity of the marker picture; its hue is not
    // applied. Tinting is left to the overlay and the slider's own colours.
    g.setColour(colour);
    const juce::Rectangle<int> r = MarkerRect();
    DrawImageFrame(g, GetImage("marker-image", SL::FrameForValue(mMarkerImageNb, value)), r.getX(), r.getY(),
                   r.getWidth(), r.getHeight(), overlay);
}

void ImageSlider::RepaintValues(float, float)
{
    // Value changes shown by the marker touch only its rectangle; a change of the main frame asks
    // for its own full repaint in ShowFrame.
    repaint(MarkerRect());
}

// Makes the slider clickable by the shape of its picture. The plain strip is tested even while the
// hover strip is shown, so the clickable shape does not depend on hovering.
bool ImageSlider::hitTest(int x, int y)
{
    if (GetBoundsOnlyHitTest())
    {
        return true;
    }
    const juce::Image frame = GetImage("image", mCurrentFrame);
    // Without a picture the whole bounds count as hit. The size tests also keep the divisions
    // below from dividing by zero.
    if (!frame.isValid() || getWidth() <= 0 || getHeight() <= 0)
    {
        return true;
    }
    // Maps the point from component to frame pixels: x 50 in a slider 100 wide with a frame of 64
    // gives 50 * 64 / 100 = 32. Widening to 64 bits first keeps the product from overflowing.
    const int px = static_cast<int>(static_cast<int64_t>(x) * frame.getWidth() / getWidth());
    const int py = static_cast<int>(static_cast<int64_t>(y) * frame.getHeight() / getHeight());
    // An alpha of 64 or more out of 255 counts as solid, so faint shadows and soft edges let the
    // mouse through.
    return frame.getPixelAt(px, py).getAlpha() > 63;
}

void ImageSlider::mouseEnter(const juce::MouseEvent& e)
{
    // Painting reads this flag to choose the hover strip and the hover tint.
    mMouseOver = true;
    ISlider::mouseEnter(e);
}

void ImageSlider::mouseExit(const juce::MouseEvent& e)
{
    mMouseOver = false;
    SmartComponent::mouseExit(e);
}

// ---------------------------------------------------------------- ImageTextSlider

void ImageTextSlider::SetSpecificAttributes(const XmlNode* node, SShared& shared)
{
    const XmlNode* style = StyleOf(node, shared);
    const std::string name = getName().toStdString();
    const std::string path = GetRequiredStringAttribute("image", node, style, shared.mStringConstants, name);
    if (!AddImageStrip("image", path))
    {
        throw CException("Can't find image strip " + path + " for slider " + name, kLocation, __LINE__);
    }
}

void ImageTextSlider::UpdateCursor()
{
    setMouseCursor(isEnabled() ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void ImageTextSlider::UpdateAfterChildrenLoading()
{
    // The marker and the "value" release position divide by this height.
    mReferenceHeight = getHeight();
    UpdateCursor();
    int w = 0;
    int h = 0;
    // The height of frame 11 is kept relative to the component, so glyphs grow and shrink with it:
    // 24 pixels in a component 48 high give 0.5. If the frame can't be measured or the height is
    // zero, the ratio keeps its earlier value.
    if (GetStripFrameSize("image", 11, w, h) && getHeight() > 0)
    {
        mDigitHeightRatio = static_cast<float>(h) / static_cast<float>(getHeight());
    }
}

void ImageTextSlider::enablementChanged()
{
    UpdateCursor();
    SmartComponent::enablementChanged();
}

void ImageTextSlider::UpdateViewFromModel(uint32_t paramId)
{
    ISlider::UpdateViewFromModel(paramId);
    if (paramId == ShownParamId())
    {
        // No frame number is stored here; DrawContent reads the item from the controller each
        // time, so a repaint is enough.
        repaint();
    }
}

// Spells the current item's text with pictures from the strip: the item text is turned into three
// frame numbers, and each is drawn in its own slot. A parameter that is not discrete, an index
// outside the item list or a text ChooseGlyphs refuses leaves the slider empty.
void ImageTextSlider::DrawContent(juce::Graphics& g)
{
    IParameterController& c = GetParameterController(ShownParamId());
    if (!c.IsDiscrete())
    {
        return;
    }
    const std::vector<std::string>& items = c.GetTextArray();
    const int32_t index = c.GetItemIndex();
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (index < 0 || static_cast<size_t>(index) >= items.size())
    {
        return;
    }
    SL::SGlyphs glyphs;
    if (!SL::ChooseGlyphs(items[static_cast<size_t>(index)], glyphs))
    {
        return;
    }
    // The order fixes the places: slot 0 holds the sign, 1 the tens, 2 the units.
    const int32_t frames[3] = {glyphs.mSign, glyphs.mTens, glyphs.mUnits};
    g.setColour(juce::Colours::black);
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        const juce::Image image = GetImage("image", frames[slot]);
        // A slot without a picture is skipped and the others keep their places, because GlyphRect
        // goes by slot number.
        if (!image.isValid())
        {
            continue;
        }
        const SL::SRect r = SL::GlyphRect(slot, getWidth(), getHeight(), mDigitHeightRatio, image.getWidth(),
                                          image.getHeight());
        g.drawImage(image, static_cast<int>(r.mX), static_cast<int>(r.mY), static_cast<int>(r.mW),
                    static_cast<int>(r.mH), 0, 0, image.getWidth(), image.getHeight());
    }
}

} // namespace Vantrel::JuceVantrelLib
