#include "core/fileguard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "core/cp866.h"
#include "core/filepath.h"
#include "core/safesave.h"

bool IsNotWritable(int err) { return err == EACCES || err == EPERM || err == EROFS; }

std::string_view ReadOnlyMark() { return "(только чтение) "_cp; }

std::string ReadOnlySaveText(std::string_view name) {
    std::string s("\x03Файл ~"_cp);
    s += name;
    s += "~ открыт только для чтения.\r\r\x03Изменения остаются в памяти."_cp;
    return s;
}

WriteLock LockForWriting(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;  // from 0, length 0: the whole file, however it grows
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return WriteLock::Taken;
    return errno == EAGAIN || errno == EACCES ? WriteLock::HeldElsewhere : WriteLock::Unsupported;
}

namespace {

bool allDigits(const char* s) {
    if (!*s) return false;
    for (; *s; ++s)
        if (!std::isdigit(static_cast<unsigned char>(*s))) return false;
    return true;
}

// A small file of /proc, read with plain calls: it may vanish while it is read (a descriptor
// closed meanwhile), which is no more than an empty text here.
std::string slurp(const std::string& path) {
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
bool holdsLock(const std::string& pidDir, const std::string& id) {
    DIR* d = ::opendir((pidDir + "/fdinfo").c_str());
    if (!d) return false;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        if (!allDigits(e->d_name)) continue;
        const std::string info = slurp(pidDir + "/fdinfo/" + e->d_name);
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

std::string LockHolderOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    char id[64];
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    // An OFD lock has no owning process (/proc/locks shows -1): the process is the one whose
    // descriptors show the lock.
    DIR* proc = ::opendir("/proc");
    if (!proc) return {};
    std::string holder;
    while (dirent* e = ::readdir(proc)) {
        if (!allDigits(e->d_name)) continue;
        const std::string dir = std::string("/proc/") + e->d_name;
        if (!holdsLock(dir, id)) continue;
        std::string comm = slurp(dir + "/comm");
        while (!comm.empty() && (comm.back() == '\n' || comm.back() == ' ')) comm.pop_back();
        holder = cp866::fromUtf8(comm);
        holder += ", процесс "_cp;
        holder += e->d_name;
        break;
    }
    ::closedir(proc);
    return holder;
}

std::string LockedFileQuestion(std::string_view name, std::string_view holder) {
    std::string s("\x03Файл ~"_cp);
    s += name;
    s += "~ уже открыт для записи\r\x03"_cp;
    if (holder.empty()) {
        s += "другой программой."_cp;
    } else {
        s += "программой "_cp;
        s += holder;
        s += '.';
    }
    s += "\r\r\x03Открыть только для чтения ?"_cp;
    return s;
}

void RemoveSaveLeftovers(const std::string& target) {
    for (const std::string& prefix : {SaveTempPrefix(target), SaveTempPrefix(target + ".save")}) {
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

bool RescueCopyIsNewer(const std::string& target) {
    struct stat file {}, copy {};
    if (::stat(target.c_str(), &file) != 0 || ::stat(RescueCopyPath(target).c_str(), &copy) != 0) return false;
    if (!S_ISREG(copy.st_mode)) return false;
    // The same time counts as newer: file systems stamp with a clock of a few milliseconds, and
    // a copy is written after the file's last save (which removes any copy older than itself).
    if (copy.st_mtim.tv_sec != file.st_mtim.tv_sec) return copy.st_mtim.tv_sec > file.st_mtim.tv_sec;
    return copy.st_mtim.tv_nsec >= file.st_mtim.tv_nsec;
}

void DropRescueCopy(const std::string& target) { ::unlink(RescueCopyPath(target).c_str()); }

std::string RescueCopyQuestion(std::string_view name) {
    std::string s("\x03Найдена несохранённая копия файла ~"_cp);
    s += name;
    s += "~,\r\x03записанная при прошлом прерывании работы.\r\r\x03Открыть эту копию ?"_cp;
    return s;
}
