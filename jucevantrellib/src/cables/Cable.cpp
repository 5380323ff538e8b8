/*
 * Simulates a hanging cable as a chain of point masses joined by springs, with both ends held
 * fixed. Simulate turns elapsed time into a number of steps, and each step updates velocities from
 * the forces and then positions from the velocities. UpdatePath hands the points to the style
 * object, which decides whether the drawn line must be rebuilt. Simulate also fades the cable
 * through the style's alpha, and lays the chain out again if the numbers stop being finite.
 */
#include "jucevantrellib/cables/Cable.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib
{

Cable::Cable(const std::string& name, const Physics& physics, double x1, double y1, double x2, double y2)
    : mStyle(name, 5, kPointCount), mPhysics(physics)
{
    Reset(x1, y1, x2, y2);
}

Cable::~Cable() = default;

// Lays the points at equal distances on the straight line between the ends. The division by n - 1
// needs at least two points.
void Cable::Reset(double x1, double y1, double x2, double y2)
{
    mPoints.clear();
    const unsigned n = mPointCount;
    for (unsigned i = 0; i < n; ++i)
    {
        CablePoint p;
        p.mX = x1 + (x2 - x1) * i / (n - 1);
        p.mY = y1 + (y2 - y1) * i / (n - 1);
        p.mMass = mPhysics.mMass;
        // A mass of practically zero gets an inverse of 0 instead of a division by zero, so no
        // force changes that point's velocity.
        p.mInverseMass = p.mMass > 1e-25 ? 1.0 / p.mMass : 0.0;
        p.mMovable = i != 0 && i != n - 1;
        p.mPrevious = static_cast<int>(i) - 1;
        p.mNext = i + 1 < n ? static_cast<int>(i) + 1 : -1;
        mPoints.push_back(p);
    }
}

// Puts the last point at (x, y) and drags the inner points along in proportion to their index.
// With 5 points and dx = 40, points 1 to 3 shift by 10, 20 and 30, and the first stays.
void Cable::MoveEnd(int x, int y)
{
    if (mPoints.empty())
    {
        return;
    }
    const CablePoint& last = mPoints.back();
    auto truncated = [](double v)
    { return static_cast<int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); };
    // Both differences are taken before the last point is overwritten below, because last refers
    // to that same point.
    const int64_t dx = truncated(x - last.mX);
    const int64_t dy = truncated(y - last.mY);
    const double span = static_cast<double>(mPointCount - 1);
    for (size_t i = 1; i + 1 < mPoints.size(); ++i)
    {
        mPoints[i].mX += static_cast<double>(static_cast<int64_t>(i) * dx) / span;
        mPoints[i].mY += static_cast<double>(static_cast<int64_t>(i) * dy) / span;
    }
    mPoints.back().mX = x;
    mPoints.back().mY = y;
}

// One step per 10 units of elapsed time, held between 1 and 100: 35 gives 3, 5 gives 1 and 5000
// gives 100. A clock that went backwards also gives 1.
int32_t Cable::StepsFor(int64_t now, int64_t last)
{
    // In 64 bits, so that millisecond times that wrap cannot overflow.
    const double scaled = std::trunc(static_cast<double>(now - last) * 0.1);
    int32_t steps = scaled >= -2147483648.0 && scaled <= 2147483647.0 ? static_cast<int32_t>(scaled) : 1;
    return std::clamp(steps, 1, 100);
}

// Reads only the positions of the neighbours, which this pass leaves alone, so the order of the
// points does not affect the result.
void Cable::VelocityPass()
{
    const Physics& ph = mPhysics;
    for (CablePoint& p : mPoints)
    {
        if (!p.mMovable)
        {
            continue;
        }
        const CablePoint* prev = p.mPrevious >= 0 ? &mPoints[static_cast<size_t>(p.mPrevious)] : nullptr;
        const CablePoint* next = p.mNext >= 0 ? &mPoints[static_cast<size_t>(p.mNext)] : nullptr;
        double fx = 0.0;
        double fy = 0.0;
        for (const CablePoint* n : {prev, next})
        {
            if (n != nullptr)
            {
                fx += ph.mSpringStrength * (n->mX - p.mX);
                fy += ph.mSpringStrength * (n->mY - p.mY);
            }
        }
        fx = fx - ph.mAirDamping * p.mVx;
        fy = fy - ph.mAirDamping * p.mVy + p.mMass * ph.mGravity;
        if (ph.mFingerActive && prev != nullptr && next != nullptr)
        {
            // The reach of the finger grows with the square root of the gap between the
            // neighbours: 16 apart in x and 0 in y, with a finger size of 10, gives 40.
            const double r =
                std::sqrt(std::abs(prev->mX - next->mX) + std::abs(prev->mY - next->mY)) * ph.mFingerSize;
            const double dx = p.mX - ph.mFingerX;
            const double dy = p.mY - ph.mFingerY;
            const double dd = dx * dx + dy * dy;
            if (r * r > dd && dd > 1e-25)
            {
                const double d = std::sqrt(dd);
                // The push falls linearly to zero at the edge of the reach; dividing by d makes dx
                // and dy a unit direction. The 1e-25 test above keeps d from being zero.
                const double push = (1.0 - d / r) * ph.mFingerStrength / d;
                fx += push * dx;
                fy += push * dy;
            }
        }
        // Adding and subtracting 1e-50 turns vanishingly small sums into exact zero and leaves
        // ordinary values alone, so a cable coming to rest does not keep computing with subnormal
        // numbers.
        p.mVx = (p.mVx + (ph.mDeltaTime * p.mInverseMass * fx + 1e-50)) - 1e-50;
        p.mVy = (p.mVy + (ph.mDeltaTime * p.mInverseMass * fy + 1e-50)) - 1e-50;
    }
}

void Cable::PositionPass()
{
    for (CablePoint& p : mPoints)
    {
        p.mX = (p.mX + (mPhysics.mDeltaTime * p.mVx + 1e-50)) - 1e-50;
        p.mY = (p.mY + (mPhysics.mDeltaTime * p.mVy + 1e-50)) - 1e-50;
    }
}

void Cable::Simulate(int32_t now)
{
    const int32_t steps = StepsFor(now, mLastSimulation);
    mLastSimulation = now;
    if (!mPhysics.mFingerActive && !mDragged && !mPoints.empty())
    {
        auto distance = [this](const CablePoint& p)
        { return std::hypot(p.mX - mPhysics.mFingerX, p.mY - mPhysics.mFingerY); };
        float nearest = 2147483648.0f;
        for (const CablePoint& p : mPoints)
        {
            nearest = std::min(nearest, static_cast<float>(distance(p)));
        }
        const double first = distance(mPoints.front());
        const double last = distance(mPoints.back());
        const float alpha = mStyle.getAlpha();
        // Fading needs a finger position near the chain but more than 20 away from both ends, and
        // only starts once this has held for over 300 units of time. Otherwise the timer restarts
        // and the cable brightens again. Alpha moves by at most 0.1 per call, however many steps
        // are simulated.
        if (last > 20.0 && first > 20.0 && mPhysics.mFingerStrength > nearest)
        {
            if (static_cast<int64_t>(now) - mLastNotHovered >= 301)
            {
                mStyle.setAlpha(std::max(alpha - 0.1f, 0.2f));
            }
        }
        else
        {
            mLastNotHovered = now;
            mStyle.setAlpha(std::min(alpha + 0.1f, 0.8f));
        }
    }
    for (int32_t s = 0; s < steps; ++s)
    {
        VelocityPass();
        VelocityPass();
        PositionPass();
    }
    const bool finite =
        std::all_of(mPoints.begin(), mPoints.end(),
                    [](const CablePoint& p) { return std::isfinite(p.mX) && std::isfinite(p.mY); });
    if (!finite && mPoints.size() >= 2)
    {
        CLog::GetInstance()->Log("gui", 3, "Cable ", mStyle.getName().toStdString(),
                                 ": the simulation left the chain, laid out again between its ends");
        // The coordinates are passed by value, so Reset can clear the points they came from.
        Reset(mPoints.front().mX, mPoints.front().mY, mPoints.back().mX, mPoints.back().mY);
    }
}

void Cable::UpdatePath()
{
    if (mStyle.HasMoved(mPoints))
    {
        mStyle.RebuildPath(mPoints);
    }
}

} // namespace Vantrel::JuceVantrelLib
