// PLACEHOLDER until the renderer lands: the drawing device as the delegate sees it.
#pragma once

class gxtkGraphics {
 public:
  gxtkGraphics() = default;
  virtual ~gxtkGraphics() = default;
  virtual int BeginRender() { return 1; }
  virtual void EndRender() {}
  virtual void DiscardGraphics() {}
};
