/*
 * Supplies the chain settings as text compiled into the program, so a benchmark needs no settings
 * files of its own. The real-time factor benchmark loops over the table, writes each text to a
 * temporary file and hands that file's path to the renderer.
 */
#pragma once

// The two full-chain configurations that the render benchmarks and the
// chain's reference test render, in parameter-file syntax.
namespace Vantrel::Bench
{

// Both pointers refer to string literals, so copies are cheap and nothing is freed.
struct SConfiguration
{
    // Also the stem of the temporary file's name, so it must hold no slash; 11 characters fit the
    // 12-wide report column.
    const char* mName;
    // Adjacent literals join without a separator, so each setting needs its own newline. In
    // "full-preamp", slots 2 to 5 hold 4, 5, 2, 3: compressor, overdrive, chorus, analog delay.
    const char* mParameters;
};

// FX types: 0 flanger, 1 phaser, 2 chorus, 3 analog delay, 4 compressor, 5 overdrive.
inline const SConfiguration kConfigurations[] = {
    {"full-guitar",
     "Keyboard Model = step 0\n"
     "FX in slot 2 = step 2\nFX in slot 3 = step 1\nFX in slot 4 = step 0\nFX in slot 5 = step 3\n"
     "Chorus On/Off = 1\nChorus Mix = 0.5\nChorus Amount = 0.5\nChorus Rate = 0.3\n"
     "Phaser On/Off = 1\nPhaser Rate = 0.3\nPhaser Depth = 0.6\n"
     "Flanger On/Off = 1\nFlanger Rate = 0.3\nFlanger Depth = 0.5\n"
     "Delay On/Off = 1\nDelay Time = 0.3\nDelay Feedback = 0.3\nDelay Mix = 0.3\n"
     "Guitar Amp On = step 1\nGuitar Amp Volume = 0.5\nGuitar Amp Master Volume = 0.3\n"
     "Guitar Amp Reverb = 0.5\nGuitar Amp Bass = 0.5\nGuitar Amp Mid = 0.5\n"
     "Guitar Amp Trebble = 0.5\n"},
    {"full-preamp",
     "Keyboard Model = step 1\nPreamp Vibrato On = step 1\nPreamp Vibrato Speed = 0.5\n"
     "Preamp Vibrato Intensity = 0.5\nPowerAmp On = step 1\n"
     "FX in slot 2 = step 4\nFX in slot 3 = step 5\nFX in slot 4 = step 2\nFX in slot 5 = step 3\n"
     "Compressor On/Off = 1\nCompressor Thresh = 0.5\nCompressor Ratio = 0.5\n"
     "Compressor Input = 0.5\nCompressor Makeup = 0.6\n"
     "Overdrive On/Off = 1\nOverdrive Drive = 0.3\nOverdrive Output = 0.9\n"
     "Chorus On/Off = 1\nChorus Mix = 0.5\nChorus Amount = 0.5\n"
     "Delay On/Off = 1\nDelay Time = 0.3\nDelay Mix = 0.3\n"},
};

} // namespace Vantrel::Bench
