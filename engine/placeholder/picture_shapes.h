#pragma once
// Simple silhouettes for stand-in pictures that must line up in pairs, such as a colouring page's
// filled area and its line art: the same shape gives the same outer edge at the same size.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/geometry.h"

namespace vel {

enum class PictureShape {
  Circle, Star, Heart, House, Fish, Square, Triangle, Diamond, Hexagon, Moon, Cloud,
  Flower, Tree, Apple, Egg, Cross, Arrow, Drop, Mushroom, Butterfly, Car,
  // Things a child names by their outline: fruit and vegetables, everyday objects, toys.
  Fruit, Banana, Carrot, Grapes, Pear, Strawberry, Broccoli, Corn, Peas, Cherry, Lemon, Potato, Melon,
  Shoe, Sock, Brick, Key, Clock, Bottle, Tyre, Hammer, Cup, Book,
  Ball, Bear, Duck, Figure, Note, Comb, Bush, Play, Hand, Bin, Web, Down, Wing,
};

std::optional<PictureShape> pictureShapeFromName(std::string_view name);

// The shape fitted into the middle square of a w x h picture, one value per pixel, top row first.
struct ShapeField {
  int width = 0;
  int height = 0;
  std::vector<float> coverage;  // 0 to 1, anti-aliased at the edge
  std::vector<float> depth;     // pixels from the nearest outside pixel; 0 outside
  std::vector<float> accent;    // 0 to 1 where the shape's second colour goes; empty without one
};

// The colour of a shape's second part (a leaf, a stick, a face, a sole), if it has one.
std::optional<Color4B> shapeAccent(PictureShape shape);
// Long shapes (a comb, a bush) fill the whole picture instead of its middle square.
bool shapeFillsPicture(PictureShape shape);

ShapeField shapeField(PictureShape shape, int width, int height);

}  // namespace vel
