#include "core/fileguard.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/cp866.h"
#include "core/filepath.h"
#include "core/safesave.h"

namespace core {

bool IsNotWritable(int err) { return err == EACCES || err == EPERM || err == EROFS; }

WriteLock LockForWriting(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;  // from 0, length 0: the whole file, however it grows
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return WriteLock::Taken;
    if (errno != EAGAIN && errno != EACCES) return WriteLock::Unsupported;
    // A read lock would be refused only by a write lock: asking for one tells the two apart.
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK) return WriteLock::ReadersOnly;
    return WriteLock::HeldElsewhere;
}

namespace {

bool AllDigits(const char* s) {
    if (!*s) return false;
    for (; *s; ++s)
        if (!std::isdigit(static_cast<unsigned char>(*s))) return false;
    return true;
}

// A small file of /proc, read with plain calls: it may vanish while it is read (a descriptor
// closed meanwhile), which is no more than an empty text here.
std::string Slurp(const std::string& path) {
    std::string text;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buf[4096];
    for (ssize_t n; text.size() < (64u << 10) && (n = ::read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// Whether one of the process's descriptions holds an OFD write lock on the file `id` names
// ("fe:00:10952747", as /proc/locks writes device and inode).
bool HoldsLock(const std::string& pidDir, const std::string& id) {
    DIR* d = ::opendir((pidDir + "/fdinfo").c_str());
    if (!d) return false;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        if (!AllDigits(e->d_name)) continue;
        const std::string info = Slurp(pidDir + "/fdinfo/" + e->d_name);
        for (std::size_t at = info.find("lock:"); at != std::string::npos; at = info.find("lock:", at + 5)) {
            const std::string line = info.substr(at, info.find('\n', at) - at);
            if (line.find("OFDLCK") != std::string::npos && line.find("WRITE") != std::string::npos &&
                line.find(" " + id + " ") != std::string::npos) {
                found = true;
                break;
            }
        }
        if (found) break;
    }
    ::closedir(d);
    return found;
}

}  // namespace

LockHolder LockHolderOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    char id[64];
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    // An OFD lock has no owning process (/proc/locks shows -1): the process is the one whose
    // descriptors show the lock.
    DIR* proc = ::opendir("/proc");
    if (!proc) return {};
    LockHolder holder;
    while (dirent* e = ::readdir(proc)) {
        if (!AllDigits(e->d_name)) continue;
        const std::string dir = std::string("/proc/") + e->d_name;
        if (!HoldsLock(dir, id)) continue;
        std::string comm = Slurp(dir + "/comm");
        while (!comm.empty() && (comm.back() == '\n' || comm.back() == ' ')) comm.pop_back();
        holder.program = cp866::FromUtf8(comm);
        holder.pid = e->d_name;
        break;
    }
    ::closedir(proc);
    return holder;
}

void RemoveSaveLeftovers(const std::string& target) {
    std::vector<std::string> prefixes{SaveTempPrefix(target), SaveTempPrefix(BackupPath(target))};
    for (const std::string& place : RescueCopyPlaces(target)) prefixes.push_back(SaveTempPrefix(place));
    for (const std::string& prefix : prefixes) {
        const std::string dir = DirectoryOf(prefix);
        const std::string start = BaseNameOf(prefix);
        DIR* d = ::opendir(dir.c_str());
        if (!d) continue;
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            // The prefix and the six characters mkostemp puts in place of XXXXXX, nothing else.
            if (name.size() != start.size() + 6 || name.compare(0, start.size(), start) != 0) continue;
            bool random = true;
            for (std::size_t i = start.size(); i < name.size(); ++i)
                random = random && std::isalnum(static_cast<unsigned char>(name[i]));
            struct stat st {};
            const std::string path = dir + "/" + name;
            if (random && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
        }
        ::closedir(d);
    }
}

std::string RescueCopyPath(const std::string& target) { return target + ".save"; }

namespace {

std::string UserName() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    return std::to_string(::geteuid());
}

// $XDG_STATE_HOME/bookkeeping-desks, or ~/.local/state/bookkeeping-desks; empty without a home.
std::string StateDirectory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state == '/') return std::string(state) + "/bookkeeping-desks";
    const char* home = std::getenv("HOME");
    std::string h = home && *home == '/' ? home : "";
    if (h.empty())
        if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) h = pw->pw_dir;
    return h.empty() ? std::string() : h + "/.local/state/bookkeeping-desks";
}

// Makes the directory and the ones above it that are missing, private to the user.
bool MakeDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const std::string up = DirectoryOf(dir);
    if (up != dir && !MakeDirectories(up)) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Whether this user may write under the name: nothing there, or a regular file of the user's.
bool OwnPlace(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool WritableFolder(const std::string& path) {
    return ::faccessat(AT_FDCWD, DirectoryOf(path).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool SameTimeOrLater(const struct stat& a, const struct stat& b) {
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
    return a.st_mtim.tv_nsec >= b.st_mtim.tv_nsec;
}

}  // namespace

std::vector<std::string> RescueCopyPlaces(const std::string& target) {
    std::vector<std::string> places{RescueCopyPath(target), RescueCopyPath(target) + "-" + UserName()};
    if (std::string dir = StateDirectory(); !dir.empty()) {
        // FNV-1a of the whole path: one file's copies never meet another's of the same name.
        uint64_t h = 14695981039346656037ull;
        for (unsigned char c : target) h = (h ^ c) * 1099511628211ull;
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h));
        std::string base = BaseNameOf(target);
        if (base.size() > 200) base.resize(200);
        places.push_back(dir + "/" + base + "." + hash + ".save");
    }
    return places;
}

bool RescueCopyTrusted(const std::string& path, uid_t fileOwner) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_uid == fileOwner || st.st_uid == ::geteuid());
}

std::string NewerRescueCopy(const std::string& target) {
    struct stat file {};
    if (::stat(target.c_str(), &file) != 0) return {};
    std::string best;
    struct stat bestSt {};
    for (const std::string& place : RescueCopyPlaces(target)) {
        struct stat copy {};
        if (!RescueCopyTrusted(place, file.st_uid) || ::lstat(place.c_str(), &copy) != 0) continue;
        // The same time counts as newer: file systems stamp with a clock of a few milliseconds,
        // and a copy is written after the file's last save (which removes any copy older than
        // itself).
        if (!SameTimeOrLater(copy, file)) continue;
        if (best.empty() || !SameTimeOrLater(bestSt, copy)) {
            best = place;
            bestSt = copy;
        }
    }
    return best;
}

int OpenRescueCopy(const std::string& path, uid_t fileOwner) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_uid != fileOwner && st.st_uid != ::geteuid())) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string WriteRescueCopy(const std::string& target, int fd, const std::function<bool(SafeSave&)>& put) {
    const std::vector<std::string> places = RescueCopyPlaces(target);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::string& place = places[i];
        if (!OwnPlace(place)) continue;
        if (i + 1 == places.size() && !MakeDirectories(DirectoryOf(place))) continue;
        SafeSave out;
        if (!out.begin(place, SafeSave::Target::Replace, SafeSave::Links::Own) || !out.copyAttributesOf(fd) ||
            !put(out))
            continue;
        if (out.commit()) return place;
        if (out.renamed()) {
            ::close(out.takeFd());
            return place;
        }
    }
    return {};
}

void DropRescueCopy(const std::string& target) {
    struct stat file {};
    const uid_t owner = ::stat(target.c_str(), &file) == 0 ? file.st_uid : ::geteuid();
    for (const std::string& place : RescueCopyPlaces(target))
        if (RescueCopyTrusted(place, owner)) ::unlink(place.c_str());
}

std::optional<std::string> PlantedRescueCopy(const std::string& target) {
    const std::vector<std::string> places = RescueCopyPlaces(target);
    struct stat st {};
    if (::lstat(places[0].c_str(), &st) != 0 || (S_ISREG(st.st_mode) && st.st_uid == ::geteuid())) return std::nullopt;
    for (std::size_t i = 1; i < places.size(); ++i)
        if (OwnPlace(places[i]) && (i + 1 == places.size() || WritableFolder(places[i]))) return places[i];
    return std::string();
}

namespace {
bool keepBackupsDefault = true;
}

void SetKeepBackupsDefault(bool keep) { keepBackupsDefault = keep; }

bool KeepBackups() {
    const char* v = std::getenv("DESK_BACKUP");
    if (!v) return keepBackupsDefault;
    const std::string_view s(v);
    return !(s == "0" || s == "no" || s == "off");
}

}  // namespace core
