// The desktop: the background pattern and the windows, with tile and cascade and the choice of
// the next and previous window.
#pragma once

#include "platform/views/group.h"

namespace ui {

class Background : public View {
public:
    static constexpr uint16_t kStreamId = 6;
    Background(const Rect& bounds, uint8_t pattern);
    explicit Background(svc::StreamableInit) : Background(Rect(), 0xB0) {}
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;
    void draw() override;
    uint8_t pattern;
};

class Desktop : public Group {
public:
    static constexpr uint16_t kStreamId = 7;
    explicit Desktop(const Rect& bounds);
    // An empty desktop for reading: the background comes from the stream.
    explicit Desktop(svc::StreamableInit) : Group(svc::streamableInit) {}
    uint16_t streamId() const override { return kStreamId; }
    void write(svc::ObjectStream& s) const override;
    void read(svc::ObjectStream& s) override;

    Background* background = nullptr;
    virtual Background* initBackground(const Rect& bounds);

    // Arranges the visible views with ofTileable inside r.
    void tile(const Rect& r);
    void cascade(const Rect& r);
    // Called when the windows do not fit; the default does nothing.
    virtual void tileError() {}
    bool hasTileable() const;

    // The lowest window number from `from` to 9 that no window here uses, or kNoNumber.
    int firstFreeNumber(int from = 1) const;

    void handleEvent(Event& e) override;
    void changeBounds(const Rect& bounds) override;
};

}  // namespace ui
