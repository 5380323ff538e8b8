/*
 * Lets the user pick, load, save and delete velocity curves through a menu beside a curve editor.
 * After the children are loaded, the component finds its editor and list button by name and
 * listens to the button. A click rereads the profile folders, shows the menu and, from its result,
 * either loads a profile into the editor or opens the save dialog. The current profile is held as
 * a name, a user flag and a list index, which RefreshProfileList brings back in line with the
 * folders. Menus and dialogs may outlive the editor, so its existence is checked again after them.
 */
#include "widgets/quillane1/BrowsableVelocityEditor.h"

#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "basictools/xml_tools/CException.h"
#include "dialogs/OkCancelDialog.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/Button.h"
#include "style/AFont.h"
#include "widgets/VelocityCurvePopupMenu.h"
#include "widgets/quillane1/DeprecatedVelocityCurveEditor.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Profiles = WidgetModels;

namespace
{
constexpr const char* kUnit = "src/widgets/quillane1/BrowsableVelocityEditor";

// The resources folder, logged when not known yet (the factory folder is then relative).
std::string ResourcesFolder()
{
    const std::string folder = Resources::GetInstance()->GetResourcesFolder();
    if (folder.empty())
    {
        UILog("description", 4, "Resources Folder not yet defined");
    }
    return folder;
}

// Asks before a profile the user saved earlier is written over.
bool ConfirmReplace(const std::string& name)
{
    // Runs modally, so the caller must check that it still exists afterwards. Closing the dialog
    // in any way but Ok counts as no.
    OkCancelDialog ask(
        "Replace velocity curve", "A velocity curve named \"" + name + "\" exists.\nReplace it?",
        [](VantrelDialog*) { return true; }, "Replace", "Cancel");
    ask.setSize(300, 130);
    ask.mMargin = 20;
    ask.SetDescription("A velocity curve named \"" + name + "\" exists.\nReplace it?", 50);
    return ask.ShowModal() == static_cast<int>(OkCancelDialog::kOkButton);
}

std::string ErrorSuffix(const std::string& text)
{
    // Empty text yields nothing, so a log line does not end in a bare colon.
    return text.empty() ? std::string() : " : " + text;
}

bool IsFolder(const std::string& path)
{
    // The error_code form reports a failed lookup as false instead of throwing.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}
} // namespace

// The profile name is also the component name, and DrawContent reads it back from there as the
// row's label.
VelocityCurvePopupItem::VelocityCurvePopupItem(const std::string& profileName, bool userProfile)
    : SmartComponent(profileName), mUser(userProfile)
{
    try
    {
        mGlyphFont = AFont::GetInstance()->GetFont("Vantrel.ttf");
    }
    catch (const std::exception& e)
    {
        // The menu still opens; only the delete mark lacks its glyph.
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "No icon font for the velocity curve menu: ", e.what());
    }
}

bool VelocityCurvePopupItem::IsMenuHighlighted() const
{
    // The item sits inside the menu's own row component, which knows the highlight. Without a
    // parent, or with one of another type, the cast gives null and the row counts as not
    // highlighted.
    const auto* row = dynamic_cast<const juce::PopupMenu::CustomComponent*>(getParentComponent());
    return row != nullptr && row->isItemHighlighted();
}

void VelocityCurvePopupItem::mouseDown(const juce::MouseEvent& event)
{
    // Just the right-hand end of a user profile's row deletes: on a 200 px row, x must be above
    // 186. Factory rows ignore the press here.
    if (mUser && mMenu != nullptr && static_cast<float>(event.x) > 0.93f * static_cast<float>(getWidth()))
    {
        mMenu->RequestDelete();
    }
}

void VelocityCurvePopupItem::DrawContent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const bool highlighted = IsMenuHighlighted();
    g.fillAll(highlighted ? GetHoverColour() : GetBgColour());
    g.setFont(GetFont().withHeight(0.55f * static_cast<float>(h)));
    // The current profile takes the selected text colour even without the hover background, so it
    // can be told apart while another row is highlighted.
    g.setColour(highlighted || mCurrent ? mSelectedTextColour : GetTextColour());
    g.drawText(juce::String::fromUTF8(getName().toRawUTF8()), static_cast<int>(0.09 * w), 0,
               static_cast<int>(0.9 * w), h, juce::Justification::centredLeft, true);
    if (mUser)
    {
        // The icon font's delete mark.
        g.setFont(mGlyphFont.withHeight(0.7f * static_cast<float>(h)));
        g.drawText(juce::String::fromUTF8("\xEE\xA4\x85"), static_cast<int>(0.9 * w), 0,
                   static_cast<int>(0.1 * w), h, juce::Justification::centred, false);
    }
}

BrowsableVelocityEditor::BrowsableVelocityEditor(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name)
{
}

BrowsableVelocityEditor::~BrowsableVelocityEditor()
{
    // The button holds a pointer to this listener, so it has to be withdrawn before the editor
    // goes. The button is null when the children were never resolved.
    if (mListButton != nullptr)
    {
        mListButton->RemoveListener(this);
    }
}

BrowsableVelocityEditor* BrowsableVelocityEditor::Create(const XmlNode* node, const std::string& name,
                                                         SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    // Held by a unique_ptr while the attributes are read, so an exception there frees the editor;
    // release then hands ownership to the caller.
    auto editor = std::make_unique<BrowsableVelocityEditor>(name);
    editor->mTextColour =
        GetColourAttribute("browser-text-color", node, style, juce::Colour(0x00000000u), shared);
    editor->mHighlightColour =
        GetColourAttribute("browser-hover-color", node, style, juce::Colour(0x00000000u), shared);
    return editor.release();
}

// Must run once the children exist and before the menu is used, because FillMenu uses both
// pointers unchecked. An editor named "Velocity" needs children called "Velocity Editor" and
// "Velocity List Button".
void BrowsableVelocityEditor::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    for (const std::string& child : {name + " Editor", name + " List Button"})
    {
        juce::Component* found = nullptr;
        for (juce::Component* c : getChildren())
        {
            if (c->getName().toStdString() == child)
            {
                found = c;
                break;
            }
        }
        if (child == name + " Editor")
        {
            // The cast also gives null for a child of the right name but the wrong type, so that
            // case throws below just like a missing child.
            mEditor = dynamic_cast<DeprecatedVelocityCurveEditor*>(found);
        }
        else
        {
            mListButton = dynamic_cast<Button*>(found);
        }
        // Loading, saving and the current mark all need both.
        if ((child == name + " Editor" && mEditor == nullptr) ||
            (child == name + " List Button" && mListButton == nullptr))
        {
            throw CException(name + ": missing child " + child, kUnit, __LINE__);
        }
    }
    // Registered after both children are found, so a throw above leaves no listener behind.
    mListButton->AddListener(this);
    RefreshProfileList();
    mCurrentName.clear();
    mCurrentIndex = -1;
    // Makes a menu row 52 px high at the present height and lets it scale later: at height 260 the
    // factor is 0.2, and an editor grown to 520 gets rows of 104 px. A height of zero falls back
    // to 1 instead of dividing.
    mItemHeightFactor = getHeight() > 0 ? 52.0f / static_cast<float>(getHeight()) : 1.0f;
}

std::string BrowsableVelocityEditor::FactoryFolder() const
{
    return Profiles::FactoryVelocityProfilesFolder(ResourcesFolder());
}

std::string BrowsableVelocityEditor::UserFolder() const
{
    const std::string root = Profiles::VelocityProfilesUserRoot();
    // An empty root stays empty; appending to it would give "/User" at the top of the file system.
    return root.empty() ? std::string() : root + "/User";
}

void BrowsableVelocityEditor::RefreshProfileList()
{
    mProfiles = Profiles::ListVelocityProfiles(FactoryFolder(), UserFolder());
    // Rows may have come or gone (a delete in the menu): the current profile
    // is its name in its folder, found again; a deleted one is current no more.
    mCurrentIndex = -1;
    for (size_t i = 0; i < mProfiles.size() && !mCurrentName.empty(); ++i)
    {
        // The folder is compared as well, since a factory and a user profile may share a name.
        if (mProfiles[i].mName == mCurrentName && mProfiles[i].mUser == mCurrentUser)
        {
            mCurrentIndex = static_cast<int>(i);
            break;
        }
    }
    if (mCurrentIndex < 0)
    {
        mCurrentName.clear();
    }
}

void BrowsableVelocityEditor::FillMenu(VelocityCurvePopupMenu& menu) const
{
    menu.mItemFont = mListButton->GetFont();
    menu.mHighlightColour = mHighlightColour;
    menu.mTextColour = mListButton->GetTextColour();
    menu.mSelectedTextColour = mTextColour;
    menu.mItemHeight = static_cast<int>(static_cast<float>(getHeight()) * mItemHeightFactor);
    for (size_t i = 0; i < mProfiles.size(); ++i)
    {
        // An edited curve no longer matches its file, so no row is marked as current until a
        // profile is loaded again or the editor's modified flag is cleared.
        const bool current = static_cast<int>(i) == mCurrentIndex && !mEditor->IsModified();
        // Menu ids are the list index plus one, because JUCE uses 0 for a menu closed without a
        // choice.
        menu.SetItem(static_cast<int>(i) + 1, mProfiles[i].mName, mProfiles[i].mUser, current);
    }
    // Items are set first (each setting rebuilds the rows), then the whole menu.
    menu.clear();
    menu.RebuildMenu();
}

void BrowsableVelocityEditor::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr || component != mListButton || mEditor == nullptr)
    {
        return;
    }
    // Rereads the folders so that the menu shows what is on disk now.
    RefreshProfileList();
    // The menu deletes only inside the user's own folder.
    VelocityCurvePopupMenu menu(Profiles::VelocityProfilesUserRoot());
    FillMenu(menu);
    int deleted = 0;
    // The editor may be closed while the menu runs.
    const juce::Component::SafePointer<juce::Component> alive(this);
    const int result = menu.ShowMenu(*mListButton, deleted);
    if (alive == nullptr)
    {
        return;
    }
    // The menu may have deleted files, so the list is read again before the result is used as an
    // index into it.
    RefreshProfileList();
    // The menu numbers "Save As" after the rows it still holds.
    const int saveAs = static_cast<int>(menu.GetItemCount()) + 1;
    // With three rows left, results 1 to 3 load a profile and 4 saves; result 2 is mProfiles[1].
    if (result >= 1 && result < saveAs)
    {
        const size_t k = static_cast<size_t>(result - 1);
        // The folders were read anew after the menu closed and may hold fewer profiles than it
        // showed.
        if (k < mProfiles.size())
        {
            // The name is passed as a reference into mProfiles, so LoadProfile must not refresh
            // the list while it still uses it.
            LoadProfile(mProfiles[k].mName, mProfiles[k].mUser, result - 1);
        }
    }
    else if (result == saveAs)
    {
        OpenSaveDialog();
    }
}

void BrowsableVelocityEditor::OpenSaveDialog()
{
    // The Ok callback does the saving through SaveVelocityCurveFile, which is why the result of
    // ShowModal is not needed. Once the editor has gone the callback answers true, as there is
    // nothing left to save.
    OkCancelDialog dialog(
        "Save current velocity curve", "Please choose a new name \nfor this velocity curve",
        // The dialog is its own window: Ok may come after the editor has gone.
        [alive = juce::Component::SafePointer<BrowsableVelocityEditor>(this)](VantrelDialog* d)
        { return alive == nullptr || alive->SaveVelocityCurveFile(d); },
        "", "", false, [](VantrelDialog*) { return true; });
    dialog.setSize(300, 130);
    dialog.mMargin = 20;
    dialog.SetDescription("Please choose a new name \nfor this velocity curve", 50);
    // The save checks the name itself.
    dialog.AddTextEditor(
        "velcurve", "", mCurrentName, 25, static_cast<int>(Profiles::kMaxVelocityProfileNameBytes),
        [](VantrelDialog*) { return true; }, true);
    dialog.ShowModal();
}

Profiles::VelocityPoints BrowsableVelocityEditor::GetCurvePoints() const
{
    Profiles::VelocityPoints points;
    if (mEditor == nullptr)
    {
        return points;
    }
    // A point's position is its top-left corner, so it can travel the editor's size less the
    // point's own. The lower bound of 1 avoids dividing by zero in a tiny editor.
    const int s = mEditor->PointSize();
    const float w = static_cast<float>(std::max(1, mEditor->getWidth() - s));
    const float h = static_cast<float>(std::max(1, mEditor->getHeight() - s));
    for (size_t i = 0; i < mEditor->GetPointCount(); ++i)
    {
        const juce::Component* p = mEditor->GetPoint(i);
        // With 10 px points in a 210 x 110 editor, a point at (50, 25) becomes (0.25, 0.75);
        // pixels run downwards and values upwards.
        points.emplace_back(static_cast<float>(p->getX()) / w, 1.0f - static_cast<float>(p->getY()) / h);
    }
    return points;
}

// Checks in order the folder, the name and an existing file, and writes last, so a refusal at any
// step leaves the old file as it was. True means saved, or that the editor went away while asking.
bool BrowsableVelocityEditor::SaveVelocityCurveFile(VantrelDialog* dialog)
{
    // Called for its log message; the returned folder is not needed for saving.
    ResourcesFolder();
    const std::string folder = UserFolder();
    // The folder is created on the first save, and a failure to create it ends the save.
    if (folder.empty() || (!IsFolder(folder) && !UserFolders::CreateFolders(folder)))
    {
        UILog("midi", 4, VANTREL_UI_WHERE(kUnit), " Failed to save midi config pref on file ", folder);
        return false;
    }
    const std::string name = dialog != nullptr ? dialog->GetAttributeValue("velcurve") : std::string();
    const std::string path = Profiles::VelocityProfilePath(folder, name);
    // An empty path is how a refused name is reported; the dialog then shows the reason.
    if (path.empty())
    {
        UILog("midi", 4, VANTREL_UI_WHERE(kUnit), " Refused velocity curve name \"", name,
              "\": a plain file name of at most ", Profiles::kMaxVelocityProfileNameBytes,
              " bytes is needed");
        if (dialog != nullptr)
        {
            dialog->ShowError("Please choose a plain name of at most 32 characters", true);
        }
        return false;
    }
    std::error_code error;
    // symlink_status looks at the entry itself, so a link whose target is missing also counts as
    // existing. A failed lookup is not "not found" either, so it leads to the question too.
    if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found)
    {
        const juce::Component::SafePointer<juce::Component> alive(this);
        if (!ConfirmReplace(name) || alive == nullptr)
        {
            // False if the user declined, true if the editor was destroyed while the question was
            // open. In the second case no member may be touched any more.
            return alive == nullptr;
        }
    }
    try
    {
        switch (Profiles::WriteVelocityProfile(path, GetCurvePoints()))
        {
        case Profiles::EProfileWrite::kSaved:
            return true;
        case Profiles::EProfileWrite::kNoDocument:
            UILog("midi", 4, VANTREL_UI_WHERE(kUnit), " Error on opening XML document.");
            return false;
        case Profiles::EProfileWrite::kNotSaved:
            UILog("midi", 4, VANTREL_UI_WHERE(kUnit), " Failed to save midi config pref on file ", path);
            return false;
        }
    }
    catch (const std::exception& e)
    {
        UILog("description", 4, VANTREL_UI_WHERE(kUnit), "[XML] Error on write midi config file ", path,
              ErrorSuffix(e.what()));
    }
    // Reached after an exception, which counts as not saved.
    return false;
}

// Reads the whole profile before touching the editor, so a file that cannot be read leaves the
// curve in place. A missing, unreadable or incomplete profile also keeps the current mark, while
// malformed content clears it.
void BrowsableVelocityEditor::LoadProfile(const std::string& name, bool user, int index)
{
    const std::string folder = user ? UserFolder() : FactoryFolder();
    if (!IsFolder(folder) || mEditor == nullptr)
    {
        return;
    }
    // Exactly "<name>.vel": a same-named file of another type is never read.
    const std::string path = Profiles::VelocityProfilePath(folder, name);
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
    {
        return;
    }
    const Profiles::SProfileRead read = Profiles::ReadVelocityProfile(path);
    switch (read.mStatus)
    {
    case Profiles::EProfileRead::kUnreadable:
        UILog("midi", 4, VANTREL_UI_WHERE(kUnit),
              " Error on opening XML file : filename_plug_prefmidi = ", path);
        return;
    case Profiles::EProfileRead::kIncomplete:
        return;
    case Profiles::EProfileRead::kMalformed:
        UILog("description", 4, VANTREL_UI_WHERE(kUnit), "[XML] Error on parse midi config file ", path,
              ErrorSuffix(read.mError));
        // Name and index are cleared together; a name left behind would let the next
        // RefreshProfileList mark the row as current again.
        mCurrentName.clear();
        mCurrentIndex = -1;
        return;
    case Profiles::EProfileRead::kRead:
        break;
    }
    try
    {
        // Points that were read without error can still be refused here by an exception, which is
        // handled like malformed content.
        mEditor->SetPoints(read.mPoints);
    }
    catch (const std::exception& e)
    {
        UILog("description", 4, VANTREL_UI_WHERE(kUnit), "[XML] Error on parse midi config file ", path,
              ErrorSuffix(e.what()));
        mCurrentName.clear();
        mCurrentIndex = -1;
        return;
    }
    // The loaded curve is what plays, not only what shows.
    mEditor->WritePointsToParameters();
    // FillMenu marks the loaded row as current only while this flag is clear, so it is reset once
    // the points are set and written.
    mEditor->SetModified(false);
    // Name and folder identify the profile across later refreshes; the index holds just for the
    // present list.
    mCurrentName = name;
    mCurrentUser = user;
    mCurrentIndex = index;
}

} // namespace Vantrel::JuceVantrelLib
