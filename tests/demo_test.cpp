// Runs the built program as a user would and compares what it writes with the
// transcript in golden/demo.txt, byte for byte.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct Outcome {
    int exitStatus;
    std::string output;  // empty where standard output went elsewhere
    std::string errors;
};

// A new directory under the system's temporary one, its name made unique by
// mkdtemp, so that two runs of the tests at once never share one.
std::filesystem::path newDirectory(const std::string& name) {
    std::string pattern =
        (std::filesystem::path(::testing::TempDir()) / ("kelvoq_demo_" + name + "_XXXXXX"))
            .string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a directory like " << pattern;
    }
    return pattern;
}

// Runs the program in a directory of its own that holds a file named input;
// its standard output may go to the file stdout there. The shell runs
// launcher first, and the program through it.
Outcome runProgram(const std::string& name, const std::string& launcher,
                   const std::string& argumentsAndRedirections) {
    const std::filesystem::path dir = newDirectory(name);
    std::ofstream(dir / "input") << "42\nabc\n";

    const std::string command = "cd '" + dir.string() + "' && " + launcher +
                                " '" KELVOQ_PROGRAM "' " + argumentsAndRedirections + " 2>stderr";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status)) << command;
    Outcome outcome{WEXITSTATUS(status), readFile(dir / "stdout"), readFile(dir / "stderr")};
    std::filesystem::remove_all(dir);
    return outcome;
}

struct Invocation {
    const char* name;
    const char* launcher;  // for the shell, before the program
    const char* arguments;
    const char* redirections;  // for the shell

    friend std::ostream& operator<<(std::ostream& os, const Invocation& run) {
        return os << run.launcher << " kelvoq " << run.arguments << " " << run.redirections;
    }
};

std::string invocationName(const ::testing::TestParamInfo<Invocation>& info) {
    return info.param.name;
}

class DemoTest : public ::testing::TestWithParam<Invocation> {};

TEST_P(DemoTest, WritesTheTranscriptAndExitsZero) {
    const Invocation& run = GetParam();
    const Outcome outcome = runProgram(
        run.name, run.launcher, std::string(run.arguments) + " " + run.redirections + " >stdout");
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.output, readFile(KELVOQ_GOLDEN));
    EXPECT_EQ(outcome.errors, "");
    // Sixteen lines, the last without a newline, so that a shell prompt
    // follows it on the same line.
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 15);
    ASSERT_GE(outcome.output.size(), 2U);
    EXPECT_EQ(outcome.output.substr(outcome.output.size() - 2), ", ");
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoTest,
                         ::testing::Values(Invocation{"plain", "", "", "</dev/null"},
                                           Invocation{"arguments", "", "-h --help 7 ''",
                                                      "</dev/null"},
                                           Invocation{"input", "", "", "<input"},
                                           Invocation{"closed_input", "", "x", "<&-"}),
                         invocationName);

class LostOutputTest : public ::testing::TestWithParam<Invocation> {};

// A run whose transcript could not be written must not report success.
TEST_P(LostOutputTest, IsReportedAndFails) {
    const Invocation& run = GetParam();
    const Outcome outcome =
        runProgram(run.name, run.launcher, std::string(run.arguments) + " " + run.redirections);
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.errors, "kelvoq: cannot write to standard output\n");
}

// The transcript is 253 bytes, of which the last line, unflushed until the
// end, is 21: a file limit of 240 bytes takes every line but that one, and
// with SIGXFSZ ignored the write that it cuts short fails instead.
INSTANTIATE_TEST_SUITE_P(
    Demo, LostOutputTest,
    ::testing::Values(Invocation{"full_device", "", "", "</dev/null >/dev/full"},
                      Invocation{"closed_output", "", "", "</dev/null >&-"},
                      Invocation{"cut_last_line", "trap '' XFSZ && prlimit --fsize=240", "",
                                 "</dev/null >stdout"}),
    invocationName);

}  // namespace
