#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

namespace terminfo {

bool Load(const char* termName, int fd) {
    // One description at a time: the one loaded before is freed, not left behind.
    if (cur_term) del_curterm(cur_term);
    int err = 0;
    return setupterm(const_cast<char*>(termName), fd, &err) == OK;
}

int Number(const char* cap) {
    int n = tigetnum(const_cast<char*>(cap));
    return n < 0 ? -1 : n;
}

bool Flag(const char* cap) { return tigetflag(const_cast<char*>(cap)) > 0; }

const char* String(const char* cap) {
    char* s = tigetstr(const_cast<char*>(cap));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return nullptr;
    return s;
}

}  // namespace terminfo
