// Prints the proof kit's missing-runtime line, so that its test compares the kit's output with
// the one text the kit is built with. Run under Wine in the test.
#include <cstdio>

#include "packaging/windows/proof/proof_texts.h"

int main() {
  std::fwrite(tarnwick::proof::kMissingRuntimeLine.data(), 1,
              tarnwick::proof::kMissingRuntimeLine.size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}
