/*
 * Paints a component in layers, caches it as a snapshot image on request, renders OpenGL content
 * and keeps the named images it draws from. JUCE calls paint before the children and
 * paintOverChildren after them; in snapshot mode paint shows the cached image, and under a
 * snapshotted ancestor both leave the drawing to that ancestor. SetSnapshotMode only marks the
 * image as due, and RefreshSnapshot has to run to create it. CreateSnapshot and SnapshotInto paint
 * with JUCE first and then add OpenGL pixels read back from the frame buffer. The image functions
 * share mImages, a list of names and paths, while VantrelImageManager holds the loaded pixels.
 */
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "jucevantrellib/images/VantrelImageManager.h"
#include "opengl/OpenGLCalls.h"

#include <cmath>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

// Fully transparent white stands for "no colour set". It is compared by value, so setting exactly
// this colour counts as setting none.
const juce::Colour kUnset(0x00FFFFFFu);
const juce::Colour kHighlightRed(0xFFFF0000u);

constexpr uint32_t kLineSmooth = 0x0B20;
constexpr uint32_t kProjection = 0x1701;
constexpr uint32_t kBlend = 0x0BE2;
constexpr uint32_t kSrcAlpha = 0x0302;
constexpr uint32_t kOneMinusSrcAlpha = 0x0303;
constexpr uint32_t kDepthAndColourBits = 0x00000100 | 0x00004000;
constexpr uint32_t kPackAlignment = 0x0D05;
constexpr uint32_t kBgra = 0x80E1;
constexpr uint32_t kUnsignedByte = 0x1401;

// Without a context only an installed call table (the tests' recorder)
// may take OpenGL calls.
bool CanCallOpenGL(const OpenGLRenderState& state)
{
    return state.GetContext() != nullptr || &GL() != &DefaultGLCallTable();
}

// Snapshots being painted on this thread.
thread_local int gSnapshotDepth = 0;

} // namespace

SmartComponent::SnapshotPaintingScope::SnapshotPaintingScope()
{
    // A counter rather than a flag, so that when one snapshot is taken inside another, the end of
    // the inner one leaves the count at 1 and IsPaintingSnapshot still true.
    ++gSnapshotDepth;
}

SmartComponent::SnapshotPaintingScope::~SnapshotPaintingScope()
{
    --gSnapshotDepth;
}

bool SmartComponent::IsPaintingSnapshot()
{
    return gSnapshotDepth > 0;
}

// ---- painting ----

void SmartComponent::ApplyExcludedRegion(juce::Graphics& g) const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The region is stored as fractions of the component's size, so it follows a resize. At a
    // width of 200, an x of 0.25 and a width of 0.5 exclude 100 pixels starting at 50; fractions
    // of a pixel are cut off.
    g.excludeClipRegion({static_cast<int>(mExcludedRegion.getX() * w),
                         static_cast<int>(mExcludedRegion.getY() * h),
                         static_cast<int>(mExcludedRegion.getWidth() * w),
                         static_cast<int>(mExcludedRegion.getHeight() * h)});
}

bool SmartComponent::ComputeDrawnByAncestorSnapshot()
{
    const SmartComponent* ancestor = FindParentSmartComponent();
    // The answer is kept in a member because paintOverChildren reads it without computing it
    // again.
    mDrawnByAncestorSnapshot = ancestor != nullptr && ancestor->IsDrawnAsSnapshot();
    return mDrawnByAncestorSnapshot;
}

void SmartComponent::paint(juce::Graphics& g)
{
    // A region with no width or no height excludes nothing, and the state need not be saved.
    const bool excluded = mExcludedRegion.getWidth() > 0.0f && mExcludedRegion.getHeight() > 0.0f;
    if (excluded)
    {
        g.saveState();
        ApplyExcludedRegion(g);
    }
    // Has to come before the choice below and before paintOverChildren, which both depend on the
    // result.
    ComputeDrawnByAncestorSnapshot();
    if (mSnapshotMode)
    {
        // Until RefreshSnapshot has produced an image, a component in snapshot mode paints
        // nothing.
        if (mSnapshotImage.isValid())
        {
            g.drawImage(mSnapshotImage, getLocalBounds().toFloat());
        }
    }
    else if (!mDrawnByAncestorSnapshot)
    {
        // Outside snapshot mode the cached image is not needed, so its reference is dropped.
        mSnapshotImage = juce::Image();
        DrawContent(g);
    }
    if (excluded)
    {
        g.restoreState();
    }
}

void SmartComponent::paintOverChildren(juce::Graphics& g)
{
    // RefreshSnapshot turns the mode off while it paints but leaves the pending flag set. That
    // flag is what keeps this component's own overlay, such as the highlight, out of the cached
    // image.
    if (mSnapshotMode || mSnapshotRefreshPending || mDrawnByAncestorSnapshot)
    {
        return;
    }
    const bool excluded = mExcludedRegion.getWidth() > 0.0f && mExcludedRegion.getHeight() > 0.0f;
    if (excluded)
    {
        g.saveState();
        ApplyExcludedRegion(g);
    }
    DrawOverChildren(g);
    if (excluded)
    {
        g.restoreState();
    }
}

void SmartComponent::DrawBackgroundImage(juce::Graphics& g)
{
    const std::string path = GetImagePath("bg-image");
    // Without a normal background image the hover image is not considered either.
    if (path.empty())
    {
        return;
    }
    VantrelImageManager& images = *VantrelImageManager::GetInstance();
    if (VantrelImageManager::IsSvgFile(path))
    {
        if (juce::Drawable* drawable = images.GetDrawable(path))
        {
            // Icons are drawn in black and take the current text colour.
            drawable->replaceColour(juce::Colours::black, GetTextColour());
            drawable->drawWithin(g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
            // The drawable comes from the image manager, and the next call looks for black again,
            // so the colour is put back after drawing.
            drawable->replaceColour(GetTextColour(), juce::Colours::black);
        }
        // An SVG background ends here, so neither the rounded clip nor the hover image applies to
        // it.
        return;
    }
    if (mRoundedImageCorners)
    {
        // The rounded clip must not reach the border and text drawn later, so the state saved here
        // is restored at the end.
        g.saveState();
        juce::Path corners;
        corners.addRoundedRectangle(getLocalBounds().toFloat(), GetRoundedCornersSize());
        g.reduceClipRegion(corners);
    }
    juce::Image* image = nullptr;
    if (IsHovered() && HasImage("bg-image-hover"))
    {
        image = FindImage("bg-image-hover");
    }
    else
    {
        image = FindImage("bg-image");
    }
    if (image != nullptr && image->isValid())
    {
        g.drawImage(*image, getLocalBounds().toFloat());
    }
    if (mRoundedImageCorners)
    {
        g.restoreState();
    }
}

void SmartComponent::DrawContent(juce::Graphics& g)
{
    // An override image replaces all the layers below, including text and border.
    if (mOverrideImage.isValid())
    {
        g.drawImage(mOverrideImage, getLocalBounds().toFloat());
        return;
    }
    if (!isEnabled() && mBgDisableColour != kUnset)
    {
        DrawBackground(g, false, false, mBgDisableColour, mBgGradient);
    }
    else if (isEnabled() && IsHovered())
    {
        DrawBackground(g, isMouseButtonDown(false), true, GetHoverColour(), mBgGradient);
    }
    else
    {
        // A disabled component without a disable colour also ends up here, so its background does
        // not take the hover colour.
        DrawBackground(g, false, false, kUnset, mBgGradient);
    }
    DrawBackgroundImage(g);
    DrawBorder(g);
    DrawText(g, mEllipsize);
    for (auto& drawable : mDrawables)
    {
        drawable->Draw(g);
    }
    // The foreground, and after it the disabled colour, go over the text and drawables, so an
    // opaque colour here hides them.
    if (mFgColour != kUnset)
    {
        DrawBackground(g, isMouseButtonDown(false) && isEnabled(), IsHovered(), mFgColour, mFgGradient);
    }
    if (!isEnabled() && mDisableColour != kUnset)
    {
        DrawBackground(g, false, IsHovered(), mDisableColour, mFgGradient);
    }
}

void SmartComponent::DrawOverChildren(juce::Graphics& g)
{
    if (!mHighlighted)
    {
        return;
    }
    // The red fill is only 30 percent opaque, so the component stays readable under the highlight.
    DrawBackground(g, false, false, kHighlightRed.withAlpha(0.3f), false);
    juce::Rectangle<float> whole;
    DrawBorderPath(g, kHighlightRed, whole, 1.0f);
}

// ---- snapshots ----

void SmartComponent::SetSnapshotMode(bool on)
{
    mSnapshotMode = on;
    // Set on every call, so passing true again makes the next RefreshSnapshot replace an image
    // that has become outdated.
    mSnapshotRefreshPending = true;
}

void SmartComponent::RefreshSnapshot()
{
    if (mSnapshotMode && mSnapshotRefreshPending)
    {
        // With the mode on, paint would draw the old cached image into the new one. The mode is
        // therefore off while the snapshot is taken and on again afterwards.
        mSnapshotMode = false;
        mSnapshotImage = CreateSnapshot();
        mSnapshotMode = true;
        mSnapshotRefreshPending = false;
        // The children are already part of the image, so they need no visit.
        return;
    }
    for (juce::Component* child : getChildren())
    {
        if (!child->isVisible())
        {
            // A hidden child keeps its pending flag until a later refresh finds it visible.
            continue;
        }
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
        {
            smart->RefreshSnapshot();
        }
    }
}

float SmartComponent::GetDisplayScaleForSnapshot() const
{
    // The display under the component's top left corner decides the scale, even if the component
    // spans two displays. A component 100 wide at scale 2 gives an image 200 pixels wide.
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(getScreenPosition());
    return display != nullptr ? static_cast<float>(display->scale) : 1.0f;
}

juce::Image SmartComponent::CreateSnapshot()
{
    // The scope has to last through AddOpenGLContent, so that the OpenGL drawing also counts as
    // painting a snapshot.
    const SnapshotPaintingScope scope;
    juce::Image snapshot = createComponentSnapshot(getLocalBounds(), true, GetDisplayScaleForSnapshot());
    if (snapshot.isValid())
    {
        juce::Graphics g(snapshot);
        AddOpenGLContent(g);
    }
    return snapshot;
}

void SmartComponent::AddOpenGLContent(juce::Graphics& g)
{
    if (mRenderState == nullptr || !CanCallOpenGL(*mRenderState) || !mRenderState->IsOpenGLInUse() ||
        !HasOpenGLRenderedDescendant())
    {
        return;
    }
    const GLCallTable& gl = GL();
    // The buffer is cleared before rendering so that an earlier frame does not show up in the
    // pixels read back.
    gl.Clear(kDepthAndColourBits);
    const SmartComponent* owner = mRenderState->GetOwner();
    const int ownerHeight = owner != nullptr ? owner->getHeight() : getHeight();
    juce::Rectangle<int> area = getLocalBounds();
    mRenderState->PushClip(area);
    if (isVisible())
    {
        // RenderOpenGL takes a top-down origin but clips bottom-up from the owner's height. With
        // an owner 600 high and this component 200 high, the origin is 400, and a child filling it
        // gets its clip at 600 - 400 - 200 = 0. The content thus lands in the lowest rows, where
        // the read-back starts.
        RenderOpenGL({0, std::max(0, ownerHeight - getHeight())});
    }
    mRenderState->PopClip();
    // The lock is held to the end of the function, because the part drawn at the end still refers
    // to the read-back image's pixels.
    auto lock = mRenderState->LockReadBackImage();
    juce::Image* readBack = mRenderState->GetReadBackImage();
    if (readBack == nullptr || !readBack->isValid())
    {
        return;
    }
    {
        // The inner block ends the write access before the image is used for drawing.
        juce::Image::BitmapData data(*readBack, juce::Image::BitmapData::writeOnly);
        gl.PixelStorei(kPackAlignment, 1);
        gl.ReadPixels(0, 0, readBack->getWidth(), readBack->getHeight(), kBgra, kUnsignedByte, data.data);
    }
    // OpenGL rows run bottom-up: the content sits in the image's first rows,
    // upside down.
    juce::Rectangle<int> clip = g.getClipBounds();
    clip.setTop(std::max(0, clip.getY()));
    // A clip larger than the read-back image is cut down to the pixels that exist.
    clip = clip.getIntersection(readBack->getBounds());
    if (clip.isEmpty())
    {
        return;
    }
    const juce::Image part = readBack->getClippedImage(clip);
    g.drawImageTransformed(part, juce::AffineTransform::verticalFlip(static_cast<float>(part.getHeight())));
}

void SmartComponent::SnapshotInto(juce::Image& target, juce::Rectangle<int> area)
{
    const float scale = GetDisplayScaleForSnapshot();
    const juce::Rectangle<float> scaled = area.toFloat() * scale;
    // Edges are rounded outwards so that partly covered pixels are included. At scale 1.5, an area
    // from x 1 to 4 becomes 1.5 to 6 and takes pixels 1 to 6.
    const int left = static_cast<int>(std::floor(scaled.getX()));
    const int top = static_cast<int>(std::floor(scaled.getY()));
    const int right = static_cast<int>(std::ceil(scaled.getRight()));
    const int bottom = static_cast<int>(std::ceil(scaled.getBottom()));
    const juce::Rectangle<int> pixels = juce::Rectangle<int>::leftTopRightBottom(left, top, right, bottom);
    juce::Image part;
    // The scaled area must lie wholly inside the target. Otherwise the failure is logged and the
    // target stays as it was.
    if (target.isValid() && !pixels.isEmpty() && target.getBounds().contains(pixels))
    {
        // A clipped image shares its pixels with the target, so painting into it writes straight
        // into the target.
        part = target.getClippedImage(pixels);
    }
    if (!part.isValid())
    {
        UILog("gui", 4, "Could not create snapshot for component ", getName().toStdString());
        return;
    }
    // The target may hold an earlier picture, which would show through transparent places.
    part.clear(part.getBounds());
    const SnapshotPaintingScope scope;
    juce::Graphics g(part);
    g.addTransform(juce::AffineTransform::scale(scale));
    // The scale is already in force, so the shift is given in unscaled component units.
    g.setOrigin(-area.getPosition());
    paintEntireComponent(g, true);
    AddOpenGLContent(g);
}

void SmartComponent::RenderOpenGL(juce::Point<int> origin)
{
    // Computed afresh here, since OpenGL rendering does not depend on paint having run first.
    ComputeDrawnByAncestorSnapshot();
    if (mSnapshotMode || mDrawnByAncestorSnapshot || mRenderState == nullptr)
    {
        return;
    }
    // Until a context is attached nothing is drawn with OpenGL.
    if (!CanCallOpenGL(*mRenderState))
    {
        return;
    }
    // The component draws before its children, so they appear on top of it.
    if (IsOpenGLRendered())
    {
        DrawOpenGL();
    }
    const SmartComponent* owner = mRenderState->GetOwner();
    for (juce::Component* child : getChildren())
    {
        auto* smart = dynamic_cast<SmartComponent*>(child);
        if (smart == nullptr || !smart->isVisible())
        {
            continue;
        }
        const juce::Point<int> p = origin + child->getPosition();
        // Without an owner there is no height to flip against, so only the position is passed down
        // and no clip is set.
        if (owner == nullptr)
        {
            smart->RenderOpenGL(p);
            continue;
        }
        // Clips are in the root's bottom-up coordinates.
        juce::Rectangle<int> clip(p.x, owner->getHeight() - p.y - child->getHeight(), child->getWidth(),
                                  child->getHeight());
        // Under an owner 600 high, a child at y 100 with height 50 gets its lower edge at 600 -
        // 100 - 50 = 450. Each push needs the PopClip below, also when the clip turns out empty.
        mRenderState->PushClip(clip);
        // A child with no visible area is skipped together with everything below it.
        if (!mRenderState->IsClipEmpty())
        {
            if (smart->IsOpenGLRendered())
            {
                const GLCallTable& gl = GL();
                gl.Enable(kLineSmooth);
                // Selects the matrix that LoadIdentity resets, so it has to come first. The state
                // is set again for each child, because drawing a sibling may have changed it.
                gl.MatrixMode(kProjection);
                gl.Enable(kBlend);
                gl.BlendFunc(kSrcAlpha, kOneMinusSrcAlpha);
                gl.LoadIdentity();
            }
            smart->RenderOpenGL(p);
        }
        mRenderState->PopClip();
    }
}

// ---- images ----

bool SmartComponent::AddImage(const std::string& name, const std::string& path, bool warnIfMissing)
{
    if (path.empty())
    {
        return false;
    }
    VantrelImageManager& images = *VantrelImageManager::GetInstance();
    std::string full;
    if (!images.FindImageFile(path, full, false, warnIfMissing))
    {
        return false;
    }
    for (auto& entry : mImages)
    {
        if (entry.first == name)
        {
            // A known name gets the new path instead of a second entry, so names stay unique in
            // the list.
            entry.second = full;
            return true;
        }
    }
    if (!images.ExpandMacros(full).empty())
    {
        mImages.emplace_back(name, full);
    }
    return true;
}

bool SmartComponent::AddImageStrip(const std::string& name, const std::string& path)
{
    if (path.empty())
    {
        return false;
    }
    VantrelImageManager& images = *VantrelImageManager::GetInstance();
    std::string full;
    if (!images.FindImageFile(path, full, true, true))
    {
        return false;
    }
    for (auto& entry : mImages)
    {
        if (entry.first == name)
        {
            // Replacing a strip reloads its frames, even when the path is the same. A newly added
            // strip is not loaded here.
            images.ReloadImageStrip(full);
            entry.second = full;
            return true;
        }
    }
    mImages.emplace_back(name, full);
    return true;
}

void SmartComponent::RemoveImage(const std::string& name)
{
    for (auto it = mImages.begin(); it != mImages.end(); ++it)
    {
        if (it->first == name)
        {
            mImages.erase(it);
            // Erasing invalidates the iterator, and names are unique, so the search stops.
            return;
        }
    }
}

bool SmartComponent::HasImage(const std::string& name) const
{
    for (const auto& entry : mImages)
    {
        if (entry.first == name)
        {
            return true;
        }
    }
    return false;
}

std::string SmartComponent::GetImagePath(const std::string& name) const
{
    for (const auto& entry : mImages)
    {
        if (entry.first == name)
        {
            return entry.second;
        }
    }
    return {};
}

juce::Image* SmartComponent::FindImage(const std::string& name)
{
    if (!HasImage(name))
    {
        return nullptr;
    }
    const std::string path = GetImagePath(name);
    VantrelImageManager& images = *VantrelImageManager::GetInstance();
    // Images load on first use: a miss reloads the path and looks again. The pointer refers to the
    // manager's image, and callers check it for null.
    if (juce::Image* image = images.FindLoadedImage(path))
    {
        return image;
    }
    images.ReloadImage(path);
    return images.FindLoadedImage(path);
}

juce::Image SmartComponent::GetImage(const std::string& name, int frame)
{
    if (!HasImage(name))
    {
        return {};
    }
    return VantrelImageManager::GetInstance()->GetImageStripFrame(GetImagePath(name), frame);
}

bool SmartComponent::GetImageSize(const std::string& name, int& w, int& h) const
{
    if (!HasImage(name))
    {
        return false;
    }
    VantrelImageManager& images = *VantrelImageManager::GetInstance();
    int32_t width = 0;
    int32_t height = 0;
    // The outputs are written only on success, so callers keep their own values when false is
    // returned.
    if (!images.GetImageFileSize(images.ExpandMacros(GetImagePath(name)), width, height))
    {
        return false;
    }
    w = width;
    h = height;
    return true;
}

bool SmartComponent::GetStripFrameSize(const std::string& name, int frame, int& w, int& h) const
{
    if (!HasImage(name))
    {
        return false;
    }
    VantrelImageManager& images = *VantrelImageManager::GetInstance();
    const std::string expanded = images.ExpandMacros(GetImagePath(name));
    // Each frame is a file of its own, with the frame number between stem and extension; frame 3
    // adds a 3 there.
    const std::string framePath = VantrelImageManager::GetStem(expanded) + std::to_string(frame) +
                                  VantrelImageManager::GetExtension(expanded);
    int32_t width = 0;
    int32_t height = 0;
    if (!images.GetImageFileSize(framePath, width, height))
    {
        return false;
    }
    w = width;
    h = height;
    return true;
}

bool SmartComponent::SetBackgroundImage(const std::string& path, bool sizeFromImage)
{
    // If the image cannot be added, the component keeps its size and any earlier background.
    if (!AddImage("bg-image", path, true))
    {
        return false;
    }
    if (sizeFromImage)
    {
        SetSizeFromImage("bg-image");
    }
    return true;
}

// The hover image appears only while a background image is set as well and that one is not an SVG.
bool SmartComponent::SetBackgroundHoverImage(const std::string& path)
{
    return AddImage("bg-image-hover", path, true);
}

void SmartComponent::RemoveBackgroundImage()
{
    RemoveImage("bg-image");
}

juce::Image* SmartComponent::GetBackgroundImage()
{
    return FindImage("bg-image");
}

juce::Image* SmartComponent::GetBackgroundHoverImage()
{
    return FindImage("bg-image-hover");
}

std::string SmartComponent::GetBackgroundImagePath() const
{
    return GetImagePath("bg-image");
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
