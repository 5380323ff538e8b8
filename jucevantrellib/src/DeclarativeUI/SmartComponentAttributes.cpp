/*
 * Fills one component from its XML description: geometry first, then behaviour flags, colours,
 * text options and nested drawables. A small reader looks attributes up through the node and its
 * predefined style, and evaluates number expressions against constants held in the shared state.
 * Those constants are rewritten as the work proceeds (parent size, previous sibling's edges,
 * remaining space), so the same expression can give different results at different steps and the
 * order of the helper calls matters. The box is computed in doubles, checked against the parent,
 * and only then converted to the integer bounds given to the component. Bad descriptions end in an
 * exception, which leaves the settings already applied to the component in place.
 */
#include "jucevantrellib/DeclarativeUI/SmartComponentAttributes.h"

#include "DeclarativeUI/UINumbers.h"
#include "dialogs/IsIntegerString.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "drawables/DrawableImage.h"
#include "drawables/DrawableLine.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/style/AColour.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/DescriptionAttributes.h"
#include "basictools/xml_tools/XMLTools.h"
#include "basictools/xml_tools/XmlRequire.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

// Passed as the location of the errors raised here, so a failure in any helper is reported under
// this one name.
constexpr const char* kWhere = "GetSmartComponentAttribute";

std::string Text(const XmlAttribute* attribute)
{
    // Built from pointer and length, because rapidxml can be run without writing terminators after
    // values.
    return std::string(attribute->value(), attribute->value_size());
}

// Six decimals whatever the process locale.
std::string Decimal(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(6) << value;
    return text.str();
}

// A description's number kept inside the 32-bit range (NaN gives 0), so that
// the checks below report finite values and the bounds convert safely.
double Saturate(double value)
{
    // NaN is tested first because std::clamp compares with less-than, which is false for NaN, so
    // NaN would pass through unchanged.
    return std::isnan(value) ? 0.0 : std::clamp(value, -2147483648.0, 2147483647.0);
}

// A plain decimal number as the C library reads it (no number gives 0).
double PlainNumber(const std::string& text)
{
    // Reading stops at the first character that is not part of a number, so "12px" gives 12.
    // Constants and expressions are not understood here, unlike in Reader::Evaluate.
    return std::strtod(text.c_str(), nullptr);
}

// Bundles what the helpers need to look up and evaluate attributes. It owns neither the nodes nor
// the shared state, so it must not outlive the call that built it.
struct Reader
{
    const XmlNode* node;
    const XmlNode* style;
    SShared& shared;
    std::string elementName;

    const XmlAttribute* Find(const char* name) const { return GetAttribute(name, node, style); }
    bool Has(const char* name) const { return Find(name) != nullptr; }
    // The attribute must exist, since Text dereferences it; callers test Has or Find first. The
    // result depends on the constants at the moment of the call, so for instance kFill has to be
    // set before a size is evaluated.
    double Evaluate(const char* name) const
    {
        return Saturate(EvaluateExpression(Text(Find(name)), shared.mNumericConstants));
    }
    // The attribute must not be null. The element and attribute names go along with the text to
    // the parser.
    bool Bool(const XmlAttribute* attribute) const
    {
        return xml_tools::ParseBoolAttribute(Text(attribute), elementName, attribute->name());
    }
};

void SetConstant(SShared& shared, const char* name, double value)
{
    shared.mNumericConstants[name] = value;
}

// Makes the component the reference frame for its drawables: from here on the parent size
// constants mean the component's own size. They are not restored afterwards, so this has to come
// after everything that needs the real parent's size.
void ReadDrawables(const XmlNode* graphics, SmartComponent& component, SShared& shared, double width,
                   double height)
{
    SetConstant(shared, kParentWidth, width);
    SetConstant(shared, kParentHeight, height);
    // What is left in these constants describes the component among its own siblings, and would be
    // wrong for a drawable inside it.
    for (const char* name : {kPreviousXBegin, kPreviousXEnd, kPreviousYBegin, kPreviousYEnd, kFill})
    {
        shared.mNumericConstants.erase(name);
    }
    for (const XmlNode* child = graphics->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements are also nodes in rapidxml and carry no drawable.
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const XmlAttribute* title = child->first_attribute("title");
        // The title is demanded before the element type is looked at, because the name is used to
        // build the drawable and in the error for an unknown type.
        XmlRequireAttribute(title, kWhere, __LINE__, "title", "");
        const std::string name = xml_tools::ResolveConstants(Text(title), shared.mStringConstants);
        const std::string kind(child->name(), child->name_size());
        std::unique_ptr<IDrawable> drawable;
        if (kind == "drawable")
        {
            auto plain = std::make_unique<ADrawable>(name);
            plain->SetParentBounds(component.getWidth(), component.getHeight());
            GetDrawableAttribute(child, *plain, shared, false);
            drawable = std::move(plain);
        }
        else if (kind == "line")
        {
            auto line = std::make_unique<DrawableLine>(name);
            line->SetParentBounds(component.getWidth(), component.getHeight());
            GetDrawableLineAttribute(child, *line, shared);
            drawable = std::move(line);
        }
        else if (kind == "drawable-image")
        {
            auto image = std::make_unique<DrawableImage>(name);
            image->SetParentBounds(component.getWidth(), component.getHeight());
            GetDrawableImageAttribute(child, *image, shared);
            drawable = std::move(image);
        }
        else
        {
            // Drawables read before the unknown one have already been handed to the component and
            // stay there.
            throw CException("Unknown drawable type : " + kind + " for drawable " + name, kWhere, __LINE__);
        }
        // Ownership passes to the component, in document order.
        component.AddDrawable(std::move(drawable));
    }
}

// Sets the parent's size and the previous sibling's edges in the numeric
// constants; the parent, or null.
juce::Component* ReadParentAndPrevious(SmartComponent& c, SShared& shared, const std::string& name)
{
    // The component has to be attached to its parent before this runs. Without a parent no
    // constant is written and the bounds check is skipped later.
    juce::Component* parent = c.getParentComponent();
    if (parent != nullptr)
    {
        SetConstant(shared, kParentWidth, parent->getWidth());
        SetConstant(shared, kParentHeight, parent->getHeight());
        auto* smartParent = dynamic_cast<SmartComponent*>(parent);
        // For a first child, or a parent of another class, the previous-edge constants are left as
        // they were.
        if (smartParent != nullptr && smartParent->GetNumChildEntries() > 0)
        {
            // The parent's last registered entry is taken as the previous sibling, so the current
            // component must not be registered yet, or it would be placed relative to itself.
            SmartComponent* previous = smartParent->GetChildByName(smartParent->GetLastChildName(), false, 0);
            if (previous == nullptr)
            {
                throw CException("Error when getting previous component of component " + name, kWhere,
                                 __LINE__);
            }
            // A sibling at x=10 with width 50 gives 10 for the begin and 60 for the end, so an end
            // is the first free coordinate after it.
            SetConstant(shared, kPreviousXBegin, previous->getX());
            SetConstant(shared, kPreviousXEnd, previous->getRight());
            SetConstant(shared, kPreviousYBegin, previous->getY());
            SetConstant(shared, kPreviousYEnd, previous->getBottom());
        }
    }
    return parent;
}

// The size of the background image, or of the component without one; -1
// for an image whose size cannot be read.
struct SNaturalSize
{
    double mWidth;
    double mHeight;
};

SNaturalSize ReadBackgroundImage(const Reader& r, SmartComponent& c, SShared& shared, const std::string& name)
{
    // Without an image the component's current size is the default, so w and h may be omitted if
    // it already has a positive size. A size of zero is rejected later by the checks in ReadBox.
    double naturalW = c.getWidth();
    double naturalH = c.getHeight();
    if (const XmlAttribute* image = r.Find("bg-image"))
    {
        const std::string value = Text(image);
        const std::string path = xml_tools::ResolveConstants(value, shared.mStringConstants);
        if (!c.AddImage("bg-image", path, true))
        {
            throw CException("Can't find background image " + value + "(" + path + ")" + " for component " +
                                 name,
                             kWhere, __LINE__);
        }
        c.SetSizeFromImage("bg-image");
        // The same picture is first registered for the hover state; ReadImagesAndColours adds
        // another under this name if the description has its own hover image.
        c.AddImage("bg-image-hover", path, true);
        // Reset before the size is read, so that an unreadable image does not pass the component's
        // size off as its own.
        naturalW = -1.0;
        naturalH = -1.0;
        // Vector images give their size through the drawable's bounds, which may be fractional;
        // other images give whole pixels.
        if (VantrelImageManager::IsSvgFile(path))
        {
            if (juce::Drawable* drawable = VantrelImageManager::GetInstance()->GetDrawable(path))
            {
                const juce::Rectangle<float> bounds = drawable->getDrawableBounds();
                naturalW = bounds.getWidth();
                naturalH = bounds.getHeight();
            }
        }
        else
        {
            int w = 0;
            int h = 0;
            if (c.GetImageSize("bg-image", w, h))
            {
                naturalW = w;
                naturalH = h;
            }
        }
    }
    return {naturalW, naturalH};
}

// The component's bounds as the description gives them, before any check.
struct SBox
{
    double x;
    double y;
    double width;
    double height;
};

// Placement after the previous sibling, then position, centre, FILL and
// size.
SBox ReadBox(const Reader& r, SShared& shared, const std::string& name, SNaturalSize natural)
{
    NumericConstants& numeric = shared.mNumericConstants;
    const double pw = numeric[kParentWidth];
    const double ph = numeric[kParentHeight];
    const double naturalW = natural.mWidth;
    const double naturalH = natural.mHeight;
    // -1 stands for "not set yet" in the position and in the default sizes below.
    double x = -1.0;
    double y = -1.0;
    double defaultW = naturalW;
    double defaultH = naturalH;
    const bool offsetX = r.Has("offset-x");
    const bool offsetY = r.Has("offset-y");
    // One offset is enough: the other axis lines up with the sibling's begin, and the default size
    // becomes the sibling's. With a sibling spanning x 10 to 60 and y 20 to 40, offset-x="5" alone
    // gives x=65, y=20 and a default size of 50 by 20.
    if (offsetX || offsetY)
    {
        x = offsetX ? r.Evaluate("offset-x") + numeric[kPreviousXEnd] : numeric[kPreviousXBegin];
        y = offsetY ? r.Evaluate("offset-y") + numeric[kPreviousYEnd] : numeric[kPreviousYBegin];
        defaultW = numeric[kPreviousXEnd] - numeric[kPreviousXBegin];
        defaultH = numeric[kPreviousYEnd] - numeric[kPreviousYBegin];
    }

    // An explicit coordinate or an offset on the same axis wins over centring. The flag is kept
    // because x holds the centre, not the left edge, until the end of the function.
    const bool centreX = r.Has("center-x") && !r.Has("x") && !offsetX;
    const bool centreY = r.Has("center-y") && !r.Has("y") && !offsetY;
    if (centreX)
    {
        x = r.Evaluate("center-x");
    }
    if (centreY)
    {
        y = r.Evaluate("center-y");
    }
    if (x == -1.0)
    {
        XmlRequireAttribute(r.Find("x"), kWhere, __LINE__, "x", name);
    }
    // An explicit x also replaces the position computed from an offset.
    if (r.Has("x"))
    {
        x = r.Evaluate("x");
    }
    if (y == -1.0)
    {
        XmlRequireAttribute(r.Find("y"), kWhere, __LINE__, "y", name);
    }
    if (r.Has("y"))
    {
        y = r.Evaluate("y");
    }
    // Must be set before w is evaluated. With a parent 200 wide, x=150 leaves 50; a centre at 150
    // gives 2 * min(50, 150) = 100, the widest box around that point that stays inside the parent.
    SetConstant(shared, kFill, centreX ? 2.0 * std::min(pw - x, x) : pw - x);
    if (defaultW == -1.0)
    {
        XmlRequireAttribute(r.Find("w"), kWhere, __LINE__, "w", name);
    }
    const XmlAttribute* wAttribute = r.Find("w");
    // The keyword is picked out here so that it never reaches the expression evaluator. The width
    // then waits until the height is known.
    const bool wScale = wAttribute != nullptr && Text(wAttribute) == "scale";
    double width = defaultW;
    if (wAttribute != nullptr && !wScale)
    {
        width = r.Evaluate("w");
    }
    // The same constant now takes the vertical space, so it must not be set before w has been
    // evaluated.
    SetConstant(shared, kFill, centreY ? 2.0 * std::min(ph - y, y) : ph - y);
    if (defaultH == -1.0)
    {
        XmlRequireAttribute(r.Find("h"), kWhere, __LINE__, "h", name);
    }
    const std::string scaleOnlyWithImage =
        name + ": 'scale' is available only when using an image to deduce the size.";
    const XmlAttribute* hAttribute = r.Find("h");
    double height = defaultH;
    if (hAttribute != nullptr && Text(hAttribute) == "scale")
    {
        // Written as a negated test so that both the -1 marker and zero are refused, which also
        // protects the division below.
        if (!(naturalW > 0.0 && naturalH > 0.0))
        {
            throw CException(scaleOnlyWithImage, kWhere, __LINE__);
        }
        // Each side would wait for the other, so at least one must be given by other means.
        if (wScale)
        {
            throw CException(name + ": can't use 'scale' for both w and h.", kWhere, __LINE__);
        }
        // An image of 400 by 200 with w=100 gives 200 * 100 / 400 = 50.
        height = Saturate(naturalH * width / naturalW);
    }
    else if (hAttribute != nullptr)
    {
        height = r.Evaluate("h");
    }
    // Tested before the width because a scaled width is computed from it. With h="scale", a
    // negative w therefore shows up as a height error.
    if (height <= 0.0)
    {
        throw CException("Height is negative or null for component " + name + " (h=" + Decimal(height) + ")",
                         kWhere, __LINE__);
    }
    if (wScale)
    {
        if (!(naturalW > 0.0 && naturalH > 0.0))
        {
            throw CException(scaleOnlyWithImage, kWhere, __LINE__);
        }
        // The reverse case: the same 400 by 200 image with h=50 gives 400 * 50 / 200 = 100.
        width = Saturate(naturalW * height / naturalH);
    }
    if (width <= 0.0)
    {
        throw CException("Width is negative or null for component " + name + " (w=" + Decimal(width) + ")",
                         kWhere, __LINE__);
    }
    // Only now is the final width known, scaled or not. A centre at 150 with width 100 gives a
    // left edge of 100.
    if (centreX)
    {
        x -= 0.5 * width;
    }
    if (centreY)
    {
        y -= 0.5 * height;
    }
    return {x, y, width, height};
}

// Bounds checking and saving, resize mode, buffering and opacity.
void ReadComponentFlags(const Reader& r, SmartComponent& c, const std::string& name)
{
    if (const XmlAttribute* check = r.Find("check-bounds"))
    {
        c.SetCheckBounds(r.Bool(check));
    }
    if (const XmlAttribute* save = r.Find("should-save-bounds"))
    {
        c.SetShouldSaveBounds(r.Bool(save));
    }
    const XmlAttribute* usingScale = r.Find("using-scale");
    const XmlAttribute* usingDesktopScale = r.Find("using-desktop-scale");
    // With none of the three attributes the component keeps its current resize mode. An active
    // scale option takes precedence, and is-resizing is then not read.
    if (r.Has("is-resizing") || usingScale != nullptr || usingDesktopScale != nullptr)
    {
        const bool scaled = usingScale != nullptr && r.Bool(usingScale);
        const bool desktopScaled = usingDesktopScale != nullptr && r.Bool(usingDesktopScale);
        if (scaled && desktopScaled)
        {
            throw CException(name + ": Can't use both 'using-scale' and 'using-desktop-scale'", kWhere,
                             __LINE__);
        }
        if (scaled)
        {
            c.SetResizeMode(SmartComponent::kUsingScale);
        }
        else if (desktopScaled)
        {
            c.SetResizeMode(SmartComponent::kUsingDesktopScale);
        }
        else
        {
            c.SetResizeMode(GetAttributeBoolValue(r.Find("is-resizing"), r.elementName) ? 1 : 0);
        }
    }
    if (const XmlAttribute* buffered = r.Find("save-buffer-to-image"))
    {
        c.setBufferedToImage(r.Bool(buffered));
    }
    if (const XmlAttribute* opaque = r.Find("is-opaque"))
    {
        c.setOpaque(r.Bool(opaque));
    }
}

// Throws when the bounds leave the parent (when the description asks for the
// check).
void CheckBounds(const SShared& shared, const SmartComponent& c, const juce::Component* parent,
                 const SBox& box, const std::string& name)
{
    const double x = box.x;
    const double y = box.y;
    const double width = box.width;
    const double height = box.height;
    // All three conditions are needed, and the component's own flag may have just been set by
    // ReadComponentFlags, which must therefore run first.
    if (shared.mBoundsChecking && c.GetCheckBounds() && parent != nullptr)
    {
        const std::string parentName = parent->getName().toStdString();
        if (x < 0.0)
        {
            throw CException("Position X is negative for component " + name + " (x=" + Decimal(x) + ")",
                             kWhere, __LINE__);
        }
        if (y < 0.0)
        {
            throw CException("Position Y is negative for component " + name + " (y=" + Decimal(y) + ")",
                             kWhere, __LINE__);
        }
        // Touching the edge is allowed: in a parent 200 wide, x=150 with w=50 passes and w=60
        // fails. Fractions count, so x=150.4 with w=50 fails too.
        if (x + width > parent->getWidth())
        {
            throw CException("Horizontal Bounds Failure: " + name + " (x:" + Decimal(x) +
                                 ",w:" + Decimal(width) + ",right:" + Decimal(x + width) + ") Parent : " +
                                 parentName + " (w:" + std::to_string(parent->getWidth()) + ")\n",
                             kWhere, __LINE__);
        }
        if (y + height > parent->getHeight())
        {
            throw CException("Vertical Bounds Failure: " + name + " (y:" + Decimal(y) +
                                 ",h:" + Decimal(height) + ",bot:" + Decimal(y + height) + ") Parent : " +
                                 parentName + " (h:" + std::to_string(parent->getHeight()) + ")\n",
                             kWhere, __LINE__);
        }
    }
}

// Reads "x,y,w,h" in the component's pixels and stores it as fractions of its size. The divisions
// rely on ReadBox having refused sizes of zero or less.
void ReadExcludedRegion(const Reader& r, SmartComponent& c, SShared& shared, const SBox& box,
                        const std::string& name)
{
    const double width = box.width;
    const double height = box.height;
    if (const XmlAttribute* region = r.Find("excluded-region"))
    {
        std::vector<std::string> parts;
        // Constants are resolved before splitting, so a single constant may supply several of the
        // four parts.
        SplitString(xml_tools::ResolveConstants(Text(region), shared.mStringConstants), parts, ",", false);
        if (parts.size() != 4)
        {
            throw CException("Excluded region must explicit x, y, w & h coordinates for component " + name,
                             kWhere, __LINE__);
        }
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        // The size is read before the position because "c" centres the region with it. In a 200 by
        // 100 box, "c,10,50,20" gives x = (200 - 50) * 0.5 = 75, stored as 0.375, 0.1, 0.25 and
        // 0.2.
        const float ew = static_cast<float>(PlainNumber(parts[2]));
        const float eh = static_cast<float>(PlainNumber(parts[3]));
        const float ex = parts[0] == "c" ? (w - ew) * 0.5f : static_cast<float>(PlainNumber(parts[0]));
        const float ey = parts[1] == "c" ? (h - eh) * 0.5f : static_cast<float>(PlainNumber(parts[1]));
        c.SetExcludedRegion(ex / w, ey / h, ew / w, eh / h);
    }
}

void ReadHitTestAndMouse(const Reader& r, SmartComponent& c)
{
    if (const XmlAttribute* alpha = r.Find("alpha-hit-test"))
    {
        // The meaning is inverted: asking for the alpha test turns the bounds-only test off.
        c.SetBoundsOnlyHitTest(!r.Bool(alpha));
    }
    if (const XmlAttribute* threshold = r.Find("alpha-hit-test-threshold"))
    {
        c.SetAlphaHitTestThreshold(static_cast<float>(PlainNumber(Text(threshold))));
    }
    if (const XmlAttribute* intercept = r.Find("intercept-mouse"))
    {
        // Only a false value has an effect; a true one leaves the component's mouse setting alone,
        // and allow-click-on-children is then not looked at.
        if (!r.Bool(intercept))
        {
            const XmlAttribute* children = r.Find("allow-click-on-children");
            c.setInterceptsMouseClicks(false, children != nullptr && r.Bool(children));
        }
    }
}

void ReadImagesAndColours(const Reader& r, SmartComponent& c, SShared& shared, const std::string& name)
{
    const XmlNode* node = r.node;
    const XmlNode* style = r.style;
    NumericConstants& numeric = shared.mNumericConstants;
    if (const XmlAttribute* hover = r.Find("bg-image-hover"))
    {
        const std::string value = Text(hover);
        if (!c.AddImage("bg-image-hover", xml_tools::ResolveConstants(value, shared.mStringConstants), true))
        {
            throw CException("Can't find background image hover " + value + " for component " + name, kWhere,
                             __LINE__);
        }
    }
    const XmlAttribute* corners = r.Find("bg-image-corners");
    // Set on every call, so a missing attribute switches rounded corners off instead of keeping
    // the earlier state.
    c.SetRoundedImageCorners(corners != nullptr &&
                             WrapperLib::GetAttributeValue(corners, r.elementName, numeric));
    if (const XmlAttribute* fg = r.Find("fg-color"))
    {
        c.SetFgColour(GetColourFromAttribute(fg, shared));
    }
    if (const XmlAttribute* hover = r.Find("hover-color"))
    {
        const juce::Colour colour = GetColourFromAttribute(hover, shared);
        c.SetHoverColour(colour);
        // A fully transparent hover colour would change nothing on screen, so repainting on mouse
        // activity is turned off for it.
        c.setRepaintsOnMouseActivity(colour.getAlpha() != 0);
    }
    // The name is recorded before the lookup, so it counts as used even when the description does
    // not have it.
    if (shared.mRecordUsage)
    {
        shared.mUsedNames.insert("bg-gradient");
    }
    if (const XmlAttribute* gradient = r.Find("bg-gradient"))
    {
        c.SetBgGradient(r.Bool(gradient));
    }
    if (shared.mRecordUsage)
    {
        shared.mUsedNames.insert("fg-gradient");
    }
    if (const XmlAttribute* gradient = r.Find("fg-gradient"))
    {
        c.SetFgGradient(r.Bool(gradient));
    }
    if (const XmlAttribute* text = r.Find("text-color"))
    {
        c.SetTextColor(GetColourFromAttribute(text, shared));
    }
    if (const XmlAttribute* disable = r.Find("disable-color"))
    {
        c.SetDisableColour(GetColourFromAttribute(disable, shared));
    }
    // The current colour is handed in as the default value, which is why this call needs no test
    // for the attribute.
    c.SetBgDisableColour(GetColourAttribute("bg-disable-color", node, style, c.GetBgDisableColour(), shared));
}

void ReadEnabledUrlAndTooltip(const Reader& r, SmartComponent& c, SShared& shared)
{
    NumericConstants& numeric = shared.mNumericConstants;
    if (const XmlAttribute* disable = r.Find("disable"))
    {
        const StringConstants strings = shared.mStringConstants;
        // The attribute says "disable" while the component takes "enabled", hence the negation.
        c.setEnabled(!GetAttributeBoolValueResolved(disable, r.elementName, numeric, strings));
    }
    if (const XmlAttribute* textDisable = r.Find("text-disable-color"))
    {
        c.SetTextDisableColour(GetColourFromAttribute(textDisable, shared));
    }
    if (const XmlAttribute* url = r.Find("url"))
    {
        // Taken literally, whereas the tooltip below has its string constants resolved.
        c.SetUrl(Text(url));
    }
    if (const XmlAttribute* tooltip = r.Find("tooltip"))
    {
        c.SetTooltip(xml_tools::ResolveConstants(Text(tooltip), shared.mStringConstants));
    }
}

void ReadVisibility(const Reader& r, SmartComponent& c, const SShared& shared)
{
    // This is a number expression, not a boolean: any result above zero hides the component, while
    // zero, negative values and NaN (turned into 0) do not.
    if (r.Has("hide") && r.Evaluate("hide") > 0.0)
    {
        c.CloseComponent({});
    }
    if (shared.mHosted)
    {
        if (const XmlAttribute* hide = r.Find("hide-if-hosted"))
        {
            if (GetAttributeBoolValue(hide, r.elementName))
            {
                c.CloseComponent({});
            }
        }
        // Runs after ReadEnabledUrlAndTooltip, so in a hosted context this wins over disable="0".
        if (const XmlAttribute* disable = r.Find("disable-if-hosted"))
        {
            if (GetAttributeBoolValue(disable, r.elementName))
            {
                c.setEnabled(false);
            }
        }
    }
}

void ReadEffectsAndTextOptions(const Reader& r, SmartComponent& c)
{
    if (const XmlAttribute* shadow = r.Find("dropshadow"))
    {
        // A false value does not remove an effect that is already set.
        if (r.Bool(shadow))
        {
            c.SetDropShadowEffect(std::make_unique<juce::DropShadowEffect>());
        }
    }
    if (const XmlAttribute* ellipsize = r.Find("ellipsize"))
    {
        c.SetEllipsize(r.Bool(ellipsize));
    }
}

void ReadFitHeightToText(const Reader& r, SmartComponent& c, const std::string& name)
{
    NumericConstants& numeric = r.shared.mNumericConstants;
    if (const XmlAttribute* fit = r.Find("fit-height-to-text"))
    {
        if (WrapperLib::GetAttributeValue(fit, r.elementName, numeric))
        {
            // Asks the component rather than the description, so ReadEffectsAndTextOptions has to
            // have applied ellipsize before this.
            if (c.GetEllipsize())
            {
                throw CException(name + ": fit-height-to-text=\"1\" is not compatible with ellipsize=\"1\"",
                                 kWhere, __LINE__);
            }
            c.SetFitHeightToText(true);
            // If the text has already been fitted, the height is adjusted at once; otherwise only
            // the flag is set here.
            if (c.GetTextFitted())
            {
                c.FitHeightToText();
            }
        }
    }
}

void ReadPopupPosition(const Reader& r, SmartComponent& c, const SShared& shared, const std::string& name)
{
    const XmlNode* node = r.node;
    const XmlNode* style = r.style;
    // An empty string counts as no position, and the component's current one is kept.
    const std::string popup = GetStringAttribute("popup-position", node, style, "", shared.mStringConstants);
    if (!popup.empty())
    {
        std::vector<std::string> parts;
        SplitString(popup, parts, ",", false);
        if (parts.size() != 2)
        {
            throw CException("Poupup position must be defined as a string \"x,y\" for component " + name,
                             kWhere, __LINE__);
        }
        if (!IsIntegerString(parts[0]) || !IsIntegerString(parts[1]))
        {
            throw CException("x and y position for popup must be integers for component " + name, kWhere,
                             __LINE__);
        }
        // Passing the integer test says nothing about the range. strtol stops at the limits of
        // long, and the clamp covers platforms where long is wider than int, so 99999999999 gives
        // 2147483647.
        const auto toInt = [](const std::string& text)
        {
            const long value = std::strtol(text.c_str(), nullptr, 10);
            return static_cast<int>(
                std::clamp<long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        };
        c.SetPopupPosition({toInt(parts[0]), toInt(parts[1])});
    }
}
} // namespace

// The component must not be null and should already sit in its parent, whose size and last child
// feed the expressions. The numeric constants in the shared state are changed on return, so a
// caller cannot count on their earlier values.
void GetSmartComponentAttribute(const XmlNode* node, SmartComponent* component, SShared& shared)
{
    SmartComponent& c = *component;
    const std::string name = c.getName().toStdString();
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const Reader r{node, style, shared, std::string(node->name(), node->name_size())};

    const juce::Component* parent = ReadParentAndPrevious(c, shared, name);
    // The image is read first, as the argument, because its size supplies the defaults and the
    // aspect ratio. Both need the parent constants set by the line above.
    const SBox box = ReadBox(r, shared, name, ReadBackgroundImage(r, c, shared, name));
    ReadComponentFlags(r, c, name);
    CheckBounds(shared, c, parent, box, name);
    // Converted only after the check, so the errors above report the exact values and not the
    // integer ones.
    c.SetXmlBounds({SaturatingTruncate<int32_t>(box.x), SaturatingTruncate<int32_t>(box.y),
                    SaturatingTruncate<int32_t>(box.width), SaturatingTruncate<int32_t>(box.height)});
    ReadExcludedRegion(r, c, shared, box, name);
    ReadHitTestAndMouse(r, c);
    ReadImagesAndColours(r, c, shared, name);
    ReadEnabledUrlAndTooltip(r, c, shared);
    ReadVisibility(r, c, shared);
    ReadEffectsAndTextOptions(r, c);

    // The component's own decoration.
    c.ADrawable::SetParentBounds(c.getWidth(), c.getHeight());
    GetDrawableAttribute(node, c, shared, true);

    ReadFitHeightToText(r, c, name);
    ReadPopupPosition(r, c, shared, name);

    // Extra drawables.
    if (const XmlNode* graphics = node->first_node("graphics"))
    {
        // Comes last because it redefines the parent size constants. It receives the box from the
        // description, which is not updated if fitting the text changed the height.
        ReadDrawables(graphics, c, shared, box.width, box.height);
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
