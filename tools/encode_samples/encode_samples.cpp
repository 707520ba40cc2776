// SPDX-License-Identifier: GPL-3.0-or-later
// Encodes the sample photographs into the program's resources: run once by a
// developer, the JPEG files it writes are committed.
//
//   encode_samples <folder of NN_Display-Name.png> <resources folder> [quality]
//
// Each photograph must be 480x360. The file name's display name (hyphens for
// blanks) picks the catalogue entry, whose number names the output puzNN.jpg.
// The files are JFIF 1.01 without thumbnail or any other application or
// comment segment, baseline, 4:2:0, two quantisation tables and the standard
// Huffman tables: libjpeg's defaults, which this tool does not change.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <jpeglib.h>

#include "pictures/picture_sources.h"
#include "pictures/sample_entry.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

// "Burg-Kriebstein" -> "Burg Kriebstein\t91" -> "puz91"; "" when no entry fits.
std::string ResourceNameFor(QString displayName) {
  for (const std::string& entry : mosalith::SampleCatalogue()) {
    const QString name = QString::fromStdString(std::string(mosalith::ParseSampleEntry(entry).name));
    if (QString(name).replace(' ', '-') == displayName) return mosalith::SampleResourceName(entry);
  }
  return {};
}

// libjpeg's default error handler prints the message and ends the program,
// which is what a one-off tool wants.
bool WriteJpeg(const QImage& rgb, const QString& path, int quality) {
  FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
  if (!file) return false;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
  cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: encode_samples <photo folder> <resources folder> [quality 1-100, default 85]\n";
    return 2;
  }
  const int quality = argc == 4 ? std::atoi(argv[3]) : 85;
  const QDir photos(QString::fromLocal8Bit(argv[1]));
  const QDir resources(QString::fromLocal8Bit(argv[2]));
  int written = 0;
  for (const QFileInfo& info : photos.entryInfoList({"*.png"}, QDir::Files, QDir::Name)) {
    const QString displayName = info.completeBaseName().section('_', 1);
    const std::string resource = ResourceNameFor(displayName);
    if (resource.empty()) {
      std::cerr << "no catalogue entry for " << info.fileName().toStdString() << '\n';
      return 1;
    }
    const QImage photo(info.filePath());
    if (photo.width() != kWidth || photo.height() != kHeight) {
      std::cerr << info.fileName().toStdString() << " is not " << kWidth << 'x' << kHeight << '\n';
      return 1;
    }
    const QString target = resources.filePath(QString::fromStdString(resource) + ".jpg");
    if (!WriteJpeg(photo.convertToFormat(QImage::Format_RGB888), target, quality)) {
      std::cerr << "cannot write " << target.toStdString() << '\n';
      return 1;
    }
    std::cout << info.fileName().toStdString() << " -> " << target.toStdString() << " ("
              << QFileInfo(target).size() << " bytes)\n";
    ++written;
  }
  if (written != static_cast<int>(mosalith::SampleCatalogue().size())) {
    std::cerr << "encoded " << written << " photographs, the catalogue has "
              << mosalith::SampleCatalogue().size() << '\n';
    return 1;
  }
  return 0;
}
