// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_sources.h"
#include "sample_entry.h"

namespace mosalith {

const std::vector<std::string>& SampleCatalogue() {
  // Sorted as the list shows them; the number after the tab names the resource.
  static const std::vector<std::string> kEntries = {
      "Adam-Ries-Museum\t93", "Azure-Window\t75",       "Basilius-Kathedrale\t65", "Burg Kriebstein\t91",
      "Delphi\t72",           "Dresden-Zwinger\t105",   "Felsendom\t62",           "Foto\t10",
      "Haus des Lehrers\t100", "Hiroshima-Memorial\t70", "Kreidefelsen\t78",        "Meteora\t74",
      "Spaghettimonster\t7",  "Taj Mahal\t37",
  };
  return kEntries;
}

std::string SampleResourceName(std::string_view entry) {
  return "puz" + std::string(ParseSampleEntry(entry).number.value_or(entry));
}

}  // namespace mosalith
