// MyGame: the game's application class. Its methods are the screens; the
// shell (my_game.cpp) sets the game up, runs the loading screen and then
// dispatches on the framework's game mode and overlay every update.
#pragma once

#include <memory>       // scoreRequest
#include <span>         // Menu_Basic's items
#include <string_view>  // menu texts

#include "engine/host/app/app.h"
#include "engine/net/http.h"  // the score request and its completion

class MyGame : public App, public IOnHttpRequestComplete {
 public:
  static constexpr int kUpdatesPerSecond = 60;
  static constexpr int kLastLoadingStage = 60;  // loading ends after this stage

  MyGame() = default;
  ~MyGame() override;  // answers still on their way then go nowhere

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

  // The main menu (main_menu.cpp): one frame while in mode 0 with no overlay.
  int MainMenu();
  // A text button: draws text (after "> " when highlighted is 1, nothing for
  // other non-zero values) left-aligned and centred on y; returns 1 when a
  // touch that is down lies on it.
  int TBut(float x, float y, std::u16string_view text, int highlighted, int rowHeight);
  // The main list with the name row, and without it.
  int Menu_A_Plus();
  int Menu_A();
  // A vertical list with a back arrow; returns the 1-based row chosen in this
  // frame, else -1.
  int Menu_Basic(std::span<const std::u16string_view> items);

  // Online scores (online.cpp). SendScores submits the player's identity and
  // best scores (kind 0) when allowed; GetURL sends a GET for url + text
  // (text escaped when escape is 1) and keeps it in scoreRequest; the answer
  // arrives in OnHttpRequestComplete inside the async-event pump, and
  // ManageOnline takes an "OnlineScores" answer into the online tables.
  int SendScores(int kind);
  int GetURL(const String& url, const String& text, int escape);
  void OnHttpRequestComplete(HttpRequest* request) override;
  int ManageOnline(const String& answer);
  // The text with each of the characters that would end or split a query
  // replaced by its tag ("&" -> "*!A!*" ...), as GetURL escapes it.
  static String EscapeScoreText(std::u16string_view text);

  std::shared_ptr<HttpRequest> scoreRequest;  // the score request in flight (the latest one), or null
  // The score service's "host:port": the build setting, or the environment
  // variable QUELBROOK_SCORE_HOST when it is set as the game is created.
  String scoreHost = DefaultScoreHost();
  static String DefaultScoreHost();

 private:
  // What the score requests call back: forwards to this game while it lives.
  // It outlives the game, so a test that drops its game with a request in
  // flight leaves no dangling callback behind.
  struct ScoreCallback;
  std::shared_ptr<ScoreCallback> scoreCallback_;

  void RunLoadingStage(int stage);
  void RunModeHandler();
  void RunOverlays();
};
