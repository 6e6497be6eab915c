// The few terminfo queries the terminal layer makes, kept apart because <term.h> defines
// macros and a `struct term` that clash with our names.
#pragma once

namespace terminfo {

bool load(const char* termName, int fd);  // setupterm; false for an unknown type
int number(const char* cap);              // -1 when absent
bool flag(const char* cap);
const char* string(const char* cap);      // nullptr when absent

}  // namespace terminfo
