#pragma once

// The preamplifier's passive tone network, shared by the table generator and
// by the test that checks the generated table against a nodal analysis.
//
// The input drives node 1 through the source resistance Rs. C1 couples it to
// node 2 (Rg to ground). A treble/bass network with three capacitors follows:
// Ct from node 2 to the top of the treble pot (node 3), whose wiper (node 4) is
// the network's output and whose bottom (node 5) meets the bass capacitor Cb;
// the slope resistor R1 runs from node 2 to node 7, the common point of Cb and
// the middle capacitor Cm (to node 6); the bass rheostat joins nodes 5 and 6,
// and Rmid takes node 6 to ground. The volume pot loads node 4 with its wiper
// at node 8, and Cout couples the wiper into the next stage's input
// resistance Rin at node 9, the output.
namespace Vantrel::ToneStack
{

enum class Kind
{
    Resistor,
    Capacitor
};

// Controlled resistors are pot sections: value x position, or value x
// (1 - position) for the complementary section.
enum class Control
{
    None,
    Treble,
    Bass,
    Volume
};

struct Element
{
    int a;
    int b;
    Kind kind;
    double value;
    Control control;
    bool complement;
    // Fixed resistance in series with a pot section (its end resistance).
    double end = 0.0;
};

constexpr int kNodeCount = 10; // node 0 is ground
constexpr int kInputNode = 1;
constexpr int kOutputNode = 9;
// Index of the source resistance, through which the input drives node 1.
constexpr int kSourceElement = 0;

// The coupling corners sit near 20-35 Hz: poles much closer to DC would
// crowd z = 1 at high rates, where a fifth-order direct form in double
// precision can no longer hold them inside the unit circle.
constexpr Element kElements[] = {
    {1, 0, Kind::Resistor, 1e3, Control::None, false},      // Rs
    {1, 2, Kind::Capacitor, 22e-9, Control::None, false},   // C1, input coupling
    {2, 0, Kind::Resistor, 470e3, Control::None, false},    // Rg
    {2, 3, Kind::Capacitor, 680e-12, Control::None, false}, // Ct, treble
    {3, 4, Kind::Resistor, 250e3, Control::Treble, true},   // treble pot, upper section
    {4, 5, Kind::Resistor, 250e3, Control::Treble, false},  // treble pot, lower section
    {2, 7, Kind::Resistor, 47e3, Control::None, false},     // R1, slope
    {7, 5, Kind::Capacitor, 47e-9, Control::None, false},   // Cb, bass
    {7, 6, Kind::Capacitor, 22e-9, Control::None, false},   // Cm, middle
    // bass pot (rheostat); its end resistance keeps Cb and Cm apart at B = 0,
    // so the network stays of fifth order over the whole travel
    {5, 6, Kind::Resistor, 250e3, Control::Bass, false, 1e3},
    {6, 0, Kind::Resistor, 12e3, Control::None, false},    // Rmid
    {4, 8, Kind::Resistor, 500e3, Control::Volume, true},  // volume pot, upper section
    {8, 0, Kind::Resistor, 500e3, Control::Volume, false}, // volume pot, lower section
    {8, 9, Kind::Capacitor, 22e-9, Control::None, false},  // Cout, output coupling
    {9, 0, Kind::Resistor, 470e3, Control::None, false},   // Rin, next stage
};

constexpr int kElementCount = static_cast<int>(sizeof(kElements) / sizeof(kElements[0]));

// Resistance of a resistor element at the given control positions.
inline double Resistance(const Element& e, double treble, double bass, double volume)
{
    double x = 1.0;
    switch (e.control)
    {
    case Control::Treble:
        x = treble;
        break;
    case Control::Bass:
        x = bass;
        break;
    case Control::Volume:
        x = volume;
        break;
    case Control::None:
        return e.value;
    }
    return e.value * (e.complement ? 1.0 - x : x) + e.end;
}

} // namespace Vantrel::ToneStack
