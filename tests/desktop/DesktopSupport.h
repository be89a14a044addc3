// What the desktop front end's tests share: one QApplication on Qt's
// offscreen platform for the whole program, a helper that puts a named
// control on a form, and the folder the screenshots are kept in.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>

#include "platform/ui/Controls.h"

namespace desktop_test {

class TQtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

private:
  std::unique_ptr<QApplication> app_;
};

template <class T>
T* Add(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  return c;
}

// test-artifacts/desktop under the build folder.
inline std::filesystem::path ArtifactFolder() {
  std::filesystem::path folder = std::filesystem::path(ZEPRA_BINARY_DIR) / "test-artifacts" / "desktop";
  std::filesystem::create_directories(folder);
  return folder;
}

// Saves a screenshot there; the file's path.
inline std::string SaveShot(const QImage& picture, const std::string& name) {
  std::string file = (ArtifactFolder() / name).string();
  if (!picture.save(QString::fromStdString(file), "PNG")) return {};
  return file;
}

// Types text into a widget as the keyboard would, accented letters too
// (QTest's own typing knows only ASCII).
inline void TypeInto(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 128) {
      QTest::keyClick(widget, static_cast<char>(c.unicode()));
      continue;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

}  // namespace desktop_test
