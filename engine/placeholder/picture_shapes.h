#pragma once
// Simple silhouettes for stand-in pictures that must line up in pairs, such as a colouring page's
// filled area and its line art: the same shape gives the same outer edge at the same size.
#include <optional>
#include <string_view>
#include <vector>

namespace vel {

enum class PictureShape {
  Circle, Star, Heart, House, Fish, Square, Triangle, Diamond, Hexagon, Moon, Cloud,
  Flower, Tree, Apple, Egg, Cross, Arrow, Drop, Mushroom, Butterfly, Car,
};

std::optional<PictureShape> pictureShapeFromName(std::string_view name);

// The shape fitted into the middle square of a w x h picture, one value per pixel, top row first.
struct ShapeField {
  int width = 0;
  int height = 0;
  std::vector<float> coverage;  // 0 to 1, anti-aliased at the edge
  std::vector<float> depth;     // pixels from the nearest outside pixel; 0 outside
};

ShapeField shapeField(PictureShape shape, int width, int height);

}  // namespace vel
