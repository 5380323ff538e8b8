#pragma once

#include "jucevantrellib/SoundStore/SoundStorePackInfo.h"

#include <boost/property_tree/ptree.hpp>

#include <cstddef>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// Parses a JSON text of at most maxBytes; false with the reason otherwise.
bool ParseStoreJson(const std::string& text, std::size_t maxBytes, boost::property_tree::ptree& tree,
                    std::string& error);
// The bytes of a regular file of at most maxBytes; false with the reason.
bool ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error);
// Reads a regular file of at most maxBytes and parses it as above.
bool ReadStoreJsonFile(const std::string& path, std::size_t maxBytes, boost::property_tree::ptree& tree,
                       std::string& error);

// The pack fields that the test pack's "properties.json" and a catalogue
// entry share: "baseline", "description", "preset_count", "is_free",
// "is_currently_free", "price", "base_price", "offer_label", "discount" and
// "parents". Absent or unreadable scalar keys keep their defaults; a parents
// entry without an integer "id" or without a "name" throws
// std::runtime_error.
void ReadSharedPackFields(const boost::property_tree::ptree& node, SoundStorePackInfo& pack);

} // namespace Vantrel::JuceVantrelLib
