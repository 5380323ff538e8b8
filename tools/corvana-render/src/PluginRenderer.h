#pragma once

#include "Renderer.h"

#include <string>

namespace Vantrel::Render
{

struct SPluginOptions
{
    std::string mBundlePath; // the Corvana.vst3 folder
    int mBlockSize = 512;    // host block size
};

// Renders the MIDI file through the VST 3 plug-in, hosted by JUCE's VST 3
// hosting classes: offline unless real time is asked for, a play head at the
// file's position, notes and controllers at their exact sample offsets, the
// same pre-roll as the direct mode, and the plug-in's reported latency
// dropped at the start and rendered at the end.
// The plug-in's host parameters (their indices are the ids) with their
// defaults, as parameter-file lines.
bool ListPluginParameters(const SRenderOptions& options, const SPluginOptions& plugin, std::string& text,
                          std::string& error);

bool RenderThroughPlugin(const SRenderOptions& options, const SPluginOptions& plugin, const AudioSink& sink,
                         SRenderResult& result, std::string& error);

} // namespace Vantrel::Render
