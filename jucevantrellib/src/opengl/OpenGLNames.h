#pragma once

#include <cstdint>

// The values of the OpenGL names the drawing helpers pass through the call
// table (fixed by the OpenGL headers; kept here so that the helpers build
// without them).
namespace Vantrel::JuceVantrelLib::GLNames
{

inline constexpr uint32_t kTriangles = 0x0004;
inline constexpr uint32_t kQuads = 0x0007;
inline constexpr uint32_t kUnpackAlignment = 0x0CF5;
inline constexpr uint32_t kTexture2D = 0x0DE1;
inline constexpr uint32_t kUnsignedByte = 0x1401;
inline constexpr int32_t kRgba = 0x1908;
inline constexpr int32_t kLinear = 0x2601;
inline constexpr uint32_t kMagFilter = 0x2800;
inline constexpr uint32_t kMinFilter = 0x2801;
inline constexpr uint32_t kWrapS = 0x2802;
inline constexpr uint32_t kWrapT = 0x2803;
inline constexpr uint32_t kColourBufferBit = 0x00004000;
inline constexpr uint32_t kBgra = 0x80E1;
inline constexpr int32_t kClampToEdge = 0x812F;
inline constexpr uint32_t kTexture0 = 0x84C0;
inline constexpr uint32_t kColourAttachment0 = 0x8CE0;
inline constexpr uint32_t kFramebuffer = 0x8D40;

} // namespace Vantrel::JuceVantrelLib::GLNames
