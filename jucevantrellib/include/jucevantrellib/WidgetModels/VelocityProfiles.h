#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Velocity-curve profiles: small XML files "<name>.vel" holding the points of
// a curve ("rootnode" with one "velocity-curve-point" x/y per point, 0..1,
// y upwards). Factory profiles come with the product's resources and are
// never written; the user's live in the per-user data folder.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

using VelocityPoints = std::vector<std::pair<float, float>>;

inline constexpr const char* kVelocityProfileExtension = ".vel";
// Larger files are not read.
inline constexpr size_t kMaxVelocityProfileBytes = 64 * 1024;
inline constexpr size_t kMaxVelocityProfileNameBytes = 32;

struct SVelocityProfile
{
    std::string mName; // the file name without ".vel"
    bool mUser = false;
};

// <resources>/vel_profiles/Factory; the relative "resources/vel_profiles/Factory"
// while no resources folder is known.
std::string FactoryVelocityProfilesFolder(const std::string& resourcesFolder);
// <data>/Vantrel/Corvana/vel_profiles (its "User" holds the user's profiles);
// empty without a user data folder.
std::string VelocityProfilesUserRoot();

// The factory profiles then the user's, each folder sorted by name; only
// regular files ending exactly in ".vel". Nothing at all without the factory
// folder.
std::vector<SVelocityProfile> ListVelocityProfiles(const std::string& factoryFolder,
                                                   const std::string& userFolder);

// A name that stays one plain file in its folder: not empty, at most 32
// bytes, no leading dot, no "..", no "/" or "\", no control character.
bool IsValidVelocityProfileName(const std::string& name);
// folder/name.vel, or empty for a name that is not valid.
std::string VelocityProfilePath(const std::string& folder, const std::string& name);

enum class EProfileRead
{
    kRead,
    // Missing, not a regular file, too large, empty, or without "rootnode".
    kUnreadable,
    // A point lacks "x" or "y".
    kIncomplete,
    // Not XML, or a coordinate that is not a finite number (mError says why).
    kMalformed,
};

struct SProfileRead
{
    EProfileRead mStatus = EProfileRead::kUnreadable;
    VelocityPoints mPoints;
    std::string mError;
};

// Never throws.
SProfileRead ReadVelocityProfile(const std::string& path);

enum class EProfileWrite
{
    kSaved,
    kNoDocument,
    kNotSaved,
};

// Coordinates with six decimals, through a temporary file renamed over the
// old one; a failed save leaves the old file. Throws on a printing error.
EProfileWrite WriteVelocityProfile(const std::string& path, const VelocityPoints& points);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
