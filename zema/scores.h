// Scores: the scoring call of play, the local score tables and how a finished
// game enters them, the menu's scoreboard, the in-game score panel and the
// end-of-game banner. Called by the game's screens and the shell, once per
// update, on the main thread.
#pragma once

namespace zema {

inline constexpr float kNoPopup = -3717.0f;  // Gimme's x: score without a popup

// Adds `points` to player `player` (1..7) and counts one scoring event; with
// x not -3717 it also throws a score popup at (x, y). Returns 0.
int Gimme(int points, float x, float y, int player);

// What filing a finished game did.
struct RecordResult {
  int rank;     // the top-five place taken, 0..4, or -1
  bool submit;  // the 1st, 6th, 11th ... game or a new best: the scores are due online
};
// Files player 1's score of the game type being played into the local top
// five and the last five, sets ZEMA_LastRank and ZEMA_LastPlay and counts the
// play in the settings.
RecordResult RecordGame();

// Starts the end-of-game banner unless one is running (the first reason wins).
int EndGame(int reason);
// One frame of the banner: curtain, words, and its events (the tune stops at
// 60, the sting at 70, the return to the menu at 90, the end above 160).
int GameOver();

// The menu's scoreboard: the local board at (x, y), the online board mirrored.
int Draw_Scoreboard(float x, float y, int hideOnline, int hideLocal);
// The in-game panel: lives (mode 1), the eased score and the scores to beat.
int ShowScores(int mode, int second, int p2, int p3, int p4, int p5);
// Posting to a platform score service: none on this build.
int GC_PostScore(int board, int score);

}  // namespace zema
