// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "raster/picture_holder.h"
#include "pictures/picture_sources.h"
#include "tests/pictures/picture_fixtures.h"
#include "tests/support/fixtures.h"

namespace mosalith {
namespace {

using testing::FirstMismatch;
using testing::FourColours;

TEST(SampleCatalogue, FourteenSortedEntriesEachNamingAnEmbeddedSample) {
  const std::vector<std::string>& entries = SampleCatalogue();
  // Stops the test on a wrong count, because entries[6] is read below.
  ASSERT_EQ(entries.size(), 14u);
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
  EXPECT_EQ(entries[6], "Felsendom\t62");
  for (const std::string& entry : entries) {
    ASSERT_EQ(std::count(entry.begin(), entry.end(), '\t'), 1) << entry;
    EXPECT_NO_THROW(FindResource("Jpeg", SampleResourceName(entry))) << entry;
  }
}

TEST(SampleCatalogue, ResourceNameIsPuzAndEverythingAfterTheFirstTab) {
  // Only the first tab divides, so a later one stays in the name. Without a tab the whole entry
  // follows "puz"; an empty entry or a trailing tab leaves "puz" alone, which the lookup test
  // below expects not to be found.
  const std::pair<const char*, const char*> cases[] = {
      {"Felsendom\t62", "puz62"}, {"Dresden-Zwinger\t105", "puz105"}, {"a\tb\tc", "puzb\tc"},
      {"NoTab", "puzNoTab"},      {"", "puz"},                        {"Trailing\t", "puz"},
  };
  for (const auto& [entry, name] : cases) EXPECT_EQ(SampleResourceName(entry), name) << entry;
}

TEST(Resources, LookupIgnoresLetterCaseOfTypeAndName) {
  const std::span<const std::uint8_t> stored = FindResource("JPEG", "PUZ62");
  ASSERT_GT(stored.size(), 1000u);
  for (const auto& [type, name] : {std::pair{"Jpeg", "puz62"}, std::pair{"jpeg", "Puz62"}}) {
    const std::span<const std::uint8_t> found = FindResource(type, name);
    // Equal addresses, not just equal bytes: each spelling leads to the same stored data.
    EXPECT_EQ(found.data(), stored.data());
    EXPECT_EQ(found.size(), stored.size());
  }
  EXPECT_NE(FindResource("Jpeg", "puz7").data(), stored.data());
}

TEST(Resources, MissingResourceFailsWithTheNameAsFormed) {
  // A name has to match in full apart from letter case: a leading zero or a trailing blank makes
  // it another name, and a known name under another type is not found either.
  const std::pair<const char*, const char*> cases[] = {
      {"Jpeg", "puz63"}, {"Jpeg", "puz"}, {"Jpeg", "puz062"}, {"Bitmap", "puz62"}, {"Jpeg", "PUZ62 "},
  };
  for (const auto& [type, name] : cases) {
    try {
      FindResource(type, name);
      ADD_FAILURE() << type << " " << name << " found";
    } catch (const PictureError& e) {
      EXPECT_EQ(std::string(e.what()), "Resource " + std::string(name) + " not found");
    }
  }
}

TEST(LoadSampleJpeg, EverySampleGives480x360At24BitsInTheHolder) {
  for (const std::string& entry : SampleCatalogue()) {
    PictureHolder holder(480, 360);
    LoadSampleJpeg(SampleResourceName(entry), holder);
    ASSERT_TRUE(holder.HoldsBitmap()) << entry;
    EXPECT_EQ(holder.Bitmap().Width(), 480) << entry;
    EXPECT_EQ(holder.Bitmap().Height(), 360) << entry;
    EXPECT_EQ(holder.Bitmap().Depth(), PixelDepth::Bits24) << entry;
  }
}

// A graphic that is not a bitmap, so that the load has something of another kind to replace.
struct UndecodedJpeg : ForeignGraphic {
  std::string KindName() const override { return "JPEG picture"; }
};

TEST(LoadSampleJpeg, ReplacesAnotherKindOfGraphicAndKeepsThePictureOnFailure) {
  PictureHolder holder(480, 360);
  holder.SetGraphic(std::make_unique<UndecodedJpeg>());
  LoadSampleJpeg("puz62", holder);
  ASSERT_TRUE(holder.HoldsBitmap());
  EXPECT_EQ(holder.Bitmap().Width(), 480);

  // A different picture is put in before the failing load, so that a holder cleared or refilled by
  // it would show in the comparison.
  AssignImage(holder.Bitmap(), FourColours(PixelDepth::Bits24));
  EXPECT_THROW(LoadSampleJpeg("puz63", holder), PictureError);
  EXPECT_EQ(FirstMismatch(holder.Bitmap(), FourColours(PixelDepth::Bits24)), "");
}

// The standard Huffman tables of ITU-T T.81 Annex K, as libjpeg's compressor
// installs them by default: class and id -> counts (16 bytes) then values.
std::map<int, std::vector<std::uint8_t>> StandardHuffmanTables() {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // Set before jpeg_create_compress, which already reports its own errors through it.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  // jpeg_set_defaults chooses its settings from the input colour space, so this must come first.
  cinfo.in_color_space = JCS_RGB;
  cinfo.input_components = 3;
  jpeg_set_defaults(&cinfo);
  std::map<int, std::vector<std::uint8_t>> tables;
  for (int id = 0; id < 2; ++id) {
    for (int ac = 0; ac < 2; ++ac) {
      const JHUFF_TBL* table = ac ? cinfo.ac_huff_tbl_ptrs[id] : cinfo.dc_huff_tbl_ptrs[id];
      std::vector<std::uint8_t> bytes;
      int count = 0;
      // libjpeg leaves bits[0] unused; entries 1 to 16 count the codes of each length, and their
      // sum is the number of values in use in huffval.
      for (int i = 1; i <= 16; ++i) bytes.push_back(table->bits[i]), count += table->bits[i];
      bytes.insert(bytes.end(), table->huffval, table->huffval + count);
      // The key is built like the byte that opens a table in a JPEG file, class above and id
      // below: AC table 1 is 0x11. SampleFault can thus compare its map directly.
      tables[ac << 4 | id] = bytes;
    }
  }
  // This frees the tables, so their bytes were copied out above.
  jpeg_destroy_compress(&cinfo);
  return tables;
}

// Walks the marker segments of one sample and checks every property the
// samples promise: JFIF 1.01 without thumbnail and nothing else in APPn or
// COM, two 8-bit quantisation tables, a 480x360 baseline frame of Y 2x2 and
// Cb, Cr 1x1, the standard Huffman tables, one interleaved scan, then EOI.
std::string SampleFault(std::span<const std::uint8_t> d, const std::map<int, std::vector<std::uint8_t>>& standard) {
  if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return "no SOI";
  std::size_t at = 2;
  std::vector<int> segments, quantTables;
  std::map<int, std::vector<std::uint8_t>> huffman;
  while (true) {
    if (at + 4 > d.size() || d[at] != 0xFF) return "marker expected at " + std::to_string(at);
    const int marker = d[at + 1];
    // The length is stored high byte first and counts its own two bytes but not the marker: an
    // APP0 length of 16 means 14 bytes of body and the next marker 18 bytes on.
    const std::size_t length = static_cast<std::size_t>(d[at + 2] << 8 | d[at + 3]);
    if (at + 2 + length > d.size()) return "segment runs past the end";
    const std::span<const std::uint8_t> body = d.subspan(at + 4, length - 2);
    segments.push_back(marker);
    if (marker == 0xE0) {
      const std::uint8_t jfif[] = {'J', 'F', 'I', 'F', 0, 1, 1};
      if (length != 16 || !std::equal(jfif, jfif + 7, body.begin())) return "APP0 is not JFIF 1.01";
      if (body[12] != 0 || body[13] != 0) return "JFIF thumbnail";
    } else if (marker == 0xDB) {
      // A table is one byte of precision and id followed by 64 values, and a segment may hold
      // several.
      for (std::size_t i = 0; i < body.size(); i += 65) {
        if (body[i] >> 4 != 0) return "quantisation table not 8-bit";
        quantTables.push_back(body[i] & 15);
      }
    } else if (marker == 0xC4) {
      std::size_t i = 0;
      // Each table takes 1 + 16 bytes plus its values, so one with 12 values is 29 bytes long.
      // What is kept leaves out the first byte, as in StandardHuffmanTables.
      while (i < body.size()) {
        int count = 0;
        for (int k = 1; k <= 16; ++k) count += body[i + static_cast<std::size_t>(k)];
        huffman[body[i]] = {body.begin() + static_cast<std::ptrdiff_t>(i + 1),
                            body.begin() + static_cast<std::ptrdiff_t>(i + 17 + static_cast<std::size_t>(count))};
        i += 17 + static_cast<std::size_t>(count);
      }
    } else if (marker == 0xC0) {
      // Sizes are split into two bytes, 360 into 1 and 104, 480 into 1 and 224. The length of 17
      // is these 15 bytes and the length field itself.
      const std::uint8_t frame[] = {8, 360 >> 8, 360 & 255, 480 >> 8, 480 & 255, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
      if (length != 17 || !std::equal(frame, frame + 15, body.begin())) return "frame is not 480x360 4:2:0 baseline";
    } else if (marker == 0xDA) {
      const std::uint8_t scan[] = {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0};
      if (length != 12 || !std::equal(scan, scan + 10, body.begin())) return "scan header";
      // The break skips the step at the loop's end, so at is moved here to the first byte of coded
      // data.
      at += 2 + length;
      break;
    } else {
      return "unexpected marker " + std::to_string(marker);
    }
    at += 2 + length;
  }
  // Entropy-coded data: only stuffed zero bytes after 0xFF, then EOI at the end.
  for (std::size_t i = at; i + 1 < d.size() - 2; ++i) {
    if (d[i] == 0xFF && d[i + 1] != 0x00) return "marker inside the scan at " + std::to_string(i);
  }
  if (d[d.size() - 2] != 0xFF || d[d.size() - 1] != 0xD9) return "no EOI at the end";
  // Tables may come one to a segment or all of a kind in one; both orders are accepted.
  if (segments != std::vector<int>{0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA} &&
      segments != std::vector<int>{0xE0, 0xDB, 0xC0, 0xC4, 0xDA}) {
    return "unexpected segment order";
  }
  // Sorted because the order of the two tables does not matter, while a repeated or missing id
  // still fails.
  std::sort(quantTables.begin(), quantTables.end());
  if (quantTables != std::vector<int>{0, 1}) return "not quantisation tables 0 and 1";
  if (huffman != standard) return "Huffman tables are not the standard ones";
  return "";
}

TEST(Resources, EverySampleIsABaselineJfifWithStandardTablesAndAllAreWellUnderOneMegabyte) {
  const auto standard = StandardHuffmanTables();
  ASSERT_EQ(standard.size(), 4u);
  std::size_t total = 0;
  for (const std::string& entry : SampleCatalogue()) {
    const std::span<const std::uint8_t> data = FindResource("Jpeg", SampleResourceName(entry));
    EXPECT_EQ(SampleFault(data, standard), "") << entry;
    total += data.size();
  }
  // The limit is on the sum: 819200 bytes over fourteen samples, about 58500 each on average.
  EXPECT_LT(total, 800u * 1024);
}

}  // namespace
}  // namespace mosalith
