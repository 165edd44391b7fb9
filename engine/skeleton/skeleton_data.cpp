#include "engine/skeleton/skeleton_data.h"

namespace vel {
namespace {

template <class T>
int indexByName(const std::vector<T>& items, std::string_view n) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].name == n) return static_cast<int>(i);
  return -1;
}

}  // namespace

int Skin::find(int slot, std::string_view attachment) const {
  if (slot < 0 || slot >= static_cast<int>(slots.size())) return -1;
  for (const auto& [attName, index] : slots[static_cast<size_t>(slot)])
    if (attName == attachment) return index;
  return -1;
}

void Skin::add(int slot, std::string attName, int attachment) {
  if (slot < 0) return;
  if (slot >= static_cast<int>(slots.size())) slots.resize(static_cast<size_t>(slot) + 1);
  auto& list = slots[static_cast<size_t>(slot)];
  for (auto& entry : list)
    if (entry.first == attName) {
      entry.second = attachment;
      return;
    }
  list.emplace_back(std::move(attName), attachment);
}

int SkeletonData::findBone(std::string_view n) const { return indexByName(bones, n); }
int SkeletonData::findSlot(std::string_view n) const { return indexByName(slots, n); }
int SkeletonData::findSkin(std::string_view n) const { return indexByName(skins, n); }
int SkeletonData::findEvent(std::string_view n) const { return indexByName(events, n); }

const SkeletonClip* SkeletonData::findAnimation(std::string_view n) const {
  int i = indexByName(animations, n);
  return i < 0 ? nullptr : &animations[static_cast<size_t>(i)];
}

}  // namespace vel
