#include "engine/render/image_io.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/image_header.h"

namespace vel {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Formats whose header claimedImageSize() does not read (or reads only in part, as a GIF's frames)
// could still ask SDL for any size; one allocation beyond what the largest allowed picture needs
// (twice, for the RGBA conversion) is refused, and the load fails as it would on a small device.
constexpr size_t kMaxDecoderAllocation = static_cast<size_t>(kMaxImagePixels) * 4 * 2;

SDL_malloc_func gMalloc = nullptr;
SDL_calloc_func gCalloc = nullptr;
SDL_realloc_func gRealloc = nullptr;
SDL_free_func gFree = nullptr;

void* cappedMalloc(size_t n) { return n > kMaxDecoderAllocation ? nullptr : gMalloc(n); }
void* cappedCalloc(size_t count, size_t n) {
  if (n != 0 && count > kMaxDecoderAllocation / n) return nullptr;
  return gCalloc(count, n);
}
void* cappedRealloc(void* p, size_t n) { return n > kMaxDecoderAllocation ? nullptr : gRealloc(p, n); }

void capDecoderAllocations() {
  // The capped functions call SDL's own, so memory SDL handed out before is freed as before.
  static std::once_flag once;
  std::call_once(once, [] {
    SDL_GetMemoryFunctions(&gMalloc, &gCalloc, &gRealloc, &gFree);
    SDL_SetMemoryFunctions(cappedMalloc, cappedCalloc, cappedRealloc, gFree);
  });
}

std::optional<Image> fromSurface(SDL_Surface* raw) {
  SurfacePtr src(raw);
  if (!src) return std::nullopt;
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(src.get(), SDL_PIXELFORMAT_RGBA32, 0));
  src.reset();  // a large picture is then in memory twice at most, not three times
  // Some loaders hand back a surface with no pixels at all.
  if (!rgba || rgba->w <= 0 || rgba->h <= 0 || !rgba->pixels) return std::nullopt;
  Image img = Image::blank(rgba->w, rgba->h);
  if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
  const auto* p = static_cast<const uint8_t*>(rgba->pixels);
  size_t row = static_cast<size_t>(img.width) * 4;
  for (int y = 0; y < img.height; ++y) std::memcpy(img.at(0, y), p + static_cast<size_t>(y) * rgba->pitch, row);
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  return img;
}

}  // namespace

std::optional<Image> loadImageFile(const std::string& path, std::string* reason) {
  Files::Read read = Files::readRegularFile(path, kMaxImageFileBytes);
  if (!read.ok()) {
    if (reason) *reason = read.reason;
    return std::nullopt;
  }
  std::string why;
  auto img = decodeImage(read.text.data(), read.text.size(), &why);
  if (!img) {
    // The caller says what stands in for the picture; this only keeps the decoder's reason.
    // Most refusals come before the decoder runs, so its error text alone is often empty.
    const std::string detail = SDL_GetError();
    log::debug(log::format("image: cannot decode %s: %s%s%s", path.c_str(), why.c_str(), detail.empty() ? "" : ": ",
                           detail.c_str()));
    if (reason) *reason = why;
  }
  return img;
}

std::optional<Image> decodeImage(const void* data, size_t size, std::string* reason) {
  SDL_ClearError();  // what SDL says after this is about this picture only
  auto refuse = [reason](std::string why) -> std::optional<Image> {
    if (reason) *reason = std::move(why);
    return std::nullopt;
  };
  if (!data || size == 0) return refuse("is empty");
  if (size > kMaxImageFileBytes) return refuse("is larger than 256 MB");
  if (std::optional<ClaimedSize> claimed = claimedImageSize(data, size); claimed && !withinImageLimits(*claimed))
    return refuse(log::format("claims %lld x %lld pixels, more than a picture may have",
                              static_cast<long long>(claimed->width), static_cast<long long>(claimed->height)));
  const char* format = shippedPictureFormat(data, size);
  if (!format) return refuse("is not a PNG, JPEG, GIF or BMP picture");
  capDecoderAllocations();
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) return refuse("cannot be read");
  auto img = fromSurface(IMG_LoadTyped_RW(rw, 1, format));
  if (!img) return refuse("cannot be decoded");
  // A GIF's frames may claim more than its screen; checked now that the size is known.
  if (!withinImageLimits({img->width, img->height})) return refuse("is larger than a picture may be");
  return img;
}

std::optional<std::string> encodePng(const Image& image) {
  if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) return std::nullopt;
  // SDL only reads the pixels; the const_cast is for its C signature.
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                  image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!s) return std::nullopt;
  // A write-only stream that grows a string; SDL_image never seeks or reads back a PNG it writes.
  std::string out;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return std::nullopt;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* ops) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(ops->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* ops, Sint64 offset, int whence) -> Sint64 {
    auto* text = static_cast<std::string*>(ops->hidden.unknown.data1);
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return static_cast<Sint64>(text->size());
    return SDL_SetError("a PNG being written cannot seek");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ops, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(ops->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* ops) -> int {
    SDL_FreeRW(ops);
    return 0;
  };
  if (IMG_SavePNG_RW(s.get(), rw, 1) != 0 || out.empty()) return std::nullopt;
  return out;
}

bool savePngFile(const Image& image, const std::string& path, std::string* reason) {
  std::string why;
  std::optional<std::string> png = encodePng(image);
  bool ok = png.has_value();
  if (!ok) why = log::format("cannot encode a %d x %d picture: %s", image.width, image.height, IMG_GetError());
  else ok = Files::writeAtomically(path, *png, why);
  if (!ok && reason) *reason = why;
  return ok;
}

void premultiplyAlpha(Image& image) {
  for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    unsigned a = image.pixels[i + 3];
    if (a == 255) continue;
    for (size_t k = 0; k < 3; ++k) image.pixels[i + k] = static_cast<uint8_t>((image.pixels[i + k] * a + 127) / 255);
  }
}

void unpremultiplyAlpha(Image& image) {
  for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    unsigned a = image.pixels[i + 3];
    if (a == 255) continue;
    for (size_t k = 0; k < 3; ++k) {
      unsigned v = a == 0 ? 0 : (image.pixels[i + k] * 255 + a / 2) / a;
      image.pixels[i + k] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
  }
}

void flipRows(Image& image) {
  size_t row = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
    std::memcpy(tmp.data(), image.at(0, top), row);
    std::memcpy(image.at(0, top), image.at(0, bottom), row);
    std::memcpy(image.at(0, bottom), tmp.data(), row);
  }
}

}  // namespace vel
