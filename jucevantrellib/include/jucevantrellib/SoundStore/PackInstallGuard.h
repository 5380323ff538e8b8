#pragma once

#include <string>

namespace Vantrel::JuceVantrelLib
{

// A pack name that can stand as one folder or file-name component of an
// install: a safe path component without a leading "." and without control
// characters.
bool IsInstallablePackName(const std::string& name);

// Where an install puts a downloaded pack's parts.
struct SPackInstallTargets
{
    std::string mPresetRoot;    // the folder of the preset database
    std::string mSharedFolder;  // "Shared" beside the preset root
    std::string mSamplesFolder; // the shared samples folder
};

struct SPackInstallResult
{
    // The presets were merged and the marker written: the pack is installed.
    bool mPresetsInstalled = false;
    // Entries left out by the rules (each logged); not an error.
    int mSkipped = 0;
};

// Installs the downloaded pack folder <packFolder> (holding "Presets",
// optionally "Shared/<pack name>" and "Samples") into the targets, through
// the copy functions of the preset browser, under these rules:
// - from "Presets" only <folder>/<folder>/<pack name>/... with plain folder
//   names, and the marker "<pack name>.json", which is copied last;
// - from "Shared" only the pack's own folder; into "Samples" regular files
//   and folders only;
// - a target entry is never a link and never changes kind (file <-> folder);
//   every target lies below its root on canonical paths;
// - each file is written under a temporary name and renamed into place.
// Everything the rules leave out is logged as
// "[SoundStore] Skipped pack entry: " + its path in the pack. A source part
// that was copied without error is removed. A failure before the marker
// leaves the pack not installed, so the install can run again.
SPackInstallResult InstallDownloadedPack(const std::string& packFolder, const std::string& packName,
                                         const SPackInstallTargets& targets);

} // namespace Vantrel::JuceVantrelLib
