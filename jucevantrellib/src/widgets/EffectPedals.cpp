/*
 * Shows a chain of one pedal followed by effect slots, with cable images joining whichever are in
 * use. Create reads the description, and the constructor splits the parameter ids into routing,
 * pedal and slots. Once the children are loaded, CreateCables sorts them into pedals and effects
 * and builds a cable for each possible connection; from then on UpdateViewFromModel merely moves,
 * shows and hides what exists. Components start out owned by mUnshown, and Adopt passes those with
 * an image to the child list. The cable lists are indexed by position, where 0 is the pedal and 1
 * onwards are the slots.
 */
#include "widgets/EffectPedals.h"

#include "WidgetModels/EffectSlots.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "EffectPedals";
constexpr int kErrorLevel = 4;

bool NameHas(const SmartComponent& child, const char* word)
{
    return child.getName().toStdString().find(word) != std::string::npos;
}

// Accepts the attribute on the element or on its style, and throws when neither has it.
std::string RequiredText(const char* attribute, const XmlNode* node, const XmlNode* style, SShared& shared,
                         const std::string& name)
{
    if (GetAttribute(attribute, node, style) == nullptr)
    {
        throw CException(std::string("Attribute (") + attribute + ") required not defined", kUnit, __LINE__);
    }
    return GetRequiredStringAttribute(attribute, node, style, shared.mStringConstants, name);
}

// prefix + n + ".png" for n = 1 .. count (none for an absent prefix).
std::vector<std::string> Numbered(const std::string& prefix, int count)
{
    std::vector<std::string> paths;
    for (int n = 1; !prefix.empty() && n <= count; ++n)
    {
        paths.push_back(prefix + std::to_string(n) + ".png");
    }
    return paths;
}

// Gives a reference to a shared empty string when the index is out of range, so the result remains
// valid after the call.
const std::string& Entry(const std::vector<std::string>& list, int index)
{
    static const std::string none;
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : none;
}

// Null for an out-of-range index, including -1. The callers rely on this to turn a position that
// does not exist into nothing to show.
template <typename T> T* At(const std::vector<T*>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

void Show(SmartComponent* component, bool on)
{
    if (component != nullptr)
    {
        component->setVisible(on);
    }
}

} // namespace

// Expects the ids in the order routing, pedal, slots. Five ids give three slot parameters and four
// positions, because the pedal counts as a position too. Fewer than two ids throw before they are
// indexed.
EffectPedals::EffectPedals(const std::string& name, IParameterControllerGenerator* generator,
                           const std::vector<uint32_t>& paramIds, const EffectPedalsAttributes& attributes)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mAttributes(attributes)
{
    if (paramIds.size() < 2)
    {
        throw CException(name + ": needs a routing and a pedal parameter", kUnit, __LINE__);
    }
    mSlotWidth = static_cast<float>(attributes.mSlotWidth);
    mRoutingParam = paramIds[0];
    mPedalParam = paramIds[1];
    mSlotParams.assign(paramIds.begin() + 2, paramIds.end());
    mPositionCount = static_cast<int>(paramIds.size()) - 1;
    // These two exist from construction, so UpdateCables can use them without a null check even if
    // CreateCables stopped early. Until Adopt takes them, mUnshown owns them.
    mUnshown.push_back(std::make_unique<SmartComponent>("No Stomp Cable"));
    mNoStompCable = mUnshown.back().get();
    mUnshown.push_back(std::make_unique<SmartComponent>("No Stomp Direct Cable"));
    mNoStompDirectCable = mUnshown.back().get();
}

EffectPedals::~EffectPedals() = default;

EffectPedals* EffectPedals::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const std::string slotsText = RequiredText("nb-slots", node, style, shared, name);
    int nbSlots = 0;
    try
    {
        // Both a text without a leading number and a value too large for int end in the exception
        // below. Trailing characters are ignored by stoi, so "4x" reads as 4.
        nbSlots = std::stoi(slotsText);
    }
    catch (const std::exception&)
    {
        throw CException(name + ": nb-slots \"" + slotsText + "\" is not a number", kUnit, __LINE__);
    }
    const std::string widthText = RequiredText("slot-width", node, style, shared, name);
    const double width = EvaluateExpression(widthText, shared.mNumericConstants);
    // The routing parameter has no position of its own, hence the minus one: five ids need
    // nb-slots of at least 4.
    const int positions = static_cast<int>(parameters.mParamIds.size()) - 1;
    if (nbSlots < positions)
    {
        // The image lists are indexed by position.
        throw CException(name + ": nb-slots " + std::to_string(nbSlots) + " is below the " +
                             std::to_string(positions) + " positions of its parameters",
                         kUnit, __LINE__);
    }
    const auto prefix = [&](const char* attribute)
    { return GetStringAttribute(attribute, node, style, std::string(), shared.mStringConstants); };
    EffectPedalsAttributes attributes;
    const std::string in = prefix("cable-in-img-path");
    attributes.mInCableImage = in.empty() ? std::string() : in + "1.png";
    attributes.mOutCableImages = Numbered(prefix("cable-out-img-path"), nbSlots);
    attributes.mDirectOutCableImages = Numbered(prefix("cable-direct-out-img-path"), nbSlots);
    // A link joins two different positions, so four slots have at most three distances between
    // them and need three images.
    attributes.mLinkCableImages = Numbered(prefix("cable-link-img-path"), nbSlots - 1);
    const std::string noStomp = prefix("cable-nostomp-img-path");
    attributes.mNoStompImage = noStomp.empty() ? std::string() : noStomp + ".png";
    const std::string noStompDirect = prefix("cable-nostomp-direct-img-path");
    attributes.mNoStompDirectImage = noStompDirect.empty() ? std::string() : noStompDirect + ".png";
    // NaN is the one value unequal to itself; it becomes 0 here because converting NaN to int is
    // undefined. Other widths lose their fraction.
    attributes.mSlotWidth = width == width ? static_cast<int>(width) : 0;
    return new EffectPedals(name, shared.mParameterControllerGenerator, parameters.mParamIds, attributes);
}

// Sets cable to a new component owned by mUnshown whether or not the image loads. On failure it
// returns false and the component stays there without a parent, which is how UpdateCables
// recognises a cable it must not show.
bool EffectPedals::MakeCable(SmartComponent*& cable, const std::string& name, const std::string& image,
                             const char* what)
{
    mUnshown.push_back(std::make_unique<SmartComponent>(name));
    cable = mUnshown.back().get();
    if (cable->SetBackgroundImage(image, true))
    {
        return true;
    }
    UILog("init", kErrorLevel, "There is no background image for the ", what, " ", image,
          " UpdateAfterChildrenLoading ", kUnit);
    return false;
}

// Moves a cable from mUnshown to the child list and makes it visible. A component that is no
// longer in mUnshown is ignored, so a second call has no effect.
void EffectPedals::Adopt(SmartComponent* cable, int x, int y, int w, int h, bool toBack)
{
    const auto owned = std::find_if(mUnshown.begin(), mUnshown.end(),
                                    [cable](const auto& entry) { return entry.get() == cable; });
    if (owned == mUnshown.end())
    {
        return;
    }
    // Released before the erase, which would otherwise destroy the component about to be added.
    owned->release();
    mUnshown.erase(owned);
    cable->setBounds(x, y, w, h);
    if (toBack)
    {
        addAndMakeVisible(cable, 0);
    }
    else
    {
        addAndMakeVisible(cable);
    }
    AddChild(cable);
    if (toBack)
    {
        cable->toBack();
    }
}

// Slot width for the current size. A width of 200 on a 1000 pixel board is kept as 0.2, so at 1500
// pixels it becomes 300. If the board had no width when the cables were made, the value is still
// plain pixels.
float EffectPedals::SlotPixels() const
{
    return mSlotIsFraction ? static_cast<float>(getWidth()) * mSlotWidth : mSlotWidth;
}

void EffectPedals::UpdateAfterChildrenLoading()
{
    CreateCables();
    // The board opens on the current chain, not on every cable at once.
    if (!mPedals.empty() && !mEffects.empty())
    {
        UpdateViewFromModel(kInvalidId);
    }
}

// Meant to run once: it appends to the lists and divides mSlotWidth by the board width, so a
// second run would duplicate entries and shrink the slots.
void EffectPedals::CreateCables()
{
    std::vector<SmartComponent*> children;
    for (const auto& entry : GetChildEntries())
    {
        children.push_back(entry.mComponent.get());
    }
    for (SmartComponent* child : children)
    {
        // Tested first, so a name containing both words counts as a pedal. The children's order
        // matters, since parameter item indices select directly from these lists.
        if (NameHas(*child, "Pedal"))
        {
            mPedals.push_back(child);
        }
        else if (NameHas(*child, "Effect"))
        {
            mEffects.push_back(child);
        }
        // Children that are neither pedal nor effect are hidden too, and nothing in this class
        // shows them again.
        child->setVisible(false);
        // Keeps pedals and effects in front of the cables, which are added later and would
        // otherwise cover them.
        child->setAlwaysOnTop(true);
    }
    if (getWidth() > 0)
    {
        mSlotWidth /= static_cast<float>(getWidth());
        mSlotIsFraction = true;
    }
    // One row for each position that has a later one to link to; the last position needs none, and
    // the inner loop does not run for it.
    mLinkCables.assign(static_cast<size_t>(std::max(0, mPositionCount - 1)), {});
    if (mPedals.empty())
    {
        UILog("init", kErrorLevel, "The list of pedals is empty ", " UpdateAfterChildrenLoading ", kUnit);
        return;
    }
    const float s = SlotPixels();
    const int e = static_cast<int>(s);
    const SmartComponent& pedal = *mPedals.front();
    const int y0 = pedal.getY();
    const int right = pedal.getRight();
    for (int i = 0; i < mPositionCount; ++i)
    {
        SmartComponent* in = nullptr;
        const bool hasIn =
            MakeCable(in, "In Cable " + std::to_string(i), mAttributes.mInCableImage, "IN cable");
        mInCables.push_back(in);
        if (!hasIn)
        {
            // Nothing else of this position; the lists stay indexed by position.
            mOutCables.push_back(nullptr);
            mDirectOutCables.push_back(nullptr);
            continue;
        }
        // The cable's lower edge lands a sixth of a slot below the top of the pedal: with e = 180
        // it is at y0 + 30, whatever the image height.
        Adopt(in, static_cast<int>(s * static_cast<float>(i)), y0 + e / 6 - in->getHeight(), in->getWidth(),
              in->getHeight(), false);
        for (int t = i + 1; t < mPositionCount; ++t)
        {
            SmartComponent* link = nullptr;
            const std::string name = "Link Cable " + std::to_string(i) + " to " + std::to_string(t);
            const bool hasLink =
                MakeCable(link, name, Entry(mAttributes.mLinkCableImages, t - i - 1), "link cable");
            // Stored even when the image is missing, so that entry t - i - 1 stays the link from i
            // to t. The link from 1 to 3 is entry 1 of row 1 and uses the second image.
            mLinkCables[static_cast<size_t>(i)].push_back(link);
            if (hasLink)
            {
                // Starts half a slot left of the pedal's right edge, shifted by i slots: s = 180,
                // right = 200 and i = 1 give 180 + 200 - 90 = 290.
                Adopt(link,
                      static_cast<int>(s * static_cast<float>(i) + static_cast<float>(right) -
                                       static_cast<float>(e / 2)),
                      y0 - e / 4, link->getWidth(), link->getHeight(), false);
            }
        }
        const std::string outName = "Out Cable " + std::to_string(i);
        SmartComponent* out = nullptr;
        const bool hasOut = MakeCable(out, outName, Entry(mAttributes.mOutCableImages, i), "out cable");
        mOutCables.push_back(out);
        if (!hasOut)
        {
            mDirectOutCables.push_back(nullptr);
            continue;
        }
        // The x is the same for all positions; what differs is the image, chosen by i.
        Adopt(out, right - e / 2, y0 - e / 3 - 12, out->getWidth() + 20, out->getHeight() + 10, false);
        SmartComponent* direct = nullptr;
        const bool hasDirect =
            MakeCable(direct, outName, Entry(mAttributes.mDirectOutCableImages, i), "direct out cable");
        mDirectOutCables.push_back(direct);
        if (hasDirect)
        {
            // Shares the bounds and the name of the out cable but goes to the back.
            Adopt(direct, right - e / 2, y0 - e / 3 - 12, direct->getWidth() + 20, direct->getHeight() + 10,
                  true);
        }
    }
    // With e = 180 this is 72 + 8 = 80. Both no stomp cables use it, and their x values are 60 +
    // 360 + 128 = 548 and 360 + 30 + 128 = 518.
    const int noStompY = (2 * e) / 5 + 8;
    if (!mNoStompCable->SetBackgroundImage(mAttributes.mNoStompImage, true))
    {
        UILog("init", kErrorLevel, "There is no background image for the no stomp cable ",
              mAttributes.mNoStompImage, " UpdateAfterChildrenLoading ", kUnit);
        // Leaving here skips the direct cable as well, so both stay in mUnshown and remain hidden.
        return;
    }
    Adopt(mNoStompCable, static_cast<int>(static_cast<float>(e / 3) + 2.0f * s) + 128, noStompY,
          mNoStompCable->getWidth() + 20, mNoStompCable->getHeight() + 10, true);
    if (!mNoStompDirectCable->SetBackgroundImage(mAttributes.mNoStompDirectImage, true))
    {
        UILog("init", kErrorLevel, "There is no background image for the no stomp direct cable ",
              mAttributes.mNoStompDirectImage, " UpdateAfterChildrenLoading ", kUnit);
        return;
    }
    Adopt(mNoStompDirectCable, static_cast<int>(2.0f * s + 30.0f) + 128, noStompY,
          mNoStompDirectCable->getWidth() + 20, mNoStompDirectCable->getHeight() + 10, true);
}

// Effect positions depend on the board width, so they are recomputed after a resize. Layouts that
// run before the children are sorted find empty lists and skip this.
void EffectPedals::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (!mPedals.empty() && !mEffects.empty())
    {
        UpdateViewFromModel(kInvalidId);
    }
}

int EffectPedals::IndexOf(uint32_t id)
{
    return GetParameterController(id).GetItemIndex();
}

// Brings the whole board in line with the parameters. Passing kInvalidId refreshes the view
// without altering any slot; a slot's own id also clears the other slots that hold the same
// effect.
void EffectPedals::UpdateViewFromModel(uint32_t paramId)
{
    std::vector<int> slots;
    for (const uint32_t id : mSlotParams)
    {
        slots.push_back(IndexOf(id));
    }
    const auto changed = std::find(mSlotParams.begin(), mSlotParams.end(), paramId);
    // There is one component per effect, so it can appear in one place at a time. The slot that
    // just changed keeps the effect and the others give it up.
    if (paramId != kInvalidId && changed != mSlotParams.end())
    {
        for (const size_t other :
             WidgetModels::OtherSlotsHolding(slots, static_cast<size_t>(changed - mSlotParams.begin())))
        {
            SetValueOf(mSlotParams[other], false, 0.0f);
            // Read back from the controller, so the placement below works with the index that the
            // reset really produced.
            slots[other] = IndexOf(mSlotParams[other]);
        }
    }
    for (SmartComponent* pedal : mPedals)
    {
        pedal->setVisible(false);
    }
    Show(At(mPedals, IndexOf(mPedalParam)), true);
    for (SmartComponent* effect : mEffects)
    {
        effect->setVisible(false);
    }
    const float s = SlotPixels();
    for (size_t i = 0; i < slots.size(); ++i)
    {
        // An index with no matching effect component leaves the slot empty.
        if (SmartComponent* effect = At(mEffects, slots[i]))
        {
            // Slot i sits at position i + 1 because the pedal occupies position 0: with s = 180,
            // slot 1 goes to 360 + 10 = 370. The height is left unchanged.
            effect->setTopLeftPosition(static_cast<int>(static_cast<float>(i + 1) * s) + 10, effect->getY());
            effect->setVisible(true);
        }
    }
    UpdateCables();
    repaint();
}

// Reads the indices afresh, after any slots were cleared, then hides all cables before showing the
// chosen ones, so no cable of the previous chain remains.
void EffectPedals::UpdateCables()
{
    std::vector<int> slots;
    for (const uint32_t id : mSlotParams)
    {
        slots.push_back(IndexOf(id));
    }
    const WidgetModels::SPedalCables cables =
        WidgetModels::ComputePedalCables(IndexOf(mPedalParam), slots, IndexOf(mRoutingParam));
    const auto hideAll = [](const std::vector<SmartComponent*>& list)
    {
        for (SmartComponent* cable : list)
        {
            Show(cable, false);
        }
    };
    hideAll(mInCables);
    hideAll(mOutCables);
    hideAll(mDirectOutCables);
    for (const auto& links : mLinkCables)
    {
        hideAll(links);
    }
    mNoStompCable->setVisible(false);
    mNoStompDirectCable->setVisible(false);
    // A cable whose image was missing never joined the children: it stays out.
    const auto showAdopted = [this](SmartComponent* cable)
    {
        if (cable != nullptr && cable->getParentComponent() == this)
        {
            cable->setVisible(true);
        }
    };
    // With no stomp in the chain a single cable stands for the whole path, so the in, link and out
    // cables stay hidden.
    if (cables.mNoStomp)
    {
        SmartComponent* shown = cables.mThroughOut ? mNoStompCable : mNoStompDirectCable;
        showAdopted(shown);
        shown->toBack();
        return;
    }
    showAdopted(At(mInCables, cables.mIn));
    for (const auto& [from, span] : cables.mLinks)
    {
        // The row needs its own range check, while At covers the span. Given how the rows are
        // filled, span 0 reaches the next position and span 1 skips one.
        if (from >= 0 && from < static_cast<int>(mLinkCables.size()))
        {
            showAdopted(At(mLinkCables[static_cast<size_t>(from)], span));
        }
    }
    // mThroughOut picks the set of cables and mOut the position the chain leaves from.
    showAdopted(At(cables.mThroughOut ? mOutCables : mDirectOutCables, cables.mOut));
}

} // namespace Vantrel::JuceVantrelLib
