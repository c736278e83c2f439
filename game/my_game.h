// MyGame: the game's application class. Its methods are the screens; the
// shell (my_game.cpp) sets the game up, runs the loading screen and then
// dispatches on the framework's game mode and overlay every update.
#pragma once

#include "engine/host/app/app.h"

class MyGame : public App {
 public:
  static constexpr int kUpdatesPerSecond = 60;
  static constexpr int kLastLoadingStage = 60;  // loading ends after this stage

  int OnCreate() override;
  int OnResume() override;
  int OnUpdate() override;
  int OnRender() override;

  int LoadScreen();

  // A game from start to end (start_end.cpp): mode 11 sets one up and
  // turns to play, mode 1 files the score and returns to the menu.
  int GotoGame();
  int GotoMenu();
  // Card play (play.cpp): one frame of rules and drawing while in mode 10.
  int Game();
  // Deals a new board of eight pairs and locks the action button (level.cpp).
  int GetLev();

 private:
  void RunLoadingStage(int stage);
  void RunModeHandler();
  void RunOverlays();
};
