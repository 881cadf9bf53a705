// Runs the built program and compares what it writes with the transcript in
// golden/demo.txt, byte for byte.
#include <gtest/gtest.h>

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

struct Invocation {
    const char* name;
    const char* arguments;
    const char* input;  // redirection of standard input, for the shell

    friend std::ostream& operator<<(std::ostream& os, const Invocation& run) {
        return os << "kelvoq " << run.arguments << " " << run.input;
    }
};

class DemoTest : public ::testing::TestWithParam<Invocation> {};

TEST_P(DemoTest, WritesTheTranscriptAndExitsZero) {
    const Invocation& run = GetParam();
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("kelvoq_demo_" + std::string(run.name));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "input") << "42\nabc\n";

    const std::string command = "cd '" + dir.string() + "' && '" KELVOQ_PROGRAM "' " +
                                run.arguments + " " + run.input + " >stdout 2>stderr";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(dir / "stdout"), readFile(KELVOQ_GOLDEN));
    EXPECT_EQ(readFile(dir / "stderr"), "");
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoTest,
                         ::testing::Values(Invocation{"plain", "", "</dev/null"},
                                           Invocation{"arguments", "-h --help 7 ''", "</dev/null"},
                                           Invocation{"input", "", "<input"},
                                           Invocation{"closed_input", "x", "<&-"}),
                         [](const ::testing::TestParamInfo<Invocation>& info) {
                             return info.param.name;
                         });

TEST(Demo, GoldenTranscriptHasSixteenLinesAndNoFinalNewline) {
    const std::string golden = readFile(KELVOQ_GOLDEN);
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(std::count(golden.begin(), golden.end(), '\n'), 15);
    EXPECT_EQ(golden.substr(golden.size() - 2), ", ");
}

}  // namespace
