// (a) GetImageFileSize against a full decode of a 1024 x 1024 PNG and of a
// baseline JPEG of the same size: microseconds each and the ratios (the
// header read should be at least 100 times faster); (b) milliseconds of the
// reload after a skin change of 200 image entries, 150 of them files that
// both skins share (served by the image cache).
#include "jucevantrellib/images/ImageDecoding.h"
#include "jucevantrellib/images/VantrelImageManager.h"

#include "basictools/Resources.h"
#include "testsupport/TempFolder.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

using namespace Vantrel::JuceVantrelLib;

namespace
{

// Encodes the image as JPEG when the path ends in .jpg and as PNG for every other extension, so
// the caller picks the format by the file name alone.
void Write(const juce::Image& image, const std::string& path)
{
    juce::File file(path);
    // An output stream does not create folders, and shared/ and bitmap/A/ do not exist before the
    // first picture is written to them.
    file.getParentDirectory().createDirectory();
    // juce::FileOutputStream continues at the end of an existing file, so a leftover file would
    // keep its old bytes in front of the new ones.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (file.hasFileExtension("jpg"))
    {
        juce::JPEGImageFormat().writeImageToStream(image, stream);
    }
    else
    {
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
}

// Red and green are the coordinates cut to 8 bits, so they repeat every 256 pixels (x = 300 gives
// 44). Blue is noise from 96 to 127, which keeps the files from compressing to almost nothing. The
// same seed gives the same picture.
juce::Image Picture(int side, juce::uint32 seed)
{
    // The pixels need no clearing, because the loops set each of them.
    juce::Image image(juce::Image::ARGB, side, side, false);
    juce::Random random(static_cast<juce::int64>(seed));
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            image.setPixelAt(x, y,
                             juce::Colour(static_cast<juce::uint8>(x), static_cast<juce::uint8>(y),
                                          static_cast<juce::uint8>(random.nextInt(32) + 96)));
        }
    }
    return image;
}

// Reads the clock once before and once after the whole loop, so that its cost is spread over all
// calls. The count must be above zero, since the result is a mean.
template <typename F> double MicrosecondsEach(int count, F&& run)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
    {
        run();
    }
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / count;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    juce::ScopedJuceInitialiser_GUI library;
    Vantrel::TestSupport::TempFolder folder;
    const std::string root = folder.Path() + "/";
    const juce::Image big = Picture(1024, 1);
    Write(big, root + "big.png");
    Write(big, root + "big.jpg");

    VantrelImageManager& images = *VantrelImageManager::GetInstance();
    int32_t width = 0;
    int32_t height = 0;
    // A header read is short, so it needs many more repeats than a decode for a steady mean.
    const int headerCount = quick ? 200 : 20000;
    const int decodeCount = quick ? 2 : 20;
    for (const char* name : {"big.png", "big.jpg"})
    {
        const std::string path = root + name;
        const double header =
            MicrosecondsEach(headerCount, [&] { images.GetImageFileSize(path, width, height); });
        // The decode starts from the path as the header read does, so loading the file's bytes is
        // part of its time.
        const double decode = MicrosecondsEach(decodeCount,
                                               [&]
                                               {
                                                   juce::MemoryBlock bytes;
                                                   juce::File(path).loadFileAsData(bytes);
                                                   DecodeImageData(bytes.getData(), bytes.getSize());
                                               });
        std::printf("%s: header %.2f us, decode %.0f us, ratio %.0f\n", name, header, decode,
                    decode / header);
    }

    // 150 shared files, 50 per skin.
    const int shared = 150;
    const int skinned = 50;
    for (int i = 0; i < shared; ++i)
    {
        Write(Picture(64, static_cast<juce::uint32>(i)), root + "shared/s" + std::to_string(i) + ".png");
    }
    for (const char* skin : {"A", "B"})
    {
        for (int i = 0; i < skinned; ++i)
        {
            // Seeds from 1000 up keep these pictures different from the shared ones, whose seeds
            // are 0 to 149.
            Write(Picture(64, static_cast<juce::uint32>(1000 + i)),
                  root + "bitmap/" + skin + "/k" + std::to_string(i) + ".png");
        }
    }
    Vantrel::Resources::GetInstance()->SetResourcesFolder(root);
    images.SetSkin("A");
    // All 200 entries are requested before the clock starts, so the timed rounds measure only the
    // skin changes.
    for (int i = 0; i < shared; ++i)
    {
        images.ReloadImage("shared/s" + std::to_string(i) + ".png");
    }
    for (int i = 0; i < skinned; ++i)
    {
        images.ReloadImage("bitmap/__SKIN__/k" + std::to_string(i) + ".png");
    }
    const int rounds = quick ? 2 : 20;
    // Toggling makes each round a real change: the skin is A here, so the first call sets B and
    // the second sets A again.
    const double reload =
        MicrosecondsEach(rounds, [&] { images.SetSkin(images.GetSkin() == "A" ? "B" : "A"); });
    std::printf("reload of %d entries after a skin change (%d shared): %.2f ms\n", shared + skinned, shared,
                reload / 1000.0);
    VantrelImageManager::DestroyInstance();
    return 0;
}
