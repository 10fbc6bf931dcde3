// Start-up of the program against a bare Qt Widgets window (bare_window):
// the time from starting the binary to its first painted frame, and its peak
// memory, both under the offscreen platform, several runs of each in turn.
//
// Method. Neither program is told that it is being measured: it reads no
// environment variable of ours and prints nothing for us. A program whose
// window has been shown and painted has nothing left to do and its event loop
// sleeps; so the harness starts the binary, samples the CPU time of all its
// threads (/proc/<pid>/task/*/schedstat, nanoseconds) every millisecond, and
// takes as the time to the first frame the moment the CPU time last grew,
// once it has stayed unchanged for the idle window (200 ms). The peak memory
// is VmHWM of /proc/<pid>/status, read at that point, before the process is
// killed. Both programs run the same way, alternately, so that a busy machine
// weighs on both alike; the medians are compared.
//
//     startup_harness [runs] [program] [floor]
//
// Prints one line per measure: "startup <measure> program=<v> floor=<v> ratio=<r>".

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto IdleWindow = std::chrono::milliseconds(200);
constexpr auto Poll = std::chrono::milliseconds(1);
constexpr auto GiveUp = std::chrono::seconds(30);

struct TRun
{
    double firstFrameMs = 0;
    long peakKb = 0;
};

// CPU time of every thread of the process, in nanoseconds.
unsigned long long CpuNs(pid_t pid)
{
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    unsigned long long total = 0;
    if (DIR *d = opendir(dir.c_str())) {
        while (const dirent *e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream f(dir + "/" + e->d_name + "/schedstat");
            unsigned long long ns = 0;
            if (f >> ns)
                total += ns;
        }
        closedir(d);
    }
    return total;
}

long PeakKb(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// The environment of the harness with the offscreen platform.
std::vector<char *> ChildEnvironment(std::vector<std::string> &storage)
{
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            storage.emplace_back(*e);
    storage.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char *> env;
    for (std::string &s : storage)
        env.push_back(s.data());
    env.push_back(nullptr);
    return env;
}

bool RunOnce(const std::string &program, TRun &run)
{
    std::vector<std::string> storage;
    std::vector<char *> env = ChildEnvironment(storage);
    std::string arg0 = program;
    char *argv[] = { arg0.data(), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(rc));
        return false;
    }

    unsigned long long last = 0;
    Clock::time_point lastChange = start;
    bool ok = false;
    for (;;) {
        std::this_thread::sleep_for(Poll);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "%s ended before it was idle\n", program.c_str());
            return false;
        }
        const Clock::time_point now = Clock::now();
        const unsigned long long cpu = CpuNs(pid);
        if (cpu != last) {
            last = cpu;
            lastChange = now;
        } else if (cpu > 0 && now - lastChange >= IdleWindow) {
            run.peakKb = PeakKb(pid);
            ok = true;
            break;
        }
        if (now - start > GiveUp) {
            std::fprintf(stderr, "%s never went idle\n", program.c_str());
            break;
        }
    }
    run.firstFrameMs = std::chrono::duration<double, std::milli>(lastChange - start).count();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return ok;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const std::string program = argc > 2 ? argv[2] : PRAVINTA_EXE;
    const std::string floor = argc > 3 ? argv[3] : BARE_WINDOW_EXE;

    std::vector<double> time[2], peak[2];
    for (int r = 0; r < runs; ++r) {
        const std::string *order[2] = { &program, &floor };
        for (int k = 0; k < 2; ++k) {
            TRun run;
            if (!RunOnce(*order[k], run))
                return 1;
            time[k].push_back(run.firstFrameMs);
            peak[k].push_back(double(run.peakKb));
        }
    }
    const double t0 = Median(time[0]), t1 = Median(time[1]);
    const double m0 = Median(peak[0]), m1 = Median(peak[1]);
    std::printf("startup first_frame_ms program=%.1f floor=%.1f ratio=%.2f runs=%d\n", t0, t1, t0 / t1, runs);
    std::printf("startup peak_kb program=%.0f floor=%.0f ratio=%.2f runs=%d\n", m0, m1, m0 / m1, runs);
    return 0;
}
