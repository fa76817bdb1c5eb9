// Entry point of Tarnwick desktop.
#include <cstdio>

int main() {
  std::puts("Tarnwick desktop");
  return 0;
}
