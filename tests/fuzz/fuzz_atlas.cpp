// Text atlases: parse, then the uv arithmetic every region goes through when drawn.
#include <cstddef>
#include <cstdint>

#include "engine/skeleton/atlas.h"
#include "tests/fuzz/fuzz_support.h"

// Parses the input as a text atlas and, if it is accepted, checks each region's page, size,
// rotation and name lookup. The uv results are thrown away: calling the functions is enough to
// expose a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vel;
  fuzz::quietLogs();
  std::optional<Atlas> atlas = Atlas::parse(fuzz::textOf(data, size), "fuzz.atlas");
  if (!atlas) return 0;
  fuzz::check(!atlas->pages().empty(), "an atlas has a page");
  for (const AtlasRegion& r : atlas->regions()) {
    // Must come before the page is fetched below, which indexes the list with this number.
    fuzz::check(r.page >= 0 && r.page < static_cast<int>(atlas->pages().size()), "a region names a real page");
    fuzz::check(r.width >= 0 && r.height >= 0, "region sizes are not negative");
    fuzz::check(r.degrees == 0 || r.degrees == 90 || r.degrees == 180 || r.degrees == 270, "right-angle turns only");
    const AtlasPage& page = atlas->pages()[static_cast<size_t>(r.page)];
    (void)r.uvOfOriginal(0.5f, 0.5f, page);
    (void)r.uvOfPacked(1, 1, page);
    fuzz::check(atlas->findRegion(r.name) >= 0, "every region can be found by name");
  }
  // Gives every page a new size once the regions have been walked.
  for (int p = 0; p < static_cast<int>(atlas->pages().size()); ++p) atlas->setPageSize(p, 256, 128);
  return 0;
}
