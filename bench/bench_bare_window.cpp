// The start-up baseline: a bare GLFW window of the game's size with a GL
// context, one cleared frame, swapped. bench/startup.py starts it beside the
// game and stops it after that first swap (bench/first_frame_hook.c).
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cstdio>

int main() {
  if (!glfwInit()) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  GLFWwindow* window = glfwCreateWindow(640, 480, "bare", nullptr, nullptr);
  if (!window) return 1;
  glfwMakeContextCurrent(window);
  for (;;) {  // the first swap ends the process when measured; else it runs until closed
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(window);
    glfwPollEvents();
    if (glfwWindowShouldClose(window)) break;
  }
  glfwTerminate();
  return 0;
}
