#pragma once

#include <string>
#include <vector>

// A switch-matrix row and its frame without a GUI: the column mask, the
// column a click falls on and the column under the pointer. Every tree
// tests it.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

constexpr int kMaxMatrixColumns = 24;

// The low count bits of the value's low 24 bits.
int CutMask(long long value, int count);

// A mask text: decimal, hexadecimal after "0x", octal after a leading "0".
// False (mask 0) for a text that does not parse or reads 0.
bool ParseMask(const std::string& text, long long& value);

// The spacing of count columns of square cells over a width.
float MatrixSpacing(int width, int cellSize, int count);

// The column a press at x falls on: a quarter cell to the right, then by
// the spacing.
int MatrixColumnAt(int x, int cellSize, float spacing);

// The first column line within half the rounded spacing of x; -1 when none.
int HoveredColumn(int x, const std::vector<int>& columnX, float spacing);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
