// What the fuzz targets share: the check that makes a broken promise a crash the fuzzer keeps,
// and a reader that takes a target's choices (a width, a split point) from the front of its
// input and leaves the rest as the data.
//
// Each target is one LLVMFuzzerTestOneInput. libFuzzer drives it in the fuzz build (`make
// fuzz`); replaymain.cpp drives it over the seed corpus and the kept faults in every build, so
// an input that once found a fault stays a test for all compilers.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace fuzz {

// A promise of the code under test that did not hold: reported, then abort(), which both
// libFuzzer and the replay count as a crash.
[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

#define FUZZ_CHECK(cond)                                      \
    do {                                                      \
        if (!(cond)) ::fuzz::Fail(#cond, __FILE__, __LINE__); \
    } while (0)

class Input {
public:
    Input(const uint8_t* data, std::size_t size) : p_(reinterpret_cast<const char*>(data)), n_(size) {}

    // One byte of choice, 0 when the input is used up.
    uint8_t byte() {
        if (n_ == 0) return 0;
        --n_;
        return static_cast<uint8_t>(*p_++);
    }
    // Up to `count` bytes.
    std::string_view take(std::size_t count) {
        if (count > n_) count = n_;
        std::string_view s(p_, count);
        p_ += count;
        n_ -= count;
        return s;
    }
    std::string_view rest() const { return {p_, n_}; }
    bool empty() const { return n_ == 0; }

private:
    const char* p_;
    std::size_t n_;
};

// A directory of the target's own in /tmp, made at the first call, for the inputs it has to put
// into files (paytool reads only files): "/tmp/NAME.XXXXXX", removed at the end of the run (the
// target removes the files it puts there after each input).
inline const std::string& ScratchDirectory(const char* name) {
    struct Dir {
        std::string path;
        ~Dir() { ::rmdir(path.c_str()); }
    };
    static const Dir dir{[name] {
        std::string tmpl = std::string("/tmp/") + name + ".XXXXXX";
        if (!::mkdtemp(tmpl.data())) Fail("a scratch directory", __FILE__, __LINE__);
        return tmpl;
    }()};
    return dir.path;
}

}  // namespace fuzz
