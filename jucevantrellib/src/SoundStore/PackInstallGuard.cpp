/*
 * Merges an unpacked pack into the preset, shared and samples roots, skipping links and special
 * files. InstallDownloadedPack runs each part through RunStep: presets first, then the optional
 * shared files and samples, and the marker file last. PackInstaller walks the source and decides
 * what may go where, while an InstallRoot for each target folder supplies the canonical path, the
 * containment test and a staging folder. Each source part is removed once its merge has succeeded,
 * the presets only after the marker is in place.
 */
#include "jucevantrellib/SoundStore/PackInstallGuard.h"

#include "PresetBrowser/FileCopy.h"
#include "basictools/PathTools.h"
#include "basictools/logger/CLog.h"
#include "jucevantrellib/Preset/PresetFiles.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

namespace fs = std::filesystem;

namespace
{

void LogInstallError(const std::string& what)
{
    CLog::GetInstance()->Log("internal", 4, "Error when installing downloaded preset pack:", what);
}

// One install root: its canonical path, and a hidden folder inside it where
// each file is copied before it is renamed into place.
class InstallRoot
{
public:
    explicit InstallRoot(const fs::path& root) : mPath(root)
    {
        // The folder must exist before canonical is called, which fails on a missing path. Errors
        // here throw and end the step that builds the root.
        fs::create_directories(mPath);
        mCanonical = fs::canonical(mPath);
        mStaging = mCanonical / (".install-" + MakeRandomSuffix());
    }
    ~InstallRoot()
    {
        std::error_code ignored;
        // Takes along what an interrupted copy left behind. The error is ignored because a
        // destructor must not throw.
        fs::remove_all(mStaging, ignored);
    }
    // A copy would share the staging folder and delete it while the other object still uses it.
    InstallRoot(const InstallRoot&) = delete;
    InstallRoot& operator=(const InstallRoot&) = delete;

    const fs::path& Path() const { return mCanonical; }
    const fs::path& Staging()
    {
        // Created on first use, so a root that receives no file never gets the hidden folder.
        if (!fs::is_directory(fs::symlink_status(mStaging)))
        {
            fs::create_directory(mStaging);
        }
        return mStaging;
    }
    // weakly_canonical resolves links in the part of the path that exists and keeps the rest as
    // written, so a target can be tested before it is created.
    bool Contains(const fs::path& path) const { return IsPathInside(fs::weakly_canonical(path), mCanonical); }

private:
    fs::path mPath;
    fs::path mCanonical;
    fs::path mStaging;
};

// One installer serves all parts of a pack, so its skip count is the sum over presets, shared
// files, samples and marker.
class PackInstaller
{
public:
    PackInstaller(const fs::path& packFolder) : mPackFolder(packFolder) {}

    int Skipped() const { return mSkipped; }

    void Skip(const fs::path& source)
    {
        ++mSkipped;
        CLog::GetInstance()->Log("internal", 3, "[SoundStore] Skipped pack entry: ",
                                 source.lexically_relative(mPackFolder).generic_string());
    }

    // A source entry that the install may take: a real folder or a regular
    // file. Links and special files are skipped.
    static bool IsFolder(const fs::path& source) { return fs::is_directory(fs::symlink_status(source)); }
    static bool IsFile(const fs::path& source) { return fs::is_regular_file(fs::symlink_status(source)); }

    // Makes target a real folder below the root: an existing link or file
    // in its place refuses it (false), a missing one is created.
    bool EnterFolder(const fs::path& source, const fs::path& target, InstallRoot& root)
    {
        // The status is that of the entry itself: a link to a folder shows up as a link and is
        // refused, not entered.
        const fs::file_status status = fs::symlink_status(target);
        if (fs::is_symlink(status) || (fs::exists(status) && !fs::is_directory(status)) ||
            !root.Contains(target.parent_path()))
        {
            Skip(source);
            return false;
        }
        if (!fs::exists(status))
        {
            fs::create_directory(target);
        }
        // Tested again now that the target exists and its own canonical path can be resolved; the
        // test above covered its parent.
        if (!root.Contains(target))
        {
            Skip(source);
            // The folder counts as one skipped entry, whatever it holds, since the caller does not
            // descend into it.
            return false;
        }
        return true;
    }

    // Copies one regular file over target (absent or a regular file) through
    // a temporary name in the root's staging folder. False on a copy error.
    bool PlaceFile(const fs::path& source, const fs::path& target, InstallRoot& root)
    {
        const fs::file_status status = fs::symlink_status(target);
        if (fs::is_symlink(status) || (fs::exists(status) && !fs::is_regular_file(status)) ||
            !root.Contains(target.parent_path()))
        {
            Skip(source);
            // A skipped file is no error, so the merge around it still counts as successful.
            return true;
        }
        const fs::path& staging = root.Staging();
        if (!CopyPathRecursively(source.string(), staging.string()))
        {
            return false;
        }
        // The staging folder lies inside the root, so this is a plain rename that replaces an
        // older file in one go, and a failed copy leaves the target as it was. "x.json" passes
        // through ".install-<suffix>/x.json". Equal names from different folders do not collide
        // there, as each file is moved out before the next is copied.
        fs::rename(staging / source.filename(), target);
        return true;
    }

    // Merges the entries of a source folder into an existing target folder.
    bool Merge(const fs::path& source, const fs::path& target, InstallRoot& root)
    {
        bool ok = true;
        for (const fs::directory_entry& entry : fs::directory_iterator(source))
        {
            const fs::path& from = entry.path();
            const fs::path to = target / from.filename();
            if (IsFolder(from))
            {
                if (EnterFolder(from, to, root))
                {
                    // The call stands before "&& ok" on purpose: the other way round, one failed
                    // file would keep all later folders from being merged. An exception, in
                    // contrast, ends the whole step.
                    ok = Merge(from, to, root) && ok;
                }
            }
            else if (IsFile(from))
            {
                ok = PlaceFile(from, to, root) && ok;
            }
            else
            {
                Skip(from);
            }
        }
        return ok;
    }

    // "Presets": only <folder>/<folder>/<pack name>/... ; the marker is left
    // to the caller.
    bool MergePresets(const fs::path& presets, const std::string& packName, InstallRoot& root)
    {
        // For the pack "Soft", "Presets/Keys/Warm/Soft/a.json" goes to "Keys/Warm/Soft/a.json"
        // below the root. "Presets/Keys/a.json" is skipped, and so is "Presets/Keys/Warm/Other".
        bool ok = true;
        const std::string marker = packName + ".json";
        for (const fs::directory_entry& first : fs::directory_iterator(presets))
        {
            const std::string firstName = first.path().filename().string();
            if (firstName == marker && IsFile(first.path()))
            {
                // Passed over without being counted as skipped, because it is installed later.
                continue;
            }
            if (!IsFolder(first.path()) || !IsInstallablePackName(firstName))
            {
                Skip(first.path());
                continue;
            }
            for (const fs::directory_entry& second : fs::directory_iterator(first.path()))
            {
                const std::string secondName = second.path().filename().string();
                if (!IsFolder(second.path()) || !IsInstallablePackName(secondName))
                {
                    Skip(second.path());
                    continue;
                }
                for (const fs::directory_entry& pack : fs::directory_iterator(second.path()))
                {
                    if (pack.path().filename().string() != packName || !IsFolder(pack.path()))
                    {
                        Skip(pack.path());
                        continue;
                    }
                    const fs::path firstTarget = root.Path() / firstName;
                    const fs::path secondTarget = firstTarget / secondName;
                    const fs::path packTarget = secondTarget / packName;
                    // Entered from the top down, as EnterFolder creates a single level and needs
                    // its parent inside the root. This happens only once the pack's folder has
                    // been found, so other source folders leave no empty ones in the target.
                    if (EnterFolder(first.path(), firstTarget, root) &&
                        EnterFolder(second.path(), secondTarget, root) &&
                        EnterFolder(pack.path(), packTarget, root))
                    {
                        ok = Merge(pack.path(), packTarget, root) && ok;
                    }
                }
            }
        }
        return ok;
    }

    // "Shared": only the pack's own folder.
    bool MergeShared(const fs::path& shared, const std::string& packName, InstallRoot& root)
    {
        bool ok = true;
        for (const fs::directory_entry& entry : fs::directory_iterator(shared))
        {
            if (entry.path().filename().string() != packName || !IsFolder(entry.path()))
            {
                Skip(entry.path());
                continue;
            }
            const fs::path target = root.Path() / packName;
            if (EnterFolder(entry.path(), target, root))
            {
                ok = Merge(entry.path(), target, root) && ok;
            }
        }
        return ok;
    }

private:
    fs::path mPackFolder;
    int mSkipped = 0;
};

// Runs one part of the install; a file system error is logged and gives false.
template <typename Step> bool RunStep(Step step)
{
    // Exceptions end here, so the caller can treat a throw like a step that returned false and
    // still go on to the next part.
    try
    {
        return step();
    }
    catch (const fs::filesystem_error& error)
    {
        LogInstallError(error.what());
    }
    catch (const std::exception& error)
    {
        LogInstallError(error.what());
    }
    catch (...)
    {
        CLog::GetInstance()->Log("internal", 4, "Unknown error when installing downloaded preset pack");
    }
    return false;
}

void RemoveSource(const fs::path& source)
{
    std::error_code error;
    // A failure is only logged: the files are installed by now, and the result does not depend on
    // the clean-up.
    fs::remove_all(source, error);
    if (error)
    {
        LogInstallError(error.message() + ": " + source.string());
    }
}

} // namespace

bool IsInstallablePackName(const std::string& name)
{
    // The name is used as a folder name and as the stem of the marker file. Refusing a leading dot
    // rules out "." and ".." as well as hidden names like those of the staging folders.
    if (!IsSafeName(name) || name.front() == '.')
    {
        return false;
    }
    // Read as unsigned so that the bytes of UTF-8 letters pass: 0xC3 would be negative as a signed
    // char and fall below 0x20.
    for (unsigned char c : name)
    {
        if (c < 0x20 || c == 0x7f)
        {
            return false;
        }
    }
    return true;
}

SPackInstallResult InstallDownloadedPack(const std::string& packFolder, const std::string& packName,
                                         const SPackInstallTargets& targets)
{
    SPackInstallResult result;
    if (!IsInstallablePackName(packName))
    {
        CLog::GetInstance()->Log("internal", 4, "[SoundStore] Pack not installable, unsafe name: ", packName);
        return result;
    }
    if (packFolder.empty() || targets.mPresetRoot.empty())
    {
        LogInstallError("no pack folder or preset root");
        return result;
    }
    const fs::path pack(packFolder);
    const fs::path presets = pack / "Presets";
    const fs::path marker = presets / (packName + ".json");
    PackInstaller installer(pack);
    // Lives outside the step because the marker is placed through the same root at the end.
    std::unique_ptr<InstallRoot> presetRoot;
    const bool presetsMerged = RunStep(
        [&]
        {
            // Both are checked before the root is built, so a pack without its marker leaves the
            // preset folder untouched.
            if (!PackInstaller::IsFolder(presets) || !PackInstaller::IsFile(marker))
            {
                return false;
            }
            presetRoot = std::make_unique<InstallRoot>(targets.mPresetRoot);
            return installer.MergePresets(presets, packName, *presetRoot);
        });
    // Nothing else is tried after this. Presets copied so far stay in the target without a marker,
    // and the source folders are kept.
    if (!presetsMerged)
    {
        result.mSkipped = installer.Skipped();
        return result;
    }

    const fs::path shared = pack / "Shared";
    // With no shared folder given, or when the merge fails, the source stays in the pack and the
    // install goes on. The samples below follow the same rule.
    if (PackInstaller::IsFolder(shared) && !targets.mSharedFolder.empty() &&
        RunStep(
            [&]
            {
                InstallRoot root(targets.mSharedFolder);
                return installer.MergeShared(shared, packName, root);
            }))
    {
        RemoveSource(shared);
    }
    const fs::path samples = pack / "Samples";
    if (PackInstaller::IsFolder(samples) && !targets.mSamplesFolder.empty() &&
        RunStep(
            [&]
            {
                InstallRoot root(targets.mSamplesFolder);
                // Samples go straight into the root with their layout unchanged; unlike the other
                // two parts, no folder has to bear the pack's name.
                return installer.Merge(samples, root.Path(), root);
            }))
    {
        RemoveSource(samples);
    }

    // The marker last: until it is in place the pack counts as not installed.
    result.mPresetsInstalled = RunStep(
        [&]
        {
            const fs::path target = presetRoot->Path() / marker.filename();
            const fs::file_status status = fs::symlink_status(target);
            // PlaceFile makes the same test but returns true for a skipped file, which would
            // report the pack as installed without its marker.
            if (fs::is_symlink(status) || (fs::exists(status) && !fs::is_regular_file(status)))
            {
                installer.Skip(marker);
                return false;
            }
            return installer.PlaceFile(marker, target, *presetRoot);
        });
    // Removes the preset staging folder, which is needed no longer.
    presetRoot.reset();
    if (result.mPresetsInstalled)
    {
        RemoveSource(presets);
    }
    // Read last, so that a skipped marker is included.
    result.mSkipped = installer.Skipped();
    return result;
}

} // namespace Vantrel::JuceVantrelLib
