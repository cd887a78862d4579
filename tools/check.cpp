// matelock-check [FILE]: the verdict on a game file explained, without an engine.
#include "platform/console.h"

int main() {
  platform::WriteErr("matelock-check: not built yet\n");
  return 2;
}
