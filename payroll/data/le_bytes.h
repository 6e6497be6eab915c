// Little-endian loads and stores of the integer kinds the data files hold (Int16, Int32, Byte),
// and of the 6-byte real, at a byte address inside a record or a file image.
#pragma once

#include <cstdint>

#include "core/real6.h"

namespace payroll {

inline uint8_t LoadByte(const uint8_t* p) { return p[0]; }
inline int16_t LoadI16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
inline int32_t LoadI32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
inline long double LoadReal(const uint8_t* p) { return Real6::fromBytes(p).value(); }

inline void StoreByte(uint8_t* p, uint8_t v) { p[0] = v; }
inline void StoreI16(uint8_t* p, int16_t v) {
    auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}
inline void StoreI32(uint8_t* p, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
inline void StoreReal(uint8_t* p, const Real6& v) { v.toBytes(p); }

}  // namespace payroll
