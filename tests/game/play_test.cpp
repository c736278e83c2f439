// Card play on the headless host: turning cards and the reveal's timing,
// scoring by combo, creatures released by a mismatch, the highlight, shots
// and hits, touches and the end of the lives, the layout of the board.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/input/keycodes.h"
#include "tests/game/play_fixture.h"
#include "zema/globals.h"
#include "zema/tables.h"

using namespace zema;

namespace {

// The newest score popup but `back`.
const float* Popup(int back) {
  return part + ((ZEMA_Partto - back + particle::kCount) % particle::kCount) * particle::kStride;
}

// The character's record in the published frame.
std::vector<DrawRecord> CharacterRecords(const PlayFixture& play) {
  std::vector<DrawRecord> out;
  for (int frame : {0, 1})
    for (const DrawRecord& d :
         play.ImagesAt(slot::kSprites, play.Me()[player::kPosX], play.Me()[player::kPosY], frame))
      out.push_back(d);
  return out;
}

// A turned card is fully up on the 23rd update after the press; with both
// cards of a try fully up the pair is resolved on the 31st such update,
// whether it matches or not.
TEST(Play, ACardIsUpOnItsTwentyThirdFrameAndAPairResolvesOnTheThirtyFirst) {
  for (bool match : {true, false}) {
    SCOPED_TRACE(match ? "match" : "mismatch");
    PlayFixture play;
    const auto [a, b] = match ? play.MatchingPair() : play.MismatchedPair();
    play.TurnCard(a);
    ASSERT_EQ(play.Me()[player::kTurnState], 1);

    play.StandOver(b);
    play.HoldAction();
    play.Update();
    play.ReleaseAction();
    ASSERT_EQ(b.Fields()[cell::kTurnUp], 1);
    ASSERT_EQ(b.Fields()[cell::kAngle], 0) << "the card starts turning on the next frame";
    ASSERT_EQ(play.Me()[player::kTurnState], 2);

    play.StandAway();
    EXPECT_EQ(play.UpdateUntil([&] { return b.Fields()[cell::kAngle] == 180; }), 23);
    EXPECT_EQ(play.Me()[player::kRevealTimer], 2);
    EXPECT_EQ(play.UpdateUntil([&] { return b.Fields()[cell::kTurnUp] == 0; }), 30);
    EXPECT_EQ(a.Fields()[cell::kTurnUp], 0);
    EXPECT_EQ(play.Me()[player::kRevealTimer], 0);
    EXPECT_EQ(play.Me()[player::kTurnState], match ? 0 : player::kCreaturesLoose);
  }
}

// Each card of a matched pair is worth 150 times the combo, with its own
// popup, card A's (first in pass order) written first. A mismatch ends the
// combo; the best combo stays.
TEST(Play, AMatchScoresOneHundredFiftyPerCardTimesTheCombo) {
  struct Row {
    int combo;
    float score;        // total after this match
    float scoreEvents;  // total after this match
  };
  const Row rows[] = {{1, 300, 2}, {2, 900, 4}, {3, 1800, 6}};
  PlayFixture play;
  for (const Row& row : rows) {
    SCOPED_TRACE("combo " + std::to_string(row.combo));
    const auto pair = play.MatchingPair();
    ASSERT_LE(play.PlayPair(pair), 400);
    EXPECT_EQ(play.Me()[player::kCombo], row.combo);
    EXPECT_EQ(play.Me()[player::kBestCombo], row.combo);
    EXPECT_EQ(play.Me()[player::kScore], row.score);
    EXPECT_EQ(play.Me()[player::kScoreEvents], row.scoreEvents);
    for (const auto& [back, cell] : {std::pair{1, pair.first}, std::pair{0, pair.second}}) {
      const float* popup = Popup(back);
      EXPECT_EQ(popup[particle::kKind], particle::kNumber);
      EXPECT_EQ(popup[particle::kExtra], 150 * row.combo);
      EXPECT_EQ(popup[particle::kX], std::trunc(PlayFixture::CardX(cell.c)));
    }
    EXPECT_LT(pair.first.Fields()[cell::kLift], 0) << "the pair flies off";
    EXPECT_LT(pair.second.Fields()[cell::kLift], 0);
  }

  ASSERT_LE(play.PlayPair(play.MismatchedPair()), 400);
  EXPECT_EQ(play.Me()[player::kCombo], 0);
  EXPECT_EQ(play.Me()[player::kBestCombo], 3);
  EXPECT_EQ(play.Me()[player::kScore], 1800);
}

// A mismatch brings both pictures to life in the lowest free slots, card A's
// first, with the hit points of the difficulty, and speeds all creatures up.
TEST(Play, AMismatchReleasesTwoCreaturesInTheLowestFreeSlots) {
  struct Row {
    int gameType;
    float startSpeed;
    float hitPoints;
  };
  const Row rows[] = {{difficulty::kEasy, 0.5f, 3}, {difficulty::kNormal, 0.65f, 4}, {difficulty::kHard, 0.8f, 5},
                      {7, 0.5f, 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE("game type " + std::to_string(row.gameType));
    PlayFixture play(row.gameType);
    ASSERT_FLOAT_EQ(play.Me()[player::kCreatureSpeed], row.startSpeed);
    PlayFixture::PlaceCreature(0, 5, -1000, -1000, 1);  // parked far off: slots 0 and 2 are taken
    PlayFixture::PlaceCreature(2, 5, -1000, -1000, 1);
    play.Me()[player::kCombo] = 2;

    const auto [a, b] = play.MismatchedPair();
    ASSERT_LE(play.PlayPair({a, b}), 400);

    for (const auto& [slot, card] : {std::pair{1, a}, std::pair{3, b}}) {
      const float* o = Object(slot);
      EXPECT_EQ(o[object::kKind], card.Face() + 1) << "slot " << slot;
      EXPECT_EQ(o[object::kX], PlayFixture::CardX(card.c));
      EXPECT_EQ(o[object::kY], PlayFixture::CardY(card.r));
      EXPECT_EQ(o[object::kVelX], 0);
      EXPECT_EQ(o[object::kVelY], 0);
      EXPECT_EQ(o[object::kDir], 1);
      EXPECT_EQ(o[object::kTilt], 0);
      EXPECT_GE(o[object::kAimTimer], 9) << "10..30, less the frame just run";
      EXPECT_LE(o[object::kAimTimer], 29);
      EXPECT_EQ(o[object::kHitPoints], row.hitPoints);
    }
    EXPECT_EQ(PlayFixture::CountObjects(object::kFree), object::kSlots - 4);
    EXPECT_FLOAT_EQ(play.Me()[player::kCreatureSpeed], row.startSpeed + 0.025f);
    EXPECT_EQ(play.Me()[player::kCombo], 0);
    EXPECT_EQ(play.Me()[player::kScore], 0);
    EXPECT_EQ(play.Me()[player::kTurnState], player::kCreaturesLoose);
  }
}

// A face-down card under the character lights up only while a card may be
// turned; where it does not light, the action turns nothing.
TEST(Play, OnlyACardThatMayBeTurnedLightsUp) {
  struct Row {
    const char* name;
    std::function<void(PlayFixture&)> setUp;
    bool lit;
  };
  const Row rows[] = {
      {"nothing turned", [](PlayFixture&) {}, true},
      {"one card up", [](PlayFixture& p) { p.TurnCard(p.MismatchedPair().first); }, true},
      {"two cards up",
       [](PlayFixture& p) {
         const auto [a, b] = p.MismatchedPair();
         p.TurnCard(a);
         p.TurnCard(b);
       },
       false},
      {"creatures loose", [](PlayFixture& p) { p.PlayPair(p.MismatchedPair()); }, false},
      {"no lives", [](PlayFixture& p) { p.Me()[player::kLives] = 0; }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PlayFixture play;
    row.setUp(play);
    // A face-down card away from the mismatched pair's column.
    const CellRef target{3, 2};
    ASSERT_EQ(target.Fields()[cell::kTurnUp], 0);
    play.StandOver(target);
    play.Update();
    EXPECT_EQ(play.Lit(target), row.lit);
    const float turnState = play.Me()[player::kTurnState];
    play.Tap();
    EXPECT_EQ(target.Fields()[cell::kTurnUp], row.lit ? 1 : 0);
    EXPECT_EQ(play.Me()[player::kTurnState], row.lit ? turnState + 1 : turnState);
  }

  // A card lying face up does not light either.
  PlayFixture play;
  const CellRef up{1, 1};
  play.TurnCard(up);
  play.Update(25);
  play.StandOver(up);
  play.Update();
  EXPECT_FALSE(play.Lit(up));
}

// While creatures are loose the action fires one shot per press, and the
// character shows the shooting pose for 15 frames after it.
TEST(Play, HoldingTheButtonFiresOnce) {
  PlayFixture play;
  PlayFixture::PlaceCreature(0, 3, -1000, -1000, 3);
  play.Me()[player::kTurnState] = player::kCreaturesLoose;
  play.StandAt(700, 300);

  play.HoldAction();
  play.Update();
  EXPECT_EQ(PlayFixture::CountObjects(object::kShot), 1);
  for (int frame = 1; frame <= 15; ++frame) {
    play.Update();
    auto records = CharacterRecords(play);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Frame(), 1) << "frame " << frame << " after the shot";
  }
  play.Update();
  auto records = CharacterRecords(play);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Frame(), 0);
  EXPECT_EQ(PlayFixture::CountObjects(object::kShot), 1) << "held for 17 frames";

  play.ReleaseAction();
  play.Update();
  play.HoldAction();
  play.Update();
  EXPECT_EQ(PlayFixture::CountObjects(object::kShot), 2);
}

// A shot leaves from the hand the character faces with, 46 card-units to
// the side and 17 up, and flies 16 units a frame that way.
TEST(Play, AShotLeavesFromTheHandTheCharacterFaces) {
  struct Row {
    float facing;
    float side;  // -1 left, 1 right
  };
  for (const Row& row : {Row{player::kFacesLeft, -1}, Row{0, -1}, Row{player::kFacesRight, 1}}) {
    SCOPED_TRACE("facing " + std::to_string(row.facing));
    PlayFixture play;
    PlayFixture::PlaceCreature(0, 3, -1000, -1000, 3);
    play.Me()[player::kTurnState] = player::kCreaturesLoose;
    play.Me()[player::kFacing] = row.facing;
    play.StandAt(400, 300);
    play.HoldAction();
    play.Update();
    const float g = PlayFixture::Scale();
    const float* shot = Object(1);
    ASSERT_EQ(shot[object::kKind], object::kShot);
    EXPECT_FLOAT_EQ(shot[object::kX], 400 + row.side * (46 * g + 16)) << "already moved once";
    EXPECT_FLOAT_EQ(shot[object::kY], 300 - 17 * g);
    EXPECT_EQ(shot[object::kVelX], 16 * row.side);
    EXPECT_EQ(shot[object::kVelY], 0);
    EXPECT_EQ(shot[object::kDir], -row.side);
    auto drawn = play.ImagesAt(slot::kSprites2, shot[object::kX], shot[object::kY], 15);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].SizeX(), 0.25f * g * -row.side);
  }
}

// A shot hits the first creature in reach only: one hit point off and 5
// points, with a burst of 8 sparks; the shot is gone.
TEST(Play, AHitCostsOneHitPointAndScoresFive) {
  PlayFixture play;
  play.StandAt(400, 300);
  const float shotY = 300 - 17 * PlayFixture::Scale();
  PlayFixture::PlaceCreature(0, 4, 250, shotY, 3);  // two creatures on one spot in the shot's way
  PlayFixture::PlaceCreature(1, 6, 250, shotY, 3);
  play.Me()[player::kTurnState] = player::kCreaturesLoose;
  play.HoldAction();
  ASSERT_LE(play.UpdateUntil([] { return Object(0)[object::kHitPoints] < 3; }, 10), 10);
  EXPECT_EQ(Object(0)[object::kHitPoints], 2);
  EXPECT_EQ(Object(1)[object::kHitPoints], 3);
  EXPECT_EQ(PlayFixture::CountObjects(object::kShot), 0);
  EXPECT_EQ(play.Me()[player::kScore], 5);
  EXPECT_EQ(play.Me()[player::kScoreEvents], 1);
  EXPECT_EQ(PlayFixture::CountParticles(particle::kStraight), 8);
  EXPECT_EQ(play.Me()[player::kLives], 3);
}

// A creature hit for the last time before its own turn in the pass dies on
// the next frame; once none is left the cards can be turned again.
TEST(Play, TheLastCreatureDownOpensTheBoardAgain) {
  PlayFixture play;
  play.StandAt(400, 300);
  PlayFixture::PlaceCreature(0, 4, 250, 300 - 17 * PlayFixture::Scale(), 1);
  play.Me()[player::kTurnState] = player::kCreaturesLoose;
  play.HoldAction();
  ASSERT_LE(play.UpdateUntil([] { return Object(0)[object::kHitPoints] < 1; }, 10), 10);
  play.ReleaseAction();
  EXPECT_GT(Object(0)[object::kKind], 0) << "removed by the next frame's pass";
  EXPECT_EQ(PlayFixture::CountParticles(particle::kStraight), 8);

  play.Update();
  EXPECT_EQ(Object(0)[object::kKind], object::kFree);
  EXPECT_EQ(PlayFixture::CountParticles(particle::kStraight), 8 + 17);
  EXPECT_EQ(play.Me()[player::kTurnState], player::kCreaturesLoose) << "it was still counted in that pass";
  EXPECT_EQ(play.Me()[player::kScore], 5) << "a kill scores nothing more";

  play.Update();
  EXPECT_EQ(play.Me()[player::kTurnState], 0);
  const CellRef card{0, 0};
  play.TurnCard(card);
  EXPECT_EQ(card.Fields()[cell::kTurnUp], 1);
}

// When its timer runs out a creature aims at the character again: 3..6 units
// a frame toward it on each axis (a coordinate level with the character
// keeps its old speed), scaled by the creature speed, and a new tilt.
TEST(Play, ACreatureAimsAtTheCharacter) {
  struct Row {
    float x, y;       // where the creature starts; the character is at (400, 300)
    float signX, signY;  // expected direction, 0: the old velocity (2) stays
  };
  for (const Row& row : {Row{600, 500, -1, -1}, Row{200, 100, 1, 1}, Row{600, 300, -1, 0}}) {
    SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
    PlayFixture play;
    play.StandAt(400, 300);
    PlayFixture::PlaceCreature(0, 9, row.x, row.y, 3);
    float* o = Object(0);
    o[object::kAimTimer] = 0;
    o[object::kVelX] = o[object::kVelY] = 2;
    play.Me()[player::kTurnState] = player::kCreaturesLoose;
    play.Update();
    EXPECT_GE(o[object::kAimTimer], 10);
    EXPECT_LE(o[object::kAimTimer], 30);
    EXPECT_GE(o[object::kTilt], -6);
    EXPECT_LE(o[object::kTilt], 6);
    for (auto [field, pos, start, sign] : {std::tuple{object::kVelX, object::kX, row.x, row.signX},
                                           std::tuple{object::kVelY, object::kY, row.y, row.signY}}) {
      const float v = o[field];
      if (sign == 0) {
        EXPECT_EQ(v, 2);
      } else {
        EXPECT_GE(v * sign, 3);
        EXPECT_LT(v * sign, 6);
      }
      EXPECT_FLOAT_EQ(o[pos], start + v * 0.5f) << "moved at the Easy speed";
    }
  }
}

// Each creature that touches the character costs one life and dies; at the
// last life the second one passes harmlessly.
TEST(Play, ATouchCostsOneLifePerCreature) {
  struct Row {
    float lives;
    float livesAfter;
    int creaturesLeft;
    int sparks;  // 51 per touch, 17 per death
  };
  for (const Row& row : {Row{3, 1, 0, 2 * (51 + 17)}, Row{1, 0, 1, 51 + 17}}) {
    SCOPED_TRACE("lives " + std::to_string(row.lives));
    PlayFixture play;
    play.StandAt(400, 300);
    play.Me()[player::kLives] = row.lives;
    PlayFixture::PlaceCreature(0, 2, 410, 310, 3);
    PlayFixture::PlaceCreature(1, 7, 390, 290, 3);
    play.Me()[player::kTurnState] = player::kCreaturesLoose;
    play.Update();
    EXPECT_EQ(play.Me()[player::kLives], row.livesAfter);
    EXPECT_EQ(Object(0)[object::kKind], object::kFree);
    EXPECT_EQ(PlayFixture::CountObjects(object::kFree), object::kSlots - row.creaturesLeft);
    if (row.creaturesLeft == 1) {
      EXPECT_EQ(Object(1)[object::kHitPoints], 3);
    }
    EXPECT_EQ(PlayFixture::CountParticles(particle::kStraight), row.sparks);
    EXPECT_EQ(play.Me()[player::kScore], 0);
    play.Update(5);
    EXPECT_EQ(play.Me()[player::kLives], row.livesAfter) << "the survivor passes harmlessly";
  }
}

// With the last life gone the game-over banner starts with reason 0; the
// character lies on its side (never mirrored), stays where it is, turns and
// fires nothing, and the banner brings the game back to the menu.
TEST(Play, WithNoLivesTheGameIsOverAndTheCharacterLiesDown) {
  PlayFixture play;
  play.StandAt(400, 300);
  play.Me()[player::kLives] = 1;
  play.Me()[player::kFacing] = player::kFacesRight;
  PlayFixture::PlaceCreature(0, 2, 400, 300, 3);
  play.Me()[player::kTurnState] = player::kCreaturesLoose;
  play.Update();
  ASSERT_EQ(play.Me()[player::kLives], 0);
  EXPECT_GT(ZEMA_EndofGame, 0);
  EXPECT_EQ(ZEMA_EndReason, endreason::kGameOver);

  play.host.PressKey(key::kRight);
  play.HoldAction();
  play.Update(3);
  auto records = CharacterRecords(play);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].f[style::kRotation], -90);
  EXPECT_FLOAT_EQ(records[0].SizeX(), PlayFixture::Scale());
  EXPECT_EQ(records[0].Frame(), 0);
  EXPECT_EQ(play.Me()[player::kPosX], 400);
  EXPECT_EQ(PlayFixture::CountObjects(object::kShot), 0);
  play.host.ReleaseKey(key::kRight);

  EXPECT_LE(play.UpdateUntil([] { return ZEMA_GameMode == gamemode::kMenu; }, 200), 200);
  EXPECT_EQ(ZEMA_LastPlay, difficulty::kEasy);
}

// The card spacing is the smaller of a quarter of the height less 48 and a
// quarter of the width; the board is centred 24 units low.
TEST(Play, TheBoardFillsTheScreenAtTheCardScale) {
  struct Row {
    int w, h;
    float scale;
    float xs[4], ys[4];
  };
  const Row rows[] = {
      {800, 600, 1.078125f, {193, 331, 469, 607}, {117, 255, 393, 531}},  // the height decides
      {600, 800, 1.171875f, {75, 225, 375, 525}, {199, 349, 499, 649}},   // the width decides
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
    PlayFixture play;
    jscrw = row.w;  // what a render at a window of this shape would set
    jscrh = row.h;
    play.StandAway();
    play.Update();
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) {
        auto backs = play.ImagesAt(slot::kSprites, row.xs[c], row.ys[r], 2);
        ASSERT_EQ(backs.size(), 1u) << "card " << c << "," << r;
        EXPECT_FLOAT_EQ(backs[0].SizeX(), -row.scale) << "a face-down card is the back drawn mirrored";
        EXPECT_FLOAT_EQ(backs[0].f[style::kSizeY], row.scale);
      }
    }
  }
}

// The keys ramp the stick; the character moves 9 units per frame at full
// deflection, faces where it goes and stays 16 units inside the screen.
TEST(Play, TheCharacterSteersAndStaysOnTheScreen) {
  PlayFixture play;
  play.StandAt(400, 300);
  play.host.PressKey(key::kRight);
  play.Update();
  EXPECT_FLOAT_EQ(play.Me()[player::kPosX], 400 + 9 * 0.4f);
  EXPECT_EQ(play.Me()[player::kFacing], player::kFacesRight);
  play.Update(100);
  EXPECT_EQ(play.Me()[player::kPosX], jscrw - 16);
  play.host.ReleaseKey(key::kRight);
  play.host.PressKey(key::kUp);
  play.host.PressKey(key::kLeft);
  play.Update(200);
  EXPECT_EQ(play.Me()[player::kPosX], 16);
  EXPECT_EQ(play.Me()[player::kPosY], 16);
  EXPECT_EQ(play.Me()[player::kFacing], player::kFacesLeft);
}

// The combo counters sit at the top left, except in screenshot mode.
TEST(Play, TheComboTextsHideInScreenshotMode) {
  for (int screenshot : {0, 1}) {
    SCOPED_TRACE(screenshot ? "screenshot mode" : "normal");
    PlayFixture play;
    ZEMA_ScreenshotMode = screenshot;
    play.StandAway();
    play.Update();
    int glyphs = 0;
    for (const DrawRecord& d : play.Frame(rec::kImage))
      glyphs += d.Slot() == slot::kFont && d.X() < 200 && d.Y() > 20 && d.Y() < 170 ? 1 : 0;
    if (screenshot) {
      EXPECT_EQ(glyphs, 0);
    } else {
      EXPECT_GE(glyphs, 16) << "\"Combo\", \"Best Combo\" and two numbers";
    }
  }
}

// Matching all eight pairs clears the board; the next one is dealt as soon
// as the last card has flown off, and a press held through the deal turns
// nothing on it.
TEST(Play, ClearingTheBoardDealsTheNextOne) {
  PlayFixture play;
  for (int pair = 0; pair < 8; ++pair) ASSERT_LE(play.PlayPair(play.MatchingPair()), 400) << "pair " << pair;
  EXPECT_EQ(play.Me()[player::kScore], 300 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8));
  EXPECT_EQ(play.Me()[player::kScoreEvents], 16);
  EXPECT_EQ(play.Me()[player::kBestCombo], 8);

  const CellRef target{1, 2};
  play.StandOver(target);
  play.HoldAction();
  auto dealt = [] {
    for (CellRef cell : PlayFixture::AllCells())
      if (cell.Fields()[cell::kLift] != 0) return false;
    return true;
  };
  // The last pair doubles its height every frame from 1: a card of the
  // lowest row is past -400 once 2^n > 531 + 400, one of the top row once
  // 2^n > 117 + 400, so either way on the 10th frame.
  EXPECT_EQ(play.UpdateUntil(dealt, 20), 10);
  play.Update(5);
  EXPECT_EQ(target.Fields()[cell::kTurnUp], 0);
  play.ReleaseAction();
  play.Update();
  play.HoldAction();
  play.Update();
  EXPECT_EQ(target.Fields()[cell::kTurnUp], 1);
  EXPECT_EQ(play.Me()[player::kCombo], 8) << "a new board keeps the combo";
}

}  // namespace
