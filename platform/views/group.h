// The group: a view made of views.
//
// Subviews lie in z-order, back to front; for controls, which never overlap, that is also the
// order they were inserted in, which is the Tab order. One subview is current: it receives the
// focused events (keys and commands) after the views that asked for the pre-process phase and
// before those that asked for the post-process phase; both phases visit the subviews front to
// back. Mouse events go to the front-most view under the mouse; broadcasts to every subview.
//
// A group with `ofBuffered` keeps its picture in an off-screen grid of cp866 cells and repaints
// it only when something inside it asked to be drawn.
#pragma once

#include <functional>
#include <vector>

#include "platform/views/view.h"

namespace ui {

class Group : public View {
public:
    enum Phase : uint8_t { Focused, PreProcess, PostProcess };
    enum SelectMode : uint8_t { NormalSelect, EnterSelect, LeaveSelect };

    static constexpr uint16_t kStreamId = 3;
    explicit Group(const Rect& bounds);
    explicit Group(svc::StreamableInit);
    ~Group() override;

    // ---- the subviews ----
    // Takes ownership; the view goes in front of all others, or behind `before`.
    void insert(View* p);
    void insertBefore(View* p, View* before);
    // Gives ownership back to the caller.
    void remove(View* p);
    // Removes and deletes.
    void destroy(View* p);
    const std::vector<View*>& subviews() const { return subviews_; }
    View* first() const { return subviews_.empty() ? nullptr : subviews_.front(); }
    View* last() const { return subviews_.empty() ? nullptr : subviews_.back(); }
    int indexOf(const View* p) const;
    View* firstThat(const std::function<bool(View*)>& test) const;
    void forEach(const std::function<void(View*)>& action) const;
    void makeFront(View* p);
    void makeBack(View* p, View* behindOf = nullptr);

    // ---- focus ----
    View* current() const { return current_; }
    void setCurrent(View* p, SelectMode mode);
    // Moves to the next (or previous) selectable view in the Tab order.
    bool selectNext(bool backwards);
    bool focusNext(bool backwards);
    View* nextSelectable(bool backwards) const;
    Phase phase() const { return phase_; }

    // ---- views ----
    void changeBounds(const Rect& bounds) override;
    void setState(uint16_t flags, bool enable) override;
    void draw() override;
    void redraw();  // everything inside is drawn anew
    void handleEvent(Event& e) override;
    uint16_t execute() override;
    // Runs p modally (inserting it for the time if it is not a subview) and returns the command
    // that ended it.
    uint16_t execView(View* p);
    void endModal(uint16_t command) override;
    virtual void eventError(Event& e);
    bool valid(uint16_t command) override;
    uint16_t getHelpCtx() const override;
    void awaken() override;

    // Data of the subviews, one after the other in insertion order.
    std::size_t dataSize() const override;
    void getData(void* rec) const override;
    void setData(const void* rec) override;

    uint16_t endState() const { return endState_; }

    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

    // The screen pass: the subviews back to front into the target, then their shadows.
    void drawSubviews();

protected:
    // Writes the group with these of its subviews in place of all of them, and `current` as
    // the current one (none when it is not among them).
    void writeViews(svc::ObjectStream& s, const std::vector<View*>& views, const View* current) const;

    View* current_ = nullptr;
    Phase phase_ = Focused;
    uint16_t endState_ = 0;
    term::CellGrid buffer_;
    bool bufferValid_ = false;

private:
    void focusView(View* p, bool enable);
    void selectView(View* p, bool enable);
    void drawShadow(const View* p);

    std::vector<View*> subviews_;
};

}  // namespace ui
