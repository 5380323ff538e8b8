#pragma once

#include "testsupport/ui/ImageProbes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

// Writes the component painted over the editor's dark panel colour into the
// build's picture folder, to be looked at; true when written.
inline bool SaveOnDarkPanel(juce::Component& component, const std::string& fileName)
{
#ifdef CORVANA_UI_OUTPUT
    using namespace Vantrel::TestSupport::Ui;
    juce::Image panel = BlankImage(component.getWidth(), component.getHeight());
    {
        juce::Graphics g(panel);
        g.fillAll(juce::Colour(0xff1c1f24));
        g.drawImageAt(Render(component), 0, 0);
    }
    juce::File(CORVANA_UI_OUTPUT).createDirectory();
    return SavePng(panel, std::string(CORVANA_UI_OUTPUT) + "/" + fileName);
#else
    (void)component;
    (void)fileName;
    return true;
#endif
}
