// Which way the editor draws, from the OpenGL setting and the renderer that
// the context reports.
#include "widgets/logic/RendererChoice.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets::RendererChoice;

TEST(RendererChoice, TheSettingComesFromTheVariable)
{
    // A null text, as getenv returns for an unset variable, means automatic.
    EXPECT_EQ(ParseSetting(nullptr), ESetting::kAutomatic);
    EXPECT_EQ(ParseSetting("0"), ESetting::kOff);
    EXPECT_EQ(ParseSetting("1"), ESetting::kForced);
    // The text must match exactly: "01" and " 1" are not read as the number 1.
    for (const char* other : {"", "yes", "2", "01", " 1"})
    {
        EXPECT_EQ(ParseSetting(other), ESetting::kAutomatic) << '"' << other << '"';
    }
}

TEST(RendererChoice, ASoftwareRendererPaintsInSoftwareUnlessOpenGLIsForced)
{
    struct SCase
    {
        ESetting mSetting;
        const char* mRenderer;
        bool mOpenGL;
    };
    // Under kAutomatic the software renderers are found by name, in any letter case and anywhere
    // in the text. "LLVM" alone must not count, because a hardware driver may mention it too. An
    // empty or unknown name is taken as hardware.
    const SCase cases[] = {
        {ESetting::kAutomatic, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {ESetting::kAutomatic, "softpipe", false},
        {ESetting::kAutomatic, "Mesa DRI swrast", false},
        {ESetting::kAutomatic, "LLVMPIPE", false},
        {ESetting::kAutomatic, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", true},
        {ESetting::kAutomatic, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
        {ESetting::kAutomatic, "", true},
        {ESetting::kForced, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {ESetting::kForced, "softpipe", true},
        {ESetting::kForced, "NVIDIA GeForce GTX 1060/PCIe/SSE2", true},
        {ESetting::kOff, "NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {ESetting::kOff, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
    };
    // The renderer matters only under kAutomatic: kForced gives true even for llvmpipe, and kOff
    // gives false even for a hardware renderer.
    for (const SCase& c : cases)
    {
        EXPECT_EQ(UsesOpenGL(c.mSetting, c.mRenderer), c.mOpenGL)
            << static_cast<int>(c.mSetting) << " on \"" << c.mRenderer << '"';
    }
}

} // namespace
