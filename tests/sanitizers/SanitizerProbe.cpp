// A program that starts a copy of itself which commits one memory or undefined-behaviour
// fault, and exits 0 whatever became of that copy: the sanitized test run must still
// fail, as it must when corvane or wuxgen, started by a test that does not check their
// status, reports a fault.
//
//   sanitizer_probe KIND          starts "sanitizer_probe --child KIND", exits 0
//   sanitizer_probe --child KIND  KIND: leak, heap-overflow, signed-overflow

#include <spawn.h>
#include <sys/wait.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace {

int commitFault(const char* kind)
{
    if (std::strcmp(kind, "leak") == 0) {
        volatile char* lost = new char[64];
        lost[0] = 1;
        lost = nullptr;
        return 0;
    }
    if (std::strcmp(kind, "heap-overflow") == 0) {
        char* bytes = new char[8];
        volatile std::size_t size = 9;
        std::memset(bytes, 1, size);
        const int first = bytes[0];
        delete[] bytes;
        return first == 1 ? 0 : 1;
    }
    if (std::strcmp(kind, "signed-overflow") == 0) {
        volatile int big = 0x7fffffff;
        volatile int one = 1;
        return big + one == 0 ? 1 : 0;
    }
    std::fprintf(stderr, "sanitizer_probe: unknown kind %s\n", kind);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return commitFault(argv[2]);
    if (argc != 2)
        return 2;
    char child[] = "--child";
    char* childArgs[] = {argv[0], child, argv[1], nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, childArgs, environ) != 0)
        return 2;
    int status = 0;
    waitpid(pid, &status, 0);
    return 0;
}
