/*
 * Tracks which areas of one component have changed and brings a cached snapshot of it up to date
 * on demand. The invalidate calls record areas without painting. UpdateImage repaints those areas
 * into mImage, or takes a whole new snapshot, and returns true when it did either.
 */
#include "jucevantrellib/images/ACachedComponentImage.h"

namespace Vantrel::JuceVantrelLib
{

ACachedComponentImage::ACachedComponentImage(juce::Component* owner) : mOwner(owner) {}

bool ACachedComponentImage::invalidateAll()
{
    mDirty.clear();
    if (mOwner != nullptr && !mOwner->getLocalBounds().isEmpty())
    {
        mDirty.add(mOwner->getLocalBounds());
    }
    return true;
}

bool ACachedComponentImage::invalidate(const juce::Rectangle<int>& area)
{
    mDirty.add(area);
    return true;
}

bool ACachedComponentImage::UpdateImage()
{
    // A null mOwner casts to null too, so the early return also covers the dereferences below.
    auto* source = dynamic_cast<ISnapshotSource*>(mOwner);
    if (source == nullptr)
    {
        return false;
    }
    if (mImage.getWidth() == mOwner->getWidth() && mImage.getHeight() == mOwner->getHeight())
    {
        if (mDirty.isEmpty())
        {
            return false;
        }
        for (const juce::Rectangle<int>& area : mDirty)
        {
            source->SnapshotInto(mImage, area);
        }
        mDirty.clear();
        return true;
    }
    // No image yet or a new size (or a display scale other than 1): all of it.
    mImage = source->CreateSnapshot();
    mDirty.clear();
    return true;
}

} // namespace Vantrel::JuceVantrelLib
