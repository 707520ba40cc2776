// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_failure_text.h"

#include <QFile>
#include <cerrno>

namespace mosalith {
namespace {

// What the system's error number means for a file that was being made or
// written; the number itself where no plainer words fit.
QString SystemReason(WriteFailure failure, int errorNumber) {
  // A number with plain words of its own returns at once, whatever the failure's kind; the kind
  // matters only for the numbers left over.
  switch (errorNumber) {
    case EACCES:
    case EPERM:
      return QStringLiteral("Es fehlt die Berechtigung, in diesen Ordner zu schreiben.");
    case EROFS:
      return QStringLiteral("Der Ordner ist schreibgeschützt.");
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("Den Ordner gibt es nicht.");
    case EISDIR:
      return QStringLiteral("Es gibt dort einen Ordner mit diesem Namen.");
    case ENAMETOOLONG:
      return QStringLiteral("Der Name ist zu lang.");
    default:
      break;
  }
  // CannotCreate gets its own wording, and any other kind reads as trouble while writing.
  const QString what = failure == WriteFailure::CannotCreate ? QStringLiteral("Die Datei lässt sich dort nicht anlegen")
                                                             : QStringLiteral("Beim Schreiben ging etwas schief");
  // Zero means there is no system error to quote, so the sentence just ends. Otherwise the number
  // is added: 5 after a failed write gives "Beim Schreiben ging etwas schief (Systemfehler 5)."
  if (errorNumber == 0) return what + QLatin1Char('.');
  return QStringLiteral("%1 (Systemfehler %2).").arg(what).arg(errorNumber);
}

QString Reason(const PictureWriteError& failure) {
  switch (failure.Failure()) {
    case WriteFailure::UnknownExtension:
      return QStringLiteral("Bitte als .png, .jpg oder .bmp speichern.");
    case WriteFailure::EncoderFailed:
      return QStringLiteral("Das Bild ließ sich nicht in das Dateiformat umwandeln.");
    // These kinds are explained by the system's error number below. FolderNotSynced is listed for
    // completeness: SaveFailureText answers it before it calls Reason.
    case WriteFailure::CannotCreate:
    case WriteFailure::CannotWrite:
    case WriteFailure::FolderNotSynced:
      break;
  }
  return SystemReason(failure.Failure(), failure.ErrorNumber());
}

}  // namespace

QString SaveFailureText(const PictureWriteError& failure) {
  const QString fileName = QFile::decodeName(failure.FileName().c_str());
  // Must come before the general sentence, which would tell the user that a file already saved
  // cannot be saved.
  if (failure.Failure() == WriteFailure::FolderNotSynced) {
    // The file is saved; only the power-cut promise is not kept.
    return QStringLiteral("Die Datei „%1“ ist gespeichert, übersteht aber vielleicht keinen Stromausfall: "
                          "Ihr Ordner ließ sich nicht auf den Datenträger schreiben.")
        .arg(fileName);
  }
  // Both texts go in with one arg call, which replaces the markers in a single pass. With chained
  // calls, a file named "a%2.png" would have the reason put into its name.
  return QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: %2").arg(fileName, Reason(failure));
}

}  // namespace mosalith
