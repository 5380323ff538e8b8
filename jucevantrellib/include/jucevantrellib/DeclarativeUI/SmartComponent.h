#pragma once

#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"
#include "jucevantrellib/drawables/ADrawable.h"
#include "jucevantrellib/images/ACachedComponentImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class ISmartComponentListener;
class IRegisterSignalSlotListener;
class OpenGLRenderState;

// The base of every widget of the user-interface description: a JUCE
// component with its own decoration (background, border, text), named
// signals and slots, named children laid out from bounds relative to this
// component, named images and strips, extra drawables, listeners, the
// standard painting and a snapshot mode for animations. Message thread only;
// painting may also run on the render thread while OpenGL draws the tree.
class SmartComponent : public juce::Component,
                       public ADrawable,
                       public Slots,
                       public Signals,
                       public ISnapshotSource
{
public:
    // How a parent places a child when it is resized.
    enum eResizeMode : int32_t
    {
        kFixed = 0,
        kResizing = 1,
        kUsingScale = 2,
        kUsingDesktopScale = 3
    };

    static constexpr int32_t kPopupPositionUnset = 2147483647;

    explicit SmartComponent(const std::string& name);
    ~SmartComponent() override;
    SmartComponent(const SmartComponent&) = delete;
    SmartComponent& operator=(const SmartComponent&) = delete;

    // juce::Component
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    // Listeners may refuse the change; see ISmartComponentListener.
    void setVisible(bool shouldBeVisible) override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void moved() override;

    // Re-takes a pending snapshot; otherwise passes the call to every visible
    // child. Whoever paints the tree starts the pass before painting.
    virtual void RefreshSnapshot();

    // Signals and Slots: the built-in names, created at their first lookup;
    // other names go to the register listener.
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;

    // The OpenGL pass over this subtree; without a render state (or in
    // snapshot mode) it returns at once.
    // Draws what the OpenGL pass renders of this subtree over a snapshot
    // painted into g (read back from the frame, rows flipped).
    void AddOpenGLContent(juce::Graphics& g);
    virtual void RenderOpenGL(juce::Point<int> origin);
    virtual void UpdateAfterChildrenLoading() {}
    virtual void InitAfterAllGUILoaded(SmartComponent* /*root*/) {}
    virtual void InitAsynchronouslyAtTheEnd() {}
    // The standard painting; the operation most widgets replace.
    virtual void DrawContent(juce::Graphics& g);
    // The highlight overlay.
    virtual void DrawOverChildren(juce::Graphics& g);
    virtual void DrawOpenGL() {}
    virtual void NotifyOpenGLContextCreated();
    virtual void NotifyOpenGLContextClosing();
    virtual bool IsOpenGLRendered() const { return mOpenGLRendered; }
    // Takes the render state of the nearest smart-component ancestor.
    virtual void AttachOpenGLContext();
    virtual void RegisterOpenGLRendering();
    virtual void UpdateDrawablesSize();
    virtual void LayoutChildren();
    virtual void OnViewAttached();
    // Makes the skin the image manager's current one (for the whole
    // interface), then recolours this subtree.
    void SetSkin(const std::string& skin) override;
    virtual void UpdateSkin();
    virtual void SetSize(int w, int h);
    virtual void SetHeight(int h);
    virtual void SetWidth(int w);
    // The user area of this component's display below its y; unlimited
    // without a display.
    virtual int GetAvailableHeight();
    // The resolution scale of the render state, 1 without one.
    virtual float GetScale();
    virtual juce::Rectangle<int> GetScaledBounds();
    virtual void UpdateOnColorChanged() {}
    virtual void OpenComponent(const std::string& argument);
    virtual void CloseComponent(const std::string& argument);
    virtual void OpenOrClose(int value);
    virtual void CloseOrOpen(int value);
    virtual const juce::Colour& GetHoverColour() const { return mHoverColour; }
    // Keeps the address (opened on mouse down) and shows a pointing hand.
    virtual void SetUrl(const std::string& url);
    // ADrawable: also emits the text signals and fits the height when asked.
    void SetText(const std::string& text) override;
    virtual void SetTextColor(const juce::Colour& colour);
    // ADrawable's colour setter, routed to SetTextColor.
    void SetTextColour(juce::Colour colour) override { SetTextColor(colour); }
    virtual bool ShouldSaveBounds() const { return mSaveBounds; }
    virtual void SetShouldSaveBounds(bool save) { mSaveBounds = save; }
    virtual void SetShowing(bool showing);
    virtual void SetAlpha(bool recursive, float alpha);
    virtual bool IsHovered() const;
    virtual bool HasOpenGLRenderedDescendant() const;
    // Lets the named image supply a dimension that is still 0.
    virtual void SetSizeFromImage(const std::string& imageName);

    // Runs the mouse-down handling for a press at (0, 0) without buttons.
    void SimulateMouseDown();

    // ISnapshotSource
    juce::Image CreateSnapshot() override;
    // True while a snapshot of some component is painted on this thread
    // (components drawn from a texture paint themselves in software then).
    static bool IsPaintingSnapshot();
    // While one lives, this thread paints as a snapshot does. The window's
    // own painting leaves texture-cached components to their OpenGL
    // texture, so a complete software picture of a tree holding them is
    // painted inside one.
    class SnapshotPaintingScope
    {
    public:
        SnapshotPaintingScope();
        ~SnapshotPaintingScope();
        SnapshotPaintingScope(const SnapshotPaintingScope&) = delete;
        SnapshotPaintingScope& operator=(const SnapshotPaintingScope&) = delete;
    };
    void SnapshotInto(juce::Image& target, juce::Rectangle<int> area) override;

    // Listeners (held once, ordered by address, not owned).
    void AddListener(ISmartComponentListener* listener);
    void RemoveListener(ISmartComponentListener* listener);
    const std::set<ISmartComponentListener*>& GetListeners() const { return mListeners; }
    void SetRegisterListener(IRegisterSignalSlotListener* listener) { mRegisterListener = listener; }
    IRegisterSignalSlotListener* GetRegisterListener() const { return mRegisterListener; }

    // Children: the caller has made child a toolkit child already; the list
    // owns it from here on.
    void AddChild(SmartComponent* child);
    void SetChildBounds(SmartComponent* child, int x, int y, int w, int h);
    void UpdateEntryBounds(SmartComponent* child, juce::Rectangle<int> bounds);
    SmartComponent* FindParentSmartComponent() const;
    void UpdateBoundsInParent();
    SmartComponent* GetChild(int index) const;
    int GetNumChildEntries() const { return static_cast<int>(mChildren.size()); }
    // depth 0 logs a miss; callers that expect one pass a non-zero depth.
    SmartComponent* GetChildByName(const std::string& name, bool recursive = false, int depth = 0);
    // The component comes back to the caller, who owns it.
    SmartComponent* RemoveChild(const std::string& name);
    void ReleaseChild(SmartComponent* child);
    void ClearChildren();
    const std::string& GetLastChildName() const { return mLastChildName; }

    // Images and strips: names map to resolved paths, pixels stay in the
    // image manager's cache.
    bool AddImage(const std::string& name, const std::string& path, bool warnIfMissing);
    bool AddImageStrip(const std::string& name, const std::string& path);
    void RemoveImage(const std::string& name);
    bool HasImage(const std::string& name) const;
    juce::Image* FindImage(const std::string& name);
    juce::Image GetImage(const std::string& name, int frame);
    bool GetImageSize(const std::string& name, int& w, int& h) const;
    bool GetStripFrameSize(const std::string& name, int frame, int& w, int& h) const;
    // The path registered under the name, empty when none.
    std::string GetImagePath(const std::string& name) const;
    bool SetBackgroundImage(const std::string& path, bool sizeFromImage);
    bool SetBackgroundHoverImage(const std::string& path);
    void RemoveBackgroundImage();
    juce::Image* GetBackgroundImage();
    juce::Image* GetBackgroundHoverImage();
    std::string GetBackgroundImagePath() const;
    void SetRoundedImageCorners(bool on) { mRoundedImageCorners = on; }
    bool GetRoundedImageCorners() const { return mRoundedImageCorners; }

    // Extra drawables, painted after the text; the component owns them.
    IDrawable* FindDrawable(const std::string& name) const;
    void AddDrawable(std::unique_ptr<IDrawable> drawable);
    const std::vector<std::unique_ptr<IDrawable>>& GetDrawables() const { return mDrawables; }

    void SetXmlBounds(juce::Rectangle<int> bounds);
    juce::Rectangle<int> GetXmlBounds() const { return mXmlBounds; }
    void SetExcludedRegion(float x, float y, float w, float h);
    juce::Rectangle<float> GetExcludedRegion() const { return mExcludedRegion; }
    void SetResizeMode(int mode) { mResizeMode = mode; }
    int GetResizeMode() const { return mResizeMode; }
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return mHighlighted; }
    void SetOpenGLRendered(bool on) { mOpenGLRendered = on; }
    void SetSnapshotMode(bool on);
    bool IsSnapshotMode() const { return mSnapshotMode; }
    bool IsSnapshotRefreshPending() const { return mSnapshotRefreshPending; }
    bool IsDrawnAsSnapshot() const { return mSnapshotMode || mDrawnByAncestorSnapshot; }
    const juce::Image& GetSnapshotImage() const { return mSnapshotImage; }
    void SetOverrideImage(const juce::Image& image) { mOverrideImage = image; }
    const juce::Image& GetOverrideImage() const { return mOverrideImage; }
    juce::Point<int> GetPopupPosition() const { return mPopupPosition; }
    void SetPopupPosition(juce::Point<int> position) { mPopupPosition = position; }

    // Colours; transparent white (0x00FFFFFF) means "not set".
    void SetEnabledTextColour(const juce::Colour& colour);
    // The drawable gets the enabled or the disabled text colour.
    void ApplyTextColour();
    juce::Colour GetEnabledTextColour() const { return mTextColour; }
    juce::Colour GetTextDisableColour() const { return mTextDisableColour; }
    void SetTextDisableColour(juce::Colour colour) { mTextDisableColour = colour; }
    juce::Colour GetDisableColour() const { return mDisableColour; }
    void SetDisableColour(juce::Colour colour) { mDisableColour = colour; }
    juce::Colour GetBgDisableColour() const { return mBgDisableColour; }
    void SetBgDisableColour(juce::Colour colour) { mBgDisableColour = colour; }
    juce::Colour GetFgColour() const { return mFgColour; }
    void SetFgColour(juce::Colour colour) { mFgColour = colour; }
    void SetHoverColour(juce::Colour colour) { mHoverColour = colour; }
    bool GetBgGradient() const { return mBgGradient; }
    void SetBgGradient(bool on) { mBgGradient = on; }
    bool GetFgGradient() const { return mFgGradient; }
    void SetFgGradient(bool on) { mFgGradient = on; }

    const std::string& GetUrl() const { return mUrl; }
    bool GetCheckBounds() const { return mCheckBounds; }
    void SetCheckBounds(bool on) { mCheckBounds = on; }
    bool IsForcedHover() const { return mForcedHover; }
    void SetForcedHover(bool on) { mForcedHover = on; }
    bool GetRequestedVisibility() const { return mRequestedVisibility; }
    bool GetBoundsOnlyHitTest() const { return mBoundsOnlyHitTest; }
    void SetBoundsOnlyHitTest(bool on) { mBoundsOnlyHitTest = on; }
    float GetAlphaHitTestThreshold() const { return mAlphaHitTestThreshold; }
    void SetAlphaHitTestThreshold(float threshold) { mAlphaHitTestThreshold = threshold; }
    // Installs the effect (none removes it); the component owns it.
    void SetDropShadowEffect(std::unique_ptr<juce::ImageEffectFilter> effect);
    juce::ImageEffectFilter* GetDropShadowEffect() const { return mDropShadow.get(); }
    bool GetEllipsize() const { return mEllipsize; }
    void SetEllipsize(bool on) { mEllipsize = on; }
    bool GetFitHeightToText() const { return mFitHeightToText; }
    void SetFitHeightToText(bool on) { mFitHeightToText = on; }
    // Height = the rounded-up height of the laid-out text (or of the font
    // when there is none), then the entry in the parent follows.
    void FitHeightToText();
    bool GetClickOnMouseDown() const { return mClickOnMouseDown; }
    void SetClickOnMouseDown(bool on) { mClickOnMouseDown = on; }
    OpenGLRenderState* GetRenderState() const { return mRenderState; }
    void SetRenderState(OpenGLRenderState* state) { mRenderState = state; }
    uint64_t GetBuildFlags() const { return mBuildFlags; }
    void SetBuildFlags(uint64_t flags) { mBuildFlags = flags; }

    // One child entry: the relative bounds of modes 1 and the unscaled
    // bounds of modes 2 and 3.
    struct SChildEntry
    {
        std::string mName;
        std::unique_ptr<SmartComponent> mComponent;
        double mRelX = 0.0, mRelY = 0.0, mRelW = 0.0, mRelH = 0.0;
        double mScaledX = 0.0, mScaledY = 0.0, mScaledW = 0.0, mScaledH = 0.0;
    };
    const std::vector<SChildEntry>& GetChildEntries() const { return mChildren; }

protected:
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;
    using StringSignal = boost::signals2::signal<void(const std::string&)>;

    // Calls f on every listener still registered, over a copy of the set, so
    // that a listener removed during the walk is skipped and never reached.
    template <typename F> void ForEachListener(F&& f);
    // "Component <name> (x:..,y:..)(w:..,h:..)[ Parent ...]" for the event logs.
    std::string DescribeEvent(const juce::MouseEvent& event) const;
    void LogMouseEvent(const char* word, const juce::MouseEvent& event) const;
    // The size the stored relative bounds divide by (the drawable's parent
    // bounds), with a warning and 0 for an axis without size.
    void ComputeEntry(SChildEntry& entry, juce::Rectangle<int> bounds, bool fromAdd);
    bool ComputeDrawnByAncestorSnapshot();
    void ApplyExcludedRegion(juce::Graphics& g) const;
    void DrawBackgroundImage(juce::Graphics& g);
    // The display scale of the display that shows this component, 1 without one.
    float GetDisplayScaleForSnapshot() const;

    bool mHighlighted = false;
    juce::Rectangle<float> mExcludedRegion;
    juce::Rectangle<int> mXmlBounds;
    bool mSnapshotMode = false;
    bool mSnapshotRefreshPending = false;
    bool mDrawnByAncestorSnapshot = false;
    juce::Image mSnapshotImage;
    juce::Image mOverrideImage;
    juce::Colour mDisableColour{0xD4555555u};
    juce::Colour mBgDisableColour{0x00FFFFFFu};
    juce::Colour mFgColour{0x00FFFFFFu};
    juce::Colour mHoverColour;
    juce::Colour mTextDisableColour{0x00FFFFFFu};
    juce::Colour mTextColour{0x00FFFFFFu};
    bool mBgGradient = false;
    bool mFgGradient = false;
    std::string mUrl;
    bool mCheckBounds = true;
    bool mSaveBounds = true;
    bool mOpenGLRendered = false;
    bool mForcedHover = false;
    bool mRequestedVisibility = true;
    bool mBoundsOnlyHitTest = false;
    float mAlphaHitTestThreshold = 64.0f / 255.0f;
    std::unique_ptr<juce::ImageEffectFilter> mDropShadow;
    bool mEllipsize = false;
    bool mRoundedImageCorners = false;
    bool mFitHeightToText = false;
    juce::Point<int> mPopupPosition{kPopupPositionUnset, kPopupPositionUnset};
    std::vector<std::pair<std::string, std::string>> mImages;
    std::vector<std::unique_ptr<IDrawable>> mDrawables;
    bool mClickOnMouseDown = false;
    std::set<ISmartComponentListener*> mListeners;
    IRegisterSignalSlotListener* mRegisterListener = nullptr;
    std::vector<SChildEntry> mChildren;
    OpenGLRenderState* mRenderState = nullptr;
    int32_t mResizeMode = kResizing;
    std::string mLastChildName;

    std::unique_ptr<StringSignal> mComponentChanged;
    std::unique_ptr<StringSignal> mMouseDown;
    std::unique_ptr<VoidSignal> mMouseDownVoid;
    std::unique_ptr<VoidSignal> mMouseUpVoid;
    std::unique_ptr<VoidSignal> mMouseDoubleClickVoid;
    std::unique_ptr<VoidSignal> mIsVisible;
    std::unique_ptr<VoidSignal> mIsNotVisible;
    std::unique_ptr<IntSignal> mVisibilityChanged;
    std::unique_ptr<VoidSignal> mSwitchToVisible;
    std::unique_ptr<VoidSignal> mSwitchToNotVisible;
    std::unique_ptr<IntSignal> mHeightChanged;
    std::unique_ptr<IntSignal> mWidthChanged;
    std::unique_ptr<IntSignal> mComponentDraggedY;
    std::unique_ptr<StringSignal> mTextChanged;
    std::unique_ptr<VoidSignal> mTextChangedVoid;
    std::unique_ptr<StringSignal> mNewTooltipMessage;

    uint64_t mBuildFlags = 0;
};

template <typename F> void SmartComponent::ForEachListener(F&& f)
{
    const std::vector<ISmartComponentListener*> snapshot(mListeners.begin(), mListeners.end());
    const juce::Component::SafePointer<juce::Component> alive(this);
    for (ISmartComponentListener* listener : snapshot)
    {
        if (alive == nullptr)
        {
            return;
        }
        if (mListeners.count(listener) != 0)
        {
            f(listener);
        }
    }
}

// A copy of a decoration by its kind: image drawables whole, any other full
// decoration as a plain ADrawable, lines whole. Null for null; throws
// CException for any other kind. The caller owns the result.
IDrawable* CopyDrawable(const IDrawable* drawable);

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
