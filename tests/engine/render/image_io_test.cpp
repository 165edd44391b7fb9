#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <filesystem>
#include <thread>

#include "engine/base/files.h"
#include "engine/render/main_thread_queue.h"
#include "engine/render/image_io.h"
#include "engine/render/render_types.h"
#include "tests/engine/base/test_support.h"
#include "tests/engine/render/gl_test_env.h"

namespace vel {
namespace {

TEST(ImageIo, PngKeepsPixelsAndJpegDecodes) {
  Image img = Image::blank(3, 2);
  img.pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,  // top row
                10, 20, 30, 40, 255, 255, 255, 255, 0, 0, 0, 255};
  std::string png = ::testing::TempDir() + "velmira_io.png";
  ASSERT_TRUE(savePngFile(img, png));
  auto back = loadImageFile(png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  // Exact equality also covers the texel with alpha 0: its blue of 255 has to survive the file.
  EXPECT_EQ(back->pixels, img.pixels);

  // JPEG: write one through SDL2_image, then decode it from memory as an embedded picture would be.
  Image orange = test::solidImage(8, 8, {255, 128, 0, 255});
  // The surface borrows the pixels of `orange`, which has to outlive it. The arguments after the
  // size are 32 bits per pixel and a pitch of 32 bytes, 8 pixels of 4 bytes.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(orange.pixels.data(), 8, 8, 32, 32, SDL_PIXELFORMAT_RGBA32);
  std::string jpg = ::testing::TempDir() + "velmira_io.jpg";
  ASSERT_EQ(IMG_SaveJPG(s, jpg.c_str(), 95), 0);
  SDL_FreeSurface(s);
  auto bytes = Files::readWholeFile(jpg);
  ASSERT_TRUE(bytes);
  auto decoded = decodeImage(bytes->data(), bytes->size());
  ASSERT_TRUE(decoded);
  // JPEG is lossy, hence the wider tolerance of 6.
  EXPECT_TRUE(test::near(test::pixelAt(*decoded, 4, 4), {255, 128, 0, 255}, 6));

  EXPECT_FALSE(loadImageFile(::testing::TempDir() + "velmira_none.png"));
  EXPECT_FALSE(decodeImage("not a picture", 13));
  std::filesystem::remove(png);
  std::filesystem::remove(jpg);
}

// The debug line for a picture that cannot be used says why, whether or not the decoder ran.
TEST(ImageIo, AnUndecodablePictureIsLoggedWithItsReason) {
  test::TempDir dir;
  const std::string pngHeader("\x89PNG\r\n\x1a\n", 8);
  const std::pair<std::string, const char*> cases[] = {
      {"plain text, not a picture", "is not a PNG, JPEG, GIF or BMP picture"},
      {pngHeader + std::string(40, '\0'), "cannot be decoded"},
  };
  for (const auto& [bytes, reason] : cases) {
    SCOPED_TRACE(reason);
    const std::string path = dir.file("bad.png");
    std::string why;
    ASSERT_TRUE(Files::writeAtomically(path, bytes, why));
    test::LogRecorder logs;
    EXPECT_FALSE(loadImageFile(path, &why));
    EXPECT_EQ(why, reason);
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0].rfind("image: cannot decode " + path + ": " + reason, 0), 0u) << logs.lines[0];
  }
}

// A 1 x 1 GIF whose frame descriptor asks for 20000 x 20000 (after a stray byte and an
// extension, which decoders step over) is refused by its header, before any decoder allocates.
TEST(ImageIo, AGifFrameClaimingMoreThanAPictureMayHaveIsRefusedUndecoded) {
  std::string gif("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13);
  gif += std::string("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);  // graphic control extension
  gif += std::string("\xAA", 1);                                 // a stray byte
  gif += std::string("\x2C\x00\x00\x00\x00\x20\x4E\x20\x4E\x00\x02\x02\x44\x01\x00\x3B", 16);
  std::string why;
  EXPECT_FALSE(decodeImage(gif.data(), gif.size(), &why));
  EXPECT_EQ(why, "claims 20000 x 20000 pixels, more than a picture may have");

  // The same frame at 2 x 2 is an ordinary picture.
  gif[27] = 2, gif[28] = 0, gif[29] = 2, gif[30] = 0;
  auto small = decodeImage(gif.data(), gif.size(), &why);
  ASSERT_TRUE(small) << why;
  EXPECT_EQ(small->width, 2);
}

TEST(ImageIo, PremultiplyRoundTripsWithinRounding) {
  Image img = Image::blank(4, 1);
  img.pixels = {255, 128, 0, 128, 200, 100, 50, 0, 9, 9, 9, 255, 255, 255, 255, 1};
  Image pre = img;
  premultiplyAlpha(pre);
  // 128 * 128 / 255 is 64.25, stored as 64; going back gives 127.5, so the check below allows for
  // rounding.
  EXPECT_EQ((std::vector<uint8_t>(pre.pixels.begin(), pre.pixels.begin() + 4)),
            (std::vector<uint8_t>{128, 64, 0, 128}));
  unpremultiplyAlpha(pre);
  EXPECT_TRUE(test::near(test::pixelAt(pre, 0, 0), {255, 128, 0, 128}));
  EXPECT_TRUE(test::near(test::pixelAt(pre, 1, 0), {0, 0, 0, 0}, 0));  // colour under alpha 0 is gone
  EXPECT_TRUE(test::near(test::pixelAt(pre, 2, 0), {9, 9, 9, 255}, 0));
}

TEST(BlendFunc, StraightFactorsMapToPremultiplied) {
  // Premultiplied colour already contains its alpha, so a source factor of 0x0302 maps to the same
  // result as a factor of 1.
  EXPECT_EQ(BlendFunc::fromStraightGL(0x0302, 0x0303), BlendFunc::normal());
  EXPECT_EQ(BlendFunc::fromStraightGL(0x0302, 1), BlendFunc::additive());
  EXPECT_EQ(BlendFunc::fromStraightGL(1, 0x0303), BlendFunc::normal());
  EXPECT_EQ(BlendFunc::fromStraightGL(0x0306, 0x0303), (BlendFunc{BlendFactor::DstColor, BlendFactor::OneMinusSrcAlpha}));
  // An unknown factor makes the whole pair fall back to normal().
  EXPECT_EQ(BlendFunc::fromStraightGL(12345, 1), BlendFunc::normal());
}

TEST(MainThreadQueue, CompletionsRunOnTheCallingThreadAtALaterPump) {
  MainThreadQueue q;
  const auto mainId = std::this_thread::get_id();
  std::thread::id workId, doneId;
  // `order` is a plain int changed on both threads, so the worker has to be done before runPending
  // runs the completion.
  int order = 0, workAt = 0, doneAt = 0;
  q.runAsync([&] { workId = std::this_thread::get_id(); workAt = ++order; },
             [&] { doneId = std::this_thread::get_id(); doneAt = ++order; });
  // A job counts as outstanding until its completion has run, even if its work is already
  // finished.
  EXPECT_EQ(q.outstanding(), 1u);
  q.waitForWorkers();
  EXPECT_EQ(doneAt, 0) << "completion runs only from runPending";
  q.runPending();
  EXPECT_EQ(workAt, 1);
  EXPECT_EQ(doneAt, 2);
  EXPECT_NE(workId, mainId);
  EXPECT_EQ(doneId, mainId);
  EXPECT_EQ(q.outstanding(), 0u);

  // A task posted by a running task waits for the next pump.
  int runs = 0;
  q.post([&] { ++runs; q.post([&] { ++runs; }); });
  q.runPending();
  EXPECT_EQ(runs, 1);
  q.runPending();
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace vel
