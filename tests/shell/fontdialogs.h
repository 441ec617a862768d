// Shared by the tests of the font-wide dialogs: the dialogs run on the headless widget set,
// each answered by a script that acts as the user would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/headless.h"
#include "testsupport.h"

// Starts and ends with every state reset; no handler may have raised meanwhile.
class FontDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { resetallstate(); }
  void TearDown() override {
    EXPECT_TRUE(ui::headless::exceptions().empty())
        << (ui::headless::exceptions().empty() ? "" : ui::headless::exceptions()[0]);
    resetallstate();
  }
};

// Runs the launcher with the script acting on its dialog, of form class T.
template <class T>
void rundialog(void (*launcher)(), std::function<void(T &)> script) {
  ui::headless::queuemodal([script](ui::Form &f) { script(static_cast<T &>(f)); });
  launcher();
}

// The user types text into a control (replacing its text).
inline void typeinto(ui::Control *c, const std::string &text) { c->widgettext(text); }

// The text of the last message shown ("" when none was).
inline std::string lastmessage() {
  const auto &m = ui::headless::messages();
  return m.empty() ? std::string() : m.back().text;
}

// Whether the only message shown since the last reset is this one.
inline bool onlymessage(const std::string &text, const std::string &caption = "Error") {
  const auto &m = ui::headless::messages();
  return m.size() == 1 && m[0].text == text && m[0].caption == caption;
}
