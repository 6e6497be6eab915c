// The few terminfo queries the terminal layer makes, kept apart because <term.h> defines
// macros and a `struct term` that clash with our names.
#pragma once

namespace terminfo {

bool Load(const char* termName, int fd);  // setupterm; false for an unknown type
int Number(const char* cap);              // -1 when absent
bool Flag(const char* cap);
const char* String(const char* cap);  // nullptr when absent

}  // namespace terminfo
