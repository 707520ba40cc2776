#pragma once
// Why a pattern could not be saved, in the window's language: one short
// German sentence that names the file and says what the user can do about it.

#include <QString>

#include "pictures/picture_writer.h"

namespace mosalith {

// "Die Datei „<name>“ kann nicht gespeichert werden: <reason>."
QString SaveFailureText(const PictureWriteError& failure);

}  // namespace mosalith
