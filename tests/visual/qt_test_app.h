// The one QApplication of the visual tests (created on first use, with the
// library initialised).
#pragma once

#include <QApplication>

#include "init/library_init.h"

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "tabulon_visual_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    tabulon::InitializeLibrary();
    return new QApplication(argc, argv);
  }();
  return *app;
}
