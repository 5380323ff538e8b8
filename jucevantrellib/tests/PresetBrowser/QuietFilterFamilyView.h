#pragma once

#include "jucevantrellib/PresetBrowser/FilterControllers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::Testing
{

// A filter family's view that is enabled and visible, has no section and
// no items, and ignores every call; fakes override what they record.
class QuietFilterFamilyView : public IFilterFamilyView
{
public:
    void FillWithNames(const std::vector<std::string>&, bool, bool) override {}
    void RefreshItem(int32_t) override {}
    void UpdateLayout() override {}
    void UpdateItems() override {}
    void SetShowSelectedOnly(bool) override {}
    int32_t GetItemCount() const override { return 0; }
    bool IsEnabled() const override { return true; }
    void Open() override {}
    void Close() override {}
    void SetVisible(bool) override {}
    bool IsVisible() const override { return true; }
    bool HasSection() const override { return false; }
    void SetSectionVisible(bool) override {}
    void Repaint() override {}
};

} // namespace Vantrel::JuceVantrelLib::Testing
