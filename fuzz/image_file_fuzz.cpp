// Image files of the resources, which users can replace: the header-only
// size reader, and where the tree has JUCE's graphics, the decoders and the
// drawable maker. Nothing may crash; a PNG that decodes has its header's size.

#include "FuzzSupport.h"

#include "jucevantrellib/images/ImageFileSize.h"

#if CORVANA_FUZZ_IMAGE_DECODING
#include "jucevantrellib/images/ImageDecoding.h"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Vantrel::Fuzz::WriteInput("image.bin", data, size);
    int32_t width = -1;
    int32_t height = -1;
    const bool known = Vantrel::JuceVantrelLib::ReadImageFileSize(path, width, height);
    CORVANA_FUZZ_CHECK(known || (width == -1 && height == -1));
#if CORVANA_FUZZ_IMAGE_DECODING
    // Drawables are components, made on JUCE's message thread.
    static const juce::ScopedJuceInitialiser_GUI library;
    const juce::Image image = Vantrel::JuceVantrelLib::DecodeImageData(data, size);
    if (image.isValid() && size >= 8 && data[0] == 0x89 && data[1] == 'P')
    {
        CORVANA_FUZZ_CHECK(known && image.getWidth() == width && image.getHeight() == height);
    }
    Vantrel::JuceVantrelLib::CreateDrawableFromFile(juce::File(path));
#endif
    return 0;
}
