#pragma once

// Interim developer toolbar: the two buttons and the component mover that
// the root view's host needs. The widget-base issues replace it with the
// real toolbar.

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/SmartComponentMover.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class ISmartComponentListener;

class DebugToolbar : public SmartComponent
{
public:
    static constexpr int kHeight = 28;

    DebugToolbar();
    ~DebugToolbar() override;

    // The listener that the buttons report their clicks to.
    void SetListener(ISmartComponentListener* listener);
    // The mover that selects the component the toolbar saves.
    SmartComponentMover* GetPanel() { return mPanel; }
    SmartComponent* GetRebuildButton() { return mRebuild; }
    SmartComponent* GetSaveButton() { return mSave; }

    void resized() override;

private:
    SmartComponent* mRebuild;
    SmartComponent* mSave;
    SmartComponentMover* mPanel;
    ISmartComponentListener* mListener = nullptr;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
