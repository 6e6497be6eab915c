#include "platform/services/objstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/cp866.h"

using namespace svc;

namespace {

// A small view-like tree: items with a peer link, groups holding items and naming their
// current member.
class Item : public Streamable {
public:
    static constexpr uint16_t kStreamId = 900;
    Item() = default;
    Item(std::string_view n, int32_t v) : name(n), value(v) {}
    uint16_t streamId() const override { return kStreamId; }
    void write(ObjectStream& os) const override {
        os.writeString(name);
        os.writeInt32(value);
        os.writePeerRef(link);
    }
    void read(ObjectStream& os) override {
        name = os.readString(20);
        value = os.readInt32();
        os.readPeerRef(link);
    }
    core::ShortString name{20};
    int32_t value = 0;
    Item* link = nullptr;
};

class Group : public Item {
public:
    static constexpr uint16_t kStreamId = 901;
    static constexpr uint16_t kMaxChildren = 1000;
    Group() = default;
    explicit Group(StreamableInit) {}
    uint16_t streamId() const override { return kStreamId; }
    Item* add(std::unique_ptr<Item> child) {
        children.push_back(std::move(child));
        return children.back().get();
    }
    void write(ObjectStream& os) const override {
        Item::write(os);
        os.beginGroup();
        os.write16(static_cast<uint16_t>(children.size()));
        for (auto& c : children) os.writeObject(c.get());
        os.writeRef(current);
    }
    void read(ObjectStream& os) override {
        Item::read(os);
        os.beginGroup();
        uint16_t n = os.readCount(kMaxChildren);
        for (uint16_t i = 0; i < n && os.ok(); ++i) {
            auto c = os.readObject<Item>();
            if (c) children.push_back(std::move(c));
        }
        os.readRef(current);
    }
    std::vector<std::unique_ptr<Item>> children;
    Item* current = nullptr;
};

// Names one of its members after the group's part is written, as a window names its frame.
class Window : public Group {
public:
    static constexpr uint16_t kStreamId = 903;
    uint16_t streamId() const override { return kStreamId; }
    void write(ObjectStream& os) const override {
        Group::write(os);
        os.write16(number);
        os.writeRef(pane);
    }
    void read(ObjectStream& os) override {
        Group::read(os);
        number = os.read16();
        os.readRef(pane);
    }
    uint16_t number = 0;
    Item* pane = nullptr;
};

// Not an Item: a reference to it where an Item is expected is damage.
class Other : public Streamable {
public:
    static constexpr uint16_t kStreamId = 902;
    uint16_t streamId() const override { return kStreamId; }
};

class Unregistered : public Streamable {
public:
    uint16_t streamId() const override { return 999; }
};

class SvcObjectStream : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(reg.add<Item>("Item"));
        ASSERT_TRUE(reg.add<Group>("Group"));
        ASSERT_TRUE(reg.add<Other>("Other"));
        ASSERT_TRUE(reg.add<Window>("Window"));
    }

    // root{ a, b -> c (written later), c -> a, sub{ d, e -> d, current e }, current b },
    // sub a window with its pane d
    std::unique_ptr<Group> sampleTree() {
        auto root = std::make_unique<Group>();
        root->name = "Окно"_cp;
        root->value = 1;
        Item* a = root->add(std::make_unique<Item>("Имя"_cp, 10));
        Item* b = root->add(std::make_unique<Item>("b", 20));
        Item* c = root->add(std::make_unique<Item>("c", 30));
        b->link = c;
        c->link = a;
        auto sub = std::make_unique<Window>();
        sub->name = "sub";
        sub->number = 3;
        Item* d = sub->add(std::make_unique<Item>("d", 40));
        sub->pane = d;
        Item* e = sub->add(std::make_unique<Item>("e", -50));
        e->link = d;
        sub->current = e;
        sub->link = b;  // a group's own peer link lies in its owner's group
        root->add(std::move(sub));
        root->current = b;
        return root;
    }

    std::string image(const Streamable* obj) {
        MemoryStream m;
        ObjectStream os(m, reg);
        os.writeObject(obj);
        EXPECT_TRUE(os.ok());
        return m.bytes();
    }

    std::unique_ptr<Group> ReadBack(const std::string& bytes, core::IoStatus* status = nullptr) {
        MemoryStream m(bytes);
        ObjectStream os(m, reg);
        auto g = os.readObject<Group>();
        if (status) *status = m.status();
        return g;
    }

    StreamRegistry reg;
};

}  // namespace

TEST_F(SvcObjectStream, TreeReadsBackWithItsFocusAndLinks) {
    auto tree = sampleTree();
    core::IoStatus status = core::IoStatus::Ok;
    auto back = ReadBack(image(tree.get()), &status);
    ASSERT_EQ(status, core::IoStatus::Ok);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name.view(), "Окно"_cp);
    ASSERT_EQ(back->children.size(), 4u);
    Item* a = back->children[0].get();
    Item* b = back->children[1].get();
    Item* c = back->children[2].get();
    auto* sub = dynamic_cast<Window*>(back->children[3].get());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->number, 3);
    EXPECT_EQ(sub->pane, sub->children[0].get());
    EXPECT_EQ(a->name.view(), "Имя"_cp);
    EXPECT_EQ(a->value, 10);
    EXPECT_EQ(back->current, b);
    EXPECT_EQ(b->link, c);  // forward reference
    EXPECT_EQ(c->link, a);
    EXPECT_EQ(a->link, nullptr);
    EXPECT_EQ(sub->link, b);
    ASSERT_EQ(sub->children.size(), 2u);
    EXPECT_EQ(sub->current, sub->children[1].get());
    EXPECT_EQ(sub->children[1]->link, sub->children[0].get());
    EXPECT_EQ(sub->children[1]->value, -50);
    // The picture written again is the same bytes.
    EXPECT_EQ(image(back.get()), image(tree.get()));
}

TEST_F(SvcObjectStream, NullObjectAndReferenceOutsideTheGroup) {
    auto root = std::make_unique<Group>();
    Item outsider("x", 1);
    root->add(std::make_unique<Item>("a", 1))->link = &outsider;  // not written: stored as none
    root->current = &outsider;
    auto back = ReadBack(image(root.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->current, nullptr);
    EXPECT_EQ(back->children[0]->link, nullptr);

    MemoryStream m;
    ObjectStream os(m, reg);
    os.writeObject(nullptr);
    EXPECT_EQ(m.bytes(), std::string(2, '\0'));
    m.seek(0);
    EXPECT_EQ(os.readObject(), nullptr);
    EXPECT_TRUE(os.ok());
}

TEST_F(SvcObjectStream, RegistryRefusesTakenAndZeroIdentifiers) {
    EXPECT_TRUE(reg.add<Item>("Item"));  // the same type again
    EXPECT_FALSE(reg.add(
        Item::kStreamId, [] { return static_cast<Streamable*>(new Other); }, "x"));
    EXPECT_FALSE(reg.add(
        0, [] { return static_cast<Streamable*>(new Other); }, "zero"));
}

TEST_F(SvcObjectStream, UnregisteredTypeFailsOnBothSides) {
    MemoryStream m;
    ObjectStream os(m, reg);
    Unregistered u;
    os.writeObject(&u);
    EXPECT_EQ(os.status(), core::IoStatus::UnknownType);
    EXPECT_EQ(m.errorInfo(), 999);
    EXPECT_EQ(m.size(), 0u);

    MemoryStream in(std::string("\xE7\x03rest", 6));  // identifier 999
    ObjectStream is(in, reg);
    EXPECT_EQ(is.readObject(), nullptr);
    EXPECT_EQ(is.status(), core::IoStatus::UnknownType);
    EXPECT_EQ(in.errorInfo(), 999);
}

namespace {

// Builds a group image by hand: its name, value, peer link, children and current number.
std::string GroupBytes(uint16_t count, std::string_view children, uint16_t current) {
    MemoryStream m;
    m.write16(Group::kStreamId);
    m.writeString("g");
    m.writeInt32(0);
    m.write16(0);
    m.write16(count);
    m.write(children.data(), children.size());
    m.write16(current);
    return m.bytes();
}

std::string ItemBytes(uint16_t link) {
    MemoryStream m;
    m.write16(Item::kStreamId);
    m.writeString("i");
    m.writeInt32(7);
    m.write16(link);
    return m.bytes();
}

}  // namespace

TEST_F(SvcObjectStream, DamagedImagesReportTheirStatus) {
    std::string other = std::string("\x86\x03", 2);  // an Other, which has no fields
    struct Case {
        const char* what;
        std::string bytes;
        core::IoStatus status;
    } cases[] = {
        {"whole", GroupBytes(2, ItemBytes(2) + ItemBytes(1), 1), core::IoStatus::Ok},
        {"count beyond the bound", GroupBytes(60000, ItemBytes(0), 0), core::IoStatus::NoMemory},
        {"count beyond the data", GroupBytes(5, ItemBytes(0), 0), core::IoStatus::ReadPastEnd},
        {"current beyond the members", GroupBytes(1, ItemBytes(0), 2), core::IoStatus::BadData},
        {"peer link beyond the members", GroupBytes(1, ItemBytes(3), 0), core::IoStatus::BadData},
        {"member of the wrong type", GroupBytes(1, other, 0), core::IoStatus::BadData},
        {"unknown child", GroupBytes(1, std::string("\x01\x02", 2), 0), core::IoStatus::UnknownType},
    };
    for (const Case& c : cases) {
        core::IoStatus status = core::IoStatus::Ok;
        auto g = ReadBack(c.bytes, &status);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(g != nullptr, c.status == core::IoStatus::Ok) << c.what;
    }
}

TEST_F(SvcObjectStream, NestingTooDeepIsDamage) {
    // 200 groups each holding the next: the reader stops at its depth bound.
    std::string bytes = ItemBytes(0);
    for (int i = 0; i < 200; ++i) bytes = GroupBytes(1, bytes, 0);
    core::IoStatus status = core::IoStatus::Ok;
    EXPECT_EQ(ReadBack(bytes, &status), nullptr);
    EXPECT_EQ(status, core::IoStatus::BadData);
}

TEST_F(SvcObjectStream, EveryTruncationFailsCleanly) {
    std::string whole = image(sampleTree().get());
    for (std::size_t n = 0; n < whole.size(); ++n) {
        core::IoStatus status = core::IoStatus::Ok;
        auto g = ReadBack(whole.substr(0, n), &status);
        EXPECT_EQ(g, nullptr) << n;
        EXPECT_EQ(status, core::IoStatus::ReadPastEnd) << n;
    }
}

TEST_F(SvcObjectStream, FuzzedImagesNeverCrash) {
    // Changed bytes and pure noise: whatever comes back is either nothing with an error status,
    // or a tree whose every reference points into itself.
    std::string whole = image(sampleTree().get());
    std::mt19937 rng(12345);
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = whole;
        if (round % 10 == 9) {
            bytes.resize(rng() % 200);
            for (char& ch : bytes) ch = static_cast<char>(rng());
            if (bytes.size() >= 2 && round % 20 == 19) bytes[0] = '\x85', bytes[1] = '\x03';
        } else {
            int flips = 1 + static_cast<int>(rng() % 4);
            for (int k = 0; k < flips; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
        }
        core::IoStatus status = core::IoStatus::Ok;
        auto g = ReadBack(bytes, &status);
        ASSERT_EQ(g != nullptr, status == core::IoStatus::Ok) << round;
        if (!g) {
            ++failures;
            continue;
        }
        std::vector<const Item*> members;
        for (auto& c : g->children) members.push_back(c.get());
        auto isMember = [&](const Item* p) {
            return p == nullptr || std::find(members.begin(), members.end(), p) != members.end();
        };
        EXPECT_TRUE(isMember(g->current)) << round;
        for (auto& c : g->children) EXPECT_TRUE(isMember(c->link)) << round;
    }
    EXPECT_GT(failures, 1000);
}

TEST_F(SvcObjectStream, GroupOutsideAnyObjectClosesWithEndGroup) {
    // As a desktop file lists its windows and then names the current one.
    Item a("a", 1), b("b", 2);
    b.link = &a;
    MemoryStream m;
    {
        ObjectStream os(m, reg);
        os.beginGroup();
        os.writeRef(&b);
        os.writeObject(&a);
        os.writeObject(&b);
        os.endGroup();
        ASSERT_TRUE(os.ok());
    }
    m.seek(0);
    ObjectStream is(m, reg);
    Item* current = nullptr;
    is.beginGroup();
    is.readRef(current);
    auto ra = is.readObject<Item>();
    auto rb = is.readObject<Item>();
    EXPECT_EQ(current, nullptr);  // not before the group closes
    is.endGroup();
    ASSERT_TRUE(is.ok());
    EXPECT_EQ(current, rb.get());
    EXPECT_EQ(rb->link, ra.get());
}
