// Help files: topics keyed by help context, read by the help window and written by helpc.
//
// Layout, offsets in bytes, numbers little-endian:
//   0     4  signature 46 42 48 46 ("FBHF")
//   4     4  format version, 32-bit: 1 (readers ignore it)
//   8     4  position of the index, 32-bit
//   12    …  the topics, one after another, each as a stream object of type 10000
//   index    the index, a stream object of type 10001 (usually last)
// Topic, type 10000 (after its 2-byte type identifier):
//   2  paragraph count p (at most kMaxParagraphs)
//   p × { 1 flags (bit 0: wrapped to the window's width), 2 length n, n cp866 characters }
//      0Dh inside a paragraph ends a line; an empty paragraph is an empty line
//   2  cross-reference count r (at most kMaxCrossRefs)
//   r × { 2 paragraph number from 0, 2 offset of the reference's text in that paragraph,
//         1 length of that text, 2 the context it leads to }
// Index, type 10001:
//   2  entry count e
//   e × { 2 context, 4 position of its topic's object }, contexts strictly increasing; several
//      contexts may share one topic
// A file that does not begin with the signature is an empty help file: every context shows
// the no-help text. A file with the signature and damage after it reads what it can and leaves
// the error in the status; a topic that cannot be read shows the no-help text as well.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/helplayout.h"
#include "platform/services/stream.h"
#include "platform/services/streamable.h"

namespace svc {

inline constexpr char kHelpSignature[4] = {'F', 'B', 'H', 'F'};
inline constexpr uint32_t kHelpFormatVersion = 1;
inline constexpr uint32_t kHelpTopicsStart = 12;

struct HelpParagraph {
    bool wrap = true;
    std::string text;  // cp866
    friend bool operator==(const HelpParagraph&, const HelpParagraph&) = default;
};

struct HelpCrossRef {
    uint16_t paragraph = 0;
    uint16_t offset = 0;
    uint8_t length = 0;
    uint16_t context = 0;
    friend bool operator==(const HelpCrossRef&, const HelpCrossRef&) = default;
};

class HelpTopic : public Streamable {
public:
    static constexpr uint16_t kStreamId = 10000;
    static constexpr uint16_t kMaxParagraphs = 4000;
    static constexpr uint16_t kMaxCrossRefs = 4000;

    uint16_t streamId() const override { return kStreamId; }
    void write(ObjectStream& os) const override;
    void read(ObjectStream& os) override;

    // The text a reference shows.
    std::string_view crossRefText(const HelpCrossRef& r) const;

    std::vector<HelpParagraph> paragraphs;
    std::vector<HelpCrossRef> crossRefs;
};

class HelpIndex : public Streamable {
public:
    static constexpr uint16_t kStreamId = 10001;
    struct Entry {
        uint16_t context = 0;
        uint32_t position = 0;
    };

    uint16_t streamId() const override { return kStreamId; }
    void write(ObjectStream& os) const override;
    void read(ObjectStream& os) override;
    // 0 when the context has no topic.
    uint32_t position(uint16_t context) const;

    std::vector<Entry> entries;  // contexts increasing
};

// Wrapped paragraphs break at blanks to fit `width` (a word longer than the width is cut, and
// a reference that fits on a line is never split); 0Dh ends a line in either kind; unwrapped
// lines stay whole, however long, for the viewer to scroll.
HelpLayout LayoutHelpTopic(const HelpTopic& topic, int width);

// Registers the topic and index types in the program's stream registry.
void RegisterHelpFile();

// The topic shown for a context without one: a carriage return and "Не могу помоч в данной
// ситуации." as one unwrapped paragraph.
std::unique_ptr<HelpTopic> NoHelpTopic();

class HelpFile {
public:
    // Reads the signature and the index; the file stays open for the topics and is closed
    // with this object.
    explicit HelpFile(std::unique_ptr<Stream> stream);

    core::IoStatus status() const { return stream_->status(); }
    bool ok() const { return stream_->ok(); }
    bool empty() const { return index_.entries.empty(); }
    const HelpIndex& index() const { return index_; }

    bool hasTopic(uint16_t context) const { return index_.position(context) != 0; }
    // The context's topic; the no-help topic when the index has none or the topic is damaged
    // (the status then tells which).
    std::unique_ptr<HelpTopic> getTopic(uint16_t context);

private:
    std::unique_ptr<Stream> stream_;
    HelpIndex index_;
};

// One topic with the contexts that show it, for the writer.
struct HelpTopicEntry {
    HelpTopic topic;
    std::vector<uint16_t> contexts;
};

// Writes a whole help file. Contexts must be distinct; false (and IoStatus::BadData) otherwise, or
// when the stream fails.
bool WriteHelpFile(Stream& out, const std::vector<HelpTopicEntry>& topics);

}  // namespace svc
