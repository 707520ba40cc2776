// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <cstdio>  // jpeglib.h uses FILE and size_t without declaring them
#include <string>
#include <vector>

#include <jpeglib.h>
// jerror.h needs jpeglib.h first.
#include <jerror.h>

#include "byte_stream.h"
#include "exif_orientation.h"
#include "jpeg_errors.h"
#include "picture_limits.h"
#include "picture_sources.h"
#include "raster/picture_orientation.h"

namespace mosalith {
namespace {

constexpr int kGrayLevels = 236;
// Huffman and quantisation tables, the inverse DCT's tables, the colour
// map: what the library allocates whatever the picture's size.
constexpr std::int64_t kLibraryTablesBytes = std::int64_t{1} << 20;

// libjpeg hands our callbacks pointers to its own structs; each of ours puts
// the library's struct first so the pointer is also a pointer to ours.
struct ErrorManager {
  JpegErrorJump base;
  bool tooManyScans;
  bool tooMuchWork;
};

// The data in memory, or a file read a window at a time.
struct SourceManager {
  jpeg_source_mgr pub;
  const JOCTET* data;
  std::size_t size;
  std::size_t position;
  const PictureFileReader* file;
  std::vector<JOCTET>* window;
  std::int64_t fileOffset;
  std::exception_ptr readFailure;  // what a failed read threw
};

struct ProgressMonitor {
  jpeg_progress_mgr pub;
  JpegWork done;
  int lastScan;
  // A file of one scan may be decoded only down to some row: its work is
  // counted from the header, not scan by scan.
  bool oneScan;
};

// The file's first Exif block, for the orientation it gives (cinfo's
// client_data points here). Kept by a marker processor inside libjpeg's
// frames, which must not throw: its memory comes from a new that cannot.
struct ExifCapture {
  std::unique_ptr<JOCTET[]> bytes;
  std::size_t size;
  bool found;
};

ErrorManager* Errors(j_common_ptr cinfo) { return reinterpret_cast<ErrorManager*>(cinfo->err); }
SourceManager* Source(j_decompress_ptr cinfo) { return reinterpret_cast<SourceManager*>(cinfo->src); }

std::int64_t ComponentBlocks(const jpeg_component_info& component) {
  return std::int64_t{component.width_in_blocks} * component.height_in_blocks;
}

// Every scan of a progressive file walks its components' blocks again; a
// small hostile file with many scans would keep the window busy for hours.
void LimitScans(j_common_ptr common) {
  if (!common->is_decompressor) return;
  auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
  if (cinfo->input_scan_number > kMaxJpegScans) {
    Errors(common)->tooManyScans = true;
    JumpOnJpegError(common);
  }
  auto* monitor = reinterpret_cast<ProgressMonitor*>(cinfo->progress);
  if (monitor->oneScan || cinfo->input_scan_number == monitor->lastScan || cinfo->comps_in_scan <= 0) return;
  monitor->lastScan = cinfo->input_scan_number;
  ++monitor->done.scans;
  for (int i = 0; i < cinfo->comps_in_scan; ++i) monitor->done.blocks += ComponentBlocks(*cinfo->cur_comp_info[i]);
  if (monitor->done.blocks > kMaxJpegWorkBlocks) {
    Errors(common)->tooMuchWork = true;
    JumpOnJpegError(common);
  }
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Hands out all the in-memory data at once: libjpeg-turbo takes its fast
// Huffman decoder only while a few kilobytes lie ahead in the buffer, so
// handing out 4096 bytes at a time sent most rows down its slow path (the
// pixels and messages are the same either way). When the data run out after
// at least one byte, a warning and an end-of-image marker follow, so data
// that end early still give a picture of what was there.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  SourceManager* source = Source(cinfo);
  if (source->file != nullptr) {
    // A read error cannot leave libjpeg's frames as an exception: it is
    // kept, and ends the decoding as a library error, rethrown once outside.
    // The jump comes after the handler has ended.
    std::size_t got = 0;
    try {
      got = source->file->ReadAt(source->fileOffset, *source->window);
    } catch (...) {
      source->readFailure = std::current_exception();
    }
    if (source->readFailure) ERREXIT(cinfo, JERR_INPUT_EOF);
    if (got > 0) {
      source->pub.next_input_byte = source->window->data();
      source->pub.bytes_in_buffer = got;
      source->fileOffset += static_cast<std::int64_t>(got);
      source->position = 1;  // some data were read
      return TRUE;
    }
  } else if (source->position < source->size) {
    source->pub.next_input_byte = source->data + source->position;
    source->pub.bytes_in_buffer = source->size - source->position;
    source->position = source->size;
    return TRUE;
  }
  if (source->position == 0) ERREXIT(cinfo, JERR_INPUT_EMPTY);
  WARNMS(cinfo, JWRN_JPEG_EOF);
  static const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};
  source->pub.next_input_byte = kEndOfImage;
  source->pub.bytes_in_buffer = sizeof kEndOfImage;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = cinfo->src;
  while (count > static_cast<long>(source->bytes_in_buffer)) {
    count -= static_cast<long>(source->bytes_in_buffer);
    FillInputBuffer(cinfo);  // never suspends
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

JOCTET NextByte(j_decompress_ptr cinfo) {
  jpeg_source_mgr* source = cinfo->src;
  if (source->bytes_in_buffer == 0) source->fill_input_buffer(cinfo);  // never suspends
  --source->bytes_in_buffer;
  return *source->next_input_byte++;
}

void ReadBytes(j_decompress_ptr cinfo, JOCTET* to, std::size_t count) {
  jpeg_source_mgr* source = cinfo->src;
  while (count > 0) {
    if (source->bytes_in_buffer == 0) source->fill_input_buffer(cinfo);
    const std::size_t n = std::min(count, source->bytes_in_buffer);
    std::memcpy(to, source->next_input_byte, n);
    source->next_input_byte += n;
    source->bytes_in_buffer -= n;
    to += n;
    count -= n;
  }
}

// Takes each APP1 segment in place of libjpeg's own skipping, reading the
// same bytes, so that the rest of the file is read as before. The first
// Exif block is kept; any other, and one there is no memory for, is passed
// over.
boolean ReadApp1(j_decompress_ptr cinfo) {
  const unsigned high = NextByte(cinfo);
  const std::size_t length = high << 8 | NextByte(cinfo);
  if (length <= 2) return TRUE;
  std::size_t left = length - 2;
  auto* exif = static_cast<ExifCapture*>(cinfo->client_data);
  JOCTET start[6];
  if (!exif->found && left >= sizeof start) {
    ReadBytes(cinfo, start, sizeof start);
    left -= sizeof start;
    if (IsExifBlock(start)) {
      exif->found = true;
      exif->bytes.reset(new (std::nothrow) JOCTET[sizeof start + left]);
      if (exif->bytes) {
        std::memcpy(exif->bytes.get(), start, sizeof start);
        ReadBytes(cinfo, exif->bytes.get() + sizeof start, left);
        exif->size = sizeof start + left;
        return TRUE;
      }
    }
  }
  if (left > 0) cinfo->src->skip_input_data(cinfo, static_cast<long>(left));
  return TRUE;
}

// One decompressor over one piece of memory, released on every path.
struct Decompressor {
  explicit Decompressor(std::span<const std::uint8_t> data) {
    Init();
    source.data = data.data();
    source.size = data.size();
  }
  // The file is read from the start, a window at a time, as far as decoding gets.
  explicit Decompressor(const PictureFileReader& file) : window(kPictureReadWindowBytes) {
    Init();
    source.file = &file;
    source.window = &window;
  }

  void Init() {
    cinfo.err = JumpingJpegErrors(errors.base);  // failures thrown by Guarded
    source.pub.init_source = InitSource;
    source.pub.fill_input_buffer = FillInputBuffer;
    source.pub.skip_input_data = SkipInputData;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = TermSource;
    progress.pub.progress_monitor = LimitScans;
    progress.lastScan = 0;
  }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  // Safe also when creation failed half-way: the struct started zeroed.
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }

  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  SourceManager source{};
  ProgressMonitor progress{};
  ExifCapture exif{};
  std::vector<JOCTET> window;
};

[[noreturn]] void TooManyScans() {
  throw PictureError(PictureFailure::TooManyScans,
                     "JPEG picture has too many scans (more than " + std::to_string(kMaxJpegScans) + ")",
                     {.limit = kMaxJpegScans});
}

[[noreturn]] void TooMuchWork(std::int64_t width, std::int64_t height, int scans) {
  ThrowTooMuchWork(PictureFailure::TooMuchWork, width, height, scans,
                   "in " + std::to_string(scans) + (scans == 1 ? " scan" : " scans"));
}

// The library's memory manager is given what is left of the load's budget
// and has no backing store: arrays beyond it fail as "no backing store".
[[noreturn]] void ThrowFailure(const Decompressor& d) {
  const ErrorManager& errors = d.errors;
  const int code = errors.base.pub.msg_code;
  if (d.source.readFailure) std::rethrow_exception(d.source.readFailure);
  if (errors.tooManyScans) TooManyScans();
  if (errors.tooMuchWork) TooMuchWork(d.cinfo.image_width, d.cinfo.image_height, d.progress.done.scans);
  if (code == JERR_OUT_OF_MEMORY) throw LoadOutOfMemory();
  if (code == JERR_NO_BACKING_STORE) {
    CheckLoadMemory(d.cinfo.image_width, d.cinfo.image_height, kMaxLoadBytes + 1);
  }
  throw PictureError(PictureFailure::JpegError, "JPEG error #" + std::to_string(code));
}

// Runs one step of library calls. A fatal error inside it lands back at the
// setjmp here and is thrown only then. The step must own no object with a
// destructor, since the jump skips its frame.
template <typename Step>
void Guarded(Decompressor& d, const Step& step) {
  if (setjmp(d.errors.base.jump) != 0) ThrowFailure(d);
  step();
}

// Creates the decompressor and reads the header, up to the first scan.
void Open(Decompressor& d) {
  Guarded(d, [&d] {
    jpeg_create_decompress(&d.cinfo);
    d.cinfo.src = &d.source.pub;
    d.cinfo.progress = &d.progress.pub;
    d.cinfo.client_data = &d.exif;
    jpeg_set_marker_processor(&d.cinfo, JPEG_APP0 + 1, ReadApp1);
    jpeg_read_header(&d.cinfo, TRUE);
  });
}

std::vector<Rgb> GrayPalette(const jpeg_decompress_struct& cinfo) {
  std::vector<Rgb> palette;
  for (int i = 0; i < cinfo.actual_number_of_colors; ++i) {
    const JSAMPLE level = cinfo.colormap[0][i];
    palette.push_back(Rgb{level, level, level});
  }
  return palette;
}

// Four-component files come from print work and carry ink amounts. Without a
// colour profile the plain conversion is R = (1 - C)(1 - K), G and B alike.
// Files with an Adobe marker (Photoshop's) store the inks inverted.
void CmykToBgr(const JSAMPLE* cmyk, int width, bool inverted, std::uint8_t* bgr) {
  for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    const auto paper = [inverted](JSAMPLE ink) { return inverted ? unsigned{ink} : 255u - ink; };
    const unsigned k = paper(cmyk[3]);
    bgr[0] = static_cast<std::uint8_t>((paper(cmyk[2]) * k + 127) / 255);
    bgr[1] = static_cast<std::uint8_t>((paper(cmyk[1]) * k + 127) / 255);
    bgr[2] = static_cast<std::uint8_t>((paper(cmyk[0]) * k + 127) / 255);
  }
}

std::int64_t RoundUp(std::int64_t value, std::int64_t step) { return (value + step - 1) / step * step; }

// What the library takes while decoding, from the header's numbers: for a
// file of several scans (progressive or not interleaved) the whole-image
// coefficient buffers, one 128-byte block per 8 x 8 samples of every
// component; and for every file the strips of rows between the stages, at
// most ten block rows of each component plus the upsampled and converted
// rows. A little more than the library allocates, never less.
std::int64_t WorkingBytes(Decompressor& d) {
  const jpeg_decompress_struct& cinfo = d.cinfo;
  bool wholeImage = false;
  Guarded(d, [&] { wholeImage = jpeg_has_multiple_scans(&d.cinfo); });
  const std::int64_t width = cinfo.image_width;
  std::int64_t bytes = kLibraryTablesBytes + width * (cinfo.max_v_samp_factor * DCTSIZE + 8) * cinfo.num_components;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& component = cinfo.comp_info[c];
    const std::int64_t blocksWide = RoundUp(component.width_in_blocks, component.h_samp_factor);
    const std::int64_t blocksHigh = RoundUp(component.height_in_blocks, component.v_samp_factor);
    if (wholeImage) bytes += blocksWide * blocksHigh * static_cast<std::int64_t>(sizeof(JBLOCK));
    bytes += blocksWide * DCTSIZE * component.v_samp_factor * DCTSIZE * 10;
  }
  return bytes;
}

// Grayscale output is quantised to an 8-bit picture, any other is 24-bit.
PixelDepth OutputDepth(const jpeg_decompress_struct& cinfo) {
  return cinfo.out_color_space == JCS_GRAYSCALE ? PixelDepth::Indexed8 : PixelDepth::Bits24;
}

std::int64_t PictureBytes(const jpeg_decompress_struct& cinfo) {
  return RowStride(OutputDepth(cinfo), static_cast<int>(cinfo.image_width)) * cinfo.image_height;
}

constexpr std::uint8_t kStartOfImage = 0xD8, kStartOfScan = 0xDA;

// The next marker's code after fill bytes; stuffed zero bytes of
// entropy-coded data are passed over. False at the end of the data.
bool NextMarker(ByteStream& stream, std::uint8_t& code) {
  for (;;) {
    if (!stream.SkipPast(0xFF)) return false;
    do {
      if (!stream.Get(code)) return false;
    } while (code == 0xFF);
    if (code != 0) return true;
  }
}

// The scans a file holds and the blocks they decode, from its markers alone:
// each start of scan names its components, the entropy-coded data between
// are passed over unread by the decoder. Damaged structure ends the count.
JpegWork CountJpegWork(const Decompressor& d) {
  ByteStream stream = d.source.file != nullptr ? ByteStream(*d.source.file)
                                               : ByteStream(std::span(d.source.data, d.source.size));
  const jpeg_decompress_struct& cinfo = d.cinfo;
  JpegWork work;
  std::uint8_t code = 0;
  while (NextMarker(stream, code) && code != JPEG_EOI) {
    if (code == kStartOfImage || code == 0x01 || (code >= JPEG_RST0 && code <= JPEG_RST0 + 7)) continue;  // no length
    std::uint8_t high = 0, low = 0;
    if (!stream.Get(high) || !stream.Get(low)) break;
    const std::int64_t segmentEnd = static_cast<std::int64_t>(stream.Position()) + (high << 8 | low) - 2;
    if (code == kStartOfScan) {
      std::uint8_t count = 0, id = 0, tables = 0;
      stream.Get(count);
      ++work.scans;
      for (int i = 0; i < count && stream.Get(id) && stream.Get(tables); ++i) {
        for (int c = 0; c < cinfo.num_components; ++c) {
          if (cinfo.comp_info[c].component_id == id) work.blocks += ComponentBlocks(cinfo.comp_info[c]);
        }
      }
    }
    if (segmentEnd < static_cast<std::int64_t>(stream.Position()) ||
        static_cast<std::uint64_t>(segmentEnd) > stream.Size()) {
      break;
    }
    stream.Seek(segmentEnd);
  }
  return work;
}

// The coefficient blocks that decoding the top rows of a one-scan file
// reads: all columns of every component, since the entropy-coded data
// before and beside a part are decoded even where no pixel is made of them.
JpegWork OneScanWork(const jpeg_decompress_struct& cinfo, int rows) {
  JpegWork work{.scans = 1};
  const std::int64_t height = cinfo.image_height;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& component = cinfo.comp_info[c];
    work.blocks += (rows * std::int64_t{component.height_in_blocks} + height - 1) / height * component.width_in_blocks;
  }
  return work;
}

// Before decoding a file's top rows: for a file of several scans from its
// markers (the progress monitor counts again while decoding, for data that
// differ from what was counted), for one scan from its header.
void CheckWork(Decompressor& d, int rows) {
  bool multipleScans = false;
  Guarded(d, [&] { multipleScans = jpeg_has_multiple_scans(&d.cinfo); });
  d.progress.oneScan = !multipleScans;
  const JpegWork work = multipleScans ? CountJpegWork(d) : OneScanWork(d.cinfo, rows);
  if (work.scans > kMaxJpegScans) TooManyScans();
  CheckJpegWork(d.cinfo.image_width, d.cinfo.image_height, work);
}

}  // namespace

void CheckJpegWork(std::int64_t width, std::int64_t height, const JpegWork& work) {
  if (work.blocks > kMaxJpegWorkBlocks) TooMuchWork(width, height, work.scans);
}

JpegWork JpegDecodeWork(std::span<const std::uint8_t> data) {
  Decompressor d(data);
  Open(d);
  return CountJpegWork(d);
}

std::int64_t JpegLoadBytes(std::span<const std::uint8_t> data) {
  Decompressor d(data);
  Open(d);
  return PictureBytes(d.cinfo) + WorkingBytes(d);
}

JpegHeader ReadJpegHeader(std::span<const std::uint8_t> data) {
  Decompressor d(data);
  Open(d);
  JpegHeader header;
  header.width = static_cast<int>(d.cinfo.image_width);
  header.height = static_cast<int>(d.cinfo.image_height);
  header.components = d.cinfo.num_components;
  header.grayscale = d.cinfo.jpeg_color_space == JCS_GRAYSCALE;
  Guarded(d, [&d, &header] { header.progressive = jpeg_has_multiple_scans(&d.cinfo); });
  return header;
}

namespace {

// How the stored picture is set upright: as its Exif block says, if any.
Orientation UprightOrientation(const Decompressor& d) {
  return d.exif.size > 0 ? ExifOrientation({d.exif.bytes.get(), d.exif.size}) : kAsCaptured;
}

// The decoder's settings: full size, block smoothing, the library's own
// conversion to the raster image's bytes, gray quantised to 236 levels.
// Integer DCT and smooth upsampling stay at the library's defaults.
void ChooseOutput(jpeg_decompress_struct& cinfo) {
  cinfo.scale_num = 1;
  cinfo.scale_denom = 1;
  cinfo.do_block_smoothing = TRUE;
  if (OutputDepth(cinfo) == PixelDepth::Indexed8) {
    cinfo.quantize_colors = TRUE;
    cinfo.desired_number_of_colors = kGrayLevels;
  } else if (cinfo.out_color_space != JCS_CMYK) {
    // The library chose RGB from the file, delivered here in the raster
    // image's byte order. A colour space it cannot turn into RGB fails as a
    // JPEG error.
    cinfo.out_color_space = JCS_EXT_BGR;
  }
}

// The limits on what the decode holds and does, before jpeg_start_decompress
// takes the library's buffers. What is held must stay within the pixel
// limit: the picture, or the part of it that is kept; a part too large
// fails as the picture would. The memory counts the part (twice when it is
// set upright) beside the library's working memory.
void CheckLimits(Decompressor& d, Rect kept, bool oriented) {
  const jpeg_decompress_struct& cinfo = d.cinfo;
  if (std::int64_t{kept.Width()} * kept.Height() > kMaxPicturePixels) {
    CheckPictureSize(cinfo.image_width, cinfo.image_height);
  }
  const std::int64_t keptBytes = RowStride(OutputDepth(cinfo), kept.Width()) * kept.Height() * (oriented ? 2 : 1);
  CheckLoadMemory(cinfo.image_width, cinfo.image_height, keptBytes + WorkingBytes(d));
  CheckWork(d, kept.bottom);
  d.cinfo.mem->max_memory_to_use = static_cast<long>(kMaxLoadBytes - keptBytes);
}

// libjpeg makes whole blocks, and its block smoothing (progressive files)
// and smooth chroma upsampling look at neighbouring blocks and samples: up
// to two blocks and one sample of each component away, which it takes for
// an edge of the picture at the edge of the part it makes. Made three
// iMCUs wider on every side, the part kept comes out as in a whole decode.
constexpr int kMarginUnits = 3;

// Moves the decoder to the part of the stored picture that is kept: only
// the columns around it are made (jpeg_crop_scanline, from an iMCU
// boundary), and the rows above it are skipped (jpeg_skip_scanlines). The
// column of the kept part's left edge among the columns made is returned.
// Gray quantised output is made whole: its error diffusion carries from
// every earlier pixel, and the library refuses to skip rows with it.
int SeekToPart(Decompressor& d, Rect kept) {
  jpeg_decompress_struct& cinfo = d.cinfo;
  if (cinfo.quantize_colors) return kept.left;
  const int unitWidth = DCTSIZE * cinfo.max_h_samp_factor, unitHeight = DCTSIZE * cinfo.max_v_samp_factor;
  const int width = static_cast<int>(cinfo.output_width);
  JDIMENSION left = static_cast<JDIMENSION>(std::max(0, kept.left - kMarginUnits * unitWidth));
  JDIMENSION columns = static_cast<JDIMENSION>(std::min(width, kept.right + kMarginUnits * unitWidth)) - left;
  const int skipped = std::max(0, kept.top - kMarginUnits * unitHeight) / unitHeight * unitHeight;
  Guarded(d, [&] {
    if (static_cast<int>(columns) < width) jpeg_crop_scanline(&cinfo, &left, &columns);
    if (skipped > 0) jpeg_skip_scanlines(&cinfo, static_cast<JDIMENSION>(skipped));
  });
  return kept.left - static_cast<int>(left);
}

// The kept part of the stored picture, decoded: the rows down to its
// bottom, of which its own columns are kept.
RasterImage DecodePart(Decompressor& d, Rect kept) {
  jpeg_decompress_struct& cinfo = d.cinfo;
  const PixelDepth depth = OutputDepth(cinfo);
  RasterImage image;
  SetPixelDepth(image, depth);
  Guarded(d, [&cinfo] { jpeg_start_decompress(&cinfo); });
  const bool cmyk = cinfo.out_color_space == JCS_CMYK;
  const int expectedComponents = cinfo.quantize_colors ? 1 : cmyk ? 4 : 3;
  if (cinfo.output_components != expectedComponents) throw std::logic_error("unexpected JPEG output components");
  // Every row is written below, so the new pixels are not whitened first.
  image.Recreate(kept.Width(), kept.Height());
  if (cinfo.quantize_colors) image.SetPalette(GrayPalette(cinfo));
  const int firstColumn = SeekToPart(d, kept);
  // Rows of the whole width go straight into the image; the others are
  // made in a row of their own and their kept columns copied.
  const bool direct = !cmyk && firstColumn == 0 && kept.Width() == static_cast<int>(cinfo.output_width);
  std::vector<JSAMPLE> made(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
  const std::size_t keptBytes = static_cast<std::size_t>(kept.Width()) * BytesPerPixel(depth);
  const JSAMPLE* keptSamples = made.data() + static_cast<std::size_t>(firstColumn) * cinfo.output_components;
  const bool inverted = cinfo.saw_Adobe_marker;
  Guarded(d, [&] {
    while (static_cast<int>(cinfo.output_scanline) < kept.bottom) {
      const int r = static_cast<int>(cinfo.output_scanline) - kept.top;
      JSAMPROW row = direct && r >= 0 ? image.Row(r) : made.data();
      if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;  // cannot happen without suspension
      if (r < 0 || direct) continue;
      if (cmyk) {
        CmykToBgr(keptSamples, kept.Width(), inverted, image.Row(r));
      } else {
        std::memcpy(image.Row(r), keptSamples, keptBytes);
      }
    }
    // Stopping early leaves the rest of the data unread; the destructor
    // releases the decompressor whatever state it is in.
    if (kept.bottom == static_cast<int>(cinfo.output_height)) jpeg_finish_decompress(&cinfo);
  });
  return image;
}

// The upright picture's area (clipped to it), or all of it.
Rect UprightArea(const AreaNeeded& areaNeeded, int width, int height) {
  if (!areaNeeded) return Rect{0, 0, width, height};
  const Rect area = areaNeeded(width, height);
  const int left = std::clamp(area.left, 0, width), top = std::clamp(area.top, 0, height);
  return Rect{left, top, std::clamp(area.right, left, width), std::clamp(area.bottom, top, height)};
}

PictureRegion Decode(Decompressor& d, const AreaNeeded& areaNeeded) {
  Open(d);
  const Orientation orientation = UprightOrientation(d);
  const int storedWidth = static_cast<int>(d.cinfo.image_width), storedHeight = static_cast<int>(d.cinfo.image_height);
  const int uprightWidth = SwapsSides(orientation) ? storedHeight : storedWidth;
  const int uprightHeight = SwapsSides(orientation) ? storedWidth : storedHeight;
  const Rect area = UprightArea(areaNeeded, uprightWidth, uprightHeight);
  const Rect kept = AreaBeforeOrienting(area, orientation, storedWidth, storedHeight);
  ChooseOutput(d.cinfo);
  CheckLimits(d, kept, orientation != kAsCaptured);
  RasterImage pixels = DecodePart(d, kept);
  if (orientation != kAsCaptured) pixels = OrientedPicture(pixels, orientation);
  return PictureRegion{
      .pixels = std::move(pixels), .area = area, .pictureWidth = uprightWidth, .pictureHeight = uprightHeight};
}

}  // namespace

RasterImage DecodeJpeg(std::span<const std::uint8_t> data) {
  Decompressor d(data);
  return Decode(d, {}).pixels;
}

RasterImage DecodeJpeg(const PictureFileReader& file) {
  Decompressor d(file);
  return Decode(d, {}).pixels;
}

PictureRegion DecodeJpegRegion(std::span<const std::uint8_t> data, const AreaNeeded& area) {
  Decompressor d(data);
  return Decode(d, area);
}

PictureRegion DecodeJpegRegion(const PictureFileReader& file, const AreaNeeded& area) {
  Decompressor d(file);
  return Decode(d, area);
}

}  // namespace mosalith
