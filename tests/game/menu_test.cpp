// The main menu on the headless host, driven by scripted keys, pointer and
// a fake joystick: the main list and its lock, the difficulty list with its
// wrap and back, starting a game of each difficulty, the control method
// guessed at the start, the name row, the rows whose screens are not in
// this build, the artwork, panels and scoreboard, "Quit", and the way back
// from a game quit in the pause menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>   // fprintf in the quit test's child
#include <cstdlib>  // _Exit
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/input/keycodes.h"
#include "game/assets.h"
#include "tests/game/play_fixture.h"
#include "zema/globals.h"
#include "zema/tables.h"

using namespace zema;

namespace {

constexpr int kBackKey = key::kA + ('X' - 'A');     // control 11
constexpr int kButton3Key = key::kA + ('C' - 'A');  // control 12

// Layout of the lists on the 800 x 600 virtual screen of the headless host.
constexpr float kListX = 200;                      // jscrw / 4
constexpr float MainRowY(int k) { return 400.0f + 40.0f * k; }  // jscrh - 200 + 40 k
constexpr float DifficultyRowY(int row) { return 456.0f + 48.0f * row; }  // jscrh - 3 * 48 + 48 row

// An audio device that counts the effects asked for and plays nothing.
class EffectCounter : public gxtkAudio {
 public:
  int PlaySample(const std::shared_ptr<gxtkSample>& sample, int, int) override {
    for (int n : {assets::sfx::kMenuMove, assets::sfx::kMenuChoose})
      if (ZEMA_SFX[n] && sample.get() == ZEMA_SFX[n]->sample.get()) ++plays[n];
    return 0;
  }
  int StopChannel(int) override { return 0; }
  int PauseChannel(int) override { return 0; }
  int ResumeChannel(int) override { return 0; }
  int ChannelState(int) override { return 0; }
  int SetVolume(int, float) override { return 0; }
  int SetPan(int, float) override { return 0; }
  int SetRate(int, float) override { return 0; }
  int PlayMusic(const String&, int) override { return 0; }
  int StopMusic() override { return 0; }
  int PauseMusic() override { return 0; }
  int ResumeMusic() override { return 0; }
  int MusicState() override { return 0; }
  int SetMusicVolume(float) override { return 0; }

  int Moves() const { return plays[assets::sfx::kMenuMove]; }
  int Choices() const { return plays[assets::sfx::kMenuChoose]; }
  int plays[kSoundSlots] = {};
};

// The game loaded and in its main menu, with the effect counter in front of
// the game's audio device.
class Menu : public testing::Test {
 protected:
  void SetUp() override {
    gameAudio_ = GetAudioDevice();
    SetAudioDevice(&audio);
    ASSERT_EQ(ZEMA_GameMode, gamemode::kMenu);
    ASSERT_EQ(kdis[lock::kMenu], 0) << "nothing held: the menu's lock clears on its first frame";
    ASSERT_TRUE(ZEMA_SFX[assets::sfx::kMenuMove] && ZEMA_SFX[assets::sfx::kMenuChoose]);
  }
  void TearDown() override { SetAudioDevice(gameAudio_); }

  void Tap(int code, int times = 1) { menu.GameHarness::Tap(code, times); }
  void Click(float x, float y) { menu.Click(x, y); }
  // From the main list to the difficulty list by keys.
  // One update with nothing held comes first, as after a return from a game.
  void OpenDifficultyList() {
    ZEMA_MenuPos[menupos::kStage] = menupos::kStageMain;
    ZEMA_MenuPos[menupos::kMainRow] = 0;
    menu.Update();
    Tap(key::kEnter);
    ASSERT_EQ(ZEMA_MenuPos[menupos::kStage], menupos::kStageDifficulty);
  }
  // The characters of the text drawn on the row at y left of
  // the scoreboard, in order (the font draws no glyph for a space).
  std::u16string RowText(float y, float halfHeight = 18) const {
    std::vector<DrawRecord> glyphs;
    for (const DrawRecord& d : menu.Frame(rec::kImage))
      if (d.Slot() == slot::kFont && std::abs(d.Y() - y) < halfHeight && d.X() >= kListX && d.X() < 600)
        glyphs.push_back(d);
    std::sort(glyphs.begin(), glyphs.end(), [](const DrawRecord& a, const DrawRecord& b) { return a.X() < b.X(); });
    std::u16string text;
    for (const DrawRecord& d : glyphs) text.push_back(static_cast<char16_t>(d.Frame() + 32));
    return text;
  }

  EffectCounter audio;
  PlayFixture menu{0};

 private:
  gxtkAudio* gameAudio_ = nullptr;
};

// --- The main list ----------------------------------------------------------------

// Up stops on the first row, Down on the last ("Quit"); every move is heard.
TEST_F(Menu, KeysMoveTheSelectionAndStopAtTheEnds) {
  struct Row {
    int from;
    int key;
    int presses;
    int to;
  };
  for (const Row& row : {Row{0, key::kDown, 1, 1}, Row{0, key::kDown, 9, 4}, Row{4, key::kUp, 2, 2},
                         Row{2, key::kUp, 5, 0}, Row{0, key::kUp, 1, 0}, Row{4, key::kDown, 1, 4}}) {
    SCOPED_TRACE("from " + std::to_string(row.from) + ", " + std::to_string(row.presses) + " presses");
    ZEMA_MenuPos[menupos::kMainRow] = row.from;
    const int moves = audio.Moves();
    Tap(row.key, row.presses);
    EXPECT_EQ(ZEMA_MenuPos[menupos::kMainRow], row.to);
    EXPECT_EQ(audio.Moves() - moves, std::abs(row.to - row.from));
    EXPECT_EQ(ZEMA_MenuPos[menupos::kStage], menupos::kStageMain);
  }
}

// A held key moves once; the move locks every control until all are up.
TEST_F(Menu, AHeldKeyMovesOnce) {
  menu.host.PressKey(key::kDown);
  menu.Update(30);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kMainRow], 1);
  EXPECT_EQ(kdis[lock::kMenu], 1);
  EXPECT_EQ(kdis[lock::kPause], 1) << "every lock";
  menu.host.ReleaseKey(key::kDown);
  menu.Update();
  EXPECT_EQ(kdis[lock::kMenu], 0);
  Tap(key::kDown);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kMainRow], 2);
}

// The marker "> " stands before the selected row only, and a first click on
// another row only moves it there; a second click opens it.
TEST_F(Menu, AFirstClickSelectsAndASecondOpens) {
  menu.Update();
  EXPECT_EQ(RowText(MainRowY(0)), u">StartGame");
  EXPECT_EQ(RowText(MainRowY(2)), u"Options");

  Click(kListX + 30, MainRowY(2));
  EXPECT_EQ(ZEMA_MenuPos[menupos::kMainRow], 2);
  EXPECT_EQ(ZEMA_OptCred, overlay::kNone);
  EXPECT_EQ(audio.Moves(), 1);
  EXPECT_EQ(audio.Choices(), 0);
  EXPECT_EQ(RowText(MainRowY(0)), u"StartGame");
  EXPECT_EQ(RowText(MainRowY(2)), u">Options");

  menu.host.PressMouse(0, kListX + 30, MainRowY(2));
  menu.Update();
  EXPECT_EQ(ZEMA_OptCred, overlay::kOptions);
  EXPECT_EQ(audio.Choices(), 1);
}

// A click beside the text, or on the gap between two rows, does nothing.
TEST_F(Menu, ClicksOffTheTextsDoNothing) {
  for (auto [x, y] : {std::pair{kListX - 4, MainRowY(2)}, std::pair{kListX + 30, MainRowY(2) + 19},
                      std::pair{kListX + 400, MainRowY(2)}}) {
    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
    Click(x, y);
    EXPECT_EQ(ZEMA_MenuPos[menupos::kMainRow], 0);
    EXPECT_EQ(audio.Moves(), 0);
  }
}

// A click held down on the selected row chooses once, and dragging the held
// pointer onto another row does not select it.
TEST_F(Menu, AHeldClickActsOnce) {
  ZEMA_MenuPos[menupos::kMainRow] = 1;
  menu.host.PressMouse(0, kListX + 30, MainRowY(2));
  menu.Update();
  EXPECT_EQ(ZEMA_MenuPos[menupos::kMainRow], 2);
  menu.host.MoveMouse(kListX + 30, MainRowY(3));
  menu.Update(10);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kMainRow], 2);
  EXPECT_EQ(ZEMA_OptCred, overlay::kNone);
  EXPECT_EQ(audio.Moves(), 1);
}

// The name row shows the current name after "Name - ": as it is, a fresh
// player's "Name" as "Enter Name", and nothing for an empty name.
TEST_F(Menu, TheNameRowShowsTheCurrentName) {
  struct Row {
    const char* name;
    std::u16string shown;
  };
  for (const Row& row : {Row{"Bob", u"Name-Bob"}, Row{"Name", u"Name-EnterName"}, Row{"", u"Name-"},
                         Row{"Abcdefghijklm", u"Name-Abcdefghijklm"}}) {
    SCOPED_TRACE(row.name);
    std::fill_n(ZEMA_Username, kUsernameSize, 0);
    for (int i = 0; row.name[i] != 0; ++i) ZEMA_Username[i] = row.name[i] - 32;
    ZEMA_Username[13] = 'Z' - 32;  // codes 13..15 are never shown
    menu.Update();
    EXPECT_EQ(RowText(MainRowY(1)), row.shown);
  }
}

// The name and credits rows open their screens; leaving them (Enter
// finishes the name, and leaves the credits) brings the main list back, and
// it still answers.
TEST_F(Menu, TheNameAndCreditsRowsOpenTheirScreensAndComeBack) {
  struct Case {
    int row;
    int overlay;
  } cases[] = {{1, overlay::kNameEntry}, {3, overlay::kCredits}};
  int choices = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    ZEMA_MenuPos[menupos::kMainRow] = c.row;
    ZEMA_MenuPos[menupos::kNameCursor] = 5;
    menu.host.PressKey(key::kEnter);
    menu.Update(10);  // held: the screen stays
    EXPECT_EQ(ZEMA_OptCred, c.overlay);
    EXPECT_EQ(audio.Choices(), ++choices);
    if (c.overlay == overlay::kNameEntry) {
      EXPECT_EQ(ZEMA_MenuPos[menupos::kNameCursor], 0);
    }
    menu.host.ReleaseKey(key::kEnter);
    menu.Update();
    Tap(key::kEnter);
    EXPECT_EQ(ZEMA_OptCred, overlay::kNone);
    EXPECT_EQ(audio.Choices(), ++choices);
    EXPECT_EQ(RowText(MainRowY(c.row)).substr(0, 1), u">") << "the main list is drawn again";
    Tap(key::kUp);
    EXPECT_EQ(ZEMA_MenuPos[menupos::kMainRow], c.row - 1);
  }
}

// "Quit" ends the program at once with status 0.
TEST(MenuQuit, QuitEndsTheProgramWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Way {
    const char* name;
    std::function<void(PlayFixture&)> choose;
  };
  for (const Way& way : {Way{"keys",
                             [](PlayFixture& m) {
                               for (int i = 0; i < 5; ++i) {
                                 m.host.PressKey(key::kDown);
                                 m.Update();
                                 m.host.ReleaseKey(key::kDown);
                                 m.Update();
                               }
                               m.host.PressKey(key::kEnter);
                               m.Update();
                             }},
                         Way{"pointer", [](PlayFixture& m) {
                               for (int i = 0; i < 2; ++i) {
                                 m.host.PressMouse(0, kListX + 20, MainRowY(4));
                                 m.Update();
                                 m.host.ReleaseMouse(0, kListX + 20, MainRowY(4));
                                 m.Update();
                               }
                             }}}) {
    SCOPED_TRACE(way.name);
    EXPECT_EXIT(
        {
          PlayFixture m(0);
          way.choose(m);
          std::fprintf(stderr, "still running\n");
          std::_Exit(3);
        },
        testing::ExitedWithCode(0), "");
  }
}

// --- The difficulty list ------------------------------------------------------------

// "Start Game" brings the difficulty list on "Normal"; a held action key
// does not start a game, nor does the click that chose it.
TEST_F(Menu, HoldingTheChoiceDoesNotStartAGame) {
  menu.host.PressKey(key::kEnter);
  menu.Update(60);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kStage], menupos::kStageDifficulty);
  EXPECT_EQ(ZEMA_GameMode, gamemode::kMenu);
  EXPECT_EQ(RowText(DifficultyRowY(1), 22), u">Normal");
  EXPECT_EQ(RowText(DifficultyRowY(0), 22), u"Easy");
  EXPECT_EQ(RowText(DifficultyRowY(2), 22), u"Hard");
  menu.host.ReleaseKey(key::kEnter);
  ZEMA_MenuPos[menupos::kStage] = menupos::kStageMain;
  menu.Update();

  menu.host.PressMouse(0, kListX + 30, MainRowY(0));  // "Start Game" is selected: the click chooses
  menu.Update(60);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kStage], menupos::kStageDifficulty);
  EXPECT_EQ(ZEMA_GameMode, gamemode::kMenu);
}

// Up and Down wrap around the three rows.
TEST_F(Menu, TheDifficultyListWraps) {
  OpenDifficultyList();
  struct Row {
    int from;
    int key;
    int to;
  };
  for (const Row& row : {Row{2, key::kDown, 0}, Row{0, key::kUp, 2}, Row{1, key::kDown, 2}, Row{1, key::kUp, 0}}) {
    SCOPED_TRACE("from " + std::to_string(row.from));
    ZEMA_MenuPos[menupos::kDifficultyRow] = row.from;
    const int moves = audio.Moves();
    Tap(row.key);
    EXPECT_EQ(ZEMA_MenuPos[menupos::kDifficultyRow], row.to);
    EXPECT_EQ(audio.Moves(), moves + 1);
  }
  EXPECT_EQ(ZEMA_MenuPos[menupos::kDifficultyRows], 3);
  EXPECT_EQ(ZEMA_Levels, 3);
}

// Buttons 2 and 3, the pause key and the back arrow return to the main
// list, keeping the difficulty selected.
TEST_F(Menu, BackReturnsToTheMainList) {
  struct Way {
    const char* name;
    std::function<void()> back;
  };
  for (const Way& way : {Way{"button 2", [&] { Tap(kBackKey); }}, Way{"button 3", [&] { Tap(kButton3Key); }},
                         Way{"escape", [&] { Tap(key::kEscape); }}, Way{"arrow", [&] { Click(64, 64); }},
                         Way{"arrow's corner", [&] { Click(1, 127); }}}) {
    SCOPED_TRACE(way.name);
    OpenDifficultyList();
    ZEMA_MenuPos[menupos::kDifficultyRow] = 2;
    const int choices = audio.Choices();
    way.back();
    EXPECT_EQ(ZEMA_MenuPos[menupos::kStage], menupos::kStageMain);
    EXPECT_EQ(ZEMA_MenuPos[menupos::kDifficultyRow], 2);
    EXPECT_EQ(ZEMA_GameMode, gamemode::kMenu);
    EXPECT_EQ(audio.Choices(), choices + 1);
  }
  OpenDifficultyList();
  Click(140, 140);  // outside the arrow
  EXPECT_EQ(ZEMA_MenuPos[menupos::kStage], menupos::kStageDifficulty);
}

// Each difficulty starts its game: the game type and mode 11 in the update
// of the choice, then play with the difficulty's creature speed and the
// "garden" tune.
TEST_F(Menu, EachDifficultyStartsItsGame) {
  struct Row {
    int row;
    int gameType;
    float speed;
    bool byClick;
  };
  for (const Row& row : {Row{0, difficulty::kEasy, 0.5f, false}, Row{1, difficulty::kNormal, 0.65f, false},
                         Row{2, difficulty::kHard, 0.8f, false}, Row{2, difficulty::kHard, 0.8f, true}}) {
    SCOPED_TRACE("row " + std::to_string(row.row) + (row.byClick ? " by click" : " by keys"));
    ZEMA_GameMode = gamemode::kMenu;
    ZEMA_MusicPlaying = 0;
    ZEMA_LastTune.clear();
    OpenDifficultyList();
    ZEMA_MenuPos[menupos::kDifficultyRow] = row.row;
    if (row.byClick) {
      menu.host.PressMouse(0, kListX + 30, DifficultyRowY(row.row));
    } else {
      menu.host.PressKey(key::kEnter);
    }
    menu.Update();
    EXPECT_EQ(ZEMA_GameMode, gamemode::kStarting);
    EXPECT_EQ(ZEMA_GameType, row.gameType);
    menu.Update();
    EXPECT_EQ(ZEMA_GameMode, gamemode::kPlaying);
    EXPECT_FLOAT_EQ(menu.Me()[player::kCreatureSpeed], row.speed);
    EXPECT_EQ(ZEMA_MusicPlaying, 1);
    EXPECT_EQ(ZEMA_LastTune, u"garden");
    menu.host.ReleaseMouse(0, kListX + 30, DifficultyRowY(row.row));
    menu.host.ReleaseKey(key::kEnter);
    menu.Update();
  }
}

// A click on an unselected difficulty only selects it.
TEST_F(Menu, AFirstClickOnADifficultySelectsIt) {
  OpenDifficultyList();
  Click(kListX + 30, DifficultyRowY(0));
  EXPECT_EQ(ZEMA_MenuPos[menupos::kDifficultyRow], 0);
  EXPECT_EQ(ZEMA_GameMode, gamemode::kMenu);
  Click(kListX + 30, DifficultyRowY(0));
  EXPECT_EQ(ZEMA_GameType, difficulty::kEasy);
  EXPECT_NE(ZEMA_GameMode, gamemode::kMenu);
}

// The control method is guessed from what started the game: the keyboard's
// action key 0, a click 2, a joystick button 1; the pause icon is faint for
// keys and pads and plainer for the pointer.
TEST_F(Menu, TheStartGuessesTheControlMethod) {
  struct Way {
    const char* name;
    std::function<void(bool)> hold;  // true: press, false: release
    int method;
    float iconAlpha;
  };
  menu.host.joysticks.push_back({{0, 0, 0, 0}, std::vector<unsigned char>(16, 0)});
  auto& pad = menu.host.joysticks[0];
  for (const Way& way :
       {Way{"keyboard", [&](bool on) { on ? menu.host.PressKey(key::kSpace) : menu.host.ReleaseKey(key::kSpace); }, 0,
            0.1f},
        Way{"pointer",
            [&](bool on) {
              on ? menu.host.PressMouse(0, kListX + 30, DifficultyRowY(1))
                 : menu.host.ReleaseMouse(0, kListX + 30, DifficultyRowY(1));
            },
            2, 0.5f},
        Way{"joystick", [&](bool on) { pad.buttons[1] = on ? 1 : 0; }, 1, 0.1f}}) {  // GLFW button 1: button 1
    SCOPED_TRACE(way.name);
    ZEMA_GameMode = gamemode::kMenu;
    OpenDifficultyList();
    KeyPadMouse = -1;
    way.hold(true);
    menu.Update();
    EXPECT_EQ(ZEMA_GameMode, gamemode::kStarting);
    EXPECT_EQ(KeyPadMouse, way.method);
    way.hold(false);
    menu.Update(2);
    ASSERT_EQ(ZEMA_GameMode, gamemode::kPlaying);
    const auto icons = menu.ImagesAt(slot::kIcons, 24, 24, 0);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_FLOAT_EQ(icons[0].Alpha(), way.iconAlpha);
  }
}

// --- The screen ---------------------------------------------------------------------

// The artwork pieces arrive from the top, the left and the bottom and rest
// at the centre; the panels close under the main list and open under the
// difficulty list; the scoreboard stands whole on screen, right of the list,
// only while the difficulty list is shown.
TEST_F(Menu, ArtworkPanelsAndScoreboard) {
  auto pieceAt = [&](int frame) {
    for (const DrawRecord& d : menu.Frame(rec::kImage))
      if (d.Slot() == slot::kMenu && d.Frame() == frame) return std::pair{d.X(), d.Y()};
    ADD_FAILURE() << "no piece " << frame;
    return std::pair{0.0f, 0.0f};
  };
  ZEMA_MenuPos[menupos::kSlideIn] = menupos::kSlideInStart;
  menu.Update();
  EXPECT_LT(pieceAt(0).second, 0) << "above the screen";
  EXPECT_LT(pieceAt(2).first, 0) << "left of the screen";
  EXPECT_GT(pieceAt(1).second, jscrh) << "below the screen";
  menu.Update(60);
  for (int frame : {0, 1, 2}) EXPECT_EQ(pieceAt(frame), (std::pair{400.0f, 300.0f})) << "piece " << frame;
  EXPECT_EQ(ZEMA_MenuPos[menupos::kSlideIn], menupos::kSlideInEnd);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kPanelOffset], 0);

  auto scoreboard = [&] { return menu.ImagesAt(slot::kScoreboard, jscrw - 72.0f, jscrh - 190.0f, 0); };
  EXPECT_TRUE(scoreboard().empty()) << "off screen under the main list";
  OpenDifficultyList();
  menu.Update(30);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kPanelOffset], jscrw);
  ASSERT_EQ(scoreboard().size(), 1u);
  const float halfWidth = ZEMA_ImgW[slot::kScoreboard] / 2;
  EXPECT_LE(jscrw - 72.0f + halfWidth, jscrw + 56.0f) << "at most the trophy's edge past the screen";
  EXPECT_GT(jscrw - 72.0f - halfWidth, kListX + 200) << "clear of the list";
}

// --- From a game back to the menu ----------------------------------------------------

// A game quit from the pause menu files its score once and comes back to
// the difficulty list with the difficulty it was played on still selected.
TEST_F(Menu, QuittingFromThePauseMenuReturnsToTheDifficultyList) {
  OpenDifficultyList();
  Tap(key::kDown);  // "Hard"
  Tap(key::kEnter);
  menu.Update(2);
  ASSERT_EQ(ZEMA_GameMode, gamemode::kPlaying);
  ASSERT_EQ(ZEMA_GameType, difficulty::kHard);
  menu.Me()[player::kScore] = 777;
  const int played = ZEMA_Set[set::kGamesPlayed];

  Tap(key::kEscape);
  ASSERT_EQ(ZEMA_Paused, 1);
  Tap(key::kUp, 2);  // the quit button
  Tap(key::kEnter);
  EXPECT_GT(ZEMA_EndofGame, 0);
  EXPECT_EQ(ZEMA_EndReason, endreason::kQuit);
  ASSERT_LE(menu.UpdateUntil([] { return ZEMA_GameMode == gamemode::kMenu; }), 200);
  menu.Update(60);

  EXPECT_EQ(ZEMA_MenuPos[menupos::kStage], menupos::kStageDifficulty);
  EXPECT_EQ(ZEMA_MenuPos[menupos::kDifficultyRow], 2);
  EXPECT_EQ(RowText(DifficultyRowY(2), 22), u">Hard");
  const int* hard = ScoreEntries(difficulty::kHard);
  EXPECT_EQ(hard[score::kTop], 777);
  EXPECT_EQ(hard[score::kLast], 777);
  EXPECT_EQ(hard[score::kLast + 1], 0) << "filed once";
  EXPECT_EQ(ZEMA_Set[set::kGamesPlayed], played + 1);
  EXPECT_EQ(ZEMA_GameMode, gamemode::kMenu) << "no game started by the keys of the quit";
}

}  // namespace
