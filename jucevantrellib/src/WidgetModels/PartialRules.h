#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The partial selector's rules without a GUI: where each partial's
// parameters sit in the bound list, which look a partial shows, and the
// blink sequence of an item. Every tree tests it.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// The bound list: the current partial, then per partial its selection,
// disable and exclusive parameters. Any of the last three may be missing
// from a shorter list; a missing one reads 0.
struct SPartialLayout
{
    size_t mPartialCount = 0;

    static constexpr size_t kCurrent = 0;
    size_t Selection(size_t partial) const { return 1 + partial; }
    size_t Disable(size_t partial) const { return mPartialCount + 1 + partial; }
    size_t Exclusive(size_t partial) const { return 2 * mPartialCount + 1 + partial; }

    enum class ERole
    {
        kNone,
        kCurrent,
        kSelection,
        kDisable,
        kExclusive
    };
    // What list index holds, and for the per-partial roles which partial.
    ERole RoleOf(size_t index, size_t& partial) const;
};

enum class EPartialLook
{
    kNormal,
    kHovered,
    kSelected,
    kDisabled,
    kActive
};

struct SPartialInputs
{
    // Value index of the current-partial parameter: partial k - 1 is
    // active, 0 none.
    int mCurrent = 0;
    float mSelection = 0.0f;
    float mDisable = 0.0f;
    float mExclusive = 0.0f;
    bool mAnyExclusive = false;
    bool mHovered = false;
};

// The look of partial index (from 0).
EPartialLook DecidePartialLook(int index, const SPartialInputs& inputs);

// The status a look reports: 0 normal or disabled, 1 selected, 2 hovered,
// 3 active.
int PartialStatus(EPartialLook look);

// True when one of the values is exactly 1.0.
bool AnyExclusive(const std::vector<float>& exclusives);

// The blink counters of the first twelve items, in milliseconds.
class PartialBlinks
{
public:
    static constexpr size_t kItems = 12;

    enum class EFrame
    {
        kOwnLook,
        kActive,
        kDisabled
    };

    // False (nothing changed) for an index outside the twelve.
    bool Start(int index, int32_t ms);
    // One timer tick of period ms for item index: the frame it shows now;
    // a running counter goes down by the period.
    EFrame Tick(size_t index, int32_t period);
    // True while some counter is above 0.
    bool AnyRunning() const;
    int32_t CounterOf(size_t index) const { return index < kItems ? mCounters[index] : 0; }

private:
    std::array<int32_t, kItems> mCounters{};
};

} // namespace Vantrel::JuceVantrelLib::WidgetModels
