// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a pattern could not be saved, in the window's language: one short
// German sentence that names the file and says what the user can do about it.

#include <QString>
#include <stdexcept>

#include "pictures/picture_writer.h"

namespace mosalith {

// "Die Datei „<name>“ kann nicht gespeichert werden: <reason>."
QString SaveFailureText(const PictureWriteError& failure);

// Runs a write, its failure to write thrown again in the window's language.
template <typename Write>
auto InGerman(const Write& write) {
  try {
    return write();
  } catch (const PictureWriteError& failure) {
    throw std::runtime_error(SaveFailureText(failure).toStdString());
  }
}

}  // namespace mosalith
