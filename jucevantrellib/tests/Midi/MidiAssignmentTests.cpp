#include "Midi/MidiConfigManager.h"

#include <gtest/gtest.h>

TEST(MidiConfigManagerTest, Placeholder) {}
