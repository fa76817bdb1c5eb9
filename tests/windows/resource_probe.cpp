// A program that does nothing but carry the executable resources, so that they can be checked
// before tarnwick.exe itself is built.
int wmain() {
  return 0;
}
