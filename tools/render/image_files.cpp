#include "image_files.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "pictures/letter_case.h"

namespace mosalith {
namespace {

// The picture as 24-bit rows of blue, green, red: the raster layer converts
// every depth, colour tables included.
RasterImage Bgr24Copy(const RasterImage& image) {
  RasterImage bgr;
  AssignImage(bgr, image);
  SetPixelDepth(bgr, PixelDepth::Bits24);
  return bgr;
}

std::string Reason(int error) { return std::strerror(error); }

// The temporary file beside the target. Until Commit() succeeds the target is
// untouched; the destructor removes whatever was written.
class ReplacingFile {
 public:
  explicit ReplacingFile(const std::string& target) : target_(target) {
    const std::filesystem::path path(target);
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    std::string name = ".";  // hidden, and beside the target so the rename stays on one file system
    name.append(path.filename().string()).append(".XXXXXX");
    tempName_ = (dir / name).string();
    const int fd = mkstemp(tempName_.data());
    if (fd < 0) throw ImageFileError("Cannot create file " + target_ + ": " + Reason(errno));
    // mkstemp makes the file private; give it the mode a new file normally gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    stream_ = fdopen(fd, "wb");
    if (stream_ == nullptr) {
      const int error = errno;
      close(fd);
      unlink(tempName_.c_str());
      throw ImageFileError("Cannot create file " + target_ + ": " + Reason(error));
    }
  }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  ~ReplacingFile() {
    if (stream_ != nullptr) std::fclose(stream_);
    if (!committed_) unlink(tempName_.c_str());
  }

  std::FILE* Stream() { return stream_; }

  void Write(const void* data, std::size_t size) {
    if (std::fwrite(data, 1, size, stream_) != size) Fail(errno);
  }

  [[noreturn]] void Fail(int error) {
    throw ImageFileError("Cannot write file " + target_ + ": " + Reason(error != 0 ? error : EIO));
  }

  void Commit() {
    std::FILE* stream = stream_;
    stream_ = nullptr;
    errno = 0;
    const bool written = std::fflush(stream) == 0 && !std::ferror(stream);
    const int writeError = errno;
    if (std::fclose(stream) != 0 || !written) Fail(written ? errno : writeError);
    if (std::rename(tempName_.c_str(), target_.c_str()) != 0) Fail(errno);
    committed_ = true;
  }

 private:
  std::string target_;
  std::string tempName_;
  std::FILE* stream_ = nullptr;
  bool committed_ = false;
};

void PutLe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutLe32(std::uint8_t* p, std::uint32_t v) {
  PutLe16(p, v);
  PutLe16(p + 2, v >> 16);
}

void WriteBmp(ReplacingFile& file, const RasterImage& image, const std::string& fileName) {
  const int width = image.Width();
  const int height = image.Height();
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * 3 + 3) & ~std::uint64_t{3};
  const std::uint64_t fileSize = 54 + rowBytes * static_cast<std::uint64_t>(height);
  if (fileSize > std::numeric_limits<std::uint32_t>::max()) {
    throw ImageFileError("Cannot write file " + fileName + ": the picture is too large for a bitmap file");
  }
  // The whole file in memory, written at once: the padding bytes stay 0.
  std::vector<std::uint8_t> bytes(fileSize, 0);
  std::uint8_t* header = bytes.data();
  header[0] = 'B';
  header[1] = 'M';
  PutLe32(header + 2, static_cast<std::uint32_t>(fileSize));
  PutLe32(header + 10, 54);  // the pixels follow the two headers
  PutLe32(header + 14, 40);  // BITMAPINFOHEADER
  PutLe32(header + 18, static_cast<std::uint32_t>(width));
  PutLe32(header + 22, static_cast<std::uint32_t>(height));  // positive: bottom-up
  PutLe16(header + 26, 1);
  PutLe16(header + 28, 24);
  PutLe32(header + 34, static_cast<std::uint32_t>(rowBytes * static_cast<std::uint64_t>(height)));
  const RasterImage bgr = Bgr24Copy(image);
  for (int y = 0; y < height; ++y) {
    std::memcpy(bytes.data() + 54 + rowBytes * static_cast<std::uint64_t>(height - 1 - y), PixelRow(bgr, y),
                static_cast<std::size_t>(width) * 3);
  }
  file.Write(bytes.data(), bytes.size());
}

// libpng reports fatal errors through a callback that must not return; it
// jumps back into EncodePng, which then returns false.
struct PngFailure {
  std::jmp_buf jump;
  char message[160];
};

void PngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  std::longjmp(failure->jump, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// No object with a destructor lives between setjmp and a longjmp into it.
bool EncodePng(std::FILE* stream, int width, int height, png_bytepp rows, PngFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, PngError, PngWarning);
  if (png == nullptr) {
    std::snprintf(failure.message, sizeof failure.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(failure.jump) != 0) {
    if (info == nullptr) std::snprintf(failure.message, sizeof failure.message, "out of memory");
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, stream);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Fast deflate with the Sub filter: within a quarter of the best size of a
  // 480 x 480 pattern at about a tenth of the time of the default settings.
  png_set_compression_level(png, 2);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  png_set_bgr(png);  // the rows hold blue, green, red
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

void WritePng(ReplacingFile& file, const RasterImage& image, const std::string& fileName) {
  const int width = image.Width();
  const int height = image.Height();
  RasterImage bgr = Bgr24Copy(image);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = PixelRow(bgr, y);
  PngFailure failure{};
  if (!EncodePng(file.Stream(), width, height, rows.data(), failure)) {
    // A failed fwrite inside libpng leaves its reason in the stream.
    if (std::ferror(file.Stream())) file.Fail(errno);
    throw ImageFileError("Cannot write file " + fileName + ": " + failure.message);
  }
}

}  // namespace

std::optional<ImageFileFormat> FormatForFileName(std::string_view fileName) {
  if (EndsWithIgnoringCase(fileName, ".png")) return ImageFileFormat::Png;
  if (EndsWithIgnoringCase(fileName, ".bmp")) return ImageFileFormat::Bmp;
  return std::nullopt;
}

void WriteImageFile(const std::string& fileName, const RasterImage& image, ImageFileFormat format) {
  if (image.Empty()) throw ImageFileError("Cannot write file " + fileName + ": the picture is empty");
  ReplacingFile file(fileName);
  if (format == ImageFileFormat::Png) {
    WritePng(file, image, fileName);
  } else {
    WriteBmp(file, image, fileName);
  }
  file.Commit();
}

}  // namespace mosalith
