// Fixture images for the graphics tests: small PNG files written on the fly
// into a per-process folder, and a host whose data folder is that folder, so
// "vornix://data/NAME" and LoadImage("NAME") find them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/host/bbgame.h"

namespace testimg {

// The per-process folder; its "data" subfolder is the test host's data folder.
const std::string& Folder();
// Full path of NAME inside the data folder.
std::string DataPath(const std::string& name);

// Writes a PNG of width x height pixels with comps bytes each into the data
// folder and returns its full path.
std::string WritePng(const std::string& name, int width, int height, int comps, const std::vector<uint8_t>& pixels);
// Writes raw bytes into the data folder and returns the full path.
std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);
void RemoveFile(const std::string& name);

// Host mix-in: answers the application folder with Folder().
template <class Host>
class TestHost : public Host {
 protected:
  String ComputeAppPath() override { return FromUtf8(Folder()); }
};

}  // namespace testimg
