// Clusters: radio buttons and check boxes.
//
// The items stand in columns as high as the view, each column as wide as its longest item plus
// the marker. The focused item carries the cursor; Up and Down move through the items (wrapping
// round), Left and Right jump by a column, Space or a click presses the item, and the hot
// letter of an item ("&") presses it by the physical key: Alt+letter anywhere in the dialog, the
// plain letter as well when the cluster has the focus or no control used the key. Radio buttons
// take the item they move to; check boxes toggle the item pressed.
//
// The data record is one 16-bit word: the index of the chosen radio button, or one bit per
// check box (bit 0 the first item).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/views/view.h"

namespace ui {

class Cluster : public View {
public:
    Cluster(const Rect& bounds, std::initializer_list<std::string_view> items);
    Cluster(const Rect& bounds, const std::vector<std::string>& items);
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

    uint16_t value = 0;
    // Items whose bit is clear show grey and cannot be chosen.
    uint32_t enableMask = 0xFFFFFFFF;

    int itemCount() const { return static_cast<int>(items_.size()); }
    int focusedItem() const { return sel_; }
    const std::string& item(int i) const { return items_[static_cast<std::size_t>(i)]; }
    bool itemEnabled(int i) const { return i < 32 && ((enableMask >> i) & 1u) != 0; }

    void handleEvent(Event& e) override;
    void setState(uint16_t flags, bool enable) override;
    std::size_t dataSize() const override { return sizeof(uint16_t); }
    void getData(void* rec) const override;
    void setData(const void* rec) override;

    // Whether item i shows as chosen, and what pressing or moving to it does.
    virtual bool mark(int item) const = 0;
    virtual void press(int item) = 0;
    virtual void movedTo(int item) { (void)item; }

protected:
    // The marker drawn before each item, e.g. " ( ) ", and the character put in its middle.
    void drawMarkers(std::string_view icon, uint8_t marker);
    void setFocusedItem(int i);

private:
    int columnWidth(int column) const;
    int columnX(int column) const;
    int findItem(Point local) const;
    void moveSel(int to);
    // What handleEvent reads: the mouse, the keys while focused, the hot letters.
    void clickItem(Event& e);
    bool focusedKey(uint16_t code);
    bool hotKey(uint16_t code, bool plain);

    std::vector<std::string> items_;
    int sel_ = 0;
};

class RadioButtons : public Cluster {
public:
    static constexpr uint16_t kStreamId = 21;
    using Cluster::Cluster;
    explicit RadioButtons(svc::StreamableInit) : Cluster(Rect(), {}) {}
    uint16_t streamId() const override { return kStreamId; }
    void draw() override;
    bool mark(int item) const override { return item == value; }
    void press(int item) override { value = static_cast<uint16_t>(item); }
    void movedTo(int item) override { value = static_cast<uint16_t>(item); }
    void setData(const void* rec) override;
};

class CheckBoxes : public Cluster {
public:
    static constexpr uint16_t kStreamId = 22;
    using Cluster::Cluster;
    explicit CheckBoxes(svc::StreamableInit) : Cluster(Rect(), {}) {}
    uint16_t streamId() const override { return kStreamId; }
    void draw() override;
    bool mark(int item) const override { return item < 16 && ((value >> item) & 1u) != 0; }
    void press(int item) override {
        if (item < 16) value = static_cast<uint16_t>(value ^ (1u << item));
    }
};

}  // namespace ui
