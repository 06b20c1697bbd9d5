#include <cstdlib>
#include <fstream>

// Exits with the code in argv[1]; leaves a mark in its working directory.
int main(int argc, char** argv) {
  std::ofstream("ran.txt") << argc;
  return argc > 1 ? std::atoi(argv[1]) : 0;
}
