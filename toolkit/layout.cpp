#include "toolkit/layout.h"

#include <algorithm>

#include "engine/nodes/sprite.h"
#include "toolkit/drawable_helpers.h"

vel::Sprite& placeSprite(vel::Node& parent, const SpriteRow& row) {
  vel::Sprite& sprite = createSprite(parent, std::string(row.picture), row.scale, row.scale, row.position, row.z);
  if (row.anchor != NodeAnchor::Center) setNodeAnchorPoint(sprite, row.anchor);
  if (row.tag != -1) sprite.setTag(row.tag);
  if (!row.name.empty()) sprite.setName(std::string(row.name));
  return sprite;
}

std::vector<vel::Sprite*> placeSprites(vel::Node& parent, std::span<const SpriteRow> rows) {
  std::vector<vel::Sprite*> out;
  out.reserve(rows.size());
  for (const SpriteRow& row : rows) out.push_back(&placeSprite(parent, row));
  return out;
}

std::string numbered(std::string_view pattern, int n) {
  const size_t at = pattern.find("%d");
  if (at == std::string_view::npos) return std::string(pattern);
  std::string out(pattern.substr(0, at));
  out += std::to_string(n);
  out += pattern.substr(at + 2);
  return out;
}

std::vector<std::string> pictureNames(std::span<const SpriteRow> rows) {
  std::vector<std::string> names;
  for (const SpriteRow& row : rows) {
    if (row.picture.empty() || std::find(names.begin(), names.end(), row.picture) != names.end()) continue;
    names.emplace_back(row.picture);
  }
  return names;
}
