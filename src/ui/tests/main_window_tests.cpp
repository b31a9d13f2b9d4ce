#include "ui/main_window.h"

#include <QApplication>
#include <gtest/gtest.h>

#include "app/application.h"

namespace {

int argc = 1;
char arg0[] = "ui_tests";
char* argv[] = {arg0, nullptr};

TEST(MainWindow, OpensWithTitleAndSizes) {
  QApplication qapp(argc, argv);
  orv::app::GlobalSettingsProvider settings;
  orv::app::Application app(settings, orv::i18n::Lang::En, 1);
  orv::ui::MainWindow w(app);
  w.show();
  EXPECT_EQ(w.windowTitle(), QString("ORV-tool v1.0.0"));
  EXPECT_EQ(w.size(), QSize(1366, 800));
  EXPECT_EQ(w.minimumSize(), QSize(1080, 680));
}

}  // namespace
