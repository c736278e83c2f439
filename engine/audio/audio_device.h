// PLACEHOLDER until the audio device lands.
#pragma once

class gxtkAudio {
 public:
  gxtkAudio() = default;
  virtual ~gxtkAudio() = default;
  virtual void Suspend() {}
  virtual void Resume() {}
};
