// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up: its name, title and icon.
#include <QtTest>

#include <QIcon>

#include "app/toolkit_start.h"

using namespace mosalith;

// Qt Test runs the private slots in the order declared, inside the QApplication that main()
// creates first, which pixmaps need.
class TestStart : public QObject {
  Q_OBJECT

 private slots:
  void applicationIsNamedAndTitled();
  void programIconIsItsPicture();
};

void TestStart::applicationIsNamedAndTitled() {
  NameApplication();
  QCOMPARE(QGuiApplication::applicationName(), QStringLiteral("mosalith"));
  // Qt falls back to the application name when no display name is set, so the capital M shows that
  // it was set separately.
  QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Mosalith"));
  QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("mosalith"));
  QVERIFY(!QGuiApplication::windowIcon().isNull());
}

void TestStart::programIconIsItsPicture() {
  // Read by name, as Qt's icons read files, for comparison.
  const QIcon byName(QStringLiteral(":/mosalith/mosalith.png"));
  const QIcon icon = ProgramIcon();
  // As the only size on offer, 128 x 128 is also the size requested for the comparison below.
  QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(128, 128)});
  const QImage picture = icon.pixmap(128, 128).toImage();
  // Two null images compare equal, so the comparison alone would pass with no picture at all.
  QVERIFY(!picture.isNull());
  QCOMPARE(picture, byName.pixmap(128, 128).toImage());
}

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  TestStart test;
  // The count of failed tests becomes the exit status, zero when all pass.
  return QTest::qExec(&test, argc, argv);
}

#include "start_test.moc"
