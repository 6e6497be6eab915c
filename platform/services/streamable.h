// What a type that goes through object streams derives from (objstream.h stores and reads
// it). A view or another stored type needs only this to declare its `write` and `read`; the
// files that define them include objstream.h.
#pragma once

#include <cstdint>

namespace svc {

class ObjectStream;

// Tag of the constructor a type may offer for reading: it builds an empty object that `read`
// then fills.
struct StreamableInit {};
inline constexpr StreamableInit streamableInit{};

// The base of every type that goes through object streams. A derived type's `write` and `read`
// call their base's first, so each level of the hierarchy stores its own fields.
class Streamable {
public:
    virtual ~Streamable() = default;
    // The identifier its type is registered under (the type's static kStreamId).
    virtual uint16_t streamId() const = 0;
    virtual void write(ObjectStream&) const {}
    virtual void read(ObjectStream&) {}
};

}  // namespace svc
