#include "furniture/level_router.h"

#include <algorithm>

#include "app/globals.h"
#include "app/host_calls.h"
#include "engine/core/director.h"

namespace {

constexpr int kShapeMatchingLevel = 19;
constexpr float kFadeSeconds = 0.3f;

int& installedCount() {
  static int count = 0;
  return count;
}

std::vector<LevelRow>& installed() {
  static std::vector<LevelRow> rows;
  return rows;
}

// Rows set on top of the installed table; they outlive a re-install.
std::vector<LevelRow>& overrides() {
  static std::vector<LevelRow> rows;
  return rows;
}

std::vector<LevelRow>& table() {
  static std::vector<LevelRow> rows = installed();
  return rows;
}

void put(std::vector<LevelRow>& rows, LevelRow row) {
  auto it = std::find_if(rows.begin(), rows.end(), [&](const LevelRow& r) { return r.level == row.level; });
  if (it != rows.end()) *it = std::move(row);
  else rows.push_back(std::move(row));
}

}  // namespace

const LevelRow* LevelRouter::find(int level) {
  for (const LevelRow& row : table())
    if (row.level == level && row.create) return &row;
  return nullptr;
}

std::vector<const LevelRow*> LevelRouter::rows() {
  std::vector<const LevelRow*> out;
  for (const LevelRow& row : table()) out.push_back(&row);
  std::stable_sort(out.begin(), out.end(), [](const LevelRow* a, const LevelRow* b) { return a->level < b->level; });
  return out;
}

void LevelRouter::set(LevelRow row) {
  put(overrides(), row);
  put(table(), std::move(row));
}

void LevelRouter::install(std::vector<LevelRow> rows, int levelCount) {
  installedCount() = levelCount;
  installed() = std::move(rows);
  table() = installed();
  for (const LevelRow& row : overrides()) put(table(), row);
}

int LevelRouter::levelCount() { return installedCount(); }

void LevelRouter::reset() {
  overrides().clear();
  table() = installed();
}

void LevelRouter::clear() {
  overrides().clear();
  table().clear();
}

void LevelRouter::route(int level) {
  const int count = levelCount();
  if (level <= count) ShowInterstitial();
  if (level < 1 || level > count) return;
  const LevelRow* row = find(level);
  if (!row) return;
  if (level == kShapeMatchingLevel) isShapeMatchingFirsttime = true;
  auto scene = row->create();
  if (!scene) return;
  vel::Director::instance().replaceScene(std::move(scene), vel::TransitionFade{kFadeSeconds, vel::Color3B::black()});
}
