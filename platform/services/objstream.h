// Object streams: objects of registered types written with their sub-objects and read back.
//
// Layout of one object in a stream:
//   2 bytes   the type identifier under which its type was registered (0: no object)
//   then      the object's own fields, as its `write` puts them and its `read` takes them
// There is no length: a reader that meets an identifier nobody registered cannot skip the
// object, so it stops with IoStatus::UnknownType (errorInfo = the identifier) and returns nothing.
//
// Groups and references. An object that holds others (a view group with its subviews) opens a
// group with `beginGroup` before it writes them; every object written while that group is the
// innermost open one is a member, numbered 1, 2, … in the order written (sub-objects of a
// member that opens no group of its own count as members too, on both sides alike). The group
// stays open until the object that opened it is complete, so that a derived type may still
// name members after its base has written them (a window naming its frame after the group's
// part); `endGroup` closes it earlier, and closes a group opened outside any object.
// A reference is stored as 2 bytes, the member number, 0 for none:
//   - `writeRef` / `readRef`: a member of the innermost open group, as a group names its
//     current member;
//   - `writePeerRef` / `readPeerRef`: a member of the group that the object being written is a
//     member of, as a label names the control it belongs to.
// A reference may name a member written later in the group: the writer leaves the number open
// and fills it in when the group closes (the stream must allow seeking back, as file and memory
// streams do); the reader keeps the place to fill and resolves it when the group closes, once
// every member has been read. A reference to an object that is not a member of that group is
// stored as none.
//
// Reading never builds half an object: when the stream fails while an object is being read,
// `readObject` destroys it and returns nothing, and references still open are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/services/stream.h"
#include "platform/services/streamable.h"

namespace svc {

// Which identifier makes which object: one table for the program, filled at start.
class StreamRegistry {
public:
    using Factory = Streamable* (*)();  // nullptr when memory ran short

    struct Entry {
        Factory make = nullptr;
        std::string name;
        // The type the factory makes, when it was given: a derived type that did not register
        // itself answers with its base's identifier, and this tells the two apart.
        const std::type_info* type = nullptr;
    };

    static StreamRegistry& global();

    // False when the identifier is 0 or already taken by another factory; registering the
    // same type again is harmless.
    bool add(uint16_t id, Factory make, std::string_view name, const std::type_info* type = nullptr);
    const Entry* find(uint16_t id) const;

    // T with `static constexpr uint16_t kStreamId` and a constructor taking StreamableInit
    // (or a default constructor).
    template <class T>
    bool add(std::string_view name) {
        return add(T::kStreamId, &makeOne<T>, name, &typeid(T));
    }

private:
    template <class T>
    static Streamable* makeOne() {
        if constexpr (std::is_constructible_v<T, StreamableInit>) return new (std::nothrow) T(streamableInit);
        else return new (std::nothrow) T();
    }
    std::unordered_map<uint16_t, Entry> entries_;
};

class ObjectStream {
public:
    // Nesting deeper than this is damage, not data: no view tree of the desks comes close.
    static constexpr std::size_t kMaxDepth = 64;

    explicit ObjectStream(Stream& s, const StreamRegistry& registry = StreamRegistry::global())
        : s_(s), registry_(registry) {}
    ObjectStream(const ObjectStream&) = delete;
    ObjectStream& operator=(const ObjectStream&) = delete;

    Stream& stream() { return s_; }
    const StreamRegistry& registry() const { return registry_; }
    core::IoStatus status() const { return s_.status(); }
    bool ok() const { return s_.ok(); }
    void setError(core::IoStatus status, int info = 0) { s_.setError(status, info); }

    // ---- values ----
    uint8_t read8() { return s_.read8(); }
    uint16_t read16() { return s_.read16(); }
    uint32_t read32() { return s_.read32(); }
    int16_t readInt16() { return s_.readInt16(); }
    int32_t readInt32() { return s_.readInt32(); }
    core::Real6 readReal6() { return s_.readReal6(); }
    core::ShortString readString(std::size_t maxLength = core::ShortString::kLimit) { return s_.readString(maxLength); }
    void read(void* buf, std::size_t n) { s_.read(buf, n); }
    void write8(uint8_t v) { s_.write8(v); }
    void write16(uint16_t v) { s_.write16(v); }
    void write32(uint32_t v) { s_.write32(v); }
    void writeInt16(int16_t v) { s_.writeInt16(v); }
    void writeInt32(int32_t v) { s_.writeInt32(v); }
    void writeReal6(const core::Real6& v) { s_.writeReal6(v); }
    void writeString(std::string_view v) { s_.writeString(v); }
    void write(const void* buf, std::size_t n) { s_.write(buf, n); }

    // A 16-bit count of things to follow. A count beyond `bound` cannot be real data: the
    // status becomes IoStatus::NoMemory and 0 is returned.
    uint16_t readCount(uint16_t bound);

    // ---- objects ----
    // nullptr writes "no object". A type that is not registered sets IoStatus::UnknownType.
    void writeObject(const Streamable* obj);
    std::unique_ptr<Streamable> readObject();
    // The object must be a T (or derived): another type sets IoStatus::BadData.
    template <class T>
    std::unique_ptr<T> readObject() {
        std::unique_ptr<Streamable> p = readObject();
        if (!p) return nullptr;
        T* t = dynamic_cast<T*>(p.get());
        if (!t) {
            fail(core::IoStatus::BadData);
            return nullptr;
        }
        (void)p.release();  // owned by the one below, as its own type
        return std::unique_ptr<T>(t);
    }

    // ---- groups and references ----
    void beginGroup();
    void endGroup();
    void writeRef(const Streamable* target);
    void writePeerRef(const Streamable* target);
    // The slot is set at the group's end; it stays null when the number is 0 and when the
    // stream failed. A member of another type than T sets IoStatus::BadData.
    template <class T>
    void readRef(T*& slot) {
        addFixup(innermostGroup(), slotSetter(slot));
    }
    template <class T>
    void readPeerRef(T*& slot) {
        addFixup(ownerGroup(), slotSetter(slot));
    }

private:
    using Setter = std::function<bool(Streamable*)>;
    template <class T>
    static Setter slotSetter(T*& slot) {
        slot = nullptr;
        T** where = &slot;
        return [where](Streamable* p) {
            T* t = dynamic_cast<T*>(p);
            if (!t) return false;
            *where = t;
            return true;
        };
    }

    struct Group {
        // Writing: member numbers by object, and the places of references still open.
        std::unordered_map<const Streamable*, uint16_t> numbers;
        std::vector<std::pair<uint64_t, const Streamable*>> openRefs;
        // Reading: the members in order, and the slots still to fill.
        std::vector<Streamable*> members;
        std::vector<std::pair<uint16_t, Setter>> fixups;
        uint16_t count = 0;
    };

    // -1 when there is none.
    int innermostGroup() const { return static_cast<int>(groups_.size()) - 1; }
    int ownerGroup() const { return owners_.empty() ? -1 : owners_.back(); }
    void writeRefIn(int group, const Streamable* target);
    void addFixup(int group, Setter set);
    void memberAdded(const Streamable* obj, Streamable* readObj);
    void fail(core::IoStatus status, int info = 0);
    void closeGroup();
    void closeGroupsAbove(std::size_t depth);

    Stream& s_;
    const StreamRegistry& registry_;
    std::vector<Group> groups_;
    std::vector<int> owners_;  // for each object being written or read: its group, or -1
};

}  // namespace svc
