#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The product id of the local test pack.
constexpr int32_t kTestPackProductId = 100000;
// The most packs a catalogue may hold.
constexpr std::size_t kMaxCataloguePacks = 10000;

// One pack of the store's catalogue, copied by value between the controller,
// the pack lists and the pack page.
struct SoundStorePackInfo
{
    int32_t productId = 0;
    std::string name;
    std::string price;
    std::string basePrice;
    bool isFree = false;
    bool isCurrentlyFree = false;
    std::string discount;
    int32_t presetCount = 0;
    std::string iconsFolder;
    std::string baseline;
    std::string offerLabel;
    int32_t state = 0;
    // Sorted by id, then by name.
    std::vector<std::pair<int32_t, std::string>> parents;
    std::string soundDesigner;
    std::string description;
    std::vector<std::string> previewPresets;
    std::vector<std::string> presetNames;
};

// The parents column: "id,name" entries joined with ";".
std::string ComposeParentsText(const std::vector<std::pair<int32_t, std::string>>& parents);
// Appends the entries of a parents column: empty pieces skipped, a piece
// without "," gives an empty name, a non-numeric id gives 0.
void ParseParentsText(const std::string& text, std::vector<std::pair<int32_t, std::string>>& parents);
void SortParents(std::vector<std::pair<int32_t, std::string>>& parents);
// Leading decimal digits (with a sign) of a column text; 0 otherwise.
int32_t ReadColumnInteger(const std::string& text);

} // namespace Vantrel::JuceVantrelLib
