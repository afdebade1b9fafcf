// How long the program takes to end: Esc on the title menu, fresh, after one round and after a long
// session of games, each in a process of its own, timed from the menu's last flip to the end of the process.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_util.h"
#include "game/flow.h"
#include "game/startup.h"
#include "game/state.h"
#include "game/title.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/system.h"

namespace {

constexpr int kFramesPerGame = 6000;  // a minute of a round at 10 ms a frame, then Esc

// Plays `games` games (each a minute of wandering, then Esc back to the title) and ends with Esc on
// the menu. Writes a byte to `marker` at the last flip before the end.
[[noreturn]] void PlaySession(int games, int marker) {
    headless::Reset();
    int gamesStarted = 0;
    int roundFrames = 0;
    int heldUntil = 0;
    std::srand(7);
    int endFrame = -1;
    headless::SetFrameHook([&](int frame) {
        if (frame == endFrame) {
            const char byte = 1;
            if (write(marker, &byte, 1) != 1) std::_Exit(3);
            return;
        }
        const Stage stage = CurrentStage();
        const bool onMenu = stage == Stage::Title && g.titleState == 2;
        if (stage == Stage::Title && g.titleState < 2 && frame % 20 == 0) {
            headless::ScriptKey(scan::Escape, frame + 1, frame + 2);  // skips the intro
        } else if (onMenu && frame >= heldUntil) {
            heldUntil = frame + 10;
            if (CurrentTitleValues().menuItem != 0) {
                headless::ScriptKey(scan::Up, frame + 1, frame + 2);
            } else if (gamesStarted < games) {
                ++gamesStarted;
                roundFrames = 0;
                headless::ScriptKey(scan::Return, frame + 1, frame + 2);
            } else {
                headless::ScriptKey(scan::Escape, frame + 1, frame + 2);
                endFrame = frame + 2;  // the pass after this flip sees the release and ends the program
                heldUntil = endFrame + 1;
            }
        } else if (stage == Stage::RoundLoop || stage == Stage::RoundStart) {
            ++roundFrames;
            if (roundFrames >= kFramesPerGame) {
                if (roundFrames % 10 == 5) headless::ScriptKey(scan::Escape, frame + 1, frame + 2);
            } else if (frame >= heldUntil) {
                static const int keys[] = {scan::Left, scan::Right, scan::Space, scan::Up};
                const int key = keys[std::rand() % 4];
                const int length = 5 + std::rand() % 40;
                headless::ScriptKey(key, frame + 1, frame + 1 + length);
                heldUntil = frame + length;
            }
        } else if (frame % 30 == 0) {
            headless::ScriptKey(scan::Escape, frame + 1, frame + 2);  // skips a name entry or score view
        }
    });
    const int code = headless::RunProgram(ProgramStart);
    std::exit(code);
}

struct Ending {
    double ms = -1;     // from the marker byte to the end of the child's process
    double peakMb = 0;  // the child's peak resident memory
};

Ending TimeExit(int games) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        PlaySession(games, fds[1]);
    }
    close(fds[1]);
    char byte = 0;
    const bool marked = read(fds[0], &byte, 1) == 1;
    const auto t0 = bench::Clock::now();
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto t1 = bench::Clock::now();
    close(fds[0]);
    if (!marked || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {std::chrono::duration<double, std::milli>(t1 - t0).count(), usage.ru_maxrss / 1024.0};
}

}  // namespace

int main(int argc, char** argv) {
    // The score file the name entries write stays in a folder of its own.
    const auto folder = std::filesystem::temp_directory_path() / ("fuselark_exit_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    const int longGames = argc > 1 ? std::atoi(argv[1]) : 10;
    struct Line {
        const char* name;
        int games, runs;
    };
    const Line lines[] = {{"exit time, fresh", 0, 5}, {"exit time after one game", 1, 3},
                          {"exit time after a long session", longGames, 1}};
    for (const Line& line : lines) {
        std::vector<double> ms;
        double peakMb = 0;
        for (int i = 0; i < line.runs; ++i) {
            const Ending e = TimeExit(line.games);
            ms.push_back(e.ms);
            peakMb = std::max(peakMb, e.peakMb);
        }
        std::sort(ms.begin(), ms.end());
        bench::Report(line.name, bench::Median(ms), "ms");
        bench::Report((std::string(line.name) + ", peak resident memory").c_str(), peakMb, "MB");
    }
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(folder);
    return 0;
}
