#pragma once

#include <cstdint>
#include <string>

// MIDI notes and 7-bit values. Equal temperament with A = 440 Hz on note 69;
// note names with sharps and octaves from -2 ("C-2") to 8 ("G8"), note 60 is "C3".

// The note's frequency in Hz; 0 outside 0..127.
float NoteToFrequency(int32_t note);
// 69 + trunc(12 log2(f / 440)), not rounded or clamped; 0 for a frequency
// that is not finite and positive.
int32_t FrequencyToNote(float frequency);
// The note's name; empty outside 0..127.
std::string GetNoteName(int32_t note);

// value / 127, not clamped.
float MidiValueToNormalized(int32_t value);
// value * 127 rounded half away from zero, low 8 bits (not clamped).
uint8_t NormalizedToMidiValue(float value);
// value / 16.
float Value16ToNormalized(int32_t value);
// value * 16 rounded half away from zero, low 8 bits.
uint8_t NormalizedToValue16(float value);

// A packed message word (status, data 1, data 2 from the low byte up) made a
// note-off on its own channel, both data bytes kept to 7 bits.
uint32_t MakeNoteOffMessage(const uint32_t& message);

// Upper-case hexadecimal without prefix; negative values show their bits.
std::string IntToHexString(const int32_t& value);
