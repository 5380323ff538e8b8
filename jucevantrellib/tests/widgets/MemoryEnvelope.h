/*
 * Backs the envelope editor base class with plain vectors that a test can set and read. The value
 * getters feed the base from those vectors, while the send overrides append a line to mSent and
 * leave the vectors as they are. Xs and Tensions read the editor's own state through the base's
 * accessors, so it can be compared with the model after an edit.
 */
#pragma once

// A minimal envelope editor for the tests of the engine and of the tools
// that work over it: its model is three in-memory lists.
#include "jucevantrellib/widgets/IMultiPointEnvelopeEditor.h"

#include <string>
#include <utility>
#include <vector>

namespace Vantrel::TestSupport::Ui
{

// The model is three lists; every send is recorded as text.
class MemoryEnvelope : public JuceVantrelLib::IMultiPointEnvelopeEditor
{
public:
    MemoryEnvelope(int maxPoints, std::vector<float> x, std::vector<float> y, std::vector<float> tensions)
        : JuceVantrelLib::IMultiPointEnvelopeEditor("Env"), mModelX(std::move(x)), mModelY(std::move(y)),
          mModelTensions(std::move(tensions))
    {
        SetMaxPoints(maxPoints);
        SetSegmentColour(juce::Colour(0xff40c0a0));
        setSize(400, 200);
        // Counted from the member, because x has been moved from by now.
        mModelCount = static_cast<int>(mModelX.size());
    }

    int GetActivePointCount() override { return mModelCount; }
    float GetPointXValue(int i) override { return At(mModelX, i); }
    float GetPointYValue(int i) override { return At(mModelY, i); }
    float GetSegmentTension(int k) override { return At(mModelTensions, k, 0.5f); }
    float GetRandomXValue(int i) override { return At(mModelRandom, i); }
    float XPixelToValue(int x, int) override
    {
        return static_cast<float>(x) / static_cast<float>(getWidth());
    }
    // Half a point is kept free at the top and bottom. With a point size of 10 and a height of
    // 200, y 5 gives 1, y 100 gives 0.5 and y 195 gives 0.
    float YPixelToValue(int y) override
    {
        const int p = GetPointSize();
        return 1.0f - static_cast<float>(y - p / 2) / static_cast<float>(getHeight() - p);
    }
    int XValueToPixel(int i) override
    {
        return static_cast<int>(GetXValue(i) * static_cast<float>(getWidth()));
    }
    // Inverse of YPixelToValue: with the same sizes, 0.5 gives 95 + 5 = 100. The cast drops
    // fractions of a pixel.
    int YValueToPixel(int i) override
    {
        const int p = GetPointSize();
        return static_cast<int>(static_cast<float>(getHeight() - p) * (1.0f - GetYValue(i))) + p / 2;
    }
    void SendPointValues(int i) override { mSent.push_back("point " + std::to_string(i)); }
    void SendPointCount() override { mSent.push_back("count " + std::to_string(GetCount())); }
    void SendTension(int k) override { mSent.push_back("tension " + std::to_string(k)); }
    void SendRandomness(int i) override { mSent.push_back("random " + std::to_string(i)); }
    void SendAddedPoint(int i) override { mSent.push_back("added " + std::to_string(i)); }
    void SendRemovedPoint(int i) override { mSent.push_back("removed " + std::to_string(i)); }
    bool CanRemoveLastPoint(int, bool) override { return mLastRemovable; }

    std::vector<float> Xs() const
    {
        std::vector<float> xs;
        for (int i = 0; i < GetCount(); ++i)
        {
            xs.push_back(GetXValue(i));
        }
        return xs;
    }
    std::vector<float> Tensions() const
    {
        std::vector<float> ts;
        // n points have n - 1 segments; adding to k leaves the loop empty when there are no
        // points.
        for (int k = 0; k + 1 < GetCount(); ++k)
        {
            ts.push_back(GetTension(k));
        }
        return ts;
    }

    std::vector<float> mModelX;
    std::vector<float> mModelY;
    std::vector<float> mModelTensions;
    std::vector<float> mModelRandom;
    // Kept apart from the list sizes, so a test can change the active count without touching the
    // lists.
    int mModelCount;
    bool mLastRemovable = false;
    std::vector<std::string> mSent;

private:
    // An index outside the list gives the fallback, so lists may be short or empty: a segment
    // without a stored tension reads 0.5.
    static float At(const std::vector<float>& v, int i, float fallback = 0.0f)
    {
        return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : fallback;
    }
};

} // namespace Vantrel::TestSupport::Ui
