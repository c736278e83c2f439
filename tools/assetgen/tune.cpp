#include "assets.h"
namespace ag {
Sound MakeTune() { return {}; }
bool WriteOgg(const std::string&, const Sound&) { return true; }
}
