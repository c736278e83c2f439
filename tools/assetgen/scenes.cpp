#include "assets.h"
namespace ag {
void MakeScenes(const Face&, std::vector<Sheet>&) {}
}
