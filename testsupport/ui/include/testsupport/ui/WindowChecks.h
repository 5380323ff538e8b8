#pragma once

#include "testsupport/ui/ProductWindow.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

// The checks of a picture of the product's window (a painted image, an
// OpenGL frame or a screenshot), as GoogleTest expectations.
namespace Vantrel::TestSupport::Ui::WindowChecks
{

// The tests' window: the assembled resources, the product's description
// over the parameters of the content file.
ProductWindowOptions Options(const std::string& content, const std::string& resolution = "100%",
                             const std::string& skin = "Dark", bool openGL = false);

// Sets the processor load to 0.42 and opens the about panel with a press on
// the header's mark, then lets its fade-in finish; false when either is
// missing.
bool OpenAboutAndSetCpu(ProductWindow& window);

// The picture shows the whole window: its size, not blank, the header,
// sections and footer drawn, the footer meter's bars and the open about
// panel's version text; every registered component lies inside the window
// and, when xmlBounds is set, where the description puts it.
void ExpectComplete(ProductWindow& window, const juce::Image& picture, bool xmlBounds);

// Two pictures of one window agree: a mean channel difference within 2 of
// 255, and no pixel off by 64 or more away from anti-aliased edges.
void ExpectAlike(const juce::Image& picture, const juce::Image& reference);

} // namespace Vantrel::TestSupport::Ui::WindowChecks
