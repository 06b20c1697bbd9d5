#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/test_directory.h"

namespace {

struct BankgenRun {
  int exitCode;
  std::string output;
};

// Runs bankgen on `bank` written to a file named bank.txt.
BankgenRun compileBank(const std::string& dir, const std::string& bank) {
  // The temporary stream closes at the end of this statement, so the whole text is in the file
  // before the command reads it.
  std::ofstream(dir + "bank.txt") << bank;
  const std::string command =
      std::string(BANKGEN_PROGRAM) + " " + dir + "bank.txt " + dir + "bank.cpp 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  BankgenRun run{-1, ""};
  if (!pipe) return run;
  char chunk[256];
  while (fgets(chunk, sizeof chunk, pipe)) run.output += chunk;
  const int status = pclose(pipe);
  // A program ended by a signal has no exit code and gives -1, as does a pipe that could not be
  // opened.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

const std::string kPatch =
    "patch p\n"
    "  mod 0 0 1 1 1 1 22 15 4 15 7 0\n"
    "  car 0 0 1 1 1 0 0 15 3 15 7 0\n"
    "  fb 4 con 0\n";
const std::string kAllPrograms = "program 0-127 p\n";

TEST(Bankgen, CompilesACompleteBank) {
  const testsupport::TestDirectory dir;
  const std::string folder = dir.path().string() + "/";
  const BankgenRun run = compileBank(folder, kPatch + kAllPrograms + "drum 36 p 30\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::ifstream generated(folder + "bank.cpp");
  const std::string text((std::istreambuf_iterator<char>(generated)), {});
  EXPECT_NE(text.find("const FmBank kFmBank"), std::string::npos);
  EXPECT_NE(text.find("/* 36 */ {true, 30, "), std::string::npos);
}

TEST(Bankgen, ErrorsNameTheLine) {
  struct Case {
    std::string bank;
    std::string message;
  };
  const Case cases[] = {
      {kPatch + "tone 1\n" + kAllPrograms, "bank.txt:5: error: unknown statement 'tone'"},
      {"patch p\n  mod 0 0 1 1 1 1 64 15 4 15 7 0\n", "bank.txt:2: error: TL must be 0..63"},
      {"patch p\n  mod 0 0 1 1 1 1 22 15 4 15 7\n", "bank.txt:2: error: 'mod' takes 12 values"},
      {"car 0 0 1 1 1 0 0 15 3 15 7 0\n", "bank.txt:1: error: car line outside a patch"},
      {"# a comment\npatch p\n  mod 0 0 1 1 1 1 22 15 4 15 7 0\n  fb 4 con 0\n" + kAllPrograms,
       "bank.txt:2: error: patch p lacks its car line"},
      {kPatch + "program 0-127 q\n", "bank.txt:5: error: no patch named 'q'"},
      {kPatch + kAllPrograms + "program 7 p\n", "bank.txt:6: error: program 7 is assigned twice"},
      {kPatch + "program 0-126 p\n", "bank.txt:5: error: program 127 has no patch"},
      {kPatch + kAllPrograms + "drum 36 p 128\n", "bank.txt:6: error: a note or program must"},
  };
  const testsupport::TestDirectory dir;
  const std::string folder = dir.path().string() + "/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    const BankgenRun run = compileBank(folder, c.bank);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

}  // namespace
