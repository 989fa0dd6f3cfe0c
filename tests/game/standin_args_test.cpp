// The stand-in servers' command lines: a number that is not written as one
// (spaces, signs, other bases, more than a long long holds) is refused with
// the usage text and exit status 2 instead of starting a server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "BuildPaths.hpp"
#include "ServerProcess.hpp"

namespace pv::game::test {
namespace {

// The exit status of the binary run with `args`; -1 when it was still
// running after a few seconds (it started serving) and had to be stopped.
int exitStatus(const std::string& binary, const std::vector<std::string>& args) {
    // This vector owns the argument strings and has to stay alive until execv, since argv below
    // only points into it.
    std::vector<std::string> all = {binary};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child's usage text goes to /dev/null to keep it out of the test output.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // Polls 300 times at 10 ms, about 3 seconds in all. WNOHANG makes waitpid return 0 while the
    // child still runs, so a server that started cannot block the test.
    for (int i = 0; i < 300; ++i) {
        // A child ended by a signal gives -2, which keeps a crash apart from the usage status 2
        // and from the -1 for a server still running.
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

struct ArgsCase {
    const char* name;
    const char* tool;  // folder of tools/
    std::vector<std::string> args;
};
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

class StandInArgs : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(StandInArgs, ABadNumberGetsTheUsageExit) {
    const std::string binary = std::string(PV_BINARY_DIR) + "/pitchvale-" + GetParam().tool;
    EXPECT_EQ(exitStatus(binary, GetParam().args), 2);
}

// Rows about another option pass a plain "--port 0", so the port cannot be the reason for the
// refusal. Several bad values are ones strtoll would let through: it skips leading blanks and
// takes a plus sign. The large seed is above 9223372036854775807, the most a long long holds. The
// empty prefix makes the test names start with StandInArgs.
INSTANTIATE_TEST_SUITE_P(
    , StandInArgs,
    ::testing::Values(ArgsCase{"mpPortLeadingSpace", "mpserver", {"--port", " 0"}},
                      ArgsCase{"mpPortTrailingSpace", "mpserver", {"--port", "0 "}},
                      ArgsCase{"mpPortPlus", "mpserver", {"--port", "+0"}},
                      ArgsCase{"mpPortEmpty", "mpserver", {"--port", ""}},
                      ArgsCase{"mpPortHex", "mpserver", {"--port", "0x10"}},
                      ArgsCase{"mpPortNegative", "mpserver", {"--port", "-1"}},
                      ArgsCase{"mpSeedLeadingSpace", "mpserver", {"--port", "0", "--seed", " 7"}},
                      ArgsCase{"mpSeedBareMinus", "mpserver", {"--port", "0", "--seed", "-"}},
                      ArgsCase{"mpSeedTooLarge", "mpserver", {"--port", "0", "--seed", "99999999999999999999"}},
                      ArgsCase{"mpMaxConnectionsZero", "mpserver", {"--port", "0", "--max-connections", "0"}},
                      ArgsCase{"mpMaxConnectionsSpace", "mpserver", {"--port", "0", "--max-connections", " 64"}},
                      ArgsCase{"mpMaxConnectionsExponent", "mpserver", {"--port", "0", "--max-connections", "1e3"}},
                      ArgsCase{"gamePortLeadingSpace", "gameserver", {"--port", " 0"}},
                      ArgsCase{"gamePortTab", "gameserver", {"--port", "\t0"}},
                      ArgsCase{"gameNowSpace", "gameserver", {"--port", "0", "--now", " 1700000000"}},
                      ArgsCase{"gameNowNegative", "gameserver", {"--port", "0", "--now", "-5"}}),
    [](const auto& p) { return std::string(p.param.name); });

// The counterpart to the refusals: a minus sign is not refused everywhere. A seed of -3 is valid,
// while --port -1 and --now -5 are turned away.
TEST(StandInStart, WellWrittenNumbersStartTheServers) {
    pv::test::ServerProcess mp(std::string(PV_BINARY_DIR) + "/pitchvale-mpserver",
                               {"--seed", "-3", "--max-connections", "64"});
    EXPECT_TRUE(mp.running());
    pv::test::ServerProcess game(std::string(PV_BINARY_DIR) + "/pitchvale-gameserver", {"--now", "1700000000"});
    EXPECT_TRUE(game.running());
}

}  // namespace
}  // namespace pv::game::test
