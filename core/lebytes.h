// The fixed-width fields of the files, little-endian as the PC wrote them: loads and stores of
// 8, 16 and 32-bit integers at a byte address inside a record or a file image, and appends of
// them to an image being built.
#pragma once

#include <cstdint>
#include <string>

namespace core {

inline uint8_t LoadByte(const uint8_t* p) { return p[0]; }
inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t LoadU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline int16_t LoadI16(const uint8_t* p) { return static_cast<int16_t>(LoadU16(p)); }
inline int32_t LoadI32(const uint8_t* p) { return static_cast<int32_t>(LoadU32(p)); }

inline void StoreByte(uint8_t* p, uint8_t v) { p[0] = v; }
inline void StoreU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void StoreI16(uint8_t* p, int16_t v) { StoreU16(p, static_cast<uint16_t>(v)); }
inline void StoreI32(uint8_t* p, int32_t v) { StoreU32(p, static_cast<uint32_t>(v)); }

inline void AppendU16(std::string& out, uint16_t v) {
    uint8_t b[2];
    StoreU16(b, v);
    out.append(reinterpret_cast<const char*>(b), 2);
}
inline void AppendU32(std::string& out, uint32_t v) {
    uint8_t b[4];
    StoreU32(b, v);
    out.append(reinterpret_cast<const char*>(b), 4);
}
inline void AppendI32(std::string& out, int32_t v) { AppendU32(out, static_cast<uint32_t>(v)); }

}  // namespace core
