#pragma once
// A test suite over the placeholder pictures the game ships: resources/placeholders.json with
// every game's manifest merged in, as the game itself loads them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/files.h"
#include "engine/placeholder/placeholder_images.h"

namespace vel {

class ShippedPlaceholderSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Files::instance().setResourceRoot(std::string(VELMIRA_SOURCE_DIR) + "/resources");
    auto text = Files::readWholeFile(std::string(VELMIRA_SOURCE_DIR) + "/resources/placeholders.json");
    auto parsed = PlaceholderManifest::parse(text.value_or(""));
    ASSERT_TRUE(parsed.manifest);
    PlaceholderManifest manifest = *parsed.manifest;
    PlaceholderImages::mergeManifestFolder(manifest);
    images = std::make_unique<PlaceholderImages>(std::move(manifest));
  }
  static void TearDownTestSuite() { images.reset(); }
  static inline std::unique_ptr<PlaceholderImages> images;
};

}  // namespace vel
