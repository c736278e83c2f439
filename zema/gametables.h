// Resetting the game tables (grid, plr, obj, particles), the free-slot search
// and distance helpers the game's rules use. Main thread.
#pragma once

namespace zema {

int ResetGrid();  // floats 0..4,999,999 of grid
int ResetPlrs();  // all of plr
int ResetObjs();  // floats 0..5099 of obj
// Clears the tables asked for, then always the particles and stars, and ends
// any end-of-game sequence.
int FlushGame(int clearGrid, int clearPlayers, int clearObjects);
// 10 i for the first i in 0..count whose float stride i of obj is 0; -1 when
// none is, or when count < 0.
int FreeObj(int count, int stride);
float Dist(float x1, float y1, float x2, float y2);

}  // namespace zema
