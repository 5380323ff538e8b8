#pragma once

#include "jucevantrellib/SoundStore/SoundStorePackInfo.h"

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// The largest icon file the store reads.
constexpr std::uintmax_t kMaxPackIconBytes = 8 * 1024 * 1024;
// The largest side an icon's header may declare. Icons draw at about 100 px;
// a small file can declare a huge picture, whose pixels would be taken for
// every tile and the page.
constexpr int32_t kMaxPackIconSide = 1024;

// The icon of a pack, for the pack page and the tiles: the offer label when it
// is an absolute path of an existing entry inside the pack's icons folder;
// else "<product id>.png" of the icons folder when it exists; else the
// folder's "default.png", which is not checked. An empty icons folder gives
// bare file names.
std::string GetPackIconPath(const SoundStorePackInfo& pack);

// True when the file may be shown as a pack icon: its canonical path lies
// inside the canonical icons folder (both absolute), it is a regular file of
// at most kMaxPackIconBytes, it starts with the PNG signature and its header
// declares a width and height of 1 to kMaxPackIconSide.
bool IsLoadablePackIcon(const std::string& path, const std::string& iconsFolder);

// The icons folder as the catalogue stores it: an absolute path without "."
// or ".." components, else empty.
std::string StorableIconsFolder(const std::string& folder);

} // namespace Vantrel::JuceVantrelLib
