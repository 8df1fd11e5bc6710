// Game controllers plugged in and out while the window runs, played through
// SDL's virtual joystick: the buttons and the stick become the cursor's
// names, and a controller that goes is closed.
#include "app/pad_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Pads : ::testing::Test {
  std::vector<std::string> got;
  PadInput pads{{[this](const std::string& b) { got.push_back(b); },
                 [this] { got.push_back("release a"); },
                 [this](const std::string& d) { got.push_back("stick " + d); }}};
  Uint32 now = 1000;

  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      GTEST_SKIP() << "no game controller support: " << SDL_GetError();
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }

  // Every event SDL has for us now.
  void pump() {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads.handle(e, now);
  }
};

TEST_F(Pads, PluggedInPlayedAndPulledOut) {
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(index));
  pump();
  ASSERT_EQ(pads.controllers(), 1);
  SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(joy, nullptr);

  // A, B and the pad; letting A go lifts the finger, the others say nothing.
  for (int b : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_B,
                SDL_CONTROLLER_BUTTON_START}) {
    SDL_JoystickSetVirtualButton(joy, b, SDL_PRESSED);
    pump();
    SDL_JoystickSetVirtualButton(joy, b, SDL_RELEASED);
    pump();
  }
  EXPECT_EQ(got, (std::vector<std::string>{"pad a", "release a", "pad left", "pad b"}));

  // The stick: once past the mark, again after the first repeat's wait,
  // then at the repeat's pace; under the lower mark it is let go.
  got.clear();
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 30000);
  pump();
  EXPECT_TRUE(pads.stickHeld());
  pads.tick(now + PadInput::kFirstRepeatMs - 1, false);
  pads.tick(now + PadInput::kFirstRepeatMs, false);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 12000);  // between the marks
  pump();
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32000);  // turned upwards
  pump();
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 0);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 0);
  pump();
  EXPECT_FALSE(pads.stickHeld());
  pads.tick(now + 5000, false);
  EXPECT_EQ(got, (std::vector<std::string>{"stick right", "stick right", "stick up"}));

  // Pulled out: closed, and nothing of it is left held.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 32000);
  pump();
  ASSERT_TRUE(pads.stickHeld());
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  pump();
  EXPECT_EQ(pads.controllers(), 0);
  EXPECT_FALSE(pads.stickHeld());

  // And plugged in again.
  index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                    SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0);
  pump();
  EXPECT_EQ(pads.controllers(), 1);
  SDL_JoystickDetachVirtual(index);
  pump();
}

}  // namespace
