#include "png_reader.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <png.h>

#include "picture_limits.h"
#include "picture_sources.h"

namespace mosalith {
namespace {

// Zlib's window and libpng's own tables: what a read takes whatever the
// picture's size.
constexpr std::int64_t kLibraryTablesBytes = std::int64_t{1} << 20;
// libpng's widest row: four 16-bit samples per pixel.
constexpr std::int64_t kWidestPixelBytes = 8;
// Deflate expands data at most 1032-fold.
constexpr std::int64_t kDeflateMostExpansion = 1032;
constexpr const char* kNotValid = "PNG image is not valid";

struct MemorySource {
  const png_byte* data;
  std::size_t size;
  std::size_t position;
};

// The read ends at the data's end: a truncated file is a damaged one.
void ReadFromMemory(png_structp png, png_bytep out, std::size_t count) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (count > source->size - source->position) png_error(png, "data end early");
  std::memcpy(out, source->data + source->position, count);
  source->position += count;
}

// Fatal errors jump back to the setjmp of the Guarded step (or, while the
// read struct is being made, to libpng's own), so no C++ exception crosses
// libpng's C frames. Nothing is printed.
[[noreturn]] void JumpOut(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void DropWarning(png_structp, png_const_charp) {}

// libpng names a failed allocation only in its message; this notes it.
struct AllocationRecord {
  bool failed = false;
};

png_voidp Allocate(png_structp png, png_alloc_size_t size) {
  void* memory = std::malloc(size);
  if (memory == nullptr) static_cast<AllocationRecord*>(png_get_mem_ptr(png))->failed = true;
  return memory;
}

void Release(png_structp, png_voidp memory) { std::free(memory); }

// One read struct over one piece of memory, released on every path.
struct PngReader {
  explicit PngReader(std::span<const std::uint8_t> data) : source{data.data(), data.size(), 0} {
    png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, JumpOut, DropWarning, &allocations, Allocate,
                                   Release);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }

  MemorySource source;
  AllocationRecord allocations;
  png_structp png = nullptr;
  png_infop info = nullptr;
};

// Runs one step of library calls. A fatal error inside it lands back at the
// setjmp here and is thrown only then. The step must own no object with a
// destructor, since the jump skips its frame.
template <typename Step>
void Guarded(PngReader& reader, const Step& step) {
  if (setjmp(png_jmpbuf(reader.png)) != 0) {
    if (reader.allocations.failed) throw LoadOutOfMemory();
    throw PictureError(PictureFailure::PngNotValid, kNotValid);
  }
  step();
}

// Over white, rounded to nearest: 255 is odd, so adding 127 before the
// division rounds every quotient the right way and none ties.
std::uint8_t OverWhite(unsigned colour, unsigned alpha) {
  return static_cast<std::uint8_t>((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

void CompositeOverWhite(const png_byte* bgra, int width, std::uint8_t* bgr) {
  for (int x = 0; x < width; ++x, bgra += 4, bgr += 3) {
    for (int c = 0; c < 3; ++c) bgr[c] = OverWhite(bgra[c], bgra[3]);
  }
}

// The picture at 24 bits, the rows of alpha pixels waiting to be composited
// (every row for an interlaced file, whose rows fill in over seven passes),
// and libpng's row buffers and tables.
std::int64_t LoadBytes(std::int64_t width, std::int64_t height, std::int64_t alphaRows) {
  return RowStride(PixelDepth::Bits24, static_cast<int>(width)) * height + alphaRows * width * 4 +
         3 * (kWidestPixelBytes * width + 64) + kLibraryTablesBytes;
}

// The header, up to the first pixel data; fails when the picture it claims
// is beyond the limits or more than the data can hold (a small file
// claiming a large picture), before the picture's memory is taken.
void ReadHeader(PngReader& reader, std::span<const std::uint8_t> data) {
  png_structp png = reader.png;
  png_infop info = reader.info;
  Guarded(reader, [&] {
    png_set_read_fn(png, &reader.source, ReadFromMemory);
    // The picture limits below decide, not libpng's default of a million
    // pixels a side.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);
  });
  const std::int64_t width = png_get_image_width(png, info);
  const std::int64_t height = png_get_image_height(png, info);
  CheckPictureSize(width, height);
  const std::int64_t storedRowBytes =
      1 + (width * png_get_bit_depth(png, info) * png_get_channels(png, info) + 7) / 8;  // filter byte first
  if (static_cast<std::int64_t>(data.size()) * kDeflateMostExpansion < storedRowBytes * height) {
    throw PictureError(PictureFailure::PngNotValid, kNotValid);
  }
}

// Every kind delivered as 8-bit blue, green, red (and alpha); the number of
// passes over the rows.
int DeliverBgr(PngReader& reader) {
  int passes = 1;
  Guarded(reader, [&] {
    png_set_expand(reader.png);     // palette to colours, grey to 8 bits, tRNS to alpha
    png_set_strip_16(reader.png);   // the top 8 bits of each 16-bit sample
    png_set_gray_to_rgb(reader.png);
    png_set_bgr(reader.png);        // the raster image's byte order
    passes = png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
  });
  return passes;
}

}  // namespace

RasterImage DecodePng(std::span<const std::uint8_t> data) {
  PngReader reader(data);
  if (reader.info == nullptr) throw LoadOutOfMemory();
  ReadHeader(reader, data);
  const int width = static_cast<int>(png_get_image_width(reader.png, reader.info));
  const int height = static_cast<int>(png_get_image_height(reader.png, reader.info));
  const bool interlaced = png_get_interlace_type(reader.png, reader.info) != PNG_INTERLACE_NONE;
  const int passes = DeliverBgr(reader);
  const int channels = png_get_channels(reader.png, reader.info);
  if (channels != 3 && channels != 4) throw std::logic_error("unexpected PNG output channels");
  const bool alpha = channels == 4;
  const int alphaRows = alpha ? (interlaced ? height : 1) : 0;
  CheckLoadMemory(width, height, LoadBytes(width, height, alphaRows));

  const std::size_t alphaRowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<png_byte> alphaPixels(static_cast<std::size_t>(alphaRows) * alphaRowBytes);
  RasterImage image;
  SetPixelDepth(image, PixelDepth::Bits24);
  image.Recreate(width, height);  // every row is written below
  Guarded(reader, [&] {
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = 0; y < height; ++y) {
        if (!alpha) {
          png_read_row(reader.png, image.Row(y), nullptr);
          continue;
        }
        png_byte* alphaRow = &alphaPixels[static_cast<std::size_t>(interlaced ? y : 0) * alphaRowBytes];
        png_read_row(reader.png, alphaRow, nullptr);
        // After its last pass the row is whole.
        if (pass == passes - 1) CompositeOverWhite(alphaRow, width, image.Row(y));
      }
    }
  });
  return image;
}

}  // namespace mosalith
