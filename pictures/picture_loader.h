// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the picture loader (LoadPictureFile in picture_sources.h).

#include <functional>
#include <string_view>

namespace mosalith {

// The extension without its dot ("" when the name has none), as the loader
// sees it: after the last dot of the last path component.
std::string_view FileExtension(std::string_view fileName);

// Runs one load; running out of memory on the way fails with
// "Not enough memory to load the picture" instead of the library's name for it.
void RunLoad(const std::function<void()>& load);

}  // namespace mosalith
