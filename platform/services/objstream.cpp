// Object streams: the type registry, objects by identifier, groups and their references.
// The layout is described in objstream.h.
#include "platform/services/objstream.h"

namespace svc {

StreamRegistry& StreamRegistry::global() {
    static StreamRegistry registry;
    return registry;
}

bool StreamRegistry::add(uint16_t id, Factory make, std::string_view name, const std::type_info* type) {
    if (id == 0 || make == nullptr) return false;
    auto it = entries_.find(id);
    if (it != entries_.end()) return it->second.make == make;
    entries_.emplace(id, Entry{make, std::string(name), type});
    return true;
}

const StreamRegistry::Entry* StreamRegistry::find(uint16_t id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

void ObjectStream::fail(core::IoStatus status, int info) {
    s_.setError(status, info);
    // The slots of references still open may lie in objects about to be destroyed.
    for (Group& g : groups_) g.fixups.clear();
}

uint16_t ObjectStream::readCount(uint16_t bound) {
    uint16_t n = s_.read16();
    if (!ok()) return 0;
    if (n > bound) {
        fail(core::IoStatus::NoMemory);
        return 0;
    }
    return n;
}

void ObjectStream::memberAdded(const Streamable* obj, Streamable* readObj) {
    if (groups_.empty()) return;
    Group& g = groups_.back();
    if (g.count == UINT16_MAX) {
        fail(core::IoStatus::BadData);
        return;
    }
    ++g.count;
    if (readObj) g.members.push_back(readObj);
    else g.numbers.emplace(obj, g.count);
}

void ObjectStream::closeGroupsAbove(std::size_t depth) {
    while (groups_.size() > depth) closeGroup();
}

void ObjectStream::writeObject(const Streamable* obj) {
    if (!ok()) return;
    if (obj == nullptr) {
        s_.write16(0);
        return;
    }
    uint16_t id = obj->streamId();
    if (registry_.find(id) == nullptr) {
        fail(core::IoStatus::UnknownType, id);
        return;
    }
    if (owners_.size() >= kMaxDepth) {
        fail(core::IoStatus::BadData);
        return;
    }
    s_.write16(id);
    memberAdded(obj, nullptr);
    std::size_t depth = groups_.size();
    owners_.push_back(innermostGroup());
    obj->write(*this);
    owners_.pop_back();
    closeGroupsAbove(depth);
}

std::unique_ptr<Streamable> ObjectStream::readObject() {
    if (!ok()) return nullptr;
    uint16_t id = s_.read16();
    if (!ok() || id == 0) return nullptr;
    const StreamRegistry::Entry* e = registry_.find(id);
    if (e == nullptr) {
        fail(core::IoStatus::UnknownType, id);
        return nullptr;
    }
    if (owners_.size() >= kMaxDepth) {
        fail(core::IoStatus::BadData);
        return nullptr;
    }
    std::unique_ptr<Streamable> obj(e->make());
    if (!obj) {
        fail(core::IoStatus::NoMemory);
        return nullptr;
    }
    memberAdded(nullptr, obj.get());
    std::size_t depth = groups_.size();
    owners_.push_back(innermostGroup());
    try {
        obj->read(*this);
    } catch (const std::bad_alloc&) {
        fail(core::IoStatus::NoMemory);
    }
    owners_.pop_back();
    closeGroupsAbove(depth);
    if (!ok()) {
        fail(s_.status());
        return nullptr;
    }
    return obj;
}

void ObjectStream::beginGroup() {
    if (groups_.size() >= kMaxDepth) {
        fail(core::IoStatus::BadData);
        return;
    }
    groups_.emplace_back();
}

void ObjectStream::endGroup() {
    // Only a group of the object being written or read (or one opened outside any object).
    std::size_t floor = static_cast<std::size_t>(ownerGroup() + 1);
    if (groups_.size() > floor) closeGroup();
}

void ObjectStream::closeGroup() {
    Group g = std::move(groups_.back());
    groups_.pop_back();
    if (!ok()) return;
    if (!g.openRefs.empty()) {
        uint64_t end = s_.position();
        for (auto& [pos, target] : g.openRefs) {
            auto it = g.numbers.find(target);
            s_.seek(pos);
            s_.write16(it == g.numbers.end() ? 0 : it->second);
        }
        s_.seek(end);
    }
    for (auto& [number, set] : g.fixups) {
        if (number > g.members.size() || !set(g.members[number - 1])) {
            fail(core::IoStatus::BadData);
            return;
        }
    }
}

void ObjectStream::writeRefIn(int group, const Streamable* target) {
    if (!ok()) return;
    if (group < 0 || target == nullptr) {
        s_.write16(0);
        return;
    }
    groups_[group].openRefs.emplace_back(s_.position(), target);
    s_.write16(0);
}

void ObjectStream::writeRef(const Streamable* target) { writeRefIn(innermostGroup(), target); }

void ObjectStream::writePeerRef(const Streamable* target) { writeRefIn(ownerGroup(), target); }

void ObjectStream::addFixup(int group, Setter set) {
    uint16_t number = s_.read16();
    if (!ok() || number == 0) return;
    if (group < 0) {
        fail(core::IoStatus::BadData);
        return;
    }
    groups_[group].fixups.emplace_back(number, std::move(set));
}

}  // namespace svc
