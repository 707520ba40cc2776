// SPDX-License-Identifier: GPL-3.0-or-later
// The fourteen sample photographs, built into the program with the
// assembler's .incbin: the bytes of resources/*.jpg land in read-only data as
// they are, with no generated source and no Qt resource system, so a program
// that only renders samples starts without Qt.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "picture_sources.h"
#include "text/letter_case.h"

#ifndef MOSALITH_RESOURCE_DIR
#error "MOSALITH_RESOURCE_DIR must name the folder of the sample photographs"
#endif

// Defines the symbols <name>_begin and <name>_end around the file's bytes.
#define MOSALITH_EMBED(name, file)                                                          \
  __asm__(".pushsection .rodata\n"                                                         \
          ".balign 16\n" #name "_begin:\n"                                                 \
          ".incbin \"" MOSALITH_RESOURCE_DIR "/" file "\"\n" #name "_end:\n"               \
          ".popsection\n");                                                                \
  extern "C" __attribute__((visibility("hidden"))) const std::uint8_t name##_begin[];      \
  extern "C" __attribute__((visibility("hidden"))) const std::uint8_t name##_end[];

MOSALITH_EMBED(mosalith_puz7, "puz7.jpg")
MOSALITH_EMBED(mosalith_puz10, "puz10.jpg")
MOSALITH_EMBED(mosalith_puz37, "puz37.jpg")
MOSALITH_EMBED(mosalith_puz62, "puz62.jpg")
MOSALITH_EMBED(mosalith_puz65, "puz65.jpg")
MOSALITH_EMBED(mosalith_puz70, "puz70.jpg")
MOSALITH_EMBED(mosalith_puz72, "puz72.jpg")
MOSALITH_EMBED(mosalith_puz74, "puz74.jpg")
MOSALITH_EMBED(mosalith_puz75, "puz75.jpg")
MOSALITH_EMBED(mosalith_puz78, "puz78.jpg")
MOSALITH_EMBED(mosalith_puz91, "puz91.jpg")
MOSALITH_EMBED(mosalith_puz93, "puz93.jpg")
MOSALITH_EMBED(mosalith_puz100, "puz100.jpg")
MOSALITH_EMBED(mosalith_puz105, "puz105.jpg")

namespace mosalith {
namespace {

struct Resource {
  std::string_view type;
  std::string_view name;
  const std::uint8_t* begin;
  const std::uint8_t* end;
};

#define MOSALITH_SAMPLE(number) {"JPEG", "PUZ" #number, mosalith_puz##number##_begin, mosalith_puz##number##_end}
const Resource kResources[] = {
    MOSALITH_SAMPLE(7),  MOSALITH_SAMPLE(10), MOSALITH_SAMPLE(37), MOSALITH_SAMPLE(62), MOSALITH_SAMPLE(65),
    MOSALITH_SAMPLE(70), MOSALITH_SAMPLE(72), MOSALITH_SAMPLE(74), MOSALITH_SAMPLE(75), MOSALITH_SAMPLE(78),
    MOSALITH_SAMPLE(91), MOSALITH_SAMPLE(93), MOSALITH_SAMPLE(100), MOSALITH_SAMPLE(105),
};
#undef MOSALITH_SAMPLE

}  // namespace

std::span<const std::uint8_t> FindResource(std::string_view type, std::string_view name) {
  for (const Resource& resource : kResources) {
    if (EqualsIgnoringCase(type, resource.type) && EqualsIgnoringCase(name, resource.name)) {
      return {resource.begin, resource.end};
    }
  }
  throw PictureError(PictureFailure::ResourceNotFound, "Resource " + std::string(name) + " not found");
}

}  // namespace mosalith
