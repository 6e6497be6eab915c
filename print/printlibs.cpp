#include "print/printlibs.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "core/cp866.h"
#include "print/printerstate.h"

namespace print {

// The module's folder in an installation, from the folder above the programs' bin/.
#ifndef DESK_PRINTLIBS_DIR
#define DESK_PRINTLIBS_DIR "lib/bookkeeping-desks"
#endif

namespace {

constexpr const char* kModuleFile = "desk-printlibs.so";

struct Loaded {
    bool tried = false;
    const PrintLibsEntry* entry = nullptr;
    std::string problem;
    void* handle = nullptr;
};

Loaded& LoadedLibs() {
    static Loaded l;
    return l;
}

const PrintLibsEntry*& LinkedIn() {
    static const PrintLibsEntry* e = nullptr;
    return e;
}

std::optional<std::string>& ModulePathForTests() {
    static std::optional<std::string> p;
    return p;
}

// Where the module is looked for: the package's library folder beside the program's `bin/`,
// then the build's own folder for it.
std::vector<std::string> Candidates() {
    if (ModulePathForTests()) return {*ModulePathForTests()};
    std::vector<std::string> paths;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) paths.push_back((self.parent_path().parent_path() / DESK_PRINTLIBS_DIR / kModuleFile).string());
#ifdef DESK_PRINTLIBS_BUILT
    paths.push_back(DESK_PRINTLIBS_BUILT);
#endif
    return paths;
}

void Load(Loaded& l) {
    l.tried = true;
    std::string reason = std::string(kModuleFile) + ": not found";
    for (const std::string& path : Candidates()) {
        if (::access(path.c_str(), F_OK) != 0) continue;
        // Its own symbols stay its own: the module carries its copies of what it needs of the
        // floors below, and nothing of it should stand in for the program's.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            reason = why ? why : path;
            break;
        }
        using EntryFunction = const PrintLibsEntry* (*)();
        auto fn = reinterpret_cast<EntryFunction>(::dlsym(handle, kPrintLibsEntryName));
        const PrintLibsEntry* entry = fn ? fn() : nullptr;
        if (!entry || entry->version != PrintLibsEntry::kVersion) {
            reason = path + ": not the module of this version";
            ::dlclose(handle);
            break;
        }
        l.handle = handle;
        l.entry = entry;
        return;
    }
    l.problem =
        std::string("Печать недоступна: не загружены библиотеки печати ("_cp) + core::cp866::FromUtf8(reason) + ")";
}

}  // namespace

const PrintLibsEntry* PrintLibs() {
    if (LinkedIn()) return LinkedIn();
    Loaded& l = LoadedLibs();
    if (!l.tried) Load(l);
    return l.entry;
}

std::string PrintLibsProblem() { return LinkedIn() ? std::string() : LoadedLibs().problem; }

void UsePrintLibsLinkedIn(const PrintLibsEntry* entry) { LinkedIn() = entry; }

ScopedPrintLibsModule::ScopedPrintLibsModule(std::string path) : linkedIn_(LinkedIn()) {
    LinkedIn() = nullptr;
    ModulePathForTests() = std::move(path);
    LoadedLibs() = Loaded{};
}

ScopedPrintLibsModule::~ScopedPrintLibsModule() {
    ModulePathForTests().reset();
    // A module loaded here stays mapped: destinations and renderers it made may still be about.
    LoadedLibs() = Loaded{};
    LinkedIn() = linkedIn_;
}

uint8_t UnavailableDestination::Status() { return StatusOfState(kPrinterOff); }

}  // namespace print
