#pragma once

#include <vector>

// The organ wave drawer's arithmetic: where each slider rests, where a value
// places it (lower is spread slightly outwards, as seen in perspective), which
// slider the mouse is nearest to and which one a gesture edits. No GUI, so
// every tree tests it.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// round (width x 0.98 x index / count), 0 without sliders.
int DrawerRestingX(int width, int index, int count);

// trunc ((1 + 0.015 x (1 - value)) x restingX).
int DrawerPlacedX(int restingX, float value);

// trunc ((1 - value) x (height / scale - childHeight)).
int DrawerPlacedY(float value, int height, float scale, int childHeight);

// The slider whose spread x, trunc (restingX x (1 + 0.015 x y / height)), is
// nearest to x / scale; the first on ties; clamped to 0 .. count - 1.
int DrawerNearestSlider(const std::vector<int>& restingX, double x, double y, int height, float scale);

// 1 - (y / height) clamped to 0 .. 1 (0 for a height of 0).
float DrawerValueAt(double y, int height);

// The slider a press or drag edits. A held slider (0 .. count - 1) is kept
// while the command key stays down; without it the nearest one is taken and,
// with the command key down, held. held is updated.
int DrawerChooseSlider(int& held, int count, int nearest, bool commandDown);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
