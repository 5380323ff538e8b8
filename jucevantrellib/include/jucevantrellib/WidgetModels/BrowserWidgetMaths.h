#pragma once

#include <string>

// The browser's editable buttons without a GUI: how a long label is shortened
// for display, which text the label answers, and where the inline editor, the
// icon buttons and the secondary text sit. Every tree tests it.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// The characters typed into every name field of the browser, and the longest
// name they accept.
extern const std::string kBrowserNameCharacters;
constexpr int kBrowserNameMaxLength = 32;

// The one label shown in a short form when no display length is set.
extern const std::string kLongDemoLabel;
extern const std::string kShortDemoLabel;

// The text displayed for a label. A display length above 0 keeps the first
// (length - 4) bytes, "..." and the last 4 bytes of a longer text; lengths
// 1 to 3 never shorten. 0 or less shows only the demo label in short form.
std::string ShortenLabel(const std::string& text, int maxDisplayLength);

// The text the label answers: the full text when a display length is set,
// otherwise the displayed text with the demo label's short form expanded.
std::string LabelText(const std::string& displayed, const std::string& fullText, int maxDisplayLength);

struct SBox
{
    int mX = 0;
    int mY = 0;
    int mW = 0;
    int mH = 0;
    bool operator==(const SBox& other) const
    {
        return mX == other.mX && mY == other.mY && mW == other.mW && mH == other.mH;
    }
};

struct SEditableButtonLayout
{
    int mIconSize = 0;
    int mLabelX = 0; // where the label text (and the editor) starts
    SBox mExpand;
    SBox mEditor;
    SBox mDelete;
    SBox mEdit;
    SBox mOptionalText;
};

// iconSize and optionalTextHeight of -1 are automatic (three quarters of the
// height, and the icon size); labelX is the label's own x without an expand
// button.
SEditableButtonLayout LayoutEditableButton(int width, int height, int iconSize, int optionalTextHeight,
                                           bool hasExpandButton, int labelX);

// The same with the delete and edit buttons as squares of actionIconSize
// (-1: the icon size, placed as above), right-aligned with the expand
// button's margin and a quarter of their side between them, so that they
// sit beside the label instead of over it.
SEditableButtonLayout LayoutEditableButton(int width, int height, int iconSize, int optionalTextHeight,
                                           bool hasExpandButton, int labelX, int actionIconSize);

// Where the label must end so that it is never drawn under the delete and
// edit buttons that exist (width when neither does).
int LabelEndBesideIcons(const SEditableButtonLayout& layout, int width, bool hasDelete, bool hasEdit);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
