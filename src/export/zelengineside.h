// zelengineside: the engine fields of the height maps' side files: the water
// level and suggested import scales for the common engines, all in terms of
// the map's height range and the grid spacing, in metres: the world units
// times zelExportScale (metres per unit, written first as "metres_per_unit").
//   unreal: landscape scale in centimetres per sample (x, y) and the Z scale
//           and location that put sample s at min_height + s x height_step
//           metres (Unreal maps sample 32768 to the location, 128 Z-scale
//           units to one centimetre per sample step);
//   unity:  terrain size (width, length, height) and its y position, for a
//           heightmap of samples 0..1 over the range; the heightmap resolution
//           Unity accepts (2^n + 1) nearest at or above the grid side;
//   godot:  the height range and the cell sizes of a heightmap terrain along
//           x and y ("cell_size_x", "cell_size_y"; "cell_size" too where the
//           two are equal).
#pragma once
#include <string>

// The fields, each line starting with two blanks and ending with ",\n".
std::string zelEngineSideFields(double minHeight, double maxHeight, double spacingX, double spacingY);
