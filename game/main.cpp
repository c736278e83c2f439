// The program entry: the engine's host runs the global initialisation and
// creates the one MyGame, then enters the main loop.
#include "engine/host/glfw/glfw_game.h"
#include "game/my_game.h"
#include "zema/globals.h"

namespace {
void GlobalInit() { zema::InitGlobals(); }
void CreateGame() { new MyGame(); }  // registers itself as the App; lives until exit
}  // namespace

int main(int argc, char** argv) { return BBVornixGame::Main(argc, argv, &GlobalInit, &CreateGame); }
