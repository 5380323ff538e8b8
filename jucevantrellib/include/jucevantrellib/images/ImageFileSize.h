#pragma once

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// Width and height of a PNG, JPEG or GIF file from its header alone: at most
// 24 bytes plus 12 for each JPEG segment before the frame header, never past
// the end of the file. False for a file that cannot be opened, is shorter
// than 24 bytes, is truncated or of another kind; the outputs are written
// only on success.
bool ReadImageFileSize(const std::string& path, int32_t& width, int32_t& height);

} // namespace Vantrel::JuceVantrelLib
