// Corrupt resources: each logs one warning, gets a stand-in, and the frame still draws.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/base/files.h"
#include "engine/base/image.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/nodes/drawable_defaults.h"
#include "engine/nodes/font_cache.h"
#include "engine/nodes/label.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "engine/particles/particle_library.h"
#include "engine/base/image_header.h"
#include "engine/render/image_io.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/skeleton/skeleton_library.h"
#include "tests/engine/render/gl_test_env.h"

namespace vel {
namespace {

namespace fs = std::filesystem;

class ResourceFaults : public testing::Test {
 protected:
  // The sink goes in last, so nothing logged while the folder, paths and caches are prepared
  // counts against a test.
  void SetUp() override {
    const char* tmp = std::getenv("TEST_TMPDIR");
    dir_ = fs::path(tmp && *tmp ? tmp : "/tmp") / "resource-faults";
    // Clears what an aborted earlier run may have left, since the folder name is fixed.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Both values must be read before they are replaced below; TearDown puts them back.
    savedRoot_ = Files::instance().resourceRoot();
    savedPaths_ = Files::instance().searchPaths();
    // The game's own resources (the placeholder manifest) behind the broken files.
    Files::instance().setResourceRoot(VELMIRA_SOURCE_DIR "/resources/");
    Files::instance().setSearchPaths({dir_.string()});
    installDrawableDefaults(&test::renderer());
    clearCaches();
    log::setSink([this](log::Level level, std::string_view text) {
      // Errors pass this filter too, so an expected count of one also means no error came with the
      // warning.
      if (level >= log::Level::Warning) warnings_.emplace_back(text);
    });
  }
  void TearDown() override {
    log::setSink({});
    clearCaches();
    AudioEngine::resetInstance();
    Director::resetInstance();
    Files::instance().setResourceRoot(savedRoot_);
    Files::instance().setSearchPaths(savedPaths_);
    fs::remove_all(dir_);
  }
  // Without the warn-once reset, a warning already given in this process could stay silent and
  // make a count come out short.
  static void clearCaches() {
    log::resetWarnOnce();
    TextureCache::instance().removeAllTextures();
    ParticleLibrary::instance().clear();
    SkeletonLibrary::clearCache();
    FontCache::instance().clear();
  }
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // caller loads the file. Binary mode keeps them exact.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string joinedWarnings() const {
    std::string s;
    for (const std::string& w : warnings_) s += "\n  " + w;
    return s;
  }
  // The frame after: the node is updated and drawn like any other.
  void drawInScene(std::unique_ptr<Node> node) {
    // The scene takes the node and the director takes the scene, so the draw fetches it back
    // through runningScene() after one step of a sixtieth of a second.
    auto scene = std::make_unique<Scene>();
    scene->addChild(std::move(node));
    Director::instance().runWithScene(std::move(scene));
    Director::instance().mainLoopStep(1.f / 60);
    renderScene(test::renderer(), *Director::instance().runningScene());
  }

  fs::path dir_;
  std::string savedRoot_;
  std::vector<std::string> savedPaths_;
  std::vector<std::string> warnings_;
};

TEST_F(ResourceFaults, TruncatedPngBecomesAPlaceholderPicture) {
  const fs::path whole = dir_ / "whole.png";
  ASSERT_TRUE(savePngFile(Image::blank(64, 64), whole.string()));
  std::string bytes;
  {
    std::ifstream in(whole, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Half the file still holds the PNG signature, so it looks like a PNG but its data stops short.
  write("broken.png", bytes.substr(0, bytes.size() / 2));

  auto sprite = Sprite::create("broken.png");
  ASSERT_TRUE(sprite);
  EXPECT_TRUE(sprite->texture());
  EXPECT_GT(sprite->contentSize().width, 0);
  ASSERT_FALSE(warnings_.empty());
  EXPECT_NE(warnings_.front().find("broken.png"), std::string::npos) << joinedWarnings();
  // The number of warnings for the first load is left open; what matters is that drawing and a
  // second load add none.
  const size_t logged = warnings_.size();
  drawInScene(std::move(sprite));
  // A second sprite of the same picture is quiet: the placeholder is cached.
  EXPECT_TRUE(Sprite::create("broken.png")->texture());
  EXPECT_EQ(warnings_.size(), logged) << joinedWarnings();
}

// PNG stores numbers high byte first and BMP low byte first: 13 becomes 00 00 00 0D here, and 70
// becomes 46 00 00 00 with le32.
std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// A high-water mark for the whole process, in kilobytes on Linux. It never falls, so only its
// growth between two readings says anything.
long peakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// A few bytes that claim billions of pixels, named like the game's pictures: refused before any
// decoder allocates, with one warning each and the placeholder in their place.
TEST_F(ResourceFaults, PicturesClaimingTooManyPixelsAreRefusedUndecoded) {
  // The headers claim 46000 x 20000 (920 million pixels), 100000 x 100000 twice (10 billion) and
  // 65535 x 65535 (about 4.3 billion), with at most a few dozen bytes of data behind them.
  // Explicit string lengths keep the zero bytes that would otherwise end a literal.
  const std::pair<const char*, std::string> cases[] = {
      {"BG_Pnm.png", "P6\n46000 20000\n255\n" + std::string(48, '\x7f')},
      {"BG_Bmp.png", "BM" + le32(70) + le32(0) + le32(54) + le32(40) + le32(100000) + le32(100000) +
                         std::string("\x01\x00\x18\x00", 4) + std::string(24, '\0') + std::string(16, '\x55')},
      {"BG_Png.png", std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(100000) + be32(100000) +
                         std::string("\x08\x06\x00\x00\x00", 5) + be32(0)},
      {"BG_Jpeg.png", std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xFF\xFF\xFF\x03", 12) + std::string(32, '\x01')},
  };
  const long before = peakKilobytes();
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    write(name, bytes);
    // Emptied per case, so the count of one below belongs to this picture alone.
    warnings_.clear();
    auto sprite = Sprite::create(name);
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->texture()) << "the placeholder";
    // Well under the smallest claimed width, 46000, so the size can't have come from the header.
    EXPECT_LT(sprite->contentSize().width, 5000);
    ASSERT_EQ(warnings_.size(), 1u) << joinedWarnings();
    EXPECT_NE(warnings_[0].find(std::string(name) + " claims"), std::string::npos) << joinedWarnings();
    EXPECT_NE(warnings_[0].find("placeholder"), std::string::npos) << joinedWarnings();
  }
  // The limit is 256 MB; even the smallest claim, at three bytes a pixel, would need about 2.7 GB.
  EXPECT_LT(peakKilobytes() - before, 256 * 1024) << "kilobytes more at the peak";
}

// Formats no picture ships as go to no decoder (SDL2_image's XCF loader writes through a null
// pointer on a few crafted bytes).
TEST_F(ResourceFaults, PicturesInFormatsThatAreNeverShippedAreRefusedUndecoded) {
  std::ifstream in(VELMIRA_SOURCE_DIR "/tests/fuzz/regressions/image/xcf-layer-null-write", std::ios::binary);
  // The extra parentheses stop this from being parsed as a function declaration.
  const std::string xcf((std::istreambuf_iterator<char>(in)), {});
  // An unreadable fixture would yield an empty string and quietly test something else.
  ASSERT_FALSE(xcf.empty());
  // The second case is a complete 1 x 1 picture, so only its format can be the reason for refusal.
  const std::pair<const char*, std::string> cases[] = {
      {"Old_Xcf.png", xcf},
      {"Old_Pnm.png", "P6\n1 1\n255\n\x7f\x7f\x7f"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    write(name, bytes);
    warnings_.clear();
    auto sprite = Sprite::create(name);
    ASSERT_TRUE(sprite && sprite->texture()) << "the placeholder";
    ASSERT_EQ(warnings_.size(), 1u) << joinedWarnings();
    EXPECT_NE(warnings_[0].find(std::string(name) + " is not a PNG, JPEG, GIF or BMP picture"), std::string::npos)
        << joinedWarnings();
  }
}

// Beyond GL_MAX_TEXTURE_SIZE a GPU samples the texture as black; it is drawn from a smaller copy
// instead, at the size the picture asks for.
TEST_F(ResourceFaults, APictureWiderThanTheGpuTakesIsDrawnScaledDownWithOneWarning) {
  Renderer& r = test::renderer();
  // The limit depends on the GPU, so the picture is sized from it: a limit of 4096 gives one 4097
  // x 4.
  const int limit = Texture::maxSide();
  ASSERT_GT(limit, 0);
  if (limit + 1 > kMaxImageSide) GTEST_SKIP() << "this GPU takes any picture a file may hold";
  ASSERT_TRUE(savePngFile(test::solidImage(limit + 1, 4, {255, 0, 0, 255}), (dir_ / "Wide.png").string()));
  warnings_.clear();
  auto sprite = Sprite::create("Wide.png");
  ASSERT_TRUE(sprite && sprite->texture());
  // Layout keeps the picture's own size, whatever the size of the copy that is sampled.
  EXPECT_EQ(sprite->contentSize(), Size(static_cast<float>(limit + 1), 4));
  ASSERT_EQ(warnings_.size(), 1u) << joinedWarnings();
  EXPECT_NE(warnings_[0].find("Wide.png"), std::string::npos) << joinedWarnings();

  auto target = RenderTarget::create(8, 8);
  ASSERT_TRUE(target);
  const Texture& tex = *sprite->texture();
  // Cleared to transparent, so red at the centre can only come from the texture.
  target->begin(r, Color4F{0, 0, 0, 0});
  r.drawQuad(&tex, Affine::identity(), {0, 0, 8, 8}, tex.uvRect(), {1, 1, 1, 1});
  target->end(r);
  const Image shot = target->readPixels();
  EXPECT_TRUE(test::near(test::pixelAt(shot, 4, 4), {255, 0, 0, 255}));
}

TEST_F(ResourceFaults, PlistThatIsNotXmlStillMakesAParticleSystem) {
  write("broken.plist", "{\"this\": \"is json, not a property list\"");
  auto particles = ParticleSystem::create("broken.plist");
  ASSERT_TRUE(particles);
  EXPECT_EQ(warnings_.size(), 1u) << joinedWarnings();
  drawInScene(std::move(particles));
  // Checked again after the frame: updating and drawing must not repeat the warning.
  EXPECT_EQ(warnings_.size(), 1u) << joinedWarnings();
}

TEST_F(ResourceFaults, SkeletonThatIsNotJsonGivesAnEmptyFigure) {
  write("broken.json", "<skeleton>not json</skeleton>");
  // A good atlas and page, so the JSON is the only fault.
  fs::copy_file(VELMIRA_SOURCE_DIR "/tests/fixtures/skeleton/rig.atlas", dir_ / "broken.atlas");
  ASSERT_TRUE(savePngFile(Image::blank(128, 64), (dir_ / "rig.png").string()));
  auto skeleton = SkeletonNode::create("broken.json", "broken.atlas");
  ASSERT_TRUE(skeleton);
  // The empty figure has no "idle", so the call returns false and logs the second of the two
  // warnings counted below.
  EXPECT_FALSE(skeleton->setAnimation(0, "idle", true));
  EXPECT_EQ(warnings_.size(), 2u) << "one for the skeleton, one for the unknown animation" << joinedWarnings();
  drawInScene(std::move(skeleton));
  EXPECT_EQ(warnings_.size(), 2u) << joinedWarnings();
}

TEST_F(ResourceFaults, ZeroByteSoundPlaysAPlaceholder) {
  write("empty.mp3", "");
  AudioEngine& audio = AudioEngine::instance();
  ASSERT_TRUE(audio.init(false)) << "the dummy audio driver gives a device";
  // Both plays must yield positive, rising ids, while the single warning shows the second play
  // didn't report the file again.
  const int first = audio.playEffect("empty.mp3");
  const int second = audio.playEffect("empty.mp3");
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
  EXPECT_EQ(warnings_.size(), 1u) << joinedWarnings();
}

TEST_F(ResourceFaults, FontThatIsNotAFontFallsBack) {
  // Filled with one repeated byte, so the file exists and has content but no font header.
  write("broken.ttf", std::string(4096, '\x5a'));
  auto label = Label::create("Hello", "broken.ttf", 32);
  ASSERT_TRUE(label);
  EXPECT_GT(label->contentSize().width, 0) << "laid out with the fallback face";
  drawInScene(std::move(label));
  // Counted after the draw, so layout and rendering together may log only one warning.
  EXPECT_EQ(warnings_.size(), 1u) << joinedWarnings();
}

}  // namespace
}  // namespace vel
