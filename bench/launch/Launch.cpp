// Runs a program and writes its wall time and peak resident memory to a file:
//   petwatch_launch RESULT_FILE PROGRAM [ARGS...]
// A child's peak memory as the kernel counts it starts from its parent's at the fork, so the
// benchmarks (a large process) start the client through this small one.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: petwatch_launch RESULT_FILE PROGRAM [ARGS...]\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid < 0) return 127;
    if (pid == 0) {
        ::execv(argv[2], argv + 2);
        ::_exit(127);
    }
    int status = 0;
    struct rusage ru {};
    if (::wait4(pid, &status, 0, &ru) != pid) return 127;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (std::FILE* out = std::fopen(argv[1], "w")) {
        std::fprintf(out, "%.6f %ld\n", seconds, ru.ru_maxrss);
        std::fclose(out);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
