#pragma once

// The test support of the user-interface tests, in one include:
//   GuiEnvironment.h  the GoogleTest environment (JUCE's GUI library on the
//                     main thread, private user folders, the UI log capture
//                     Log()), RunDispatchLoop, UseUiResources
//   ProbeComponent.h  ProbeComponent (a signal and a recording slot of every
//                     signature), RecordingListener, RecordingUrlOpener
//   MouseEvents.h     synthesised events on JUCE's main mouse source
//   ImageProbes.h     Render, Pixel, RegionColour, MeanDifference, InkBounds,
//                     SavePng
//   SharedBuilder.h   a shared build context with constants, styles and
//                     parsed one-element descriptions
//   VirtualDisplay.h  PrepareVirtualDisplay: top-level windows on a virtual
//                     X server without a window manager (tools call it)
//   MenuRunner.h      ScriptedMenuRunner: records every popup menu shown
//                     through IMenuRunner and answers from a queue
// With the builder's support (BuilderSupport.h, GUI tree with the builder):
//   ActionProbes.h    BoundProbe (a parameter-bound probe emitting
//                     "ParameterValueChangedWithParamId"), Quarantined<T>
//                     and QuarantinedProbe (deleted blocks poisoned, never
//                     reused), DeliverUpdatesToViews
//   ActionsSnippet.h  builds an "actions" section with the real builder
//                     against named components; the action map or the
//                     build's error text (message and location)
// Link ui_test_support; the binary must run under a display (XVFB in
// corvana_add_gtest).

#include "testsupport/ui/GuiEnvironment.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MenuRunner.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/ProbeComponent.h"
#include "testsupport/ui/SharedBuilder.h"
#include "testsupport/ui/VirtualDisplay.h"
