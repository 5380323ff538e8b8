#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::JuceVantrelLib
{

// What a component offers its cached image: a snapshot of the whole of it at
// the display's scale, and a re-render of one area into an existing image.
class ISnapshotSource
{
public:
    virtual ~ISnapshotSource() = default;
    virtual juce::Image CreateSnapshot() = 0;
    virtual void SnapshotInto(juce::Image& image, juce::Rectangle<int> area) = 0;
};

// The image of a component kept up to date for upload as a texture: repaint
// requests collect dirty areas, and an update re-renders only those while the
// size stays the same. The owner must implement ISnapshotSource.
class ACachedComponentImage : public juce::CachedComponentImage
{
public:
    explicit ACachedComponentImage(juce::Component* owner);

    void paint(juce::Graphics&) override {}
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    void releaseResources() override {}

    // True when the image changed.
    bool UpdateImage();
    const juce::Image& GetImage() const { return mImage; }
    const juce::RectangleList<int>& GetDirtyAreas() const { return mDirty; }

private:
    juce::RectangleList<int> mDirty;
    juce::Image mImage;
    juce::Component* mOwner;
};

} // namespace Vantrel::JuceVantrelLib
