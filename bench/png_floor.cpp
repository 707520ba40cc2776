// SPDX-License-Identifier: GPL-3.0-or-later
// The repeated-picture PNG writer against its floor, in one process,
// alternating: the writer makes the whole file in memory from the repeat
// unit; the floor is one libdeflate call at level 6 over the distinct rows
// of that file (row 0 and one period of rows, as wide as the picture and
// filtered as the file holds them), the least any writer that deflates each
// distinct row once must do. Also the same rows left unfiltered.
//
//   mosalith-png-floor [--runs N] GROUP SCALE X,Y WIDTHxHEIGHT|tile SAMPLE-NUMBER|PICTURE
//   mosalith-png-floor p6m 4 210,105 7680x4320 62

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "pattern/pattern_unit.h"
#include "pattern/wallpaper_groups.h"
#include "pictures/periodic_png.h"
#include "pictures/picture_reader_choice.h"
#include "pictures/picture_sources.h"
#include "raster/picture_holder.h"

namespace mosalith {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives the CPU time used so far by the calling thread alone. Only the difference of two calls
// means anything, and time spent waiting or on another thread does not count.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The values come by copy, so sorting leaves the caller's list in run order. There must be at
// least one value. An even count takes the mean of the middle two: 1, 2, 3 and 10 give 2.5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// PNG stores chunk lengths with the highest byte first, whatever the machine's own order. The
// caller makes sure that four bytes follow at the given place.
std::uint32_t Be32(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
}

// The first size bytes of the file's filtered rows.
Bytes FilteredRows(const Bytes& png, std::size_t size) {
  // The compressed stream may be split over several IDAT chunks at arbitrary places, so their
  // contents are joined before inflating.
  Bytes idat;
  // Chunks start after the 8-byte signature. Each has 4 bytes of length, 4 of type, its data and 4
  // of checksum, hence the step of 12 + length: an IHDR with 13 data bytes leads from 8 to 33.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = Be32(png, at);
    if (std::string(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8) == "IDAT") {
      idat.insert(idat.end(), png.begin() + static_cast<long>(at) + 8,
                  png.begin() + static_cast<long>(at + 8 + length));
    }
    at += 12 + length;
  }
  Bytes rows(size);
  z_stream stream{};
  inflateInit(&stream);
  stream.next_in = idat.data();
  stream.avail_in = static_cast<uInt>(idat.size());
  stream.next_out = rows.data();
  stream.avail_out = static_cast<uInt>(rows.size());
  // The output buffer holds just the wanted rows, so inflating normally stops in the middle of the
  // stream. Success is therefore judged by the buffer being full, not by the stream's end.
  inflate(&stream, Z_SYNC_FLUSH);
  const bool whole = stream.avail_out == 0;
  inflateEnd(&stream);
  if (!whole) throw std::runtime_error("the written file holds fewer rows than it should");
  return rows;
}

struct Arguments {
  int runs = 15;
  WallpaperGroup group = WallpaperGroup::P6m;
  std::string groupName;
  int scale = 1, cutX = 0, cutY = 0, width = 0, height = 0;
  std::string picture;
};

Arguments Parse(int argc, char** argv) {
  Arguments a;
  int i = 1;
  if (argc > 2 && std::string(argv[1]) == "--runs") {
    a.runs = std::atoi(argv[2]);
    i = 3;
  }
  if (argc - i != 5) throw std::runtime_error("usage: mosalith-png-floor [--runs N] GROUP SCALE X,Y WxH|tile SAMPLE|PICTURE");
  const auto group = FindWallpaperGroup(argv[i]);
  if (!group) throw std::runtime_error(std::string("no such group: ") + argv[i]);
  a.group = *group;
  a.groupName = argv[i];
  a.scale = std::atoi(argv[i + 1]);
  std::sscanf(argv[i + 2], "%d,%d", &a.cutX, &a.cutY);
  // The word "tile" leaves both sizes at 0, which Run takes as the repeat unit's own width and
  // height.
  if (std::string(argv[i + 3]) != "tile") std::sscanf(argv[i + 3], "%dx%d", &a.width, &a.height);
  a.picture = argv[i + 4];
  return a;
}

int Run(const Arguments& a) {
  PictureHolder holder(kViewWidth, kViewHeight);
  // A name made of digits alone is a sample number, so 62 loads "puz62"; anything else is taken as
  // the path of a picture.
  const bool sample = a.picture.find_first_not_of("0123456789") == std::string::npos;
  if (sample) {
    LoadSampleJpeg("puz" + a.picture, holder);
  } else {
    LoadPictureByContent(a.picture, holder);
  }
  const RasterImage unit =
      RepeatUnit(PatternDesign::OfGroup(a.group, a.scale), holder.Bitmap(), a.cutX, a.cutY);
  const int width = a.width > 0 ? a.width : unit.Width(), height = a.height > 0 ? a.height : unit.Height();

  Bytes png;
  // Room is set aside up front and clear() keeps it, so files up to 64 MiB cause no reallocation
  // inside the timed runs.
  png.reserve(std::size_t{64} << 20);
  const ByteSink sink = [&](const std::uint8_t* data, std::size_t size) { png.insert(png.end(), data, data + size); };
  const auto writeOurs = [&] {
    png.clear();
    const WriteProgress none;
    ProgressCounter progress(none, 0);
    EncodeRepeatedPng(unit, width, height, kScreenDotsPerInch, sink, progress);
  };
  // This untimed run must come first: the rows for both libdeflate measurements are taken from the
  // file it leaves in png.
  writeOurs();
  // Each row is one filter type byte and three bytes per pixel: 7680 pixels make 23041 bytes.
  const std::size_t rowBytes = 1 + std::size_t{3} * static_cast<std::size_t>(width);
  // Row 0 has no row above it, so its filtered bytes can differ from those of the same pixels one
  // period down. That makes one row more than the period: a unit 960 rows high gives 961, or fewer
  // if the picture itself is shorter.
  const int distinctRows = std::min(height, unit.Height() + 1);
  const Bytes filtered = FilteredRows(png, rowBytes * static_cast<std::size_t>(distinctRows));
  Bytes unfiltered = filtered;
  // Rows go from top to bottom and bytes from left to right, because each prediction reads
  // neighbours that must already be restored to raw values.
  for (int y = 0; y < distinctRows; ++y) {
    // The same rows left as they are: a row's raw bytes from its filtered ones.
    std::uint8_t* row = unfiltered.data() + rowBytes * static_cast<std::size_t>(y);
    const std::uint8_t* above = y > 0 ? row - rowBytes : nullptr;
    const int type = row[0];
    // Type 0 means unfiltered, so the row stays a valid PNG row of the same length. The old type
    // is kept in a local first, as the loop below still needs it.
    row[0] = 0;
    for (std::size_t i = 1; i < rowBytes; ++i) {
      // The neighbour to the left is the same colour channel one pixel back, three bytes away.
      // Bytes 1 to 3 are the first pixel and have none, and byte 0 is the filter type; missing
      // neighbours count as 0.
      const int left = i > 3 ? row[i - 3] : 0, up = above ? above[i] : 0, upLeft = above && i > 3 ? above[i - 3] : 0;
      int predicted = 0;
      if (type == 1) predicted = left;
      if (type == 2) predicted = up;
      if (type == 3) predicted = (left + up) / 2;
      if (type == 4) {
        const int p = left + up - upLeft, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
        // The Paeth predictor: the neighbour closest to p wins, and ties go to left, then up, then
        // upLeft, an order the format fixes. With left 10, up 20 and upLeft 12, p is 18, the
        // distances are 8, 2 and 6, and up is chosen.
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      // PNG filters work modulo 256, so the cast has to drop the carry: 250 + 10 gives 4.
      row[i] = static_cast<std::uint8_t>(row[i] + predicted);
    }
  }

  libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
  // The bound depends on the input size only, so this one buffer also serves the unfiltered rows,
  // which are equally long.
  Bytes out(libdeflate_zlib_compress_bound(compressor, filtered.size()));
  std::size_t floorBytes = 0, rawBytes = 0;
  std::vector<double> ours, floor, raw, oursWall;
  // All three measurements take turns within a run, so a slow spell of the machine touches each of
  // them rather than one alone.
  for (int run = 0; run < a.runs; ++run) {
    const auto wall0 = std::chrono::steady_clock::now();
    double t0 = ThreadSeconds();
    writeOurs();
    ours.push_back(ThreadSeconds() - t0);
    oursWall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count());
    t0 = ThreadSeconds();
    floorBytes = libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(), out.data(), out.size());
    floor.push_back(ThreadSeconds() - t0);
    t0 = ThreadSeconds();
    rawBytes = libdeflate_zlib_compress(compressor, unfiltered.data(), unfiltered.size(), out.data(), out.size());
    raw.push_back(ThreadSeconds() - t0);
  }
  libdeflate_free_compressor(compressor);

  std::printf("%s at scale %d, cut-out %d,%d, %d x %d from %s%s: unit %d x %d, %d distinct rows, %.1f MB filtered\n",
              a.groupName.c_str(), a.scale, a.cutX, a.cutY, width, height,
              sample ? "sample " : "", a.picture.c_str(), unit.Width(), unit.Height(), distinctRows,
              static_cast<double>(filtered.size()) / 1e6);
  std::printf("  ours, the whole file in memory    %9.1f ms CPU (%.1f ms wall), %zu bytes\n", 1e3 * Median(ours),
              1e3 * Median(oursWall), png.size());
  // The ratio is that of the two medians, not the median of the ratios of single runs.
  std::printf("  floor, libdeflate 6 over the rows %9.1f ms CPU, %zu bytes     ours / floor = %.2f\n",
              1e3 * Median(floor), floorBytes, Median(ours) / Median(floor));
  std::printf("  the same rows unfiltered          %9.1f ms CPU, %zu bytes     ours / that = %.2f\n",
              1e3 * Median(raw), rawBytes, Median(ours) / Median(raw));
  std::printf("  medians of %d alternating runs\n", a.runs);
  return 0;
}

}  // namespace
}  // namespace mosalith

int main(int argc, char** argv) {
  try {
    return mosalith::Run(mosalith::Parse(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
