#include "assets.h"
namespace ag {
void MakeInterface(const Face&, std::vector<Sheet>&) {}
}
