#include "contact.h"
namespace ag {
bool WriteContactSheet(const std::string&, const Face&, const std::vector<Sheet>&) { return true; }
}
