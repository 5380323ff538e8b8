#pragma once

#include "basictools/xml_tools/XmlTypes.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{
class TabbedGroup;
}

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class SmartComponent;
struct SShared;

// One arranged component of a layout.
struct LayoutItem
{
    SmartComponent* mComponent = nullptr;
    bool mFixed = false;
    bool mKeepRatio = false;
    int32_t mMinimum = 0;
    int32_t mMaximum = 2147483647;
    // Flexible items keep fractional lengths (and weights below 1).
    float mLength = 0.0f;
};

// The action "layout": places a container's direct children one after the
// other along one axis, shares the container's length among them and sizes
// the container to them; it follows their resizes and visibility changes.
// Message thread only.
class Layout : public ISmartComponentListener, public Slots
{
public:
    struct LayoutAttribute
    {
        SmartComponent* mContainer = nullptr;
        std::vector<LayoutItem> mItems;
        TabbedGroup* mTabbedGroup = nullptr;
        bool mHorizontal = false;
        bool mListen = true;
        bool mFitToScreen = false;
        int32_t mFixedHeight = -1;
        int32_t mFixedWidth = -1;
    };

    static Layout* Create(const WrapperLib::XmlNode* node, const std::string& name, SShared& shared);
    // Throws CException with the description's failure texts.
    static LayoutAttribute GetLayoutAttribute(const WrapperLib::XmlNode* node, const std::string& name,
                                              SShared& shared);

    Layout(const std::string& name, const LayoutAttribute& attribute);
    ~Layout() override;

    virtual void ComputeLayout(bool stretchCross);
    virtual void ResizeLayout(SmartComponent* component);
    virtual void PlaceComponent(SmartComponent* component, int x, int y, int w, int h);
    virtual void SetContainerSize(int w, int h);
    virtual int GetTotalHeight();
    virtual int GetTotalWidth();

    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentResized(SmartComponent* component) override;
    bool onSmartComponentVisibilityChanging(SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(SmartComponent* component) override;
    void InitAfterAllGUILoaded() override;

    SmartComponent* GetContainer() const { return mContainer; }
    const std::vector<LayoutItem>& GetItems() const { return mItems; }
    bool IsHorizontal() const { return mHorizontal; }
    int32_t GetFixedWidth() const { return mFixedWidth; }
    int32_t GetFixedHeight() const { return mFixedHeight; }
    bool IsFitToScreen() const { return mFitToScreen; }

protected:
    // The item of that component; throws std::out_of_range for none.
    LayoutItem& FindItem(SmartComponent* component);
    void SetItemBounds(SmartComponent* component, int position, int size, int across);
    // The container's child entry of c becomes the rectangle (relative and
    // scaled).
    void UpdateEntry(SmartComponent* component, int x, int y, int w, int h);
    float DeclaredLength(const SmartComponent& component) const;
    float AlongSize(const SmartComponent& component) const;
    int VisibleLengthSum() const;
    void Detach();
    // The first half of a timed restack: the drawing size along the axis,
    // the child entries along the axis (only a visible "toolbarfile" item
    // advances them) and the container's size.
    void PrepareTimedRestack();

    // The item being placed by a pass over the list, -1 outside one.
    int mPlacingIndex = -1;
    bool mUpdating = false;
    bool mHorizontal = false;
    int32_t mFixedHeight = -1;
    int32_t mFixedWidth = -1;
    bool mListen = true;
    bool mLayouting = false;
    bool mResizing = false;
    bool mFitToScreen = false;
    SmartComponent* mContainer = nullptr;
    std::vector<LayoutItem> mItems;
    TabbedGroup* mTabbedGroup = nullptr;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
