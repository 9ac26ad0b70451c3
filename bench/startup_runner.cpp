// Start-up and interactions of the reader against a bare QPlainTextEdit that
// holds the same text, compared in one run: the two programs (reader_start
// and startup_probe, beside this runner) are started in turn as fresh
// processes on a private X server, round after round, alternating which
// goes first. Prints, per round and as medians: process start to the first
// paint of the text view, the peak memory (VmHWM) after start-up, and the
// interactions (font size, scroll to the end, page down, resize), each
// until repainted, with the reader's figure as a ratio of the probe's.
//
//   startup_runner [--rounds N] [--no-interact]
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

pid_t spawn(const std::vector<std::string>& args, char** env, int stdoutFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
        posix_spawn_file_actions_addclose(&actions, stdoutFd);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Starts a program, reads its one line of key=value pairs, waits for it.
// "start_ms" is added: from just before the start to its first paint.
std::map<std::string, double> runOnce(const std::string& program, bool interact, char** env) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::vector<std::string> args{program};
    if (interact) args.push_back("interact");
    const long long started = monotonicNs();
    const pid_t pid = spawn(args, env, fds[1]);
    close(fds[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    std::map<std::string, double> values;
    std::istringstream in(out);
    for (std::string pair; in >> pair;) {
        const size_t eq = pair.find('=');
        if (eq != std::string::npos) values[pair.substr(0, eq)] = std::atof(pair.c_str() + eq + 1);
    }
    if (values.count("paint_ns")) values["start_ms"] = (values["paint_ns"] - static_cast<double>(started)) / 1e6;
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 10;
    bool interact = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(2, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--no-interact") == 0) interact = false;
    }
    const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string reader = (here / "reader_start").string(), probe = (here / "startup_probe").string();

    // A private X server on the first free display of :140 to :149.
    int display = -1;
    for (int d = 140; d <= 149 && display < 0; ++d)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(d)) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(d) + "-lock"))
            display = d;
    if (display < 0) {
        std::fprintf(stderr, "no free display among :140 to :149\n");
        return 1;
    }
    const std::string name = ":" + std::to_string(display);
    const pid_t xvfb = spawn({"/usr/bin/Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, environ, -1);
    for (int i = 0; i < 100 && !std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)); ++i) pause(50);
    pause(500);

    // The programs run in an empty working directory: no settings, no bookmarks.
    char dirTemplate[] = "/tmp/kelvora-start-XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (!dir || chdir(dir) != 0) return 1;
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) envStrings.push_back(*e);
    envStrings.push_back("DISPLAY=" + name);
    envStrings.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> env;
    for (std::string& s : envStrings) env.push_back(s.data());
    env.push_back(nullptr);

    const char* keys[] = {"start_ms", "start_cpu_ms", "hwm_kb", "font_ms", "end_ms", "pagedown_ms", "resize_ms",
                          "font_cpu_ms", "end_cpu_ms", "pagedown_cpu_ms", "resize_cpu_ms"};
    std::map<std::string, std::vector<double>> r, p, ratios;
    std::printf("display %s, %d rounds, working directory %s\n", name.c_str(), rounds, dir);
    for (int round = 0; round < rounds; ++round) {
        std::map<std::string, double> a, b;
        if (round % 2 == 0) {
            a = runOnce(reader, interact, env.data());
            pause(300);
            b = runOnce(probe, interact, env.data());
        } else {
            b = runOnce(probe, interact, env.data());
            pause(300);
            a = runOnce(reader, interact, env.data());
        }
        pause(300);
        for (const char* k : keys) {
            if (!a.count(k) || !b.count(k)) continue;
            r[k].push_back(a[k]);
            p[k].push_back(b[k]);
            if (b[k] > 0) ratios[k].push_back(a[k] / b[k]);
        }
        std::printf("round %2d (%s first): start to first paint reader %6.1f ms, probe %6.1f ms, ratio %.2f;"
                    " peak reader %.1f MiB, probe %.1f MiB\n",
                    round + 1, round % 2 == 0 ? "reader" : "probe", a["start_ms"], b["start_ms"],
                    b["start_ms"] > 0 ? a["start_ms"] / b["start_ms"] : 0.0, a["hwm_kb"] / 1024, b["hwm_kb"] / 1024);
        std::fflush(stdout);
    }
    std::printf("\nmedians over %d rounds          reader      probe   ratio (median of the rounds' ratios)\n", rounds);
    auto line = [&](const char* label, const char* k, double scale, const char* unit) {
        if (r[k].empty()) return;
        std::printf("%-30s %8.1f %s %8.1f %s   %.2f\n", label, median(r[k]) / scale, unit, median(p[k]) / scale, unit,
                    median(ratios[k]));
    };
    line("start to first paint", "start_ms", 1, "ms ");
    line("  CPU time of it", "start_cpu_ms", 1, "ms ");
    line("peak memory (VmHWM)", "hwm_kb", 1024, "MiB");
    line("font size 9 <-> 14", "font_ms", 1, "ms ");
    line("scroll to the end (Ctrl+End)", "end_ms", 1, "ms ");
    line("page down", "pagedown_ms", 1, "ms ");
    line("resize", "resize_ms", 1, "ms ");
    std::printf("the same interactions in CPU time of the process:\n");
    line("font size 9 <-> 14", "font_cpu_ms", 1, "ms ");
    line("scroll to the end (Ctrl+End)", "end_cpu_ms", 1, "ms ");
    line("page down", "pagedown_cpu_ms", 1, "ms ");
    line("resize", "resize_cpu_ms", 1, "ms ");

    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
