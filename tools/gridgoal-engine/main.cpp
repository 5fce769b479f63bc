/*
 * Runs RunEngine on the arguments after the program name, with the standard streams and the
 * built-in bench directory, and exits with its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "common/bench_file.h"
#include "engine.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return gridgoal::RunEngine(args, std::cout, std::cerr, gridgoal::BuiltInBenchDir());
}
