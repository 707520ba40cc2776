// SPDX-License-Identifier: GPL-3.0-or-later
// mosalith-scale-icon: the program's icon at the sizes of the icon theme,
// made at build time from its one picture.
//
//   mosalith-scale-icon SOURCE.png OUTPUT-FOLDER SIZE...
//
// Writes OUTPUT-FOLDER/NxN/apps/mosalith.png for each size N, as the
// hicolor theme lays its folders out.

#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("Usage: mosalith-scale-icon SOURCE.png OUTPUT-FOLDER SIZE...\n", stderr);
    return 2;
  }
  const QImage source(QString::fromLocal8Bit(argv[1]));
  if (source.isNull()) {
    std::fprintf(stderr, "mosalith-scale-icon: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString outputFolder = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1) {
      std::fprintf(stderr, "mosalith-scale-icon: bad size %s\n", argv[i]);
      return 2;
    }
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(outputFolder).arg(size);
    // Smooth scaling averages the pixels a smaller size drops, so thin lines
    // keep their colour instead of vanishing.
    const QImage scaled = source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!QDir().mkpath(folder) || !scaled.save(folder + QStringLiteral("/mosalith.png"), "PNG")) {
      std::fprintf(stderr, "mosalith-scale-icon: cannot write %s\n", qPrintable(folder));
      return 1;
    }
  }
  return 0;
}
