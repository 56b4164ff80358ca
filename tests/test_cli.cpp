// Guards the command line: the start-up script position, the screenshot,
// frame and run options, usage errors, and when an unattended run ends.
#include "app/zelcli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool parse(std::vector<std::string> args, zelCliOptions* opts, std::string* error) {
  args.insert(args.begin(), "zelmora");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return zelParseCli(static_cast<int>(args.size()), argv.data(), opts, error);
}

}  // namespace

TEST(Cli, AcceptedCommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string script, shot;
    int frames;
    size_t runs;
  } cases[] = {
      {{}, "zm_main.txt", "", -1, 0},
      {{"mine.txt"}, "mine.txt", "", -1, 0},
      {{"mine.txt", "other.txt"}, "mine.txt", "", -1, 0},
      {{"--screenshot", "a.png", "mine.txt"}, "mine.txt", "a.png", -1, 0},
      {{"--frames", "0", "--screenshot", "a.png"}, "zm_main.txt", "a.png", 0, 0},
      {{"-x"}, "-x", "", -1, 0},
      {{"--run", "f.txt", "S1", "s.txt", "--run", "g.txt", "S2", "--frames", "12"}, "s.txt", "", 12, 2},
  };
  for (const Case& c : cases) {
    zelCliOptions opts;
    std::string error;
    ASSERT_TRUE(parse(c.args, &opts, &error)) << error;
    EXPECT_EQ(opts.startupScript, c.script);
    EXPECT_EQ(opts.screenshot, c.shot);
    EXPECT_EQ(opts.frames, c.frames);
    EXPECT_EQ(opts.runs.size(), c.runs);
  }
}

TEST(Cli, RunItemsKeepTheirOrderAndPairs) {
  zelCliOptions opts;
  std::string error;
  ASSERT_TRUE(parse({"--run", "zm_env.txt", "SNOW", "--run", "zm_edit.txt", "RISE"}, &opts, &error));
  ASSERT_EQ(opts.runs.size(), 2u);
  EXPECT_EQ(opts.runs[0].file, "zm_env.txt");
  EXPECT_EQ(opts.runs[0].script, "SNOW");
  EXPECT_EQ(opts.runs[1].file, "zm_edit.txt");
  EXPECT_EQ(opts.runs[1].script, "RISE");
}

TEST(Cli, RejectedCommandLines) {
  const std::vector<std::string> cases[] = {
      {"--bogus"},          {"--screenshot"},        {"--frames"},          {"--frames", "ten"},
      {"--frames", "-1"},   {"--frames", "5x"},      {"--run", "only.txt"}, {"--run"},
      {"a.txt", "--help"},
  };
  for (const auto& args : cases) {
    zelCliOptions opts;
    std::string error;
    EXPECT_FALSE(parse(args, &opts, &error)) << args[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  EXPECT_EQ(std::string(zelUsage).find('\n'), std::string::npos);
}

TEST(Cli, EndOfUnattendedRuns) {
  zelCliOptions interactive;
  EXPECT_FALSE(zelCliBatch(interactive));
  EXPECT_FALSE(zelCliDone(interactive, 100000, true));

  zelCliOptions shot;
  shot.screenshot = "a.png";
  EXPECT_FALSE(zelCliDone(shot, 5, false));
  EXPECT_TRUE(zelCliDone(shot, 5, true));
  EXPECT_TRUE(zelCliDone(shot, ZEL_MAX_SETTLE_TICKS, false));  // bounded wait

  zelCliOptions counted = shot;
  counted.frames = 30;
  EXPECT_FALSE(zelCliDone(counted, 29, true));  // an explicit count wins over settling
  EXPECT_TRUE(zelCliDone(counted, 30, false));

  zelCliOptions framesOnly;
  framesOnly.frames = 0;
  EXPECT_TRUE(zelCliBatch(framesOnly));
  EXPECT_TRUE(zelCliDone(framesOnly, 1, false));
}
