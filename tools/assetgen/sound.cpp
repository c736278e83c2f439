#include "assets.h"
namespace ag {
void MakeEffects(std::vector<Sound>&) {}
bool WriteWav(const std::string&, const Sound&) { return true; }
}
