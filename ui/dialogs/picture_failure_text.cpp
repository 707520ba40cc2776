// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_failure_text.h"

#include <QFile>
#include <new>

namespace mosalith {
namespace {

// Digits in groups of three, as German sets large numbers: "134 217 728".
QString Grouped(std::int64_t number) {
  // Spaces go in from the right, so an insertion never shifts a position still to be visited. For
  // 134217728 (nine digits) they go in at 6 and then 3, and the loop ends at 0, so no space leads
  // the number.
  QString digits = QString::number(number);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(' '));
  return digits;
}

// Both sides are printed ungrouped, as in "1920 × 1080 Pixel", unlike the limits that go through
// Grouped.
QString Pixels(const PictureFailureFacts& facts) {
  return QStringLiteral("%1 × %2 Pixel").arg(facts.width).arg(facts.height);
}

}  // namespace

// Picks the text by the failure's kind and fills it from the facts. What amount and limit count
// depends on the kind: pixels, MiB, bytes, scans or a row's width, so a new case must use them in
// the unit its thrower stored.
QString PictureFailureText(const PictureError& failure) {
  const PictureFailureFacts& facts = failure.Facts();
  switch (failure.Failure()) {
    // These kinds keep the message the failure was thrown with, read as UTF-8; the facts play no
    // part.
    case PictureFailure::CannotOpen:
    case PictureFailure::UnknownExtension:
    case PictureFailure::JpegError:
    case PictureFailure::BitmapNotValid:
    case PictureFailure::IconNotValid:
    case PictureFailure::MetafileNotValid:
    case PictureFailure::ResourceNotFound:
      return QString::fromStdString(failure.what());
    case PictureFailure::TooManyPixels:
      return QStringLiteral("Das Bild ist zu groß: %1 (höchstens %2 Pixel).").arg(Pixels(facts), Grouped(facts.limit));
    case PictureFailure::TooMuchMemory:
      return QStringLiteral("Das Bild braucht zu viel Arbeitsspeicher: %1 (%2 MiB, höchstens %3 MiB). "
                            "Bitte ein kleineres Bild öffnen.")
          .arg(Pixels(facts))
          .arg(facts.amount)
          .arg(facts.limit);
    // The limit is in bytes here, and the shift by 30 turns it into whole GiB: 4294967296 gives 4,
    // with any remainder dropped.
    case PictureFailure::FileTooLarge:
      return QStringLiteral("Die Datei „%1“ ist zu groß (mehr als %2 GiB).")
          .arg(QFile::decodeName(facts.fileName.c_str()))
          .arg(facts.limit >> 30);
    case PictureFailure::TooManyScans:
      return QStringLiteral("Das JPEG-Bild besteht aus zu vielen Scans (mehr als %1); es ist wohl beschädigt.")
          .arg(facts.limit);
    // Here amount is the number of scans, whereas TooManyScans above reports only the limit.
    case PictureFailure::TooMuchWork:
      return QStringLiteral("Das Bild ist zu aufwendig zu entpacken: %1 in %2 Scans. "
                            "Bitte das Bild mit einem anderen Programm neu speichern.")
          .arg(Pixels(facts))
          .arg(facts.amount);
    case PictureFailure::OutOfMemory:
      return QStringLiteral("Für dieses Bild reicht der Arbeitsspeicher nicht. "
                            "Bitte andere Programme schließen oder ein kleineres Bild öffnen.");
    case PictureFailure::PngNotValid:
      return QStringLiteral("Die Datei ist kein gültiges PNG-Bild, oder sie ist beschädigt.");
    case PictureFailure::PngRowsTooNarrow:
      return QStringLiteral("Das Bild ist zu aufwendig zu entpacken: %1 in Zeilen von nur %2 Pixel Breite. "
                            "Bitte das Bild mit einem anderen Programm neu speichern.")
          .arg(Pixels(facts))
          .arg(facts.amount);
    case PictureFailure::PngTooMuchData:
      return QStringLiteral("Das Bild ist zu aufwendig zu entpacken: %1 aus mehr als %2 Byte PNG-Daten. "
                            "Bitte das Bild mit einem anderen Programm neu speichern.")
          .arg(Pixels(facts), Grouped(facts.amount));
  }
  // Reached only by a value that no case names. With no default in the switch, a compiler can
  // still warn about an enumerator left out.
  return QString::fromStdString(failure.what());
}

QString WindowFailureText(const std::exception& failure) {
  // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so each test
  // simply falls through to the next.
  if (const auto* picture = dynamic_cast<const PictureError*>(&failure)) return PictureFailureText(*picture);
  // This also matches classes derived from bad_alloc, such as bad_array_new_length. Their what()
  // is the library's own wording, of no help to the user.
  if (dynamic_cast<const std::bad_alloc*>(&failure)) {
    return QStringLiteral("Dafür reicht der Arbeitsspeicher nicht. "
                          "Bitte andere Programme schließen und es noch einmal versuchen.");
  }
  return QString::fromStdString(failure.what());
}

QString ExportOutOfMemoryText() {
  return QStringLiteral("Für diesen Export reicht der Arbeitsspeicher nicht. "
                        "Bitte einen kleineren Maßstab oder eine kleinere Größe wählen.");
}

}  // namespace mosalith
