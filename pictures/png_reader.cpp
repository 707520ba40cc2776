// SPDX-License-Identifier: GPL-3.0-or-later
#include "png_reader.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include <png.h>

#include "byte_stream.h"
#include "picture_limits.h"
#include "picture_sources.h"
#include "png_chunk_feed.h"

namespace mosalith {
namespace {

// Zlib's window and libpng's own tables: what a read takes whatever the
// picture's size.
constexpr std::int64_t kLibraryTablesBytes = std::int64_t{1} << 20;
// libpng's widest row: four 16-bit samples per pixel.
constexpr std::int64_t kWidestPixelBytes = 8;
// Deflate expands data at most 1032-fold.
constexpr std::int64_t kDeflateMostExpansion = 1032;
// The chunks libpng keeps are the palette and transparency, of at most 768
// bytes; a longer one of any other kind is refused from its length.
constexpr png_alloc_size_t kLongestKeptChunk = 64 << 10;
// At least 3, or libpng would pass over a text chunk before the header
// instead of refusing the file.
constexpr png_uint_32 kMostKeptTextChunks = 8;
constexpr const char* kNotValid = "PNG image is not valid";

// Where libpng reads from, and why a read ended early.
struct Source {
  explicit Source(ByteStream& bytes) : stream(bytes), feed(bytes) {}
  ByteStream& stream;
  PngChunkFeed feed;
  std::exception_ptr readFailure;  // what a failed read threw
};

// A read past what the feed hands on is damage, or the end of the budget. A
// failing read cannot leave libpng's frames as an exception: it is kept, and
// the jump comes after the handler has ended.
void ReadFromFeed(png_structp png, png_bytep out, std::size_t count) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  bool read = false;
  try {
    read = source->feed.Read(out, count);
  } catch (...) {
    source->readFailure = std::current_exception();
  }
  if (!read) png_error(png, "data end early");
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

// One read struct over one stream, released on every path.
struct PngReader {
  explicit PngReader(ByteStream& stream) : source(stream) {
    png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, JumpOut, DropWarning, &allocations, Allocate,
                                   Release);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }

  Source source;
  AllocationRecord allocations;
  png_structp png = nullptr;
  png_infop info = nullptr;
};

[[noreturn]] void NotValid() { throw PictureError(PictureFailure::PngNotValid, kNotValid); }

[[noreturn]] void ThrowFailure(const PngReader& reader) {
  if (reader.source.readFailure) std::rethrow_exception(reader.source.readFailure);
  if (reader.source.feed.OverBudget()) {
    const std::int64_t budget = reader.source.feed.Budget();
    ThrowTooMuchWork(PictureFailure::PngTooMuchData, png_get_image_width(reader.png, reader.info),
                     png_get_image_height(reader.png, reader.info), budget,
                     "from more than " + std::to_string(budget) + " bytes of PNG data");
  }
  if (reader.allocations.failed) throw LoadOutOfMemory();
  NotValid();
}

// Runs one step of library calls. A fatal error inside it lands back at the
// setjmp here and is thrown only then. The step must own no object with a
// destructor, since the jump skips its frame.
template <typename Step>
void Guarded(PngReader& reader, const Step& step) {
  if (setjmp(png_jmpbuf(reader.png)) != 0) ThrowFailure(reader);
  step();
}

// Over white, rounded to nearest: 255 is odd, so adding 127 before the
// division rounds every quotient the right way and none ties.
std::uint8_t OverWhite(unsigned colour, unsigned alpha) {
  return static_cast<std::uint8_t>((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

// One row of a pass as libpng delivers it, blue, green, red (and alpha),
// put in the picture's row: its pixels lie step apart from first on, and
// alpha is composited over white.
void PlacePassRow(const png_byte* in, int pixels, bool alpha, int first, int step, std::uint8_t* out) {
  out += 3 * static_cast<std::size_t>(first);
  const std::size_t outStep = 3 * static_cast<std::size_t>(step);
  if (!alpha) {
    for (int i = 0; i < pixels; ++i, in += 3, out += outStep) std::memcpy(out, in, 3);
    return;
  }
  for (int i = 0; i < pixels; ++i, in += 4, out += outStep) {
    for (int c = 0; c < 3; ++c) out[c] = OverWhite(in[c], in[3]);
  }
}

// The picture at 24 bits, one row as libpng delivers it, and libpng's row
// buffers and tables.
std::int64_t LoadBytes(std::int64_t width, std::int64_t height) {
  return RowStride(PixelDepth::Bits24, static_cast<int>(width)) * height + 4 * width +
         3 * (kWidestPixelBytes * width + 64) + kLibraryTablesBytes;
}

int BitsPerPixel(const PngReader& reader) {
  return png_get_bit_depth(reader.png, reader.info) * png_get_channels(reader.png, reader.info);
}

// The header, up to the first pixel data; fails when the picture it claims
// is beyond the limits, more than the data can hold (a small file claiming
// a large picture) or too much work, before the picture's memory is taken.
void ReadHeader(PngReader& reader) {
  png_structp png = reader.png;
  png_infop info = reader.info;
  Guarded(reader, [&] {
    png_set_read_fn(png, &reader.source, ReadFromFeed);
    // The picture limits below decide, not libpng's default of a million
    // pixels a side.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // The feed hands on no text or other chunk that libpng would keep (but
    // a first one, which it refuses); should one come, libpng keeps a few
    // at most and refuses any long chunk from its length.
    png_set_chunk_cache_max(png, kMostKeptTextChunks);
    png_set_chunk_malloc_max(png, kLongestKeptChunk);
    png_read_info(png, info);
  });
  const std::int64_t width = png_get_image_width(png, info);
  const std::int64_t height = png_get_image_height(png, info);
  CheckPictureSize(width, height);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  const PngWork work = PngDecodeWork(width, height, BitsPerPixel(reader), interlaced);
  if (static_cast<std::int64_t>(reader.source.stream.Size()) * kDeflateMostExpansion < work.storedBytes) {
    NotValid();
  }
  CheckPngRowWork(width, height, work);
}

// Every kind delivered as 8-bit blue, green, red (and alpha). An interlaced
// file comes pass by pass, each pass's rows holding only its own pixels:
// placed here, every pixel once, instead of libpng's passes over every row.
// libpng takes its row buffers here.
void DeliverBgr(PngReader& reader) {
  Guarded(reader, [&] {
    png_set_expand(reader.png);     // palette to colours, grey to 8 bits, tRNS to alpha
    png_set_strip_16(reader.png);   // the top 8 bits of each 16-bit sample
    png_set_gray_to_rgb(reader.png);
    png_set_bgr(reader.png);        // the raster image's byte order
    png_read_update_info(reader.png, reader.info);
  });
}

// Where the rows of one pass go: a file without interlacing is one pass of
// every row and column.
struct Pass {
  int rows, columns;
  int firstRow, rowStep, firstColumn, columnStep;
};

std::vector<Pass> PassesOf(int width, int height, bool interlaced) {
  if (!interlaced) return {Pass{height, width, 0, 1, 0, 1}};
  std::vector<Pass> passes;
  for (int pass = 0; pass < 7; ++pass) {
    const auto w = static_cast<png_uint_32>(width), h = static_cast<png_uint_32>(height);
    const Pass p{static_cast<int>(PNG_PASS_ROWS(h, pass)), static_cast<int>(PNG_PASS_COLS(w, pass)),
                 PNG_PASS_START_ROW(pass), PNG_PASS_ROW_OFFSET(pass), PNG_PASS_START_COL(pass),
                 PNG_PASS_COL_OFFSET(pass)};
    if (p.rows > 0 && p.columns > 0) passes.push_back(p);  // libpng skips empty passes
  }
  return passes;
}

RasterImage Decode(ByteStream& stream) {
  PngReader reader(stream);
  if (reader.info == nullptr) throw LoadOutOfMemory();
  ReadHeader(reader);
  const int width = static_cast<int>(png_get_image_width(reader.png, reader.info));
  const int height = static_cast<int>(png_get_image_height(reader.png, reader.info));
  const bool interlaced = png_get_interlace_type(reader.png, reader.info) != PNG_INTERLACE_NONE;
  // Before libpng takes (and clears) its row buffers.
  CheckLoadMemory(width, height, LoadBytes(width, height));
  DeliverBgr(reader);
  const int channels = png_get_channels(reader.png, reader.info);
  if (channels != 3 && channels != 4) throw std::logic_error("unexpected PNG output channels");
  const bool alpha = channels == 4;

  // Rows without alpha or interlacing go straight into the picture.
  const bool direct = !alpha && !interlaced;
  std::vector<png_byte> row(direct ? 0 : static_cast<std::size_t>(width) * 4);
  const std::vector<Pass> passes = PassesOf(width, height, interlaced);
  RasterImage image;
  SetPixelDepth(image, PixelDepth::Bits24);
  image.Recreate(width, height);  // every pixel is written below
  Guarded(reader, [&] {
    for (const Pass& pass : passes) {
      for (int r = 0; r < pass.rows; ++r) {
        std::uint8_t* out = image.Row(pass.firstRow + r * pass.rowStep);
        if (direct) {
          png_read_row(reader.png, out, nullptr);
          continue;
        }
        png_read_row(reader.png, row.data(), nullptr);
        PlacePassRow(row.data(), pass.columns, alpha, pass.firstColumn, pass.columnStep, out);
      }
    }
  });
  return image;
}

}  // namespace

PngWork PngDecodeWork(std::int64_t width, std::int64_t height, int bitsPerPixel, bool interlaced) {
  PngWork work;
  for (const Pass& pass : PassesOf(static_cast<int>(width), static_cast<int>(height), interlaced)) {
    work.rowWork += (interlaced ? kPngPassRowWork : kPngRowWork) * pass.rows;
    work.storedBytes += (1 + (std::int64_t{pass.columns} * bitsPerPixel + 7) / 8) * pass.rows;  // filter byte first
  }
  return work;
}

void CheckPngRowWork(std::int64_t width, std::int64_t height, const PngWork& work) {
  if (work.rowWork > width * height + kPngFreeWork) {
    ThrowTooMuchWork(PictureFailure::PngRowsTooNarrow, width, height, width,
                     "in rows of " + std::to_string(width) + (width == 1 ? " pixel" : " pixels"));
  }
}

std::int64_t PngDataBudget(const PngWork& work) { return 2 * work.storedBytes + kPngFreeWork; }

RasterImage DecodePng(std::span<const std::uint8_t> data) {
  ByteStream stream(data);
  return Decode(stream);
}

RasterImage DecodePng(const PictureFileReader& file) {
  ByteStream stream(file);
  return Decode(stream);
}

}  // namespace mosalith
