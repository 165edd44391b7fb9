/*
 * Checks how particle property lists become a ParticleDescription, and how the picture embedded in
 * them is decoded. Text goes through parseParticleDescription, whose result is false with an error
 * when the text is no usable property list, and otherwise holds a description plus a list of
 * problems. The tests read fixture files, patch a value in them or write short lists inline.
 * Base64 and zlib helpers build damaged texture data, and the decoding functions are also called
 * directly for their edge cases.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "engine/base/files.h"
#include "engine/particles/particle_description.h"
#include "engine/particles/texture_data.h"

namespace vel {
namespace {

// An unreadable file is recorded as a failure and comes back as empty text, which the parser then
// rejects. EXPECT is used because a fatal assertion can only stand in a function returning void.
std::string fixture(const char* name) {
  auto text = Files::readWholeFile(std::string(VELMIRA_SOURCE_DIR) + "/tests/fixtures/particles/" + name);
  EXPECT_TRUE(text.has_value()) << name;
  return text.value_or("");
}

// Replaces the text of the string element that follows <key>key</key>.
std::string withValue(std::string text, const std::string& key, const std::string& value) {
  // The 11 is the length of <key> plus </key>, so the search resumes right behind the key element.
  // For <key>a</key><string>x</string>, k is 0, the next tag starts at 12 and ends at 19, open is
  // 20 and close is 21. The key must be present, followed by an element with a closing tag.
  size_t k = text.find("<key>" + key + "</key>");
  size_t open = text.find('>', text.find('<', k + key.size() + 11)) + 1;
  size_t close = text.find('<', open);
  return text.replace(open, close - open, value);
}

// The size is asserted first because the texel reads below need a 2 x 2 picture. A failed
// assertion leaves this helper but not the test that called it.
void expectFixturePicture(const Image& img) {
  ASSERT_EQ(img.width, 2);
  ASSERT_EQ(img.height, 2);
  const uint8_t* red = img.at(0, 0);
  EXPECT_EQ(red[0], 255); EXPECT_EQ(red[1], 0); EXPECT_EQ(red[2], 0); EXPECT_EQ(red[3], 255);
  const uint8_t* blue = img.at(0, 1);
  EXPECT_EQ(blue[2], 255); EXPECT_EQ(blue[0], 0);
  EXPECT_EQ(img.at(1, 1)[3], 128);  // straight alpha: colour stays white
  EXPECT_EQ(img.at(1, 1)[0], 255);
}

TEST(ParticleDescription, GravityFixtureMapsEveryKey) {
  ParticleParse r = parseParticleDescription(fixture("gravity_gzip.plist"), "gravity_gzip.plist");
  ASSERT_TRUE(r) << r.error;
  EXPECT_TRUE(r.problems.empty());
  // Refers into r, so r has to stay alive while d is used.
  const ParticleDescription& d = *r.description;
  EXPECT_EQ(d.mode, EmitterMode::Gravity);
  EXPECT_EQ(d.duration, -1);
  EXPECT_EQ(d.maxParticles, 50);
  EXPECT_FLOAT_EQ(d.lifespan, 2);
  EXPECT_FLOAT_EQ(d.lifespanVariance, 0.5f);
  EXPECT_FLOAT_EQ(d.emissionRate, 25);  // 50 particles over a 2 s life
  EXPECT_FLOAT_EQ(d.angle, 90);
  EXPECT_FLOAT_EQ(d.angleVariance, 10);
  EXPECT_FLOAT_EQ(d.speed, 120);
  EXPECT_FLOAT_EQ(d.speedVariance, 30);
  EXPECT_FLOAT_EQ(d.startSize, 32);
  EXPECT_FLOAT_EQ(d.startSizeVariance, 4);
  EXPECT_FLOAT_EQ(d.finishSize, -1);
  EXPECT_FLOAT_EQ(d.rotationStart, 15);
  EXPECT_FLOAT_EQ(d.rotationStartVariance, 6);
  EXPECT_FLOAT_EQ(d.rotationEnd, 180);
  EXPECT_FLOAT_EQ(d.rotationEndVariance, 7);
  EXPECT_EQ(d.startColor, Color4F(0.6f, 0.4f, 0.2f, 1));
  EXPECT_EQ(d.startColorVariance, Color4F(0, 0.05f, 0, 0));
  EXPECT_EQ(d.finishColor, Color4F(0.75f, 0.5f, 0.25f, 0));
  EXPECT_EQ(d.finishColorVariance, Color4F(0, 0, 0.1f, 0));
  EXPECT_EQ(d.gravity, Vec2(5, -200));
  EXPECT_FLOAT_EQ(d.radialAcceleration, 3);
  EXPECT_FLOAT_EQ(d.radialAccelerationVariance, 4);
  EXPECT_FLOAT_EQ(d.tangentialAcceleration, -9);
  EXPECT_FLOAT_EQ(d.tangentialAccelerationVariance, 2);
  EXPECT_EQ(d.sourcePosition, Vec2(160, 240));
  EXPECT_EQ(d.sourcePositionVariance, Vec2(12, 8));
  EXPECT_EQ(d.blendSource, 770u);
  EXPECT_EQ(d.blendDestination, 1u);
  EXPECT_EQ(d.textureFileName, "gravity_dot.png");
  EXPECT_EQ(d.yCoordFlipped, -1);
  ASSERT_TRUE(d.texture);
  expectFixturePicture(*d.texture);
  // The key joins the source name passed to the parser and the texture's file name with a #.
  EXPECT_EQ(d.textureKey, "gravity_gzip.plist#gravity_dot.png");
}

TEST(ParticleDescription, RadiusFixtureWithZlibTexture) {
  ParticleParse r = parseParticleDescription(fixture("radius_zlib.plist"));
  ASSERT_TRUE(r) << r.error;
  const ParticleDescription& d = *r.description;
  EXPECT_EQ(d.mode, EmitterMode::Radius);
  EXPECT_FLOAT_EQ(d.duration, 0.5f);
  EXPECT_EQ(d.maxParticles, 20);
  EXPECT_FLOAT_EQ(d.maxRadius, 100);
  EXPECT_FLOAT_EQ(d.minRadius, 100);
  EXPECT_FLOAT_EQ(d.rotatePerSecond, 90);
  EXPECT_FLOAT_EQ(d.finishSize, 30);
  ASSERT_TRUE(d.texture);
  // The same helper checks both fixtures, so the two ways of packing must give the same texels.
  expectFixturePicture(*d.texture);
}

TEST(ParticleDescription, MissingKeysKeepDefaults) {
  // Gives one number as an integer element and one as a string with spaces around it; both must be
  // read. The emission rate then follows as 8 / 4 = 2.
  ParticleParse r = parseParticleDescription("<plist><dict><key>maxParticles</key><integer>8</integer>"
                                             "<key>particleLifespan</key><string> 4 </string></dict></plist>");
  ASSERT_TRUE(r) << r.error;
  // Comparing with a fresh description keeps the default values themselves out of this test.
  ParticleDescription defaults;
  EXPECT_EQ(r.description->maxParticles, 8);
  EXPECT_FLOAT_EQ(r.description->emissionRate, 2);
  EXPECT_EQ(r.description->duration, defaults.duration);
  EXPECT_EQ(r.description->finishColor, defaults.finishColor);
  EXPECT_EQ(r.description->blendSource, defaults.blendSource);
  EXPECT_FALSE(r.description->texture);
}

TEST(ParticleDescription, NotAPropertyListIsAnError) {
  // Covers empty text, plain words, JSON, unclosed XML, a foreign root element and a plist whose
  // content is not a dictionary.
  for (const char* text : {"", "just words", "{\"maxParticles\": 3}", "<plist><dict><key>a</key>",
                           "<html><body/></html>", "<plist><array/></plist>"}) {
    ParticleParse r = parseParticleDescription(text);
    EXPECT_FALSE(r) << text;
    EXPECT_FALSE(r.error.empty()) << text;
  }
}

TEST(ParticleDescription, BadValuesAreSkippedNotTrusted) {
  // Each entry is bad in its own way: too large, not a number, the wrong element type, negative,
  // and a key with no value after it. None of them may make the whole parse fail.
  ParticleParse r = parseParticleDescription(
      "<plist><dict><key>maxParticles</key><real>1e9</real><key>speed</key><real>fast</real>"
      "<key>angle</key><dict/><key>particleLifespan</key><real>-3</real><key>duration</key></dict></plist>");
  ASSERT_TRUE(r);
  EXPECT_EQ(r.description->maxParticles, 10000);  // capped
  EXPECT_EQ(r.description->speed, 0);
  EXPECT_EQ(r.description->angle, 90);
  EXPECT_EQ(r.description->lifespan, 0);
  // The lifespan ended up as 0, so maxParticles / lifespan has no usable result; the rate must
  // still be a finite number, here 10000.
  EXPECT_EQ(r.description->emissionRate, 10000);
}

// Packs three bytes into 24 bits and writes them as four 6-bit characters, with = for missing
// bytes. "hi" becomes 0x686900, which splits into 26, 6 and 36 and gives "aGk=".
std::string base64(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to uint8_t comes first because a plain char may be signed, and a byte such as 0x9c
    // would otherwise spread ones over the upper bits.
    uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 2]);
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? abc[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? abc[v & 63] : '=';
  }
  return out;
}

std::string zlibCompress(const std::string& bytes) {
  std::string out(compressBound(bytes.size()), '\0');
  // Holds the buffer's capacity on entry and the compressed length after the call, to which the
  // string is then cut.
  uLongf n = out.size();
  compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
  out.resize(n);
  return out;
}

TEST(ParticleDescription, CorruptEmbeddedTextureIsAProblemNotAFailure) {
  const std::string good = fixture("gravity_gzip.plist");
  // The 8 is the length of <string>, so open lands on the first character of the data.
  size_t open = good.find("<string>", good.find("<key>textureImageData</key>")) + 8;
  const std::string data = good.substr(open, good.find('<', open) - open);
  // The cases aim at different stages: the base64 text, the decompression, and finally the picture
  // decoder, which gets well-formed data that is no picture.
  const std::pair<const char*, std::string> cases[] = {
      {"truncated base64", data.substr(0, data.size() / 2 + 1)},
      {"foreign characters", "H4sI!!!!"},
      {"garbage compressed data", base64("\x78\x9c garbage that is not deflate")},
      {"compressed non-picture", base64(zlibCompress("not a picture"))},
  };
  for (const auto& [what, value] : cases) {
    ParticleParse r = parseParticleDescription(withValue(good, "textureImageData", value));
    ASSERT_TRUE(r) << what;
    EXPECT_FALSE(r.description->texture) << what;
    // The untouched fixture parses without problems, so this one entry comes from the swapped
    // texture.
    EXPECT_EQ(r.problems.size(), 1u) << what;
    EXPECT_EQ(r.description->maxParticles, 50) << what;  // the rest of the file still counts
  }
}

// Seven characters without padding still hold five whole bytes, 3 + 2. Five characters leave one
// over, whose 6 bits cannot fill a byte, so the text is refused.
TEST(TextureData, Base64AndInflateEdges) {
  EXPECT_EQ(decodeBase64("aGVs\nbG8="), "hello");
  EXPECT_EQ(decodeBase64("aGVsbG8"), "hello");  // padding is optional
  EXPECT_FALSE(decodeBase64("aGVsb"));         // a dangling character
  EXPECT_FALSE(decodeBase64("aGVs=bG8"));      // data after padding
  EXPECT_FALSE(inflateAuto(""));
  EXPECT_FALSE(inflateAuto("\x1f\x8b\x08"));  // a gzip header and nothing else
}

// 23 bytes of PNM that ask a decoder for 2.7 GB: refused unread.
TEST(TextureData, APictureClaimingBillionsOfPixelsIsRefusedUndecoded) {
  EXPECT_FALSE(decodeImageBytes("P6\n46000 20000\n255\n\x7f\x7f\x7f"));
  // The same format with a 1 x 1 size is accepted, so the refusal above is due to the size claimed
  // in the header.
  EXPECT_TRUE(decodeImageBytes("P6\n1 1\n255\n\x7f\x7f\x7f"));
}

}  // namespace
}  // namespace vel
