#pragma once
// Reading a picture file whole into memory.

#include <cstdint>
#include <string>
#include <vector>

namespace mosalith {

// The file's bytes. Fails with "Cannot open file %s" (the name as given) when
// the file is missing, unreadable or not a regular file, and with
// "File %s is too large (more than 1 GiB)" beyond kMaxPictureFileBytes.
std::vector<std::uint8_t> ReadPictureFile(const std::string& fileName);

}  // namespace mosalith
