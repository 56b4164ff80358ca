// Guards the command line: the start-up script position (never an option),
// the screenshot, frame, run, export and batch options, usage errors, and
// when an unattended run ends.
#include "app/zelcli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/zelexports.h"
#include "support/zelformats.h"

namespace {

// Takes the words by value because it changes them and needs writable character pointers. It fills
// the caller's options in place, so a test that wants to see defaults must pass a freshly
// constructed object.
bool parse(std::vector<std::string> args, zelCliOptions* opts, std::string* error) {
  // The program's name has to go in before any pointer is taken, since inserting can move or
  // reallocate the strings. For an empty command line the count passed on is therefore 1, not 0.
  args.insert(args.begin(), "zelmora");
  std::vector<char*> argv;
  // These pointers borrow the strings' own buffers, which die when this function returns. The
  // tests read the options afterwards, so the parsed values must not point into the arguments.
  for (std::string& a : args) argv.push_back(a.data());
  // The list ends in a null pointer, as it does for main; the count is taken from args, so it
  // leaves the null out.
  argv.push_back(nullptr);
  return zelParseCli(static_cast<int>(args.size()), argv.data(), opts, error);
}

}  // namespace

TEST(Cli, AcceptedCommandLines) {
  struct Case {
    // After a bare "--" even "-x" is accepted as the script's name, although "-x" alone is a usage
    // error in RejectedCommandLines. With two names the first one stays.
    std::vector<std::string> args;
    std::string script, shot;
    // -1 means that no --frames was given, which keeps it apart from an explicit count of 0.
    int frames;
    // Each --run takes the two words after it. In the last row "f.txt S1" and "g.txt S2" are used
    // up as pairs, which leaves "s.txt" between them as the start-up script and gives 2 runs.
    size_t runs;
  } cases[] = {
      {{}, "zm_main.txt", "", -1, 0},
      {{"mine.txt"}, "mine.txt", "", -1, 0},
      {{"mine.txt", "other.txt"}, "mine.txt", "", -1, 0},
      {{"--screenshot", "a.png", "mine.txt"}, "mine.txt", "a.png", -1, 0},
      {{"--frames", "0", "--screenshot", "a.png"}, "zm_main.txt", "a.png", 0, 0},
      {{"--", "-x"}, "-x", "", -1, 0},
      {{"--help", "a.txt"}, "a.txt", "", -1, 0},
      {{"--run", "f.txt", "S1", "s.txt", "--run", "g.txt", "S2", "--frames", "12"}, "s.txt", "", 12, 2},
  };
  for (const Case& c : cases) {
    // Constructed anew for each row, so that no value set by one command line can satisfy the
    // next.
    zelCliOptions opts;
    std::string error;
    ASSERT_TRUE(parse(c.args, &opts, &error)) << error;
    EXPECT_EQ(opts.startupScript, c.script);
    EXPECT_EQ(opts.screenshot, c.shot);
    EXPECT_EQ(opts.frames, c.frames);
    EXPECT_EQ(opts.runs.size(), c.runs);
  }
}

// The script name after --check FILE is optional: an option there is the
// next option, never the name of a script.
TEST(Cli, CheckTakesAScriptNameButNotTheOptionAfterIt) {
  const struct {
    std::vector<std::string> args;
    // An empty script means none was named. In the third row "--size" follows the file, so the
    // script stays empty and 200 goes to the size.
    std::string file, script;
    int size;
    bool watch;
  } cases[] = {
      {{"--check", "f.txt"}, "f.txt", "", 0, false},
      {{"--check", "f.txt", "S1"}, "f.txt", "S1", 0, false},
      {{"--check", "f.txt", "--size", "200"}, "f.txt", "", 200, false},
      {{"--check", "f.txt", "--watch"}, "f.txt", "", 0, true},
      {{"--check", "f.txt", "S2", "--size", "100"}, "f.txt", "S2", 100, false},
  };
  for (const auto& c : cases) {
    zelCliOptions opts;
    std::string error;
    ASSERT_TRUE(parse(c.args, &opts, &error)) << error;
    EXPECT_EQ(opts.checkFile, c.file);
    EXPECT_EQ(opts.checkScript, c.script) << c.args.size();
    EXPECT_EQ(opts.size, c.size);
    EXPECT_EQ(opts.watch, c.watch);
  }
}

TEST(Cli, SizeTakesEverySideFromTwoTo8193) {
  // 2 and 8193 are the accepted ends of the range; their neighbours 1 and 8194 stand in the table
  // of RejectedCommandLines, so each limit is held from both sides.
  for (int side : {2, 3, 513, 8193}) {
    zelCliOptions opts;
    std::string error;
    ASSERT_TRUE(parse({"--size", std::to_string(side), "--batch"}, &opts, &error)) << error;
    EXPECT_EQ(opts.size, side);
  }
  zelCliOptions plain;
  std::string error;
  ASSERT_TRUE(parse({}, &plain, &error));
  EXPECT_EQ(plain.size, 0);  // the program's own side
}

TEST(Cli, RunItemsKeepTheirOrderAndPairs) {
  zelCliOptions opts;
  std::string error;
  ASSERT_TRUE(parse({"--run", "zm_env.txt", "SNOW", "--run", "zm_edit.txt", "RISE"}, &opts, &error));
  // Must stop the test on failure, because the lines below index the first two elements.
  ASSERT_EQ(opts.runs.size(), 2u);
  EXPECT_EQ(opts.runs[0].file, "zm_env.txt");
  EXPECT_EQ(opts.runs[0].script, "SNOW");
  EXPECT_EQ(opts.runs[1].file, "zm_edit.txt");
  EXPECT_EQ(opts.runs[1].script, "RISE");
}

TEST(Cli, RejectedCommandLines) {
  // Each row must fail by itself. --batch excludes --screenshot and --frames in either order, and
  // even "--frames 0" counts as given. Numbers must be used up whole, so "5x" and "513x" fail.
  const std::vector<std::string> cases[] = {
      {"--bogus"},          {"--screenshot"},        {"--frames"},          {"--frames", "ten"},
      {"--frames", "-1"},   {"--frames", "5x"},      {"--run", "only.txt"}, {"--run"},
      {"-x"},               {"-h2"},                 {"--screenshot", ""},  {"--batch", "--screenshot", "a.png"},
      {"--frames", "3", "--batch"},                  {"--export", "tiff", "a.tif"},
      {"--export", "heightmap", ""},                 {"--export", "gltf"},
      {"--export-lod", "0"},                         {"--export-shadows", "maybe"},
      {"--data", ""},                                {"--batch", "--frames", "0"},
      {"--size"},                                    {"--size", "1"},
      {"--size", "8194"},                            {"--size", "513x"},
      {"--size", "-400"},
      // A value starting with "-" is an option, never a value.
      {"--batch", "--export", "gltf", "--run", "my.txt", "MY_ISLAND"},
      {"--export", "heightmap", "--batch"},          {"--export", "obj", "-"},
      {"--run", "--lenient", "S"},                   {"--run", "f.txt", "-S"},
      {"--screenshot", "--frames", "3"},             {"--data", "-d"},
      {"--export-lod", "-2"},                        {"--export-shadows", "--batch"},
  };
  for (const auto& args : cases) {
    zelCliOptions opts;
    std::string error;
    EXPECT_FALSE(parse(args, &opts, &error)) << args[0];
    EXPECT_FALSE(error.empty());
    // The reason has to fit on one line, and so does the usage text checked after the loop.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  EXPECT_EQ(std::string(zelUsage).find('\n'), std::string::npos);
}

TEST(Cli, BatchExportAndSwitches) {
  zelCliOptions opts;
  std::string error;
  ASSERT_TRUE(parse({"--batch", "--data", "/opt/zel", "--export", "heightmap", "h.png", "--export-lod", "4",
                     "--export", "obj", "./-", "--export-shadows", "no", "--lenient", "--version", "my.txt"},
                    &opts, &error))
      << error;
  EXPECT_TRUE(opts.batch);
  EXPECT_TRUE(opts.lenient);
  EXPECT_TRUE(opts.version);
  EXPECT_FALSE(opts.help);
  EXPECT_EQ(opts.dataDir, "/opt/zel");
  EXPECT_EQ(opts.startupScript, "my.txt");
  ASSERT_EQ(opts.exports.size(), 2u);
  EXPECT_EQ(opts.exports[0].format, "heightmap");
  EXPECT_EQ(opts.exports[0].file, "h.png");
  EXPECT_EQ(opts.exports[1].format, "obj");
  // A bare "-" is refused as a file name, as it starts with the option sign; "./-" is the way to
  // write to a file of that name.
  EXPECT_EQ(opts.exports[1].file, "./-");
  EXPECT_EQ(opts.exportLod, 4);
  EXPECT_EQ(opts.exportShadows, 0);

  zelCliOptions plain;
  ASSERT_TRUE(parse({"-h"}, &plain, &error));
  EXPECT_TRUE(plain.help);
  EXPECT_EQ(plain.startupScript, "zm_main.txt");
  // Three states: -1 when the option is absent, 0 for no, 1 for yes.
  EXPECT_EQ(plain.exportShadows, -1);
  // 0 can stand for "not given" because "--export-lod 0" is itself rejected.
  EXPECT_EQ(plain.exportLod, 0);
  // The help and the one-line usage both name every option.
  for (const char* option : {"--run", "--export", "--export-lod", "--export-shadows", "--batch", "--data",
                             "--screenshot", "--frames", "--size", "--lenient", "--help", "--version", "-- "}) {
    EXPECT_NE(zelHelpText().find(option), std::string::npos) << option;
    EXPECT_NE(std::string(zelUsage).find(std::string("[") + option), std::string::npos) << option;
  }
  for (const zelNamedFormat& f : kZelExportFormats)
    EXPECT_NE(zelHelpText().find(std::string(" ") + f.name), std::string::npos) << f.name;
}

// The formats --help lists are the format table's, in its order, none left
// out and none more: each item of the list ends with a format's name
// (after the words that open its group, before its note). Every line of the
// list stays in the option column and within the width of the help.
TEST(Cli, HelpListsTheFormatTableInItsOrder) {
  const std::string help = zelHelpText(), opening = "FORMAT is one of\n";
  // The list runs from its opening line to the next line that begins with an option. If the
  // opening is missing, the second search starts at npos and fails too, so both assertions catch
  // it.
  const size_t from = help.find(opening), to = help.find("\n  --", from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::string joined;
  // Keeps the newline found at "to", so that the last line is terminated like the others. With
  // from = 100, to = 300 and an opening of 17 characters, it takes 184 characters from position
  // 117 through 300.
  const std::string block = help.substr(from + opening.size(), to + 1 - from - opening.size());
  for (size_t at = 0, end; at < block.size(); at = end + 1) {
    end = block.find('\n', at);
    const std::string line = block.substr(at, end - at);
    EXPECT_LE(line.size(), 86u) << line;
    EXPECT_EQ(line.find_first_not_of(' '), 27u) << line;
    // Drops the 27 blanks of the margin and joins the lines with one blank, so an item broken
    // across two lines becomes whole again.
    joined += (joined.empty() ? "" : " ") + line.substr(27);
  }
  std::vector<std::string> listed;
  for (size_t at = 0, end; at < joined.size(); at = end + 2) {
    // The last item has no ", " after it: npos is brought down to the length, and the step of 2
    // then ends the loop.
    end = std::min(joined.find(", ", at), joined.size());
    std::string item = joined.substr(at, end - at);
    // Cuts off the note; without one, find gives npos and the item stays whole. A note must not
    // contain ", ", as the split above would make two items of it.
    item = item.substr(0, item.find(" ("));
    // Keeps the last word, which drops the words opening a group. For an item of one word rfind
    // gives npos, and adding 1 wraps to 0, so the whole word is kept.
    listed.push_back(item.substr(item.rfind(' ') + 1));
  }
  std::vector<std::string> table;
  for (int i = 0; i < zelExportFormatCount; i++) table.push_back(zelExportFormats[i].name);
  EXPECT_EQ(listed, table) << joined;
}

// --export-shadows takes yes and no in any case, like the script keyword.
TEST(Cli, ExportShadowsInAnyCase) {
  struct Case {
    const char* value;
    int shadows;
  } cases[] = {{"yes", 1}, {"YES", 1}, {"Yes", 1}, {"no", 0}, {"NO", 0}, {"nO", 0}};
  for (const Case& c : cases) {
    zelCliOptions opts;
    std::string error;
    ASSERT_TRUE(parse({"--export-shadows", c.value}, &opts, &error)) << c.value << ": " << error;
    EXPECT_EQ(opts.exportShadows, c.shadows) << c.value;
  }
}

TEST(Cli, EndOfUnattendedRuns) {
  zelCliOptions interactive;
  EXPECT_FALSE(zelCliBatch(interactive));
  // Without a screenshot or a frame count the run never ends by itself, however many ticks pass
  // and even when settled.
  EXPECT_FALSE(zelCliDone(interactive, 100000, true));

  zelCliOptions shot;
  shot.screenshot = "a.png";
  EXPECT_FALSE(zelCliDone(shot, 5, false));
  EXPECT_TRUE(zelCliDone(shot, 5, true));
  EXPECT_TRUE(zelCliDone(shot, ZEL_MAX_SETTLE_TICKS, false));  // bounded wait

  // The copy keeps the screenshot, so both conditions are present and the count has to decide: 29
  // is too few though settled, 30 is enough though not.
  zelCliOptions counted = shot;
  counted.frames = 30;
  EXPECT_FALSE(zelCliDone(counted, 29, true));  // an explicit count wins over settling
  EXPECT_TRUE(zelCliDone(counted, 30, false));

  zelCliOptions framesOnly;
  // Zero frames still makes the run unattended, and it is over by tick 1.
  framesOnly.frames = 0;
  EXPECT_TRUE(zelCliBatch(framesOnly));
  EXPECT_TRUE(zelCliDone(framesOnly, 1, false));
}

// --set is checked against the keyword table: each mistake is a usage error
// of one line naming it, with the nearest name when one is close.
TEST(Cli, SetMistakesAreUsageErrorsNamingThem) {
  const struct {
    std::vector<std::string> args;
    // Compared as a whole, so a change to the wording, the suggested name or the count of values
    // in a message needs its row changed too.
    const char* error;  // the whole reason
  } cases[] = {
      {{"--set", "Erosoin", "TalusAngle", "30"}, "--set: no section is named 'Erosoin'; did you mean 'Erosion'?"},
      {{"--set", "Nowhere", "Key", "1"}, "--set: no section is named 'Nowhere'"},
      {{"--set", "Erosion", "TalusAngel", "30"},
       "--set: section Erosion has no keyword 'TalusAngel'; did you mean 'TalusAngle'?"},
      {{"--set", "Erosion", "Slope", "30"}, "--set: section Erosion has no keyword 'Slope'"},
      {{"--set", "Erosion", "TalusAngle"}, "--set Erosion TalusAngle takes 1 value, not 0"},
      {{"--set", "Erosion", "TalusAngle", "30", "40"}, "--set Erosion TalusAngle takes 1 value, not 2"},
      {{"--set", "Terrain", "TerrainStretchUV", "2"}, "--set Terrain TerrainStretchUV takes 2 values, not 1"},
      {{"--set", "WorldEnvironment", "WaterHeight", "high"},
       "--set WorldEnvironment WaterHeight: 'high' is not a number (value 1)"},
      {{"--set", "Physics", "Gravity", "ON"}, "--set Physics Gravity takes on or off, not 'ON'"},
  };
  for (const auto& c : cases) {
    zelCliOptions opts;
    std::string error;
    EXPECT_FALSE(parse(c.args, &opts, &error)) << c.args[1] << " " << c.args[2];
    EXPECT_EQ(error, c.error);
  }
  // The type is spelled out on the first element because nested braces alone give the compiler
  // nothing to deduce the list's type from. The rows cover keywords with one value, none, three,
  // and a line of six words including "%".
  for (const std::vector<std::string>& good :
       {std::vector<std::string>{"--set", "Erosion", "TalusAngle", "30"},
        {"--set", "WorldEnvironment", "EnvironmentENABLEFog"},
        {"--set", "Camera", "CameraControlPoints", "1", "0.5", "0.5"},
        {"--set", "Generation", "HILL", "%", "10", "10", "5", "5", "3"}}) {
    zelCliOptions opts;
    std::string error;
    EXPECT_TRUE(parse(good, &opts, &error)) << error;
  }
}
