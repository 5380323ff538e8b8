#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/WidgetModels/VelocityProfiles.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Button;
class DeprecatedVelocityCurveEditor;
class VantrelDialog;
class VelocityCurvePopupMenu;

// One profile of the velocity-curve menu: its name, left in the row, and for
// a user profile a delete mark in the rightmost tenth; a press in the
// rightmost 7 % of a user row asks the menu to delete it.
class VelocityCurvePopupItem : public DeclarativeUI::SmartComponent
{
public:
    VelocityCurvePopupItem(const std::string& profileName, bool userProfile);

    void mouseDown(const juce::MouseEvent& event) override;
    void DrawContent(juce::Graphics& g) override;

    bool IsUserProfile() const { return mUser; }
    // The menu's own highlight of this row.
    bool IsMenuHighlighted() const;

    bool mCurrent = false;
    juce::Colour mSelectedTextColour;
    VelocityCurvePopupMenu* mMenu = nullptr;

private:
    bool mUser;
    juce::Font mGlyphFont;
};

// A velocity curve with a menu of stored curves: its child "<name> Editor"
// (the older velocity curve) and its child "<name> List Button", whose click
// lists the factory and user profiles to load, offers "Save As" and deletes
// user profiles from the menu. Message thread only.
class BrowsableVelocityEditor : public DeclarativeUI::SmartComponent,
                                public DeclarativeUI::ISmartComponentListener
{
public:
    explicit BrowsableVelocityEditor(const std::string& name);
    ~BrowsableVelocityEditor() override;

    // The "browsablevelocityeditor" element.
    static BrowsableVelocityEditor* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    // Throws CException when either child is missing or of another class.
    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    void RefreshProfileList();
    void LoadProfile(const std::string& name, bool user, int index);
    // The dialog's Ok: true closes it.
    bool SaveVelocityCurveFile(VantrelDialog* dialog);
    // The editor's points, x and y (upwards) in 0..1.
    WidgetModels::VelocityPoints GetCurvePoints() const;

    const std::vector<WidgetModels::SVelocityProfile>& GetProfiles() const { return mProfiles; }
    const std::string& GetCurrentProfile() const { return mCurrentName; }
    int GetCurrentIndex() const { return mCurrentIndex; }
    DeprecatedVelocityCurveEditor* GetCurveEditor() const { return mEditor; }
    Button* GetListButton() const { return mListButton; }
    juce::Colour mTextColour;
    juce::Colour mHighlightColour;

private:
    // The folders, after the resources-folder check.
    std::string FactoryFolder() const;
    std::string UserFolder() const;
    void FillMenu(VelocityCurvePopupMenu& menu) const;
    void OpenSaveDialog();

    DeprecatedVelocityCurveEditor* mEditor = nullptr;
    Button* mListButton = nullptr;
    std::vector<WidgetModels::SVelocityProfile> mProfiles;
    std::string mCurrentName;
    bool mCurrentUser = false;
    int mCurrentIndex = -1;
    float mItemHeightFactor = 1.0f;
};

} // namespace Vantrel::JuceVantrelLib
