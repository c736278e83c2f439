// Chooses OpenAL Soft's backend for one test program. OpenAL Soft reads its
// configuration once per process, at the first device call, so this runs
// before the first gxtkAudio is made and every test of the program shares
// it. The environment's ALSOFT_DRIVERS (the test script sets "null") would
// override the file, so it is set to the same driver here.
#pragma once

#include <unistd.h>  // getpid

#include <cstdio>   // remove
#include <cstdlib>  // setenv, atexit
#include <fstream>
#include <string>

#include <gtest/gtest.h>  // TempDir

namespace audiotest {

// driver: "null", "wave" ...; extra: more config lines (e.g. "sources = 4").
inline void UseOpenAlConfig(const std::string& driver, const std::string& extra) {
  static bool done = false;
  if (done) return;
  done = true;
  std::string path = ::testing::TempDir() + "quelbrook-alsoft-" + std::to_string(getpid()) + ".conf";
  std::ofstream(path) << "[general]\ndrivers = " << driver << "\n" << extra << "\n";
  setenv("ALSOFT_CONF", path.c_str(), 1);
  setenv("ALSOFT_DRIVERS", driver.c_str(), 1);
  static std::string removeAtExit = path;
  std::atexit([] { std::remove(removeAtExit.c_str()); });
}

}  // namespace audiotest
